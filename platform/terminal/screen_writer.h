// The terminal writer: keeps a model of what the terminal shows and turns each new frame of the
// text memory into the few bytes that bring the terminal there (only the changed cells, the
// cheapest cursor moves, only the colour parameters that change, erased and repeated runs, in
// the cheaper of two orders), a large frame inside synchronized output.
#pragma once

#include <array>
#include <bit>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/backend.h"
#include "platform/terminal/colors.h"

namespace platform::terminal {

inline constexpr int kScreenRows = 25;
inline constexpr int kScreenColumns = 80;

// The UTF-8 glyph the terminal shows for a code page 437 code: the standard graphic glyph, with
// 0x00 and 0xFF (a non-breaking space) as a plain blank. Never a control character.
std::string_view terminalGlyph(std::uint8_t code);

inline constexpr std::uint16_t kUnknownCode = 0x100;
inline constexpr std::uint8_t kAnyColor = 0xFF;
// The largest frame written without the synchronized-output wrapper.
inline constexpr std::size_t kMaxBareFrameBytes = 1024;

// A cell as the terminal shows it, after blink: its glyph and its two VGA colours.
struct ShownCell {
  std::uint16_t code = 0;  // code page 437 code; every blank is 0x20; kUnknownCode: not known
  std::uint8_t fg = 0;     // 0-15; kAnyColor for a blank, whose foreground cannot be seen
  std::uint8_t bg = 0;     // 0-15
  // All four bytes at once: the writer compares cells by the thousand.
  friend bool operator==(const ShownCell& a, const ShownCell& b) {
    return std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b);
  }
};
static_assert(sizeof(ShownCell) == 4);

// What `frame`'s cell `index` shows: a blinking cell in its dark phase has its foreground in the
// background colour; with blink off, attribute bit 7 gives a bright background.
inline ShownCell shownCell(const Frame& frame, int index) {
  const std::uint8_t code = frame.cells[static_cast<std::size_t>(index) * 2];
  const std::uint8_t attr = frame.cells[static_cast<std::size_t>(index) * 2 + 1];
  ShownCell cell;
  cell.bg = frame.blinkEnabled ? (attr >> 4) & 0x07 : attr >> 4;
  cell.fg = attr & 0x0F;
  if (frame.blinkEnabled && (attr & 0x80) != 0 && !frame.blinkVisible) cell.fg = cell.bg;
  if (code == 0x00 || code == 0x20 || code == 0xFF) {
    cell.code = 0x20;
    cell.fg = kAnyColor;
  } else {
    cell.code = code;
  }
  return cell;
}

inline constexpr std::uint8_t kFullBlock = 0xDB;

// Whether a terminal of `depth` can show `color` (0-15, or another value for the terminal's own
// default colour) as a cell's background. Each depth has all sixteen VGA colours there, the
// 16-colour one through the bright backgrounds 100-107; the default foreground has no background.
constexpr bool showsAsBackground(ColorDepth depth, std::uint8_t color) {
  (void)depth;
  return color < 16;
}

// The cell as the writer puts it in the terminal: a full block becomes a blank in the block's
// colour wherever that colour can be a background, because many fonts draw "█" short of the
// line's height and leave dark seams between the rows of a column of blocks.
inline ShownCell writtenCell(ShownCell cell, ColorDepth depth) {
  if (cell.code == kFullBlock && showsAsBackground(depth, cell.fg)) {
    cell.code = 0x20;
    cell.bg = cell.fg;
    cell.fg = kAnyColor;
  }
  return cell;
}

class ScreenWriter {
 public:
  // `bareLineFeed`: a line feed only moves down (the output is a terminal whose output
  // processing is off), so it may serve as a cursor move. `repeats`: the terminal repeats the
  // character before (REP), so a run of one cell may be written once and repeated.
  explicit ScreenWriter(ColorDepth depth, bool bareLineFeed = false, bool repeats = false);

  ColorDepth depth() const { return depth_; }

  // Places the 80 × 25 screen in the middle of a terminal of `rows` × `columns` (at least
  // 80 × 25), and draws it whole the next time.
  void setTerminalSize(int rows, int columns);
  // Forgets what the terminal shows: the next frame clears it and draws every cell.
  void invalidate();

  // Appends to `out` the bytes that make the terminal show `frame`; appends nothing when it shows
  // that already. Full blocks are written as writtenCell has them. The first frame after a clear
  // and every frame of more than kMaxBareFrameBytes come as one synchronized update; a smaller
  // frame comes bare, since one write of that size reaches the terminal in one piece.
  void render(const Frame& frame, std::string& out);
  // Whether a glyph blinks in the frame last rendered (with blink on): then its other blink
  // phase looks different.
  bool showsBlinking() const { return showsBlinking_; }
  // The text memory of the frame last rendered.
  std::span<const std::uint8_t, kScreenBytes> lastCells() const { return lastCells_; }

  // 1-based terminal position of the screen's top-left cell.
  int originRow() const { return originRow_; }
  int originColumn() const { return originColumn_; }

 private:
  static constexpr std::uint8_t kDefaultColor = 0xFE;  // the terminal's own default colour
  static constexpr std::uint8_t kUnknownColor = 0xFD;  // nothing is known about the pen
  static constexpr int kUnknown = 0;                   // a cursor coordinate not known

  // A prepared SGR sequence. It is copied whole (a fixed size is a few vector moves) and the
  // output then advanced by its length.
  static constexpr std::size_t kSequenceBytes = 48;
  struct Sequence {
    char text[kSequenceBytes];
    std::uint8_t length;
  };

  // Where the cursor and the pen are, and whether the cursor is shown.
  struct CursorState {
    int row;
    int column;
    std::uint8_t fg;
    std::uint8_t bg;
    bool shown;
  };
  CursorState cursorState() const;
  void setCursorState(const CursorState& state);

  void collectChanges(const Frame& frame);
  int rankPens(bool& readingOrder);
  void orderByPen(int pens, std::uint16_t* order) const;
  int penChangeBytes(std::uint8_t& fg, std::uint8_t& bg, const ShownCell& cell) const;
  std::size_t writeFrame(const std::uint16_t* order, int count, const Frame& frame, char* buffer);
  bool eraseRun(std::size_t index, const ShownCell& want);
  void reach(std::size_t index, const ShownCell& want);
  int moveCost(int row, int column) const;
  void moveTo(int row, int column);
  void setPen(std::uint8_t fg, std::uint8_t bg);
  bool gapRewritable(int row, int fromColumn, int toColumn, std::uint8_t fg, std::uint8_t bg,
                     int& bytes) const;
  int repeatRun(std::size_t index, int room, const ShownCell& written);
  void put(const char* text, std::size_t length);
  void put(std::string_view text) { put(text.data(), text.size()); }
  void putNumber(int n);
  void putMove(int n, char final);

  ColorDepth depth_;
  bool bareLineFeed_;
  bool repeats_;
  std::array<Sequence, 16> fgOnly_{};                // ESC [ fg m
  std::array<Sequence, 16> bgOnly_{};                // ESC [ bg m
  std::array<std::array<Sequence, 16>, 16> both_{};  // ESC [ fg ; bg m
  int terminalRows_ = kScreenRows;
  int terminalColumns_ = kScreenColumns;
  int originRow_ = 1;
  int originColumn_ = 1;
  bool cleared_ = false;      // false: the next frame starts by clearing the terminal
  bool cursorShown_ = true;   // the terminal's cursor as we last left it (unknown: shown)
  int cursorRow_ = kUnknown;  // 1-based terminal position of the cursor
  int cursorColumn_ = kUnknown;
  std::uint8_t penFg_ = kUnknownColor;
  std::uint8_t penBg_ = kUnknownColor;
  std::array<ShownCell, kScreenRows * kScreenColumns> model_{};  // what the terminal shows
  std::array<ShownCell, kScreenRows * kScreenColumns> target_{};
  // The text memory of the frame last rendered, which the model shows once it is known.
  std::array<std::uint8_t, kScreenBytes> lastCells_{};
  bool lastBlinkEnabled_ = true;
  bool lastBlinkVisible_ = true;
  bool modelIsLastFrame_ = false;  // false after invalidate: every row is compared
  bool clearing_ = false;          // the frame being written starts by clearing the terminal
  // The cells whose target the model does not show yet, in reading order, and, for a frame
  // written in both orders, what the model showed there before it (each order starts from it).
  std::array<std::uint16_t, kScreenRows * kScreenColumns> changed_{};
  std::array<ShownCell, kScreenRows * kScreenColumns> before_{};
  int changedCount_ = 0;
  // A pen: fg * 16 + bg for a glyph; kBlankPens + bg for a blank, whose foreground is any.
  static constexpr int kBlankPens = 256;
  static constexpr int kPens = kBlankPens + 16;
  static std::uint16_t penOf(const ShownCell& cell) {
    return static_cast<std::uint16_t>(cell.fg == kAnyColor ? kBlankPens + cell.bg
                                                           : cell.fg * 16 + cell.bg);
  }
  std::array<std::uint16_t, kScreenRows * kScreenColumns> pens_{};   // the changed cells' pens
  std::array<std::uint16_t, kScreenRows * kScreenColumns> byPen_{};  // the same cells by pen
  std::array<int, kPens> penCells_{};            // the changed cells of each pen
  std::array<std::uint16_t, kPens> penSeen_{};   // the pens of the changed cells, as they come
  std::array<std::uint16_t, kPens> penOrder_{};  // the same in the order written pen by pen
  int penRuns_ = 0;           // runs of one pen in the changed cells, in reading order
  int penKinds_ = 0;          // how many of them
  int samePenFollowers_ = 0;  // changed cells right after a changed cell of their own pen
  int readingGuess_ = 0;      // the guessed bytes beyond the glyphs in reading order
  int penGuess_ = 0;          // and pen by pen
  // The blank run found too short to erase last, in this order: up to (not including) this cell.
  std::size_t shortRunEnd_ = 0;
  std::uint8_t shortRunBg_ = 0;
  // The written cell of each attribute by blink setting and phase (enabled * 2 + visible) and by
  // kind of code (a glyph, whose code is then the cell's own; a blank; a full block).
  std::array<std::array<std::array<ShownCell, 256>, 3>, 4> writtenCells_{};
  std::array<bool, kScreenRows> rowBlinks_{};       // the row's text memory has a blinking cell
  std::array<bool, kScreenRows> rowGlyphBlinks_{};  // ... one that is not a blank
  bool showsBlinking_ = false;
  // The frame in reading order and pen by pen, each sized for the largest frame and left
  // uninitialised, so that only the pages a frame writes are ever touched.
  std::unique_ptr<char[]> body_;
  std::unique_ptr<char[]> other_;
  char* at_ = nullptr;
};

// Appends the SGR parameters that select VGA colour `color` (or the default colour) as the
// foreground or the background.
void appendColorParameters(ColorDepth depth, bool foreground, std::uint8_t color, std::string& out);
// The same colour in as few bytes as select it exactly: in 24-bit colour, black and white by
// their index in the 256-colour cube, which is the same in every terminal that has 24 bits.
void appendShortestColorParameters(ColorDepth depth, bool foreground, std::uint8_t color,
                                   std::string& out);

// The screen as lines for the normal screen when the program has ended: every row up to the last
// one that is not blank, each without its trailing blanks, cells of the console's ordinary
// colours (07h) in the terminal's default colours, and every line ending in the default colours.
// Full blocks in a VGA colour are blanks in that colour, as on the screen before.
std::string finalScreenText(const Frame& frame, ColorDepth depth);

}  // namespace platform::terminal
