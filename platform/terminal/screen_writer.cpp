// The terminal writer's model, its cursor arithmetic and its colour parameters.
//
// The writer never trusts the terminal to know anything it was not told in this run: after a
// clear it draws every cell, and after the cursor reaches the terminal's last column (where
// terminals disagree about where it stays) the next move is absolute.
#include "platform/terminal/screen_writer.h"

#include <cstring>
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
// The most bytes one cell can cost (a move, both colours in 24-bit, a glyph), for the buffer,
// which also leaves room for the whole-sequence copies to run past the end.
constexpr std::size_t kMaxCellBytes = 64;
constexpr std::size_t kMaxFrameBytes = kScreenRows * kScreenColumns * kMaxCellBytes + 256;

int digits(int n) {
  int count = 1;
  while (n >= 10) {
    n /= 10;
    ++count;
  }
  return count;
}

// "ESC [ n final" with n left out where it is 1, the default of every relative move.
int relativeCost(int n) {
  return n == 1 ? 3 : 3 + digits(n);
}

struct GlyphTable {
  std::array<std::array<char, 4>, 256> bytes{};
  std::array<std::uint8_t, 256> length{};
  GlyphTable() {
    for (int code = 0; code < 256; ++code) {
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
  const GlyphTable& table = glyphTable();
  return {table.bytes[code].data(), table.length[code]};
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
  body_.resize(kMaxFrameBytes);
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
  const GlyphTable& glyphs = glyphTable();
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
  if (useful == 0 || relativeCost(useful) >= changed * glyphTable().length[written.code]) return 0;
  putMove(useful, 'b');
  for (int k = 1; k <= useful; ++k)
    model_[index + static_cast<std::size_t>(k)] = written;
  return useful;
}

void ScreenWriter::render(const Frame& frame, std::string& out) {
  const GlyphTable& glyphs = glyphTable();
  at_ = body_.data();
  if (!cleared_) {
    put("\x1b[0m\x1b[2J");
    penFg_ = kDefaultColor;
    penBg_ = kDefaultColor;
    cleared_ = true;
  }
  // After a render the model is the frame: only the rows whose text memory changed, or whose
  // blinking cells flipped, can differ from it now.
  const bool everyRow = !modelIsLastFrame_ || frame.blinkEnabled != lastBlinkEnabled_;
  const bool flipped = frame.blinkEnabled && frame.blinkVisible != lastBlinkVisible_;
  std::array<bool, kScreenRows> changedRows{};
  for (int row = 0; row < kScreenRows; ++row) {
    const std::size_t start = static_cast<std::size_t>(row) * kScreenColumns * 2;
    const std::uint8_t* cells = frame.cells.data() + start;
    bool changed = everyRow || std::memcmp(cells, lastCells_.data() + start, kScreenColumns * 2);
    for (int column = 0; flipped && !changed && column < kScreenColumns; ++column)
      changed = (cells[column * 2 + 1] & 0x80) != 0;
    changedRows[static_cast<std::size_t>(row)] = changed;
    if (!changed) continue;
    for (int i = row * kScreenColumns; i < (row + 1) * kScreenColumns; ++i)
      target_[static_cast<std::size_t>(i)] = writtenCell(shownCell(frame, i), depth_);
  }
  std::memcpy(lastCells_.data(), frame.cells.data(), lastCells_.size());
  lastBlinkEnabled_ = frame.blinkEnabled;
  lastBlinkVisible_ = frame.blinkVisible;
  modelIsLastFrame_ = true;

  for (int row = 0; row < kScreenRows; ++row) {
    if (!changedRows[static_cast<std::size_t>(row)]) continue;
    const int terminalRow = originRow_ + row;
    for (int column = 0; column < kScreenColumns; ++column) {
      const std::size_t index = static_cast<std::size_t>(row * kScreenColumns + column);
      const ShownCell want = target_[index];
      if (model_[index] == want) continue;
      const int terminalColumn = originColumn_ + column;

      // A long run of blanks of one background is erased in place.
      if (want.code == 0x20 && column + kMinErasedRun <= kScreenColumns) {
        int run = 1;
        while (column + run < kScreenColumns) {
          const ShownCell& next = target_[index + static_cast<std::size_t>(run)];
          if (next.code != 0x20 || next.bg != want.bg) break;
          ++run;
        }
        if (run >= kMinErasedRun) {
          moveTo(terminalRow, terminalColumn);
          setPen(kAnyColor, want.bg);
          putMove(run, 'X');
          for (int k = 0; k < run; ++k)
            model_[index + static_cast<std::size_t>(k)] = want;
          column += run - 1;
          continue;
        }
      }

      // A short gap of unchanged cells is written again when that is cheaper than a move: in the
      // pen as it is, or in the pen the changed cell needs anyway.
      int gapBytes = 0;
      bool rewrite = false;
      const bool there = cursorRow_ == terminalRow && cursorColumn_ == terminalColumn;
      if (!there && cursorRow_ == terminalRow && cursorColumn_ != kUnknown &&
          cursorColumn_ < terminalColumn) {
        const std::uint8_t wantFg = want.fg == kAnyColor ? penFg_ : want.fg;
        if (gapRewritable(row, cursorColumn_, terminalColumn, penFg_, penBg_, gapBytes)) {
          rewrite = gapBytes <= moveCost(terminalRow, terminalColumn);
        } else if (gapRewritable(row, cursorColumn_, terminalColumn, wantFg, want.bg, gapBytes)) {
          rewrite = gapBytes <= moveCost(terminalRow, terminalColumn);
          if (rewrite) setPen(want.fg, want.bg);
        }
      }
      if (rewrite) {
        for (int c = cursorColumn_; c < terminalColumn; ++c) {
          const std::uint16_t code =
              model_[static_cast<std::size_t>(row * kScreenColumns + c - originColumn_)].code;
          std::memcpy(at_, glyphs.bytes[code].data(), 4);
          at_ += glyphs.length[code];
        }
        cursorColumn_ = terminalColumn;
      } else if (!there) {
        moveTo(terminalRow, terminalColumn);
      }
      setPen(want.fg, want.bg);
      char* const at = at_;
      std::memcpy(at, glyphs.bytes[want.code].data(), 4);  // whole, then advanced by its length
      at_ = at + glyphs.length[want.code];
      model_[index] = want;
      if (repeats_) {
        const int repeated = repeatRun(index, kScreenColumns - 1 - column, want);
        column += repeated;
      }
      const int terminalEnd = originColumn_ + column;
      // At the terminal's last column the cursor stays there or waits to wrap, as the terminal
      // has it: only its row is known.
      cursorColumn_ = terminalEnd < terminalColumns_ ? terminalEnd + 1 : kUnknown;
    }
  }

  if (frame.cursorVisible) {
    moveTo(originRow_ + frame.cursorRow, originColumn_ + frame.cursorColumn);
    if (!cursorShown_) put("\x1b[?25h");
    cursorShown_ = true;
  } else if (cursorShown_) {
    put("\x1b[?25l");
    cursorShown_ = false;
  }

  const std::size_t length = static_cast<std::size_t>(at_ - body_.data());
  if (length == 0) return;
  out.reserve(out.size() + length + kBeginUpdate.size() + kEndUpdate.size());
  out += kBeginUpdate;
  out.append(body_.data(), length);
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
