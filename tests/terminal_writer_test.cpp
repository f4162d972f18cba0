// The terminal writer, byte for byte: what a change costs (moves, gaps, colour parameters), the
// glyphs, the colours of each depth, blink, centring, the cursor, the screen left at the end, and
// the terminals it knows.
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "platform/cp437.h"
#include "platform/terminal/screen_writer.h"

namespace {

using platform::Frame;
using platform::terminal::ColorDepth;
using platform::terminal::ScreenWriter;

// The pair switches the terminal's synchronized output (private mode 2026) on and off, so that an
// update appears as a whole. Output that is not empty must start and end with it.
constexpr std::string_view kBegin = "\x1b[?2026h";
constexpr std::string_view kEnd = "\x1b[?2026l";

// The cells and a frame that views them: a put() is seen by the next render without further steps.
// The cells are declared first because members are initialised in that order. A copied Screen
// would have a frame that still looks at the cells of the first one.
struct Screen {
  std::array<std::uint8_t, platform::kScreenBytes> cells{};
  Frame frame{cells};
  // Starts as blanks in grey on black (0x07), each cell being a character byte followed by its
  // attribute byte.
  Screen() {
    for (std::size_t i = 0; i < cells.size(); i += 2) {
      cells[i] = ' ';
      cells[i + 1] = 0x07;
    }
  }
  // Row and column count from 1 and are not checked. Row 5, column 10 gives (4 * 80 + 9) * 2 = 658
  // for the character and 659 for its attribute.
  void put(int row, int column, std::uint8_t code, std::uint8_t attr) {
    const std::size_t at = static_cast<std::size_t>((row - 1) * 80 + column - 1) * 2;
    cells[at] = code;
    cells[at + 1] = attr;
  }
};

// The frame's bytes without the synchronized-output wrapper, which exactly the frames of more
// than kMaxBareFrameBytes have (and the first after a clear, which `first` says).
std::string unwrapped(const std::string& out, bool first = false) {
  if (out.empty()) return out;
  const std::size_t body = out.size() - kBegin.size() - kEnd.size();
  const bool wrapped = out.starts_with(kBegin);
  EXPECT_EQ(wrapped, first || out.size() > platform::terminal::kMaxBareFrameBytes) << out.size();
  if (!wrapped) {
    EXPECT_EQ(out.find("\x1b[?2026"), std::string::npos);
    return out;
  }
  EXPECT_TRUE(out.ends_with(kEnd));
  EXPECT_EQ(wrapped && !first, body > platform::terminal::kMaxBareFrameBytes);
  return out.substr(kBegin.size(), body);
}

// A writer that has drawn `screen` once; `update` returns what a change costs, unwrapped.
struct Drawn {
  explicit Drawn(ColorDepth depth, int rows = 25, int columns = 80, bool repeats = false)
      : writer(depth, false, repeats) {
    writer.setTerminalSize(rows, columns);
    std::string first;
    writer.render(screen.frame, first);
    unwrapped(first, true);
  }
  std::string update() {
    std::string out;
    writer.render(screen.frame, out);
    return unwrapped(out);
  }
  Screen screen;
  ScreenWriter writer;
};

// The third update shows that the writer records what it has drawn: the same 'x' is not sent
// twice.
TEST(TerminalWriter, AnUnchangedFrameWritesNothing) {
  Drawn drawn(ColorDepth::Direct);
  EXPECT_EQ(drawn.update(), "");
  drawn.screen.put(3, 3, 'x', 0x07);
  EXPECT_NE(drawn.update(), "");
  EXPECT_EQ(drawn.update(), "");
}

TEST(TerminalWriter, WritesOnlyTheChangesWithTheCheapestMoves) {
  struct Case {
    const char* name;
    std::vector<std::array<int, 2>> cells;  // (row, column) changed to 'x' in grey
    std::string expected;
  };
  const Case cases[] = {
      {"one cell", {{5, 10}}, "\x1b[5;10H\x1b[37mx"},
      {"a short gap is written again", {{5, 10}, {5, 12}}, "\x1b[5;10H\x1b[37mx x"},
      {"a long gap, to its column", {{5, 10}, {5, 40}}, "\x1b[5;10H\x1b[37mx\x1b[40Gx"},
      {"a long gap, forwards", {{5, 10}, {5, 19}}, "\x1b[5;10H\x1b[37mx\x1b[8Cx"},
      {"the next row, first column", {{5, 10}, {6, 1}}, "\x1b[5;10H\x1b[37mx\x1b[6Hx"},
      {"straight down", {{5, 10}, {6, 10}}, "\x1b[5;10H\x1b[37mx\x1b[B\bx"},
      {"down and back", {{5, 10}, {5, 11}, {8, 9}}, "\x1b[5;10H\x1b[37mxx\x1b[8;9Hx"},
      {"the top left", {{1, 1}}, "\x1b[H\x1b[37mx"},
  };
  for (const Case& c : cases) {
    Drawn drawn(ColorDepth::Ansi16);
    for (const auto& [row, column] : c.cells)
      drawn.screen.put(row, column, 'x', 0x07);
    EXPECT_EQ(drawn.update(), c.expected) << c.name;
  }
}

TEST(TerminalWriter, ABareLineFeedMovesDownWhereTheTerminalAllowsIt) {
  ScreenWriter writer(ColorDepth::Ansi16, true);
  Screen screen;
  std::string out;
  writer.render(screen.frame, out);
  screen.put(5, 10, 'x', 0x07);
  screen.put(7, 9, 'x', 0x07);
  out.clear();
  writer.render(screen.frame, out);
  EXPECT_EQ(out, "\x1b[5;10H\x1b[37mx\n\n\b\bx");
}

// The blank with 0x4A sends no colour, so the terminal keeps the yellow foreground of 'c', and the
// 'd' in 0x4E after it needs no parameters at all.
TEST(TerminalWriter, ChangesOnlyTheColourParametersThatChange) {
  Drawn drawn(ColorDepth::Ansi16);
  drawn.screen.put(2, 1, 'a', 0x17);
  drawn.screen.put(2, 2, 'b', 0x1E);  // the foreground only
  drawn.screen.put(2, 3, 'c', 0x4E);  // the background only
  drawn.screen.put(2, 4, ' ', 0x4A);  // a blank: its foreground cannot be seen
  drawn.screen.put(2, 5, 'd', 0x4E);
  EXPECT_EQ(drawn.update(), "\x1b[2H\x1b[37;44ma\x1b[93mb\x1b[41mc d");
}

TEST(TerminalWriter, TheVgaColoursInEachDepth) {
  struct Case {
    ColorDepth depth;
    std::uint8_t attr;
    bool blinkEnabled;
    std::string expected;
  };
  const Case cases[] = {
      {ColorDepth::Direct, 0x06, true, "\x1b[H\x1b[38;2;170;85;0mx"},
      {ColorDepth::Indexed256, 0x06, true, "\x1b[H\x1b[38;5;130mx"},
      {ColorDepth::Ansi16, 0x06, true, "\x1b[H\x1b[33mx"},
      {ColorDepth::Direct, 0xF1, false, "\x1b[H\x1b[38;2;0;0;170;48;5;231mx"},
      {ColorDepth::Direct, 0xF0, false, "\x1b[H\x1b[38;5;16;48;5;231mx"},
      {ColorDepth::Indexed256, 0xF1, false, "\x1b[H\x1b[38;5;19;48;5;231mx"},
      {ColorDepth::Ansi16, 0xF1, false, "\x1b[H\x1b[34;107mx"},
      {ColorDepth::Ansi16, 0x8C, false, "\x1b[H\x1b[91;100mx"},
  };
  for (const Case& c : cases) {
    Drawn drawn(c.depth);
    drawn.screen.frame.blinkEnabled = c.blinkEnabled;
    drawn.screen.put(1, 1, 'x', c.attr);
    EXPECT_EQ(drawn.update(), c.expected) << int(c.attr);
  }
  // The 256-colour mode stays in the cube, where the terminal's own palette cannot reach.
  for (std::uint8_t color = 0; color < 16; ++color) {
    std::string parameters;
    platform::terminal::appendColorParameters(ColorDepth::Indexed256, true, color, parameters);
    const int index = std::stoi(parameters.substr(5));
    EXPECT_GE(index, 16);
    EXPECT_LE(index, 231);
  }
}

// A glyph must be exactly one code point: decodeUtf8() moves pos past the one it reads, and pos
// must then be at the end. C0 controls, DEL and the C1 range are excluded, as a terminal would act
// on them and the cursor would no longer be where the writer believes.
TEST(TerminalWriter, EveryCodeIsAGlyphAndNeverAControl) {
  for (int code = 0; code < 256; ++code) {
    const std::string_view glyph =
        platform::terminal::terminalGlyph(static_cast<std::uint8_t>(code));
    std::size_t pos = 0;
    const char32_t u = platform::cp437::decodeUtf8(glyph, pos);
    EXPECT_EQ(pos, glyph.size()) << code;
    EXPECT_FALSE(u < 0x20 || (u >= 0x7F && u < 0xA0)) << code;
  }
  EXPECT_EQ(platform::terminal::terminalGlyph(0x00), " ");
  EXPECT_EQ(platform::terminal::terminalGlyph(0xFF), " ");
  EXPECT_EQ(platform::terminal::terminalGlyph(0x10), "►");
  EXPECT_EQ(platform::terminal::terminalGlyph(0x11), "◄");
  EXPECT_EQ(platform::terminal::terminalGlyph(0x1B), "←");
}

// The high bit of 0x8E makes the 'B' blink; the 'n' in 0x0E lacks it and is not sent again. The
// dark phase takes the background, black, as foreground (30). With blinking off, the same bit
// selects background 8 (100), and the foreground is still 93 from the update before, so it is left
// out.
TEST(TerminalWriter, BlinkRedrawsOnlyTheBlinkingCells) {
  Drawn drawn(ColorDepth::Ansi16);
  drawn.screen.put(1, 1, 'B', 0x8E);
  drawn.screen.put(1, 2, 'n', 0x0E);
  EXPECT_EQ(drawn.update(), "\x1b[H\x1b[93mBn");
  drawn.screen.frame.blinkVisible = false;  // the dark phase: the glyph in its background colour
  EXPECT_EQ(drawn.update(), "\r\x1b[30mB");
  drawn.screen.frame.blinkVisible = true;
  EXPECT_EQ(drawn.update(), "\r\x1b[93mB");
  drawn.screen.frame.blinkEnabled = false;  // blink off: a bright background instead
  EXPECT_EQ(drawn.update(), "\r\x1b[100mB");
}

// Half of the spare room goes before the screen: 5 spare rows give 2, so it starts in row 3, and
// 20 spare columns give 10, so it starts in column 11. Cell (25,80) therefore lands at (27,90).
TEST(TerminalWriter, CentresTheScreenInALargerTerminal) {
  Drawn drawn(ColorDepth::Ansi16, 30, 100);
  EXPECT_EQ(drawn.writer.originRow(), 3);
  EXPECT_EQ(drawn.writer.originColumn(), 11);
  drawn.screen.put(1, 1, 'x', 0x07);
  drawn.screen.put(25, 80, 'y', 0x07);
  // The first draw left the cursor in column 11, so only the row needs moving.
  EXPECT_EQ(drawn.update(), "\x1b[3d\x1b[37mx\x1b[27;90Hy");
}

// After a write in the last column just the cursor's column is in doubt, so "\x1b[78G" sets the
// column and leaves the row alone. Once 'y' is written in column 78 the position is known again,
// and the next move may be relative.
TEST(TerminalWriter, MovesAbsolutelyAfterTheTerminalsLastColumn) {
  Drawn drawn(ColorDepth::Ansi16);
  drawn.screen.put(1, 80, 'x', 0x07);
  EXPECT_EQ(drawn.update(), "\x1b[1;80H\x1b[37mx");
  drawn.screen.put(1, 78, 'y', 0x07);  // terminals disagree where the cursor stayed
  EXPECT_EQ(drawn.update(), "\x1b[78Gy");
  drawn.screen.put(2, 78, 'z', 0x07);
  EXPECT_EQ(drawn.update(), "\x1b[B\bz");
}

// "\x1b[20X" erases 20 cells in the current background, which is why 44 must be sent first. It
// takes five bytes where spaces would take twenty. No foreground is sent, as none would show.
TEST(TerminalWriter, ErasesLongRunsOfBlanks) {
  Drawn drawn(ColorDepth::Ansi16);
  for (int column = 11; column <= 30; ++column)
    drawn.screen.put(4, column, ' ', 0x10);
  EXPECT_EQ(drawn.update(), "\x1b[4;11H\x1b[44m\x1b[20X");
}

// In 24-bit colour a pen costs far more than a move: cells that return to a pen used earlier in
// the frame are written with it, pen by pen, where that is shorter than reading order.
TEST(TerminalWriter, WritesPenByPenWhereThatIsShorter) {
  struct Case {
    const char* name;
    ColorDepth depth;
    std::string expected;
  };
  const std::string bar = "\xe2\x95\x91";  // "║"
  const Case cases[] = {
      {"24-bit: the text, then the bars", ColorDepth::Direct,
       "\x1b[5;12H\x1b[38;2;255;255;85mabc\x1b[B\b\b\babc\x1b[B\b\b\babc"
       "\x1b[5;10H\x1b[38;2;255;85;85m" + bar + "\x1b[4C" + bar + "\x1b[6;10H" + bar + "\x1b[4C" +
           bar + "\x1b[7;10H" + bar + "\x1b[4C" + bar},
      {"16 colours: in reading order", ColorDepth::Ansi16,
       "\x1b[5;10H\x1b[91m" + bar + " \x1b[93mabc\x1b[91m" + bar + "\x1b[6;10H" + bar +
           " \x1b[93mabc\x1b[91m" + bar + "\x1b[7;10H" + bar + " \x1b[93mabc\x1b[91m" + bar},
  };
  for (const Case& c : cases) {
    Drawn drawn(c.depth);
    for (int row = 5; row <= 7; ++row) {
      drawn.screen.put(row, 10, 0xBA, 0x0C);
      drawn.screen.put(row, 12, 'a', 0x0E);
      drawn.screen.put(row, 13, 'b', 0x0E);
      drawn.screen.put(row, 14, 'c', 0x0E);
      drawn.screen.put(row, 15, 0xBA, 0x0C);
    }
    EXPECT_EQ(drawn.update(), c.expected) << c.name;
  }
}

// A wide run of one background with a few cells of another on it: one erase for the whole run,
// then the others written over it.
TEST(TerminalWriter, ErasesAWideRunAndWritesTheFewOtherCellsOverIt) {
  Drawn drawn(ColorDepth::Direct);
  for (int column = 1; column <= 80; ++column)
    drawn.screen.put(10, column, '-', 0x07);
  drawn.update();
  for (int column = 3; column <= 47; ++column)
    drawn.screen.put(10, column, ' ', column % 11 == 2 ? 0x00 : 0x70);
  drawn.screen.put(10, 30, 'K', 0x70);
  EXPECT_EQ(drawn.update(),
            "\x1b[3G\x1b[48;2;170;170;170m\x1b[45X"                   // the grey run, once
            "\x1b[13G\x1b[48;5;16m \x1b[24G "                          // black on it
            "\x1b[5C\x1b[38;5;16;48;2;170;170;170mK    \x1b[48;5;16m "  // a shorter gap written
            "\x1b[46G ");
}

// A small frame reaches the terminal in one write, so it goes bare; the first frame after a
// clear and a large frame come as a synchronized update.
TEST(TerminalWriter, SynchronizesOnlyTheFirstFrameAndTheLargeOnes) {
  ScreenWriter writer(ColorDepth::Direct);
  Screen screen;
  std::string out;
  writer.render(screen.frame, out);
  EXPECT_TRUE(out.starts_with(kBegin) && out.ends_with(kEnd)) << out;
  screen.put(1, 1, 'x', 0x1E);
  out.clear();
  writer.render(screen.frame, out);
  EXPECT_EQ(out, "\x1b[H\x1b[38;2;255;255;85;48;2;0;0;170mx");
  for (int column = 1; column <= 80; column += 2) {  // every other cell in another colour
    for (int row = 1; row <= 25; ++row)
      screen.put(row, column, 'y', static_cast<std::uint8_t>(0x10 + row % 7));
  }
  out.clear();
  writer.render(screen.frame, out);
  EXPECT_GT(out.size(), platform::terminal::kMaxBareFrameBytes);
  EXPECT_TRUE(out.starts_with(kBegin) && out.ends_with(kEnd));
  writer.invalidate();
  out.clear();
  writer.render(screen.frame, out);
  EXPECT_TRUE(out.starts_with(std::string(kBegin) + "\x1b[0m\x1b[2J") && out.ends_with(kEnd));
}

TEST(TerminalWriter, RepeatsARunOfOneCellWhereTheTerminalCan) {
  struct Span {
    int row, first, last;
  };
  struct Case {
    const char* name;
    bool repeats;
    std::vector<Span> before;   // drawn first
    std::vector<Span> changed;  // then changed to the double line in grey
    std::string expected;
  };
  const std::string line = "\xe2\x95\x90";  // "═"
  const Case cases[] = {
      {"a line", true, {}, {{5, 10, 29}}, "\x1b[5;10H\x1b[37m" + line + "\x1b[19b"},
      {"no repeat where the terminal has none", false, {}, {{5, 10, 29}},
       "\x1b[5;10H\x1b[37m" + [&] {
         std::string twenty;
         for (int i = 0; i < 20; ++i)
           twenty += line;
         return twenty;
       }()},
      {"two cells are shorter written", true, {}, {{5, 10, 11}},
       "\x1b[5;10H\x1b[37m" + line + line},
      {"over an unchanged cell of the run", true, {{5, 15, 15}}, {{5, 10, 20}},
       "\x1b[6D" + line + "\x1b[10b"},
      {"the cursor is known after it", true, {}, {{5, 10, 29}, {5, 31, 31}},
       "\x1b[5;10H\x1b[37m" + line + "\x1b[19b " + line},
  };
  for (const Case& c : cases) {
    Drawn drawn(ColorDepth::Ansi16, 25, 80, c.repeats);
    const auto put = [&](const std::vector<Span>& spans) {
      for (const Span& span : spans) {
        for (int column = span.first; column <= span.last; ++column)
          drawn.screen.put(span.row, column, 0xCD, 0x07);
      }
    };
    put(c.before);
    if (!c.before.empty()) drawn.update();
    put(c.changed);
    EXPECT_EQ(drawn.update(), c.expected) << c.name;
  }
}

// A font's "█" often stops short of the line's height, leaving seams between rows of blocks: a
// block is a blank in its colour, which every terminal fills whole.
TEST(TerminalWriter, FullBlocksAreBlanksInTheBlocksColour) {
  struct Case {
    const char* name;
    ColorDepth depth;
    std::vector<std::array<int, 2>> cells;  // (column on row 1, attribute), a block unless 0x100
    bool blinkVisible;
    std::string expected;
  };
  // This bit lies above the eight of the attribute, so the cast to uint8_t further down removes
  // it: 0x117 is a blank with attribute 0x17.
  constexpr int kBlank = 0x100;
  // clang-format off
  const Case cases[] = {
      {"24-bit",            ColorDepth::Direct,     {{1, 0x01}}, true, "\x1b[H\x1b[48;2;0;0;170m "},
      {"256 colours",       ColorDepth::Indexed256, {{1, 0x09}}, true, "\x1b[H\x1b[48;5;63m "},
      {"16, dark brown",    ColorDepth::Ansi16,     {{1, 0x76}}, true, "\x1b[H\x1b[43m "},
      {"16, bright yellow", ColorDepth::Ansi16,     {{1, 0x0E}}, true, "\x1b[H\x1b[103m "},
      {"a blank beside it in that colour", ColorDepth::Ansi16,
       {{1, 0x01}, {2, kBlank | 0x17}}, true, "\x1b[H\x1b[44m  "},
      {"a row of them is erased", ColorDepth::Ansi16,
       {{1, 0x01}, {2, 0x01}, {3, 0x01}, {4, 0x01}, {5, 0x01},
        {6, 0x41}, {7, 0x01}, {8, 0x01}, {9, 0x01}, {10, 0x71}}, true, "\x1b[H\x1b[44m\x1b[10X"},
      {"blinking, in its dark phase", ColorDepth::Ansi16, {{1, 0xCE}}, false, "\x1b[H\x1b[41m "},
  };
  // clang-format on
  for (const Case& c : cases) {
    Drawn drawn(c.depth);
    drawn.screen.frame.blinkVisible = c.blinkVisible;
    for (const auto& [column, attr] : c.cells) {
      const std::uint8_t code = (attr & kBlank) != 0 ? ' ' : platform::terminal::kFullBlock;
      drawn.screen.put(1, column, code, static_cast<std::uint8_t>(attr));
    }
    EXPECT_EQ(drawn.update(), c.expected) << c.name;
  }
}

// The frame counts the cursor's row and column from 0, so row 9, column 4 becomes "\x1b[10;5H". A
// cursor move alone costs output even though no cell has changed; hiding the cursor sends no move.
TEST(TerminalWriter, ShowsTheCursorOnlyWhenTheShowDoes) {
  Drawn drawn(ColorDepth::Ansi16);
  drawn.screen.frame.cursorVisible = true;
  drawn.screen.frame.cursorRow = 24;
  drawn.screen.frame.cursorColumn = 0;
  EXPECT_EQ(drawn.update(), "\x1b[?25h");  // the first draw ended on row 25, column 1
  EXPECT_EQ(drawn.update(), "");
  drawn.screen.frame.cursorRow = 9;
  drawn.screen.frame.cursorColumn = 4;
  EXPECT_EQ(drawn.update(), "\x1b[10;5H");
  drawn.screen.frame.cursorVisible = false;
  EXPECT_EQ(drawn.update(), "\x1b[?25l");
}

// Trailing blanks of a row and the empty rows after the last text are dropped, while an empty row
// in between stays as a bare line end. Text in 0x07 gets no colour parameters; coloured text is
// reset before the line ends.
TEST(TerminalWriter, TheLastScreenKeepsOrdinaryTextInTheTerminalsColours) {
  Screen screen;
  const std::string farewell = "Quitting early?";
  for (std::size_t i = 0; i < farewell.size(); ++i)
    screen.put(1, 1 + static_cast<int>(i), static_cast<std::uint8_t>(farewell[i]), 0x07);
  screen.put(3, 2, 'K', 0x1F);
  EXPECT_EQ(platform::terminal::finalScreenText(screen.frame, ColorDepth::Ansi16),
            "Quitting early?\r\n\r\n \x1b[97;44mK\x1b[0m\r\n");
  // With the 'K' blanked, row 3 is empty again, so the text now ends after the first row.
  screen.put(3, 2, ' ', 0x07);
  EXPECT_EQ(platform::terminal::finalScreenText(screen.frame, ColorDepth::Ansi16),
            "Quitting early?\r\n");
  // A block is a blank in its colour there too; in the terminal's own colours it stays a glyph.
  screen.put(3, 2, platform::terminal::kFullBlock, 0x1E);
  // For the block in 0x07 the yellow background is first put back to the terminal's default with
  // 49. The colours are then already the terminal's own, and no reset follows.
  screen.put(3, 3, platform::terminal::kFullBlock, 0x07);
  EXPECT_EQ(platform::terminal::finalScreenText(screen.frame, ColorDepth::Ansi16),
            "Quitting early?\r\n\r\n \x1b[103m \x1b[49m\xe2\x96\x88\r\n");
}

}  // namespace

namespace {

// The terminals the writer knows, by TERM: a family's name alone or with a variant after '-' or
// '.', and nothing that merely starts like one.
TEST(KnownTerminals, ByTheNameTermGives) {
  struct Case {
    const char* term;
    bool known;
  };
  // clang-format off
  constexpr Case kCases[] = {
      {"xterm",                 true},  {"dumb",            false},
      {"xterm-256color",        true},  {"eterm-color",     false},
      {"xterm-kitty",           true},  {"vt100",           false},
      {"rxvt-unicode-256color", true},  {"",                false},
      {"st-256color",           true},  {nullptr,           false},
      {"alacritty",             true},  {"stterm-256color", false},
      {"tmux-256color",         true},  {"xtermx",          false},
      {"screen.xterm-256color", true},  {"screenful",       false},
      {"linux",                 true},  {"XTERM",           false},
  };
  // clang-format on
  for (const Case& c : kCases) {
    EXPECT_EQ(platform::terminal::knownTerminal(c.term), c.known) << (c.term ? c.term : "unset");
  }
}

}  // namespace
