// The terminal writer's model, its cursor arithmetic, its colour parameters and the two orders
// it writes a frame in.
//
// The writer never trusts the terminal to know anything it was not told in this run: after a
// clear it draws every cell, and after the cursor reaches the terminal's last column (where
// terminals disagree about where it stays) the next move is absolute.
#include "platform/terminal/screen_writer.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <string_view>

#include "platform/bios.h"
#include "platform/cp437.h"

namespace platform::terminal {
namespace {

constexpr std::string_view kBeginUpdate = "\x1b[?2026h";
constexpr std::string_view kEndUpdate = "\x1b[?2026l";
// Unchanged cells between two changed ones are written again rather than jumped over when that is
// shorter; the search for such a gap stops at this many cells.
constexpr int kMaxRewrittenGap = 12;
// A run of at least this many blanks of one background is erased (ECH) rather than written.
constexpr int kMinErasedRun = 9;
// A frame of fewer than kMinGuessedCells changed cells is written in both orders (reading order,
// pen by pen) and the shorter sent. A larger one is written in the order that a quick guess at
// its colour and move bytes favours (both only on a tie): the guess counts kGuessedMoveBytes for
// each move and knows nothing of erases, but over the frames of a whole show writing both orders
// of the large frames saves about 1 % of the bytes, for a second writing of most of the cells.
constexpr int kMinGuessedCells = 64;
constexpr int kGuessedMoveBytes = 5;
// The most bytes one cell can cost (a move, both colours in 24-bit, a glyph), for the buffer,
// which also leaves room for the whole-sequence copies to run past the end.
constexpr std::size_t kMaxCellBytes = 64;
constexpr std::size_t kMaxFrameBytes = kScreenRows * kScreenColumns * kMaxCellBytes + 256;

int digits(int n) {
  if (n < 10) return 1;
  if (n < 100) return 2;
  int count = 3;
  for (n /= 1000; n > 0; n /= 10)
    ++count;
  return count;
}

// "ESC [ n final" with n left out where it is 1, the default of every relative move.
int relativeCost(int n) {
  return n == 1 ? 3 : 3 + digits(n);
}

// The glyphs as UTF-8, each copied as four bytes and then advanced by its length.
struct GlyphTable {
  std::array<std::array<char, 4>, 256> bytes{};
  std::array<std::uint8_t, 256> length{};
};

constexpr GlyphTable makeGlyphTable() {
  GlyphTable table;
  for (int code = 0; code < 256; ++code) {
    const char32_t u = code == 0x00 || code == 0xFF ? U' ' : cp437::kToUnicode[code];
    auto& bytes = table.bytes[static_cast<std::size_t>(code)];
    std::uint8_t& length = table.length[static_cast<std::size_t>(code)];
    if (u < 0x80) {
      bytes[0] = static_cast<char>(u);
      length = 1;
    } else if (u < 0x800) {
      bytes[0] = static_cast<char>(0xC0 | (u >> 6));
      bytes[1] = static_cast<char>(0x80 | (u & 0x3F));
      length = 2;
    } else {
      bytes[0] = static_cast<char>(0xE0 | (u >> 12));
      bytes[1] = static_cast<char>(0x80 | ((u >> 6) & 0x3F));
      bytes[2] = static_cast<char>(0x80 | (u & 0x3F));
      length = 3;
    }
  }
  return table;
}

constexpr GlyphTable kGlyphs = makeGlyphTable();

// The decimal text of the numbers a move or an erase usually takes, copied as four bytes.
struct DecimalTable {
  std::array<std::array<char, 4>, 256> text{};
  std::array<std::uint8_t, 256> length{};
};

constexpr DecimalTable kDecimals = [] {
  DecimalTable table;
  for (int n = 0; n < 256; ++n) {
    auto& text = table.text[static_cast<std::size_t>(n)];
    auto& length = table.length[static_cast<std::size_t>(n)];
    if (n >= 100) text[length++] = static_cast<char>('0' + n / 100);
    if (n >= 10) text[length++] = static_cast<char>('0' + n / 10 % 10);
    text[length++] = static_cast<char>('0' + n % 10);
  }
  return table;
}();

bool isBlankCode(std::uint8_t code) {
  return code == 0x00 || code == 0x20 || code == 0xFF;
}

// What kind of glyph a code is, for the written cell: 0 its own glyph, 1 a blank, 2 a full block.
constexpr std::array<std::uint8_t, 256> kCodeKinds = [] {
  std::array<std::uint8_t, 256> kinds{};
  kinds[0x00] = kinds[0x20] = kinds[0xFF] = 1;
  kinds[kFullBlock] = 2;
  return kinds;
}();

void appendNumber(std::string& out, int n) {
  char text[12];
  int count = 0;
  do {
    text[count++] = static_cast<char>('0' + n % 10);
    n /= 10;
  } while (n > 0);
  while (count > 0)
    out.push_back(text[--count]);
}

// The VGA colours that the 256-colour cube has exactly, whose index is shorter than their RGB.
struct ExactCubeColor {
  std::uint32_t rgb;
  int index;
};
constexpr ExactCubeColor kExactCubeColors[] = {
    {0x000000, 16},
    {0xFFFFFF, 231},
};

// How the cursor gets along a row, and down or up a column.
enum class Across { None, Return, Backspaces, Forward, Back, Absolute, ReturnForward };
enum class Along { None, LineFeeds, Down, Up, Absolute };

}  // namespace

std::string_view terminalGlyph(std::uint8_t code) {
  return {kGlyphs.bytes[code].data(), kGlyphs.length[code]};
}

void appendColorParameters(ColorDepth depth, bool foreground, std::uint8_t color,
                           std::string& out) {
  if (color > 15) {
    out += foreground ? "39" : "49";
    return;
  }
  switch (depth) {
    case ColorDepth::Ansi16: {
      const int ansi = kAnsiOfVga[color];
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

void appendShortestColorParameters(ColorDepth depth, bool foreground, std::uint8_t color,
                                   std::string& out) {
  if (depth == ColorDepth::Direct && color < 16) {
    for (const ExactCubeColor& exact : kExactCubeColors) {
      if (kVgaRgb[color] != exact.rgb) continue;
      out += foreground ? "38;5;" : "48;5;";
      appendNumber(out, exact.index);
      return;
    }
  }
  appendColorParameters(depth, foreground, color, out);
}

ScreenWriter::ScreenWriter(ColorDepth depth, bool bareLineFeed, bool repeats)
    : depth_(depth), bareLineFeed_(bareLineFeed), repeats_(repeats) {
  const auto prepare = [&](Sequence& sequence, int fg, int bg) {
    std::string text = "\x1b[";
    if (fg >= 0) appendShortestColorParameters(depth, true, static_cast<std::uint8_t>(fg), text);
    if (fg >= 0 && bg >= 0) text.push_back(';');
    if (bg >= 0) appendShortestColorParameters(depth, false, static_cast<std::uint8_t>(bg), text);
    text.push_back('m');
    std::memcpy(sequence.text, text.data(), text.size());
    sequence.length = static_cast<std::uint8_t>(text.size());
  };
  for (int fg = 0; fg < 16; ++fg) {
    prepare(fgOnly_[static_cast<std::size_t>(fg)], fg, -1);
    prepare(bgOnly_[static_cast<std::size_t>(fg)], -1, fg);
    for (int bg = 0; bg < 16; ++bg)
      prepare(both_[static_cast<std::size_t>(fg)][static_cast<std::size_t>(bg)], fg, bg);
  }
  // The written cell of every attribute, for a glyph (code 0: the cell's own), a blank and a
  // full block, in each blink setting and phase.
  std::array<std::uint8_t, kScreenBytes> probe{};
  for (int kind = 0; kind < 3; ++kind) {
    constexpr std::uint8_t kCodeOfKind[3] = {'A', 0x20, kFullBlock};
    for (int attr = 0; attr < 256; ++attr) {
      probe[static_cast<std::size_t>(attr) * 2] = kCodeOfKind[kind];
      probe[static_cast<std::size_t>(attr) * 2 + 1] = static_cast<std::uint8_t>(attr);
    }
    for (int blink = 0; blink < 4; ++blink) {
      Frame frame{probe};
      frame.blinkEnabled = (blink & 2) != 0;
      frame.blinkVisible = (blink & 1) != 0;
      for (int attr = 0; attr < 256; ++attr) {
        ShownCell cell = writtenCell(shownCell(frame, attr), depth);
        if (kind == 0) cell.code = 0;
        writtenCells_[static_cast<std::size_t>(blink)][static_cast<std::size_t>(kind)]
                     [static_cast<std::size_t>(attr)] = cell;
      }
    }
  }
  body_.reset(new char[kMaxFrameBytes]);
  other_.reset(new char[kMaxFrameBytes]);
  invalidate();
}

void ScreenWriter::setTerminalSize(int rows, int columns) {
  terminalRows_ = rows < kScreenRows ? kScreenRows : rows;
  terminalColumns_ = columns < kScreenColumns ? kScreenColumns : columns;
  originRow_ = 1 + (terminalRows_ - kScreenRows) / 2;
  originColumn_ = 1 + (terminalColumns_ - kScreenColumns) / 2;
  invalidate();
}

void ScreenWriter::invalidate() {
  cleared_ = false;
  cursorShown_ = true;
  cursorRow_ = kUnknown;
  cursorColumn_ = kUnknown;
  penFg_ = kUnknownColor;
  penBg_ = kUnknownColor;
  model_.fill(ShownCell{kUnknownCode, 0, 0});
  modelIsLastFrame_ = false;
}

void ScreenWriter::put(const char* text, std::size_t length) {
  std::memcpy(at_, text, length);
  at_ += length;
}

void ScreenWriter::putNumber(int n) {
  if (n >= 0 && n < 256) {
    char* const at = at_;
    std::memcpy(at, kDecimals.text[static_cast<std::size_t>(n)].data(), 4);
    at_ = at + kDecimals.length[static_cast<std::size_t>(n)];
    return;
  }
  char text[12];
  int count = 0;
  do {
    text[count++] = static_cast<char>('0' + n % 10);
    n /= 10;
  } while (n > 0);
  while (count > 0)
    *at_++ = text[--count];
}

void ScreenWriter::putMove(int n, char final) {
  *at_++ = '\x1b';
  *at_++ = '[';
  if (n != 1) putNumber(n);
  *at_++ = final;
}

namespace {

struct MovePlan {
  bool absolute = true;  // CUP
  Along along = Along::None;
  Across across = Across::None;
  int cost = 0;
};

// The cheapest move from (fromRow, fromColumn) to (row, column); a coordinate of 0 is not known.
MovePlan planMove(int fromRow, int fromColumn, int row, int column, bool bareLineFeed) {
  MovePlan best;
  best.cost = (row == 1 && column == 1) ? 3
              : column == 1             ? 3 + digits(row)
                                        : 4 + digits(row) + digits(column);
  if (fromRow == 0) return best;

  Along along = Along::None;
  int alongCost = 0;
  if (row != fromRow) {
    along = Along::Absolute;
    alongCost = row == 1 ? 3 : 3 + digits(row);
    if (row > fromRow) {
      const int down = row - fromRow;
      if (relativeCost(down) < alongCost) {
        along = Along::Down;
        alongCost = relativeCost(down);
      }
      if (bareLineFeed && down < alongCost) {
        along = Along::LineFeeds;
        alongCost = down;
      }
    } else if (relativeCost(fromRow - row) < alongCost) {
      along = Along::Up;
      alongCost = relativeCost(fromRow - row);
    }
  }

  Across across = Across::None;
  int acrossCost = 0;
  if (fromColumn != column) {
    if (column == 1) {
      across = Across::Return;
      acrossCost = 1;
    } else {
      across = Across::Absolute;
      acrossCost = 3 + digits(column);
      if (1 + relativeCost(column - 1) < acrossCost) {
        across = Across::ReturnForward;
        acrossCost = 1 + relativeCost(column - 1);
      }
      if (fromColumn != 0 && column > fromColumn &&
          relativeCost(column - fromColumn) < acrossCost) {
        across = Across::Forward;
        acrossCost = relativeCost(column - fromColumn);
      }
      if (fromColumn != 0 && column < fromColumn) {
        const int back = fromColumn - column;
        if (relativeCost(back) < acrossCost) {
          across = Across::Back;
          acrossCost = relativeCost(back);
        }
        if (back < acrossCost) {
          across = Across::Backspaces;
          acrossCost = back;
        }
      }
    }
  }
  if (alongCost + acrossCost < best.cost) {
    best.absolute = false;
    best.along = along;
    best.across = across;
    best.cost = alongCost + acrossCost;
  }
  return best;
}

// What planMove's cheapest move costs forwards along a row, from a known column to a later one.
int forwardCost(int fromColumn, int row, int column) {
  const int home = 4 + digits(row) + digits(column);  // the column is never the first
  const int absolute = 3 + digits(column);
  const int returnForward = 1 + relativeCost(column - 1);
  const int forward = relativeCost(column - fromColumn);
  return std::min({home, absolute, returnForward, forward});
}

}  // namespace

int ScreenWriter::moveCost(int row, int column) const {
  if (cursorRow_ == row && cursorColumn_ == column) return 0;
  return planMove(cursorRow_, cursorColumn_, row, column, bareLineFeed_).cost;
}

void ScreenWriter::moveTo(int row, int column) {
  if (cursorRow_ == row && cursorColumn_ == column) return;
  const MovePlan plan = planMove(cursorRow_, cursorColumn_, row, column, bareLineFeed_);
  if (plan.absolute) {
    *at_++ = '\x1b';
    *at_++ = '[';
    if (row != 1 || column != 1) putNumber(row);
    if (column != 1) {
      *at_++ = ';';
      putNumber(column);
    }
    *at_++ = 'H';
  } else {
    switch (plan.along) {
      case Along::None:
        break;
      case Along::LineFeeds:
        for (int i = cursorRow_; i < row; ++i)
          *at_++ = '\n';
        break;
      case Along::Down:
        putMove(row - cursorRow_, 'B');
        break;
      case Along::Up:
        putMove(cursorRow_ - row, 'A');
        break;
      case Along::Absolute:
        putMove(row, 'd');
        break;
    }
    switch (plan.across) {
      case Across::None:
        break;
      case Across::Return:
        *at_++ = '\r';
        break;
      case Across::Backspaces:
        for (int i = column; i < cursorColumn_; ++i)
          *at_++ = '\b';
        break;
      case Across::Forward:
        putMove(column - cursorColumn_, 'C');
        break;
      case Across::Back:
        putMove(cursorColumn_ - column, 'D');
        break;
      case Across::Absolute:
        putMove(column, 'G');
        break;
      case Across::ReturnForward:
        *at_++ = '\r';
        putMove(column - 1, 'C');
        break;
    }
  }
  cursorRow_ = row;
  cursorColumn_ = column;
}

void ScreenWriter::setPen(std::uint8_t fg, std::uint8_t bg) {
  const bool changeFg = fg != kAnyColor && fg != penFg_;
  const bool changeBg = bg != penBg_;
  const Sequence* sequence = nullptr;
  if (changeFg && changeBg) {
    sequence = &both_[fg][bg];
  } else if (changeFg) {
    sequence = &fgOnly_[fg];
  } else if (changeBg) {
    sequence = &bgOnly_[bg];
  } else {
    return;
  }
  char* const at = at_;  // a local: the copy cannot then be taken to change at_ itself
  std::memcpy(at, sequence->text, kSequenceBytes);
  at_ = at + sequence->length;
  if (changeFg) penFg_ = fg;
  penBg_ = bg;
}

// Whether the cells of screen row `row` from terminal column `fromColumn` up to (not including)
// `toColumn` can be written again in the pen (fg, bg); `bytes` is what that costs.
bool ScreenWriter::gapRewritable(int row, int fromColumn, int toColumn, std::uint8_t fg,
                                 std::uint8_t bg, int& bytes) const {
  if (toColumn - fromColumn > kMaxRewrittenGap) return false;
  const GlyphTable& glyphs = kGlyphs;
  bytes = 0;
  for (int column = fromColumn; column < toColumn; ++column) {
    const ShownCell& cell =
        model_[static_cast<std::size_t>(row * kScreenColumns + column - originColumn_)];
    if (cell.code == kUnknownCode || cell.bg != bg) return false;
    if (cell.fg != kAnyColor && cell.fg != fg) return false;
    bytes += glyphs.length[cell.code];
  }
  return true;
}

// The cells after `index` (at most `room`) that show `written` too are repeated up to the last
// one that changed, when that is shorter than writing the changed ones alone; how many it did.
int ScreenWriter::repeatRun(std::size_t index, int room, const ShownCell& written) {
  int run = 0;
  int changed = 0;
  int useful = 0;
  while (run < room && target_[index + static_cast<std::size_t>(run) + 1] == written) {
    ++run;
    if (model_[index + static_cast<std::size_t>(run)] != written) {
      ++changed;
      useful = run;
    }
  }
  if (useful == 0 || relativeCost(useful) >= changed * kGlyphs.length[written.code]) return 0;
  putMove(useful, 'b');
  for (int k = 1; k <= useful; ++k)
    model_[index + static_cast<std::size_t>(k)] = written;
  return useful;
}

ScreenWriter::CursorState ScreenWriter::cursorState() const {
  return {cursorRow_, cursorColumn_, penFg_, penBg_, cursorShown_};
}

void ScreenWriter::setCursorState(const CursorState& state) {
  cursorRow_ = state.row;
  cursorColumn_ = state.column;
  penFg_ = state.fg;
  penBg_ = state.bg;
  cursorShown_ = state.shown;
}

// The cells whose target differs from the model, into changed_. After a render the model shows
// the frame, so only cells whose text memory changed (compared four at a time), or that have the
// blink bit when the blink setting or phase changed, can differ; every cell after a clear.
void ScreenWriter::collectChanges(const Frame& frame) {
  constexpr int kCellsPerWord = 4;
  constexpr std::size_t kWordBytes = kCellsPerWord * 2;
  static constexpr std::uint8_t kBlinkBytes[kWordBytes] = {0, 0x80, 0, 0x80, 0, 0x80, 0, 0x80};
  std::uint64_t blinkMask = 0;
  std::memcpy(&blinkMask, kBlinkBytes, kWordBytes);

  // A cell without attribute bit 7 looks the same in either blink setting and phase: when only
  // they changed, only the cells with the bit can look different.
  const bool everyCell = !modelIsLastFrame_;
  const bool flipped = frame.blinkEnabled != lastBlinkEnabled_ ||
                       (frame.blinkEnabled && frame.blinkVisible != lastBlinkVisible_);
  const auto& cells = writtenCells_[(frame.blinkEnabled ? 2 : 0) + (frame.blinkVisible ? 1 : 0)];
  const std::uint8_t* const now = frame.cells.data();
  const std::uint8_t* const last = lastCells_.data();
  changedCount_ = 0;
  for (int i = 0; i < penKinds_; ++i)
    penCells_[penSeen_[static_cast<std::size_t>(i)]] = 0;
  penKinds_ = 0;
  // The guess for reading order: its colour parameters, and a move to every cell that does not
  // follow the one before; and how many cells follow one of their own pen, for the pen order.
  std::uint8_t guessFg = clearing_ ? kDefaultColor : penFg_;
  std::uint8_t guessBg = clearing_ ? kDefaultColor : penBg_;
  readingGuess_ = 0;
  samePenFollowers_ = 0;
  penRuns_ = 0;
  std::size_t previous = kScreenRows * kScreenColumns;
  std::uint16_t previousPen = kPens;
  constexpr std::size_t kRowBytes = kScreenColumns * 2;
  // Most frames change a few rows: the rows are compared five at a time first.
  constexpr std::size_t kRowsAtOnce = 5;
  bool blockChanged = false;
  for (std::size_t row = 0; row < kScreenRows; ++row) {
    const std::size_t rowStart = row * kRowBytes;
    if (row % kRowsAtOnce == 0) {
      blockChanged =
          everyCell || std::memcmp(now + rowStart, last + rowStart, kRowsAtOnce * kRowBytes) != 0;
    }
    const bool rowChanged =
        blockChanged && (everyCell || std::memcmp(now + rowStart, last + rowStart, kRowBytes) != 0);
    if (!rowChanged && !(flipped && rowBlinks_[row])) continue;
    std::uint64_t blinkBits = 0;
    bool glyphBlinks = false;
    for (std::size_t at = rowStart; at < rowStart + kRowBytes; at += kWordBytes) {
      std::uint64_t word = 0;
      std::uint64_t lastWord = 0;
      std::memcpy(&word, now + at, kWordBytes);
      std::memcpy(&lastWord, last + at, kWordBytes);
      const std::uint64_t wordBlinks = word & blinkMask;
      blinkBits |= wordBlinks;
      if (wordBlinks != 0 && !glyphBlinks) {
        for (std::size_t cell = at; cell < at + kWordBytes; cell += 2)
          glyphBlinks = glyphBlinks || ((now[cell + 1] & 0x80) != 0 && !isBlankCode(now[cell]));
      }
      if (!everyCell && word == lastWord && !(flipped && wordBlinks != 0)) continue;
      for (std::size_t cell = at / 2; cell < at / 2 + kCellsPerWord; ++cell) {
        const std::uint8_t code = now[cell * 2];
        ShownCell want = cells[kCodeKinds[code]][now[cell * 2 + 1]];
        if (want.code == 0) want.code = code;
        target_[cell] = want;
        if (model_[cell] == want) continue;
        const std::size_t k = static_cast<std::size_t>(changedCount_++);
        changed_[k] = static_cast<std::uint16_t>(cell);
        const std::uint16_t pen = penOf(want);
        pens_[k] = pen;
        if (penCells_[pen]++ == 0) penSeen_[static_cast<std::size_t>(penKinds_++)] = pen;
        if (pen != previousPen) {
          readingGuess_ += penChangeBytes(guessFg, guessBg, want);
          ++penRuns_;
        }
        if (cell != previous + 1) {
          readingGuess_ += kGuessedMoveBytes;
        } else if (pen == previousPen) {
          ++samePenFollowers_;
        }
        previous = cell;
        previousPen = pen;
      }
    }
    rowBlinks_[row] = blinkBits != 0;
    rowGlyphBlinks_[row] = glyphBlinks;
    // The rows not looked at are the same in both already.
    std::memcpy(lastCells_.data() + rowStart, now + rowStart, kRowBytes);
  }
  lastBlinkEnabled_ = frame.blinkEnabled;
  lastBlinkVisible_ = frame.blinkVisible;
  modelIsLastFrame_ = true;
  const bool glyphBlinks = std::ranges::find(rowGlyphBlinks_, true) != rowGlyphBlinks_.end();
  showsBlinking_ = frame.blinkEnabled && glyphBlinks;
}

// The pens of the changed cells in the order they are written pen by pen, into penOrder_: the
// pens the cursor has now first, then the pens of the most cells, so a wide erase comes before
// what lies on it; and the guess for that order. How many pens there are, and whether that order
// is reading order already (each pen's cells one run, the runs in that order).
int ScreenWriter::rankPens(bool& readingOrder) {
  const int pens = penKinds_;
  readingOrder = true;
  if (pens < 2) return pens;
  // The pens that need no colour change first, then by cells; ties in reading order. Each pen
  // gets a key of its rank above its place in reading order, and the keys are sorted.
  std::array<int, kPens> keys{};
  constexpr int kPlaceBits = 9;  // kPens places
  for (int i = 0; i < pens; ++i) {
    const int pen = penSeen_[static_cast<std::size_t>(i)];
    const bool current = pen == kBlankPens + penBg_ || (penFg_ < 16 && pen == penFg_ * 16 + penBg_);
    const int rank =
        current ? kScreenRows * kScreenColumns + 1 : penCells_[static_cast<std::size_t>(pen)];
    keys[static_cast<std::size_t>(i)] = (rank << kPlaceBits) | (kPens - 1 - i);
  }
  std::sort(keys.begin(), keys.begin() + pens, std::greater<>());
  for (int i = 0; i < pens; ++i) {
    const int place = kPens - 1 - (keys[static_cast<std::size_t>(i)] & ((1 << kPlaceBits) - 1));
    penOrder_[static_cast<std::size_t>(i)] = penSeen_[static_cast<std::size_t>(place)];
  }
  readingOrder =
      penRuns_ == pens && std::equal(penOrder_.begin(), penOrder_.begin() + pens, penSeen_.begin());
  // The guess for this order: a colour change at each pen's first cell, and a move to every cell
  // that does not follow one of its own pen.
  std::uint8_t guessFg = clearing_ ? kDefaultColor : penFg_;
  std::uint8_t guessBg = clearing_ ? kDefaultColor : penBg_;
  penGuess_ = kGuessedMoveBytes * (changedCount_ - samePenFollowers_);
  for (int i = 0; i < pens; ++i) {
    const std::size_t pen = penOrder_[static_cast<std::size_t>(i)];
    const ShownCell cell{
        0x20, pen >= kBlankPens ? kAnyColor : static_cast<std::uint8_t>(pen / 16),
        static_cast<std::uint8_t>(pen >= kBlankPens ? pen - kBlankPens : pen % 16)};
    penGuess_ += penChangeBytes(guessFg, guessBg, cell);
  }
  return pens;
}

// The changed cells pen by pen into `order`, the pens as rankPens has them (`pens` of them), in
// reading order within a pen.
void ScreenWriter::orderByPen(int pens, std::uint16_t* order) const {
  std::array<int, kPens> start{};
  int at = 0;
  for (int i = 0; i < pens; ++i) {
    const std::size_t pen = penOrder_[static_cast<std::size_t>(i)];
    start[pen] = at;
    at += penCells_[pen];
  }
  for (int k = 0; k < changedCount_; ++k)
    order[start[pens_[static_cast<std::size_t>(k)]]++] = changed_[static_cast<std::size_t>(k)];
}

// Erases the run of blanks that starts at cell `index` when it is long enough: a run of one
// background, also over cells still to be written in another pen later in this frame. Whether
// it did. A run found too short is remembered (shortRunEnd_, shortRunBg_): it stays so from any
// later blank of it in this order, since a cell of it can only stop being one still to be
// written, so no blank of it is looked at again.
bool ScreenWriter::eraseRun(std::size_t index, const ShownCell& want) {
  const int column = static_cast<int>(index % kScreenColumns);
  int blanks = 1;
  int length = 1;  // up to the last blank of the run
  int run = 1;
  for (; column + run < kScreenColumns; ++run) {
    const std::size_t next = index + static_cast<std::size_t>(run);
    if (target_[next] == want) {  // a blank of this background: every blank's fg is any
      ++blanks;
      length = run + 1;
    } else if (model_[next] == target_[next]) {
      break;
    }
  }
  if (blanks < kMinErasedRun) {
    shortRunEnd_ = index + static_cast<std::size_t>(run);
    shortRunBg_ = want.bg;
    return false;
  }
  moveTo(originRow_ + static_cast<int>(index / kScreenColumns), originColumn_ + column);
  setPen(kAnyColor, want.bg);
  putMove(length, 'X');
  for (int k = 0; k < length; ++k)
    model_[index + static_cast<std::size_t>(k)] = want;
  return true;
}

// Brings the cursor to cell `index` for `want`: a short gap of unchanged cells is written again
// when that is cheaper than a move, in the pen as it is, or in the pen the cell needs anyway.
void ScreenWriter::reach(std::size_t index, const ShownCell& want) {
  const int row = static_cast<int>(index / kScreenColumns);
  const int terminalRow = originRow_ + row;
  const int terminalColumn = originColumn_ + static_cast<int>(index % kScreenColumns);
  int gapBytes = 0;
  bool rewrite = false;
  // Each cell of a gap costs a byte at least, so only a gap no wider than the move can pay.
  if (cursorRow_ == terminalRow && cursorColumn_ != kUnknown && cursorColumn_ < terminalColumn &&
      terminalColumn - cursorColumn_ <= kMaxRewrittenGap) {
    const int move = forwardCost(cursorColumn_, terminalRow, terminalColumn);
    const std::uint8_t wantFg = want.fg == kAnyColor ? penFg_ : want.fg;
    if (terminalColumn - cursorColumn_ > move) {
    } else if (gapRewritable(row, cursorColumn_, terminalColumn, penFg_, penBg_, gapBytes)) {
      rewrite = gapBytes <= move;
    } else if (gapRewritable(row, cursorColumn_, terminalColumn, wantFg, want.bg, gapBytes)) {
      rewrite = gapBytes <= move;
      if (rewrite) setPen(want.fg, want.bg);
    }
  }
  if (!rewrite) {
    moveTo(terminalRow, terminalColumn);
    return;
  }
  for (int c = cursorColumn_; c < terminalColumn; ++c) {
    const std::uint16_t code =
        model_[static_cast<std::size_t>(row * kScreenColumns + c - originColumn_)].code;
    std::memcpy(at_, kGlyphs.bytes[code].data(), 4);
    at_ += kGlyphs.length[code];
  }
  cursorColumn_ = terminalColumn;
}

// Writes the frame into `buffer`, the changed cells in `order` (each with the erase, repeat or
// rewritten gap that comes with it where that is shorter), then the cursor; its length.
std::size_t ScreenWriter::writeFrame(const std::uint16_t* order, int count, const Frame& frame,
                                     char* buffer) {
  at_ = buffer;
  shortRunEnd_ = 0;
  if (clearing_) {
    put("\x1b[0m\x1b[2J");
    penFg_ = kDefaultColor;
    penBg_ = kDefaultColor;
  }
  for (int k = 0; k < count; ++k) {
    const std::size_t index = order[k];
    const ShownCell want = target_[index];
    if (model_[index] == want) continue;  // erased or repeated already
    const int column = static_cast<int>(index % kScreenColumns);
    if (want.code == 0x20 && column + kMinErasedRun <= kScreenColumns &&
        (index >= shortRunEnd_ || want.bg != shortRunBg_) && eraseRun(index, want))
      continue;
    const int terminalColumn = originColumn_ + column;
    if (cursorColumn_ != terminalColumn ||
        cursorRow_ != originRow_ + static_cast<int>(index / kScreenColumns))
      reach(index, want);
    setPen(want.fg, want.bg);
    char* const at = at_;
    std::memcpy(at, kGlyphs.bytes[want.code].data(), 4);  // whole, then advanced by its length
    at_ = at + kGlyphs.length[want.code];
    model_[index] = want;
    int end = terminalColumn;
    if (repeats_ && column + 1 < kScreenColumns && target_[index + 1] == want) {
      end += repeatRun(index, kScreenColumns - 1 - column, want);
    } else {
      // The glyphs that follow in this order, in the pen as it is and not repeated, go out as
      // they are: nothing else comes with them.
      std::size_t next = index + 1;
      while (k + 1 < count && order[k + 1] == next && end + 1 < originColumn_ + kScreenColumns) {
        const ShownCell cell = target_[next];
        // A blank in the pen's background fits it, where it is known not to start an erase.
        const bool fits = cell.code == 0x20
                              ? cell.bg == penBg_ && next < shortRunEnd_ && cell.bg == shortRunBg_
                              : cell.fg == penFg_ && cell.bg == penBg_;
        if (!fits || model_[next] == cell ||
            (repeats_ && end + 2 < originColumn_ + kScreenColumns && target_[next + 1] == cell))
          break;
        std::memcpy(at_, kGlyphs.bytes[cell.code].data(), 4);
        at_ += kGlyphs.length[cell.code];
        model_[next] = cell;
        ++next;
        ++end;
        ++k;
      }
    }
    // At the terminal's last column the cursor stays there or waits to wrap, as the terminal
    // has it: only its row is known.
    cursorColumn_ = end < terminalColumns_ ? end + 1 : kUnknown;
  }
  if (frame.cursorVisible) {
    moveTo(originRow_ + frame.cursorRow, originColumn_ + frame.cursorColumn);
    if (!cursorShown_) put("\x1b[?25h");
    cursorShown_ = true;
  } else if (cursorShown_) {
    put("\x1b[?25l");
    cursorShown_ = false;
  }
  return static_cast<std::size_t>(at_ - buffer);
}

// The colour parameters that take a pen of (fg, bg) to one for `cell`, which the pen then is.
int ScreenWriter::penChangeBytes(std::uint8_t& fg, std::uint8_t& bg, const ShownCell& cell) const {
  const bool changeFg = cell.fg != kAnyColor && cell.fg != fg;
  const bool changeBg = cell.bg != bg;
  int bytes = 0;
  if (changeFg && changeBg) {
    bytes = both_[cell.fg][cell.bg].length;
  } else if (changeFg) {
    bytes = fgOnly_[cell.fg].length;
  } else if (changeBg) {
    bytes = bgOnly_[cell.bg].length;
  }
  if (changeFg) fg = cell.fg;
  bg = cell.bg;
  return bytes;
}

void ScreenWriter::render(const Frame& frame, std::string& out) {
  clearing_ = !cleared_;
  cleared_ = true;
  collectChanges(frame);

  // In reading order, and pen by pen where the frame has more than one pen (in 24-bit colour a
  // return to a pen costs more than a move), each from the same model and cursor; the shorter
  // goes out. The model ends the same either way, the cursor and the pen as the one sent has them.
  const CursorState start = cursorState();
  // Pens that come one after the other in reading order already give the same order.
  bool sameOrder = true;
  const int pens = rankPens(sameOrder);
  const bool twoOrders = pens > 1 && !sameOrder;
  const bool guessed = twoOrders && changedCount_ >= kMinGuessedCells;
  const bool inReadingOrder = !guessed || readingGuess_ <= penGuess_;
  const bool penByPen = twoOrders && (!guessed || penGuess_ <= readingGuess_);
  if (penByPen) orderByPen(pens, byPen_.data());
  if (inReadingOrder && penByPen) {
    for (int k = 0; k < changedCount_; ++k)
      before_[static_cast<std::size_t>(k)] = model_[changed_[static_cast<std::size_t>(k)]];
  }
  const char* written = body_.get();
  std::size_t length = 0;
  if (inReadingOrder) length = writeFrame(changed_.data(), changedCount_, frame, body_.get());
  if (penByPen) {
    const CursorState afterReadingOrder = cursorState();
    if (inReadingOrder) {
      for (int k = 0; k < changedCount_; ++k)
        model_[changed_[static_cast<std::size_t>(k)]] = before_[static_cast<std::size_t>(k)];
      setCursorState(start);
    }
    const std::size_t byPen = writeFrame(byPen_.data(), changedCount_, frame, other_.get());
    if (!inReadingOrder || byPen < length) {
      written = other_.get();
      length = byPen;
    } else {
      setCursorState(afterReadingOrder);
    }
  }
  const bool whole = clearing_;
  clearing_ = false;

  if (length == 0) return;
  // A small frame goes out bare: one write of it reaches the terminal in one piece, so the
  // terminal never has half of it to draw. The first frame after a clear is wrapped all the same,
  // which also tells a terminal that synchronizes that the program does so.
  if (length <= kMaxBareFrameBytes && !whole) {
    out.append(written, length);
    return;
  }
  out.reserve(out.size() + length + kBeginUpdate.size() + kEndUpdate.size());
  out += kBeginUpdate;
  out.append(written, length);
  out += kEndUpdate;
}

std::string finalScreenText(const Frame& frame, ColorDepth depth) {
  Frame steady = frame;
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
  std::uint8_t penFg = 0xFE;
  std::uint8_t penBg = 0xFE;
  for (int row = 0; row <= lastRow; ++row) {
    int end = kScreenColumns;
    while (end > 0 && plainBlank(row * kScreenColumns + end - 1))
      --end;
    for (int column = 0; column < end; ++column) {
      const int index = row * kScreenColumns + column;
      const std::uint8_t attr = frame.cells[static_cast<std::size_t>(index) * 2 + 1];
      ShownCell cell = shownCell(steady, index);
      std::uint8_t fg = cell.fg == kAnyColor ? penFg : cell.fg;
      std::uint8_t bg = cell.bg;
      if (attr == kConsoleAttribute) fg = bg = 0xFE;
      if (cell.code == kFullBlock && showsAsBackground(depth, fg)) {
        cell.code = 0x20;
        bg = fg;
        fg = penFg;
      }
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
    if (penFg != 0xFE || penBg != 0xFE) {
      out += "\x1b[0m";
      penFg = penBg = 0xFE;
    }
    out += "\r\n";
  }
  return out;
}

}  // namespace platform::terminal
