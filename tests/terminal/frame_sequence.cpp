// The screens of the terminal writer's checks, drawn by small deterministic painters.
#include "tests/terminal/frame_sequence.h"

#include <string_view>

namespace frames {
namespace {

// Builds lists of whole text screens, each stored as a full copy with its blink flags and a label
// for the kind of change. Small painters write code and attribute pairs into a cell array, all of
// them through one bounds-checked writer except the noise and the column wipe, which index the
// array directly. Both public functions keep a working screen, alter it a little and append a
// copy, so a frame usually differs from the one before only by its last step.
constexpr int kRows = 25;
constexpr int kColumns = 80;

class Random {
 public:
  // An xorshift state of zero would stay zero for ever; the added 1 makes seed 0 start at 1. The
  // multiplication wraps at 32 bits.
  explicit Random(std::uint32_t seed) : state_(seed * 2654435761u + 1) {}
  std::uint32_t next() {
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    return state_;
  }
  // Gives 0 to n - 1; n must be above zero, since it is the divisor.
  int below(int n) { return static_cast<int>(next() % static_cast<std::uint32_t>(n)); }

 private:
  std::uint32_t state_;
};

// Rows and columns count from 1. A cell off the screen is dropped, so callers may draw past an
// edge. Row 2, column 3 lands at byte (80 + 2) * 2 = 164, its attribute at 165.
void put(Cells& cells, int row, int column, std::uint8_t code, std::uint8_t attr) {
  if (row < 1 || row > kRows || column < 1 || column > kColumns) return;
  const std::size_t at = static_cast<std::size_t>((row - 1) * kColumns + (column - 1)) * 2;
  cells[at] = code;
  cells[at + 1] = attr;
}

void text(Cells& cells, int row, int column, std::string_view s, std::uint8_t attr) {
  for (std::size_t i = 0; i < s.size(); ++i)
    put(cells, row, column + static_cast<int>(i), static_cast<std::uint8_t>(s[i]), attr);
}

void fill(Cells& cells, int top, int left, int bottom, int right, std::uint8_t code,
          std::uint8_t attr) {
  for (int r = top; r <= bottom; ++r)
    for (int c = left; c <= right; ++c)
      put(cells, r, c, code, attr);
}

// A frame of code page 437 double lines: ╔ ═ ╗ ║ ╚ ╝.
void frame(Cells& cells, int top, int left, int bottom, int right, std::uint8_t attr) {
  // The fill blanks the inside too, so anything written in a frame must be drawn after it.
  fill(cells, top, left, bottom, right, ' ', attr);
  for (int c = left + 1; c < right; ++c) {
    put(cells, top, c, 0xCD, attr);
    put(cells, bottom, c, 0xCD, attr);
  }
  for (int r = top + 1; r < bottom; ++r) {
    put(cells, r, left, 0xBA, attr);
    put(cells, r, right, 0xBA, attr);
  }
  put(cells, top, left, 0xC9, attr);
  put(cells, top, right, 0xBB, attr);
  put(cells, bottom, left, 0xC8, attr);
  put(cells, bottom, right, 0xBC, attr);
}

// An office floor plan: walls, desks with computers, a cable, a status row.
Cells officePicture() {
  Cells cells{};
  fill(cells, 1, 1, kRows, kColumns, ' ', 0x17);
  frame(cells, 2, 3, 22, 78, 0x1F);
  for (int desk = 0; desk < 4; ++desk) {
    // Desks start at columns 8, 25, 42 and 59; each is 11 wide, so the last ends at 69, inside the
    // wall at 78.
    const int left = 8 + desk * 17;
    fill(cells, 5, left, 8, left + 10, 0xDB, 0x06);
    text(cells, 6, left + 2, "\xDA\xC4\xC4\xBF", 0x3F);
    text(cells, 7, left + 2, "\xC0\xC4\xC4\xD9", 0x3F);
    text(cells, 10, left, "Computer", 0x1E);
  }
  for (int c = 6; c <= 75; ++c)
    put(cells, 19, c, 0xC4, 0x1A);
  text(cells, 25, 1,
       "  The office before the sharing units                                          ", 0x70);
  return cells;
}

// Shades and blocks in many colours.
Cells shadesPicture() {
  Cells cells{};
  for (int r = 1; r <= kRows; ++r) {
    for (int c = 1; c <= kColumns; ++c) {
      const std::uint8_t code = static_cast<std::uint8_t>(0xB0 + (c / 8) % 3);
      // The background stays within 0 to 6, which leaves bit 7 clear. Row 20, column 40 gets code
      // B2h and attribute 68h.
      put(cells, r, c, code, static_cast<std::uint8_t>(((r % 7) << 4) | ((c / 5) % 16)));
    }
  }
  frame(cells, 8, 20, 16, 60, 0x4E);
  text(cells, 12, 27, "Printers shared by everyone", 0x4F);
  return cells;
}

// Every code with attributes that change from cell to cell: the worst case for the writer.
Cells noisePicture(std::uint32_t seed) {
  Random random(seed);
  Cells cells{};
  for (std::size_t i = 0; i < cells.size(); i += 2) {
    cells[i] = static_cast<std::uint8_t>(random.below(256));
    // The mask clears bit 7, so noise looks the same with blink on or off.
    cells[i + 1] = static_cast<std::uint8_t>(random.below(256) & 0x7F);
  }
  return cells;
}

}  // namespace

std::vector<TestFrame> committedSequence() {
  std::vector<TestFrame> sequence;
  const auto push = [&](const Cells& cells, const char* kind, bool blinkVisible = true,
                        bool blinkEnabled = true) {
    // TestFrame takes blinkEnabled before blinkVisible, the reverse of this lambda's parameters;
    // both are bool, so a mix-up would still compile.
    sequence.push_back(TestFrame{cells, blinkEnabled, blinkVisible, kind});
  };
  Cells screen = officePicture();
  push(screen, "full");

  // An exploding box grows from the middle, one step a tick, and shows its caption.
  for (int step = 1; step <= 8; ++step) {
    // Each box covers the one before it, so nothing needs erasing: step 1 spans rows 12-14 and
    // columns 36-44, step 8 rows 5-21 and columns 8-72.
    frame(screen, 13 - step, 40 - 4 * step, 13 + step, 40 + 4 * step, 0x4F);
    push(screen, "box");
  }
  text(screen, 10, 22, "Every computer can print on every printer", 0x4E);
  text(screen, 12, 22, "and share the modem, the fax and the files.", 0x4F);
  push(screen, "box");

  // A block of text scrolls in from below, a row a step.
  Cells scrolled = officePicture();
  static constexpr std::string_view kLines[] = {
      "The sharing unit sits beside each computer,",
      "links up with the others in its own network",
      "and lets every computer use every printer,",
      "plotter, modem and fax machine of the office.",
      "Mail and files go from desk to desk as well.",
      "No file server and no network cards needed.",
  };
  for (int step = 0; step < 12; ++step) {
    fill(scrolled, 5, 12, 16, 68, ' ', 0x1F);
    for (int line = 0; line < 6; ++line) {
      // At step 0 the first line would be on row 17, just below the window, so that frame shows it
      // empty. At step 11 the six lines stand on rows 6, 8, ... 16.
      const int row = 17 - step + 2 * line;
      if (row >= 5 && row <= 16) text(scrolled, row, 14, kLines[line], 0x1F);
    }
    push(scrolled, "scroll");
  }
  screen = scrolled;

  // A mark runs along the cable, one cell a tick.
  for (int step = 0; step < 60; ++step) {
    const int column = 8 + step;
    // Puts the cable back where the mark was, with the same code and attribute officePicture gives
    // it.
    put(screen, 19, column - 1, 0xC4, 0x1A);
    put(screen, 19, column, 0x10, 0x1E);
    push(screen, "mark");
  }

  // Blinking words, through two blink periods.
  text(screen, 23, 20, "Press the PRINT key on the front panel", 0x8E);
  // The cells stay the same here; only the visible flag changes, four frames on and four off.
  for (int step = 0; step < 16; ++step)
    push(screen, "blink", (step / 4) % 2 == 0);

  // A column wipe brings in the next picture two columns a step.
  const Cells shades = shadesPicture();
  for (int step = 0; step < 40; ++step) {
    // Step 0 copies columns 1 and 2, step 39 columns 79 and 80, after which the screen equals the
    // new picture.
    for (int c = 2 * step + 1; c <= 2 * step + 2; ++c) {
      for (int r = 1; r <= kRows; ++r) {
        const std::size_t at = static_cast<std::size_t>((r - 1) * kColumns + (c - 1)) * 2;
        screen[at] = shades[at];
        screen[at + 1] = shades[at + 1];
      }
    }
    push(screen, "wipe");
  }

  // Whole screens change.
  push(noisePicture(7), "full");
  push(officePicture(), "full");
  push(shadesPicture(), "full");
  push(noisePicture(8), "full");
  // Every call starts its own generator, so the same seed paints identical cells.
  push(noisePicture(8), "unchanged");
  push(noisePicture(8), "unchanged");

  // Blink off: bit 7 is a bright background.
  Cells bright = shadesPicture();
  text(bright, 4, 10, "Bright backgrounds after blink is switched off", 0xF1);
  push(bright, "blink", true, false);
  return sequence;
}

std::vector<TestFrame> randomSequence(std::uint32_t seed, int count) {
  Random random(seed);
  std::vector<TestFrame> sequence;
  Cells screen = noisePicture(seed);
  bool blinkEnabled = true;
  for (int i = 0; i < count; ++i) {
    // Out of 100: 3 new screens, 3 blink switches, 34 rectangles, 15 text runs and 45 scattered
    // cell changes.
    const int choice = random.below(100);
    if (choice < 3) {
      screen = noisePicture(random.next());
    } else if (choice < 6) {
      blinkEnabled = !blinkEnabled;
    } else if (choice < 40) {
      const int top = 1 + random.below(kRows);
      const int left = 1 + random.below(kColumns);
      // The added 1 lets the rectangle reach the last row and keeps the argument of below() above
      // zero: from top 25 it is 1, giving bottom 25.
      const int bottom = top + random.below(kRows - top + 1);
      const int right = left + random.below(kColumns - left + 1);
      fill(screen, top, left, bottom, right, static_cast<std::uint8_t>(random.below(256)),
           static_cast<std::uint8_t>(random.below(256)));
    } else if (choice < 55) {
      // Text runs in one attribute, as the show prints its captions.
      const int row = 1 + random.below(kRows);
      const int column = 1 + random.below(kColumns);
      const std::uint8_t attr = static_cast<std::uint8_t>(random.below(256));
      // A run may pass column 80; put drops the rest, though a code is still drawn for each lost
      // cell.
      const int length = 1 + random.below(30);
      for (int k = 0; k < length; ++k)
        put(screen, row, column + k, static_cast<std::uint8_t>(0x20 + random.below(0x5F)), attr);
    } else {
      const int changes = 1 + random.below(6);
      for (int k = 0; k < changes; ++k)
        put(screen, 1 + random.below(kRows), 1 + random.below(kColumns),
            static_cast<std::uint8_t>(random.below(256)),
            static_cast<std::uint8_t>(random.below(256)));
    }
    // The blink phase follows the frame number alone, five frames visible and five hidden,
    // whatever change was drawn.
    sequence.push_back(TestFrame{screen, blinkEnabled, (i / 5) % 2 == 0, "random"});
  }
  return sequence;
}

}  // namespace frames
