// The terminal writer's model, its cursor arithmetic and its colour parameters.
//
// The writer never trusts the terminal to know anything it was not told in this run: after a
// clear it draws every cell, and after the cursor reaches the terminal's last column (where
// terminals disagree about where it stays) the next move is absolute.
#include "toolkit/platform/terminal/screen_writer.h"

#include <cstring>
#include <string_view>

#include "toolkit/platform/bios.h"
#include "toolkit/platform/cp437.h"

namespace platform::terminal {
namespace {

// Turns frames of character and attribute bytes into the escape sequences that bring a terminal
// from what it shows to what it should show. render reduces each cell to its visible form,
// compares it with model_, the record of what was last sent, and emits the differences by erasing
// long blank runs, rewriting short gaps or moving the cursor. moveTo and setPen keep the tracked
// cursor and pen, so their output must reach the terminal complete and in order. After
// setTerminalSize or invalidate, render starts again from a clear. finalScreenText uses no model
// and gives a frame as lines of text.
constexpr std::string_view kBeginUpdate = "\x1b[?2026h";
constexpr std::string_view kEndUpdate = "\x1b[?2026l";
// Unchanged cells between two changed ones are written again rather than jumped over when that is
// shorter; the search for such a gap stops at this many cells.
constexpr int kMaxRewrittenGap = 12;
// A run of at least this many blanks of one background is erased (ECH) rather than written.
constexpr int kMinErasedRun = 9;

void appendNumber(std::string& out, int n) {
  char digits[12];
  int count = 0;
  // Digits come out lowest first and are pushed in reverse. The loop body runs once even for 0,
  // which gives "0"; n must not be negative.
  do {
    digits[count++] = static_cast<char>('0' + n % 10);
    n /= 10;
  } while (n > 0);
  while (count > 0)
    out.push_back(digits[--count]);
}

// "\x1b[" n final, with n left out where it is 1 (the default of every relative move).
void appendMove(std::string& out, int n, char final) {
  out += "\x1b[";
  if (n != 1) appendNumber(out, n);
  out.push_back(final);
}

// The shortest way along a row from column `from` to column `to` (both known).
std::string horizontalMove(int from, int to) {
  std::string best;
  if (from == to) return best;
  if (to == 1) return "\r";
  if (to > from) {
    appendMove(best, to - from, 'C');
  } else {
    appendMove(best, from - to, 'D');
  }
  // Column numbers are absolute here, so a long way back can cost less: from 78 to 5, "\x1b[73D"
  // takes 5 bytes and "\x1b[5G" takes 4. On a tie the relative move stays.
  std::string absolute;
  appendMove(absolute, to, 'G');
  if (absolute.size() < best.size()) best = absolute;
  std::string home = "\r";
  appendMove(home, to - 1, 'C');
  if (home.size() < best.size()) best = home;
  return best;
}

struct GlyphTable {
  std::array<std::array<char, 4>, 256> bytes{};
  std::array<std::uint8_t, 256> length{};
  GlyphTable() {
    for (int code = 0; code < 256; ++code) {
      // Code FFh becomes an ordinary space, in line with isBlankCode. Each glyph must fit the 4
      // bytes of its slot; it is stored without a terminating zero, hence the separate length.
      const std::string_view glyph = code == 0xFF ? " " : cp437::glyphUtf8(code);
      std::memcpy(bytes[code].data(), glyph.data(), glyph.size());
      length[code] = static_cast<std::uint8_t>(glyph.size());
    }
  }
};

const GlyphTable& glyphTable() {
  static const GlyphTable table;
  return table;
}

bool isBlankCode(std::uint8_t code) {
  return code == 0x00 || code == 0x20 || code == 0xFF;
}

}  // namespace

std::string_view terminalGlyph(std::uint8_t code) {
  const GlyphTable& table = glyphTable();
  return {table.bytes[code].data(), table.length[code]};
}

ShownCell shownCell(const Frame& frame, int index) {
  const std::uint8_t code = frame.cells[static_cast<std::size_t>(index) * 2];
  const std::uint8_t attr = frame.cells[static_cast<std::size_t>(index) * 2 + 1];
  ShownCell cell;
  // With blinking enabled, bit 7 is the blink flag and only three bits remain for the background:
  // 9Eh gives background 1 and foreground 14. With it disabled the same byte gives background 9.
  cell.bg = frame.blinkEnabled ? (attr >> 4) & 0x07 : attr >> 4;
  cell.fg = attr & 0x0F;
  // In the dark phase of a blink the character is drawn in its own background colour, so a change
  // of phase shows up as a changed cell and is redrawn.
  if (frame.blinkEnabled && (attr & 0x80) != 0 && !frame.blinkVisible) cell.fg = cell.bg;
  // A blank shows only its background, so all blank codes become a space with no particular
  // foreground. Two blanks that differ only in code or foreground then compare equal and cost no
  // output.
  if (isBlankCode(code)) {
    cell.code = 0x20;
    cell.fg = kAnyColor;
  } else {
    cell.code = code;
  }
  return cell;
}

void appendColorParameters(ColorDepth depth, bool foreground, std::uint8_t color,
                           std::string& out) {
  // Colours beyond the 16 of the palette select the terminal's own default. Only the parameters
  // are appended, without introducer or final 'm', so that a caller can join foreground and
  // background in one sequence.
  if (color > 15) {
    out += foreground ? "39" : "49";
    return;
  }
  switch (depth) {
    case ColorDepth::Ansi16: {
      const int ansi = kAnsiOfVga[color];
      // The bright half of the ANSI colours lies 60 above the normal one: ANSI colour 12 gives 30
      // + 60 + 4 = 94 as foreground and 104 as background.
      const int base = (foreground ? 30 : 40) + (ansi >= 8 ? 60 : 0);
      appendNumber(out, base + (ansi & 7));
      return;
    }
    case ColorDepth::Indexed256:
      out += foreground ? "38;5;" : "48;5;";
      appendNumber(out, kCubeOfVga[color]);
      return;
    case ColorDepth::Direct: {
      const std::uint32_t rgb = kVgaRgb[color];
      out += foreground ? "38;2;" : "48;2;";
      appendNumber(out, static_cast<int>(rgb >> 16));
      out.push_back(';');
      appendNumber(out, static_cast<int>((rgb >> 8) & 0xFF));
      out.push_back(';');
      appendNumber(out, static_cast<int>(rgb & 0xFF));
      return;
    }
  }
}

void ScreenWriter::setTerminalSize(int rows, int columns) {
  // A smaller terminal is treated as if it had the full screen size, which keeps the origin at 1
  // or more. Spare space is halved, rounding down: 10 or 11 spare columns both put the screen at
  // column 6. A new origin moves every cell, so the model is dropped.
  terminalRows_ = rows < kScreenRows ? kScreenRows : rows;
  terminalColumns_ = columns < kScreenColumns ? kScreenColumns : columns;
  originRow_ = 1 + (terminalRows_ - kScreenRows) / 2;
  originColumn_ = 1 + (terminalColumns_ - kScreenColumns) / 2;
  invalidate();
}

void ScreenWriter::invalidate() {
  cleared_ = false;
  cursorShown_ = true;
  // Row 0 does not exist on the terminal and marks the cursor position as unknown, which forces
  // the next move to be absolute.
  cursorRow_ = 0;
  cursorColumn_ = 0;
  penFg_ = kUnknownColor;
  penBg_ = kUnknownColor;
  model_.fill(ShownCell{kUnknownCode, 0, 0});
}

void ScreenWriter::moveTo(int row, int column, std::string& out) {
  if (cursorRow_ == row && cursorColumn_ == column) return;
  std::string best;
  if (row == 1 && column == 1) {
    best = "\x1b[H";
  } else {
    best = "\x1b[";
    appendNumber(best, row);
    if (column != 1) {
      best.push_back(';');
      appendNumber(best, column);
    }
    best.push_back('H');
  }
  // Relative moves count only when the position is known, and must be strictly shorter. From row
  // 12, column 10 to row 13, column 1, "\x1b[B\r" (4 bytes) beats "\x1b[13H" (5 bytes).
  if (cursorRow_ != 0) {
    std::string relative;
    if (row != cursorRow_) {
      if (row > cursorRow_) {
        appendMove(relative, row - cursorRow_, 'B');
      } else {
        appendMove(relative, cursorRow_ - row, 'A');
      }
      std::string absolute;
      appendMove(absolute, row, 'd');
      if (absolute.size() < relative.size()) relative = absolute;
    }
    relative += horizontalMove(cursorColumn_, column);
    if (relative.size() < best.size()) best = relative;
  }
  out += best;
  cursorRow_ = row;
  cursorColumn_ = column;
}

void ScreenWriter::setPen(std::uint8_t fg, std::uint8_t bg, std::string& out) {
  // kAnyColor leaves the foreground as it is, so blanks never cause a colour change of their own.
  const bool changeFg = fg != kAnyColor && fg != penFg_;
  const bool changeBg = bg != penBg_;
  if (!changeFg && !changeBg) return;
  out += "\x1b[";
  if (changeFg) {
    appendColorParameters(depth_, true, fg, out);
    penFg_ = fg;
  }
  if (changeBg) {
    if (changeFg) out.push_back(';');
    appendColorParameters(depth_, false, bg, out);
    penBg_ = bg;
  }
  out.push_back('m');
}

// Whether the cells of screen row `row` from terminal column `fromColumn` up to (not including)
// `toColumn` can be written again in the current pen; `bytes` is what that costs.
bool ScreenWriter::gapRewritable(int row, int fromColumn, int toColumn, std::size_t& bytes) const {
  if (toColumn - fromColumn > kMaxRewrittenGap) return false;
  bytes = 0;
  for (int column = fromColumn; column < toColumn; ++column) {
    const ShownCell& cell =
        model_[static_cast<std::size_t>(row * kScreenColumns + column - originColumn_)];
    // Rewriting must not change what is shown, so each cell has to be known and match the pen
    // already set; a blank fits any foreground. The byte count is meaningful only when the result
    // is true.
    if (cell.code == kUnknownCode || cell.bg != penBg_) return false;
    if (cell.fg != kAnyColor && cell.fg != penFg_) return false;
    bytes += terminalGlyph(static_cast<std::uint8_t>(cell.code)).size();
  }
  return true;
}

void ScreenWriter::render(const Frame& frame, std::string& out) {
  body_.clear();
  if (!cleared_) {
    // Colours are reset before the clear so that the cleared screen takes the default background.
    // The model still holds unknown cells, so the whole screen is drawn afterwards.
    body_ += "\x1b[0m\x1b[2J";
    penFg_ = kDefaultColor;
    penBg_ = kDefaultColor;
    cleared_ = true;
  }
  for (int i = 0; i < kScreenRows * kScreenColumns; ++i)
    target_[static_cast<std::size_t>(i)] = shownCell(frame, i);

  for (int row = 0; row < kScreenRows; ++row) {
    const int terminalRow = originRow_ + row;
    for (int column = 0; column < kScreenColumns; ++column) {
      const std::size_t index = static_cast<std::size_t>(row * kScreenColumns + column);
      const ShownCell& want = target_[index];
      if (model_[index] == want) continue;
      const int terminalColumn = originColumn_ + column;

      // A long run of blanks of one background is erased in place.
      if (want.code == 0x20) {
        int run = 1;
        while (column + run < kScreenColumns) {
          const ShownCell& next = target_[index + static_cast<std::size_t>(run)];
          if (next.code != 0x20 || next.bg != want.bg) break;
          ++run;
        }
        if (run >= kMinErasedRun) {
          moveTo(terminalRow, terminalColumn, body_);
          setPen(kAnyColor, want.bg, body_);
          // ECH erases in the current background without moving the cursor, so the pen is set
          // first and the tracked column stays at the start of the run. The loop adds the last
          // step itself: a run of 20 from column 10 leaves 29 here and goes on at 30.
          appendMove(body_, run, 'X');
          for (int k = 0; k < run; ++k)
            model_[index + static_cast<std::size_t>(k)] = want;
          column += run - 1;
          continue;
        }
      }

      std::size_t gapBytes = 0;
      if (cursorRow_ == terminalRow && cursorColumn_ < terminalColumn &&
          gapRewritable(row, cursorColumn_, terminalColumn, gapBytes)) {
        const int from = cursorColumn_;
        std::string move;
        // moveTo records the new position even if its bytes are then dropped. That holds either
        // way, because writing the gap again also ends at terminalColumn.
        moveTo(terminalRow, terminalColumn, move);
        if (gapBytes <= move.size()) {
          for (int c = from; c < terminalColumn; ++c) {
            const ShownCell& cell =
                model_[static_cast<std::size_t>(row * kScreenColumns + c - originColumn_)];
            body_ += terminalGlyph(static_cast<std::uint8_t>(cell.code));
          }
        } else {
          body_ += move;
        }
      } else {
        moveTo(terminalRow, terminalColumn, body_);
      }
      // The pen changes only after the gap is written, since the gap's cells were checked against
      // the old pen.
      setPen(want.fg, want.bg, body_);
      body_ += terminalGlyph(static_cast<std::uint8_t>(want.code));
      model_[index] = want;
      if (++cursorColumn_ > terminalColumns_) cursorRow_ = 0;  // where it stays is not agreed
    }
  }

  // The cursor is placed last because drawing moves it. If it is already there, nothing is added,
  // and an unchanged frame produces no output at all.
  if (frame.cursorVisible) {
    moveTo(originRow_ + frame.cursorRow, originColumn_ + frame.cursorColumn, body_);
    if (!cursorShown_) body_ += "\x1b[?25h";
    cursorShown_ = true;
  } else if (cursorShown_) {
    body_ += "\x1b[?25l";
    cursorShown_ = false;
  }

  if (body_.empty()) return;
  out.reserve(out.size() + body_.size() + kBeginUpdate.size() + kEndUpdate.size());
  out += kBeginUpdate;
  out += body_;
  out += kEndUpdate;
}

std::string finalScreenText(const Frame& frame, ColorDepth depth) {
  Frame steady = frame;
  // Blinking text is taken in its visible phase, so it is not lost if the frame was caught in the
  // dark one.
  steady.blinkVisible = true;
  const auto plainBlank = [&](int index) {
    const std::uint8_t code = frame.cells[static_cast<std::size_t>(index) * 2];
    const std::uint8_t attr = frame.cells[static_cast<std::size_t>(index) * 2 + 1];
    const std::uint8_t bg = frame.blinkEnabled ? (attr >> 4) & 0x07 : attr >> 4;
    return isBlankCode(code) && bg == 0;
  };
  int lastRow = -1;
  for (int i = 0; i < kScreenRows * kScreenColumns; ++i) {
    if (!plainBlank(i)) lastRow = i / kScreenColumns;
  }
  std::string out;
  // FEh lies above 15 and so stands for the terminal's default colours, the state assumed at the
  // start of each row.
  std::uint8_t penFg = 0xFE;
  std::uint8_t penBg = 0xFE;
  for (int row = 0; row <= lastRow; ++row) {
    int end = kScreenColumns;
    // Trailing blanks on black are dropped, while blanks on a coloured background are kept. A
    // wholly blank frame leaves lastRow at -1 and gives an empty string.
    while (end > 0 && plainBlank(row * kScreenColumns + end - 1))
      --end;
    for (int column = 0; column < end; ++column) {
      const int index = row * kScreenColumns + column;
      const std::uint8_t attr = frame.cells[static_cast<std::size_t>(index) * 2 + 1];
      ShownCell cell = shownCell(steady, index);
      std::uint8_t fg = cell.fg == kAnyColor ? penFg : cell.fg;
      std::uint8_t bg = cell.bg;
      if (attr == kConsoleAttribute) fg = bg = 0xFE;
      if (fg != penFg || bg != penBg) {
        out += "\x1b[";
        bool first = true;
        if (fg != penFg) {
          appendColorParameters(depth, true, fg, out);
          first = false;
        }
        if (bg != penBg) {
          if (!first) out.push_back(';');
          appendColorParameters(depth, false, bg, out);
        }
        out.push_back('m');
        penFg = fg;
        penBg = bg;
      }
      out += terminalGlyph(static_cast<std::uint8_t>(cell.code));
    }
    // Colours are reset before the line break so that a coloured background cannot spill into the
    // next line or into text printed later.
    if (penFg != 0xFE || penBg != 0xFE) {
      out += "\x1b[0m";
      penFg = penBg = 0xFE;
    }
    out += "\r\n";
  }
  return out;
}

}  // namespace platform::terminal
