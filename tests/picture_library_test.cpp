// The picture library: every source compiles to the record the program carries, decodes back to
// its source cell for cell and follows the encoder rule; the reader's messages for faulty sources;
// what the first pictures show; and --list-pictures and --picture driven through the program.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "screens/library.h"
#include "toolkit/images.h"
#include "platform/cp437.h"
#include "tools/picture_encoder.h"
#include "tools/picture_source.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// Directory iteration comes in no set order, so the paths are sorted to make failures appear in
// the same order on every run. Files without the .pic extension are passed over, and
// subdirectories are not entered.
std::vector<std::string> sourcePaths() {
  std::vector<std::string> paths;
  for (const auto& entry : std::filesystem::directory_iterator(QUORVANE_SCREENS_DIR)) {
    if (entry.path().extension() == ".pic") paths.push_back(entry.path().string());
  }
  std::sort(paths.begin(), paths.end());
  return paths;
}

// A picture decoded from its record: its cells as two planes.
struct Cells {
  // Filled in by decodeImage; its validCells gives the length of both planes below. The cells run
  // row by row, left to right, so the same index in chars and attrs means the same cell.
  toolkit::DecodedImage header;
  Bytes chars;
  Bytes attrs;
};

// Splits the interleaved staging buffer into two planes: cell i has its character at byte 2i and
// its attribute at 2i+1, so cell 5 sits at bytes 10 and 11. A failed decode is reported but does
// not end the calling test.
Cells decode(const toolkit::ScreenImage& image) {
  Cells cells;
  std::array<std::uint8_t, toolkit::kStagingBytes> staging{};
  EXPECT_TRUE(toolkit::decodeImage(image, cells.header, staging));
  for (std::size_t i = 0; i < cells.header.validCells; ++i) {
    cells.chars.push_back(staging[2 * i]);
    cells.attrs.push_back(staging[2 * i + 1]);
  }
  return cells;
}

// The limit is 80h because the high-bit encoding uses the top bit of a byte to mark a run, so a
// plane with a larger value cannot be stored that way. True for an empty plane.
bool allBelow80h(const Bytes& values) {
  return std::all_of(values.begin(), values.end(), [](std::uint8_t v) { return v < 0x80; });
}

// Checks each source three ways: the compiled bytes against a fresh encoding, the decoded cells
// against the source, and the plane layout read byte by byte. The last part does not lean on the
// decoder, so an error shared by encoder and decoder would still show there.
TEST(PictureLibrary, EverySourceIsInTheProgramExactlyAsItsRecord) {
  const std::vector<std::string> paths = sourcePaths();
  ASSERT_FALSE(paths.empty());
  std::vector<std::string> names;
  for (const std::string& path : paths) {
    pictures::PictureSource source;
    std::vector<std::string> errors;
    // The message is evaluated only when the read fails, so errors.front() relies on the reader
    // leaving at least one message with every failure.
    ASSERT_TRUE(pictures::readPictureSource(path, source, errors)) << errors.front();
    names.push_back(source.name);
    const toolkit::ScreenImage* image = screens::findPicture(source.name);
    ASSERT_NE(image, nullptr) << source.name;
    const Bytes compiled(image->record.begin(), image->record.end());
    EXPECT_EQ(compiled, pictures::encodeRecord(source)) << source.name;

    const Cells cells = decode(*image);
    EXPECT_EQ(cells.header.row, source.row);
    EXPECT_EQ(cells.header.col, source.col);
    EXPECT_EQ(cells.header.width, source.width);
    EXPECT_EQ(cells.header.height, source.height);
    EXPECT_FALSE(cells.header.hasPalette);
    EXPECT_EQ(cells.chars, source.chars) << source.name;
    EXPECT_EQ(cells.attrs, source.attrs) << source.name;

    // The encoder's choice, plane by plane.
    const std::size_t charPlane = toolkit::kImageHeaderBytes;
    // A plane starts with its encoding byte, then a 16-bit length with the low byte first. The
    // length counts what follows the plane header, so bytes 2, 6, 0 announce escape runs and six
    // more bytes.
    const std::size_t charLength = compiled[charPlane + 1] | (compiled[charPlane + 2] << 8);
    // The attribute plane has no stored offset: it begins where the character plane's length says
    // that plane ends, so a wrong first length also spoils every check on the second plane.
    const std::size_t attrPlane = charPlane + toolkit::kPlaneHeaderBytes + charLength;
    const std::size_t attrLength = compiled[attrPlane + 1] | (compiled[attrPlane + 2] << 8);
    // The second plane has to end exactly at the end of the record, which rules out both a cut-off
    // plane and stray bytes after it.
    EXPECT_EQ(attrPlane + toolkit::kPlaneHeaderBytes + attrLength, compiled.size())
        << "the two lengths bound the record";
    // Both planes go through the same checks, each with its own offset, since the encoding is
    // chosen per plane: the characters may need escape runs while the attributes do not. The first
    // pair fixes the element type for the bare braces after it.
    for (const auto& [at, values] :
         {std::pair{charPlane, source.chars}, {attrPlane, source.attrs}}) {
      if (allBelow80h(values)) {
        EXPECT_EQ(compiled[at], toolkit::kHighBitRunPlane) << source.name;
      } else {
        EXPECT_EQ(compiled[at], toolkit::kEscapeRunPlane) << source.name;
        EXPECT_EQ(compiled[at + 3], 0x00) << "escape byte 00h";
        EXPECT_EQ(compiled[at + 4], 0x00) << "a single escape byte";
      }
    }
    // A raw screen takes 25 x 80 cells of two bytes, 4000 bytes in all.
    EXPECT_LT(compiled.size(), 4000u) << source.name << " is smaller than the raw screen";
  }
  std::vector<std::string> listed;
  for (const toolkit::LibraryPicture& picture : screens::screenLibrary())
    listed.emplace_back(picture.name);
  // Only the names from the sources are sorted. The library's list is compared as it stands, so
  // the test fails for a missing or extra record and also for records out of order.
  std::sort(names.begin(), names.end());
  EXPECT_EQ(listed, names) << "one record per source, sorted by name";
}

TEST(PictureEncoder, ChoosesTheEncodingByTheValues) {
  struct Case {
    const char* what;
    Bytes values;
    Bytes plane;
  };
  // The first three bytes of each expected plane are the encoding and the length. In the high-bit
  // form a run is the value with its top bit set and a count, so 7, 7, 7 becomes 87h, 3: two
  // bytes, which gains nothing for a pair. In the escape form two set-up bytes come first and a
  // run is 0, count, value: three bytes, which gains only from four repeats on. A lone 00h must
  // still be a run there, since a plain one would read as the escape byte.
  const Case cases[] = {
      {"short repeats stay values", {0x41, 0x41, 0x42}, {1, 3, 0, 0x41, 0x41, 0x42}},
      {"three or more make a high-bit run", {7, 7, 7, 0x41}, {1, 3, 0, 0x87, 3, 0x41}},
      {"a value of 80h or more needs escape runs",
       {0xDB, 0xDB, 0xDB, 0x41},
       {2, 6, 0, 0, 0, 0xDB, 0xDB, 0xDB, 0x41}},
      {"four or more make an escape run", {0xDB, 0xDB, 0xDB, 0xDB}, {2, 5, 0, 0, 0, 0, 4, 0xDB}},
      {"00h is always an escape run", {0, 0xDB}, {2, 6, 0, 0, 0, 0, 1, 0, 0xDB}},
      {"00h among small values is a plain value", {0, 0x41}, {1, 2, 0, 0, 0x41}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(pictures::encodePlane(c.values), c.plane) << c.what;
}

TEST(PictureEncoder, LongRunsSplitAt255AndDecodeBack) {
  // The three values cover a small one, one of 80h or more, and 00h, which is also the escape byte
  // and so can never stand plain in an escape plane.
  for (const std::uint8_t value : {std::uint8_t{0x20}, std::uint8_t{0xB0}, std::uint8_t{0}}) {
    Bytes values(600, value);
    // This last value is above 7Fh, so all three planes need escape runs, even the one filled with
    // 20h. It leaves 599 equal values, and as a count is one byte, they need at least three runs,
    // such as 255 + 255 + 89.
    values[599] = 0x99;
    const Bytes plane = pictures::encodePlane(values);
    Bytes decoded(values.size());
    // decodePlane takes the encoding byte apart from the data, so the three header bytes are cut
    // off first. The returned count is compared as well as the content, because the target already
    // has the full size and would not show a short result by its length.
    const std::size_t n =
        toolkit::decodePlane(plane[0], std::span(plane).subspan(3), std::span(decoded));
    EXPECT_EQ(n, values.size());
    EXPECT_EQ(decoded, values) << int{value};
  }
}

// --- the picture sources' reader ---------------------------------------------------------------

constexpr char kGoodSource[] =
    "# A small box, drawn side by side.\n"
    "name     test\n"
    "position 3 4   # row, column\n"
    "size     4 2\n"
    "nul ·\n"
    "legend\n"
    "  F  79h   the frame\n"
    "  t  0x1E  the text\n"
    "  d  7     decimal\n"
    "cells\n"
    "|╔═|·|  |Ftdd|  # row 1\r\n"
    "\n"
    "# a comment between rows\n"
    "|☺ A║|  |FFtF|\n";

// The text is handed over directly, and the path serves for the name check and the messages: its
// file name has to agree with the "name" line. The source mixes in a trailing comment, a CR LF
// ending, an empty line and a comment between rows, none of which may become a cell.
TEST(PictureSourceReader, ReadsAGoodSource) {
  pictures::PictureSource source;
  std::vector<std::string> errors;
  ASSERT_TRUE(pictures::parsePictureSource(kGoodSource, "screens/test.pic", source, errors))
      << errors.front();
  EXPECT_EQ(source.name, "test");
  EXPECT_EQ(source.row, 3);
  EXPECT_EQ(source.col, 4);
  // The third glyph of row 1 is itself a '|' and has to be taken as a cell, not as the closing
  // bar. The dot becomes 00h because of the "nul" line, and the smiling face is code page 437's
  // 01h.
  EXPECT_EQ(source.chars, (Bytes{0xC9, 0xCD, '|', 0x00, 0x01, ' ', 'A', 0xBA}));
  // The keys F, t and d were given in the three accepted notations, 79h, 0x1E and plain 7. Row 1's
  // "Ftdd" gives the first four values and row 2's "FFtF" the last four.
  EXPECT_EQ(source.attrs, (Bytes{0x79, 0x1E, 7, 7, 0x79, 0x79, 0x1E, 0x79}));
}

TEST(PictureSourceReader, NamesTheFileLineAndColumnOfEachFault) {
  const std::string head = "name test\nposition 1 1\nsize 3 1\nlegend\n  a 7 plain\n";
  struct Case {
    std::string text;
    std::string message;
  };
  // Columns count from 1 and include the opening bar. In "|abc|  |aa|" the first grid takes
  // columns 1-5 and the gap 6-7, so the fault in the keys is reported at column 8, where their own
  // bar opens.
  const Case cases[] = {
      {head + "chars\n|ab|\nattrs\n|aaa|\n",
       "test.pic:7:1: the row holds 2 glyphs between its bars; the picture is 3 wide"},
      {head + "chars\n|abcd|\nattrs\n|aaa|\n",
       "test.pic:7:1: the row holds 4 glyphs between its bars"},
      {head + "chars\n|a\tb|\nattrs\n|aaa|\n", "test.pic:7:3: a tab in a grid row"},
      {head + "chars\n|a€b|\nattrs\n|aaa|\n", "test.pic:7:3: the glyph U+20AC is not in code page"},
      {head + "chars\n|abc|\nattrs\n|aba|\n", "test.pic:9:3: 'b' is not a key of the legend"},
      {head + "chars\n|abc| x\nattrs\n|aaa|\n", "test.pic:7:6: unexpected text after the row"},
      {head + "chars\n|abc\nattrs\n|aaa|\n", "test.pic:7:1: the row's closing '|' is missing"},
      {head + "cells\n|ab|  |aaa|\n", "test.pic:7:1: the row holds 2 glyphs between its bars"},
      {head + "cells\n|abc|  |aa|\n", "test.pic:7:8: the row holds 2 keys between its bars"},
      {head + "chars\n|abc|\n|abc|\nattrs\n|aaa|\n", "test.pic:8:1: more rows than the picture's"},
      {head + "chars\n|abc|\nattrs\n", "test.pic:8: the attrs grid has 0 rows"},
      {head + "chars\n|abc|\n", "the picture has no attrs grid"},
      {"name test\nposition 1 79\nsize 3 1\n", "test.pic:3: at row 1, column 79 a picture 3 wide"},
      {"name other\nposition 1 1\nsize 3 1\n",
       "test.pic:1: the name 'other' differs from the file"},
      {"name test\nposition 0 1\n", "test.pic:2: the position must be a row 1-25"},
      {"name test\nsize 81 1\n", "test.pic:2: the size must be a width 1-80"},
      {"name test\nchars\n", "test.pic:2: give the size before the grids"},
      {"name test\ncolour red\n", "test.pic:2:1: unknown directive 'colour'"},
      {head + "  bb 7 two keys\n", "test.pic:6:3: a legend line is one key character"},
      {head + "  b 256 too big\n", "test.pic:6:5: '256' is not an attribute 0-255"},
      {head + "  a 8 again\n", "test.pic:6:3: the key 'a' is given twice"},
  };
  for (const Case& c : cases) {
    pictures::PictureSource source;
    std::vector<std::string> errors;
    EXPECT_FALSE(pictures::parsePictureSource(c.text, "screens/test.pic", source, errors));
    // One matching message is enough, and a part of it will do: a source cut short for one fault
    // may bring further messages of its own.
    const bool found = std::any_of(errors.begin(), errors.end(), [&](const std::string& e) {
      return e.find(c.message) != std::string::npos;
    });
    EXPECT_TRUE(found) << "wanted: " << c.message << "\ngot: " << ::testing::PrintToString(errors);
  }
}

// --- what the first pictures show ----------------------------------------------------------------

struct Screen {
  Cells cells;
  // Returns the raw code page 437 bytes of the columns first to last, both inclusive and 1-based,
  // not UTF-8. Row 2, column 1 is index (2 - 1) * 80 + 1 - 1 = 80. The fixed width of 80 means
  // this holds only for a full-screen picture, which screenOf checks.
  std::string text(int row, int first = 1, int last = 80) const {
    std::string s;
    for (int col = first; col <= last; ++col)
      s += char(cells.chars[static_cast<std::size_t>((row - 1) * 80 + col - 1)]);
    return s;
  }
  std::uint8_t attr(int row, int col) const {
    return cells.attrs[static_cast<std::size_t>((row - 1) * 80 + col - 1)];
  }
  // Looks at characters alone: a row of spaces counts as blank in any colour, while a 00h cell
  // does not.
  bool blankRow(int row) const { return text(row).find_first_not_of(' ') == std::string::npos; }
};

// The indexing in Screen needs 25 x 80 = 2000 cells, so the size is checked here once for every
// test that reads a picture as a whole screen.
Screen screenOf(const toolkit::ScreenImage& image) {
  Screen screen{decode(image)};
  EXPECT_EQ(screen.cells.chars.size(), 2000u);
  return screen;
}

// The check picture's three running options: heading rows, each in 0Eh over exactly its text,
// followed by one to five explaining lines in 07h, the last of them about the space bar.
void expectRunningOptions(const Screen& s, int firstRow, int sRow, int dRow, int fRow) {
  const std::pair<int, std::string> headings[] = {{sRow, "Shift/S turns off sound."},
                                                  {dRow, "Shift/D starts AutoDemo."},
                                                  {fRow, "Shift/F Fast-forwards."}};
  const int lastRow = firstRow + 12;  // item 3 holds 13 rows
  EXPECT_FALSE(s.blankRow(firstRow)) << "item 3 starts on row " << firstRow;
  EXPECT_TRUE(s.blankRow(firstRow - 1));
  for (const auto& [row, heading] : headings) {
    // find counts from 0 while screen columns count from 1. A 24-character heading found at 4
    // therefore covers columns 5 to 28, which is what c > col and c <= col + size select below.
    const std::size_t col = s.text(row).find(heading);
    // This ends only the helper, not the test that called it, so the caller's later checks still
    // run.
    ASSERT_NE(col, std::string::npos) << heading;
    for (int c = 1; c <= 80; ++c) {
      const bool inHeading =
          c > static_cast<int>(col) && c <= static_cast<int>(col + heading.size());
      EXPECT_EQ(s.attr(row, c), inHeading ? 0x0E : 0x07) << "row " << row << " column " << c;
    }
    int explaining = 0;
    // An option's lines end at a blank row, at the next heading or at the end of the item. On the
    // colour check the headings are on rows 13, 19 and 21 and the item ends on 23, leaving room
    // for five lines, one line and two lines.
    for (int r = row + 1; r <= lastRow && !s.blankRow(r) && r != dRow && r != fRow; ++r) {
      ++explaining;
      for (int c = 1; c <= 80; ++c)
        EXPECT_EQ(s.attr(r, c), 0x07) << "row " << r;
    }
    EXPECT_GE(explaining, 1) << heading;
    EXPECT_LE(explaining, 5) << heading;
  }
  EXPECT_NE(s.text(lastRow).find("space bar"), std::string::npos)
      << "the last line: " << s.text(lastRow);
}

TEST(CheckPictures, TheColourCheckHoldsItsThreeItems) {
  const Screen s = screenOf(screens::colorCheck);
  // Item 1: the test line, with the key letter M.
  int keyCells = 0;
  // Every cell of row 2 must be either the one bright M or in 79h, so a second bright cell fails
  // the count below even if it is also an M.
  for (int c = 1; c <= 80; ++c) {
    if (s.attr(2, c) == 0x0F) {
      ++keyCells;
      EXPECT_EQ(s.text(2, c, c), "M");
    } else {
      EXPECT_EQ(s.attr(2, c), 0x79) << "column " << c;
    }
  }
  EXPECT_EQ(keyCells, 1);
  EXPECT_NE(s.text(2).find("blue on white"), std::string::npos);
  EXPECT_NE(s.text(2).find("25 x 80 color text mode"), std::string::npos);
  // Item 2: words in dark grey on row 8.
  std::string darkWords;
  // Gathers the characters shown in 08h across the row, blanks included. The two checks after it
  // want more than five such cells and at least one that is not a space.
  for (int c = 1; c <= 80; ++c) {
    if (s.attr(8, c) == 0x08) darkWords += s.text(8, c, c);
  }
  EXPECT_NE(darkWords.find_first_not_of(' '), std::string::npos);
  EXPECT_GT(darkWords.size(), 5u);
  for (int c = 1; c <= 80; ++c)
    EXPECT_TRUE(s.attr(8, c) == 0x07 || s.attr(8, c) == 0x08) << "row 8, column " << c;
  // Item 3, and 07h everywhere else.
  expectRunningOptions(s, 11, 13, 19, 21);
  // The skipped rows hold a second colour and have been checked cell by cell above; on the others
  // a single cell away from 07h is a failure.
  for (int row = 1; row <= 25; ++row) {
    if (row == 2 || row == 8 || row == 13 || row == 19 || row == 21) continue;
    for (int c = 1; c <= 80; ++c)
      EXPECT_EQ(s.attr(row, c), 0x07) << "row " << row << " column " << c;
  }
  // Only the first 19 columns have to be empty; text further right on this row is accepted.
  EXPECT_TRUE(s.blankRow(1) || s.text(1, 1, 19) == std::string(19, ' '))
      << "row 1 leaves room for the version line";
}

TEST(CheckPictures, TheMonochromeCheckIsOneRowLower) {
  const Screen s = screenOf(screens::monoCheck);
  for (int c = 1; c <= 80; ++c)
    EXPECT_EQ(s.attr(2, c), 0x79) << "the test line, column " << c;
  EXPECT_NE(s.text(2).find("blue"), std::string::npos);
  // The key letter C of item 1, and the bright phrase of item 2 (rows 7 to 10).
  std::vector<std::pair<int, int>> bright;
  // The scan runs in reading order, so the first entry is the topmost bright cell and, within its
  // row, the leftmost. The checks on front() depend on that.
  for (int row = 1; row <= 25; ++row) {
    for (int c = 1; c <= 80; ++c) {
      if (s.attr(row, c) == 0x0F) bright.emplace_back(row, c);
    }
  }
  ASSERT_FALSE(bright.empty());
  EXPECT_LE(bright.front().first, 5);
  EXPECT_EQ(s.text(bright.front().first, bright.front().second, bright.front().second), "C");
  int phraseCells = 0;
  for (const auto& [row, c] : bright) {
    if (row >= 7 && row <= 10) ++phraseCells;
  }
  EXPECT_GT(phraseCells, 5);
  // The one cell outside the phrase is the key letter, so no other cell on the screen may be
  // bright.
  EXPECT_EQ(phraseCells + 1, static_cast<int>(bright.size()));
  for (int row = 7; row <= 10; ++row)
    EXPECT_FALSE(s.blankRow(row)) << "item 2 spans rows 7 to 10";
  // Each row is one more than in the colour check's 11, 13, 19, 21, because item 2 takes an extra
  // row here.
  expectRunningOptions(s, 12, 14, 20, 22);
}

TEST(CheckPictures, TheBlankScreenAndTheLogo) {
  const Screen blank = screenOf(screens::blankScreen);
  EXPECT_EQ(blank.cells.chars, Bytes(2000, ' '));
  EXPECT_EQ(blank.cells.attrs, Bytes(2000, 0x07));

  // The logo: a frame of full blocks at rows 3-20, columns 10-71, on grey.
  const Screen logo = screenOf(screens::logo);
  for (int row = 1; row <= 25; ++row) {
    for (int c = 1; c <= 80; ++c) {
      // The area left out is larger than the frame by one row below and two columns to the right.
      // Cells in that margin are not required to be grey.
      const bool panel = row >= 3 && row <= 21 && c >= 10 && c <= 73;
      if (!panel) {
        // The mask keeps the three background bits, so the foreground colour and the top bit may
        // be anything.
        EXPECT_EQ(logo.attr(row, c) & 0x70, 0x70) << row << "," << c << " is grey";
      }
      // Rows 3 and 20 belong to the frame over their full width; the rows between them only at
      // columns 10 and 71.
      const bool frame = (row == 3 || row == 20) ? (c >= 10 && c <= 71)
                                                 : (row > 3 && row < 20 && (c == 10 || c == 71));
      if (frame) {
        EXPECT_EQ(logo.text(row, c, c), "\xDB");
        EXPECT_EQ(logo.attr(row, c), 0x79);
      }
    }
  }
  int letterCells = 0;
  // These bounds lie just inside the frame. A cell counts when it is in 0Eh and not a space, since
  // a space would show none of that colour.
  for (int row = 4; row <= 19; ++row) {
    for (int c = 11; c <= 70; ++c)
      letterCells += logo.attr(row, c) == 0x0E && logo.text(row, c, c) != " ";
  }
  EXPECT_GT(letterCells, 100) << "the name in block letters";
}

// --- the switchbox story's pictures fit the beats drawn over them --------------------------------

// A picture's cells at the screen positions where it is stored.
struct Placed {
  Cells cells;
  int row = 0, col = 0, width = 0, height = 0;
  // True for the positions the picture occupies. The accessors below do no check of their own, so
  // callers must stay within these bounds.
  bool covers(int r, int c) const {
    return r >= row && r < row + height && c >= col && c < col + width;
  }
  std::uint8_t glyph(int r, int c) const { return cells.chars[index(r, c)]; }
  std::uint8_t attr(int r, int c) const { return cells.attrs[index(r, c)]; }
  // Turns a screen position into an offset in the picture. For one stored at row 2, column 10 and
  // 9 wide, position (3, 12) gives 1 * 9 + 2 = 11.
  std::size_t index(int r, int c) const {
    return static_cast<std::size_t>((r - row) * width + (c - col));
  }
};

Placed placed(const toolkit::ScreenImage& image) {
  Placed p{decode(image)};
  p.row = p.cells.header.row;
  p.col = p.cells.header.col;
  p.width = p.cells.header.width;
  p.height = p.cells.header.height;
  return p;
}

// The accepted glyphs are the single-line vertical, horizontal and four corners of code page 437.
// Junctions are not among them, so a tee or a cross on a flow's way would fail.
bool isCable(std::uint8_t glyph) {
  return glyph == 0xB3 || glyph == 0xC4 || glyph == 0xDA || glyph == 0xBF || glyph == 0xC0 ||
         glyph == 0xD9;
}

TEST(SwitchboxPictures, EverySwitchSitsOnRowSevenWhereTheSlideCarriesIt) {
  // Row 7 from column 30 slides 36 columns right, so only columns 30-43 reach the storage corner
  // (65-79); the blink repaints columns 36-45 in grey, which the prices must keep clear of.
  struct Case {
    const char* name;
    const toolkit::ScreenImage& image;
    const char* price;
  };
  const Case cases[] = {{"A/B", screens::switchboxAbSwitch, "$100"},
                        {"electronic", screens::switchboxElectronicSwitch, "$200"},
                        {"two-to-two", screens::switchboxTwoByTwoSwitch, "$300"},
                        {"four-by-two", screens::switchboxFourByTwoSwitch, "$450"},
                        {"software", screens::switchboxSoftwareSwitch, "$500"}};
  for (const Case& c : cases) {
    const Placed p = placed(c.image);
    std::string price;
    int switchCells = 0;
    for (int col = p.col; col < p.col + p.width; ++col) {
      const std::uint8_t glyph = p.glyph(7, col);
      // Spaces are free to lie anywhere on the row and in any colour; the column limits are for
      // visible glyphs. Columns 30-43 moved by 36 end up at 66-79, within the storage corner.
      if (glyph == ' ') continue;
      EXPECT_TRUE(col >= 30 && col <= 43) << c.name << ": column " << col << " stays behind";
      // Colour is what tells the two parts apart: 0Ch belongs to the price and must end before
      // column 36, and any other glyph belongs to the switch and must start from there. The price
      // is put together left to right, so a stray glyph in 0Ch also breaks the comparison below.
      if (p.attr(7, col) == 0x0C) {
        price += static_cast<char>(glyph);
        EXPECT_LT(col, 36) << c.name << ": the blink would turn the price grey";
      } else {
        EXPECT_EQ(p.attr(7, col), 0x07) << c.name;
        EXPECT_GE(col, 36) << c.name << ": the switch blinks from column 36";
        ++switchCells;
      }
    }
    EXPECT_EQ(price, c.price) << c.name;
    EXPECT_GE(switchCells, 5) << c.name;
  }
}

TEST(SwitchboxPictures, TheCaptionsScrollOverTheOpeningLines) {
  // The first caption of each frame scrolls through a window that must hold all the frame's text.
  struct Case {
    const char* name;
    const toolkit::ScreenImage& image;
    int frameTop, frameLeft, frameBottom, frameRight;  // the double-line frame
    int textTop, textLeft, textRight;                  // what the first caption scrolls over
  };
  // clang-format off
  const Case cases[] = {
      {"opening",      screens::switchboxFirstOffice, 16, 17, 23, 64, 17, 20, 63},
      {"office later", screens::switchboxOfficeLater, 17, 21, 23, 60, 18, 24, 58},
  };
  // clang-format on
  for (const Case& c : cases) {
    const Screen s = screenOf(c.image);
    EXPECT_EQ(s.text(c.frameTop, c.frameLeft, c.frameLeft), "\xC9") << c.name;
    EXPECT_EQ(s.text(c.frameBottom, c.frameRight, c.frameRight), "\xBC") << c.name;
    int lines = 0;
    // Walks the rows strictly between the frame's top and bottom and measures how far the text
    // reaches on each. Blank rows are skipped before the count and the colour check.
    for (int row = c.frameTop + 1; row < c.frameBottom; ++row) {
      const std::string inside = s.text(row, c.frameLeft + 1, c.frameRight - 1);
      const std::size_t first = inside.find_first_not_of(' ');
      if (first == std::string::npos) continue;
      ++lines;
      // "inside" begins one column right of the frame, so an offset in it is shifted by frameLeft
      // + 1. With the frame at column 17, text at offset 2 is on column 20, the leftmost the
      // opening's window reaches.
      const int firstCol = c.frameLeft + 1 + static_cast<int>(first);
      const int lastCol = c.frameLeft + 1 + static_cast<int>(inside.find_last_not_of(' '));
      EXPECT_GE(row, c.textTop) << c.name;
      EXPECT_GE(firstCol, c.textLeft) << c.name << " row " << row;
      // The tighter of the two limits applies. For the opening it is the frame, min(63, 64 - 2) =
      // 62; for the later office both give 58.
      EXPECT_LE(lastCol, std::min(c.textRight, c.frameRight - 2))
          << c.name << " row " << row << ": inside the window, a blank column before the frame";
      for (int col = c.frameLeft + 1; col < c.frameRight; ++col)
        EXPECT_EQ(s.attr(row, col), 0x3F) << c.name << " " << row << "," << col;
    }
    EXPECT_EQ(lines, 4) << c.name;
  }
}

TEST(SwitchboxPictures, TheOfficeLaterHasACableUnderEveryFlow) {
  const Screen s = screenOf(screens::switchboxOfficeLater);
  // The flows of the congestion, chases on rows and marquees on columns, one row of the table for
  // each computer that joins in: first the plot, then prints to the laser and to the printer.
  struct Path {
    // Inclusive ends, with top <= bottom and left <= right: a segment written the other way round
    // would make the loops run zero times and check nothing. A bend is two segments sharing their
    // corner cell, as at (4, 38).
    int top, left, bottom, right;
  };
  // clang-format off
  const Path paths[] = {
      { 4, 19,  4, 38}, { 4, 38,  6, 38}, { 9, 41, 16, 41}, {16, 41, 16, 61},
      { 8, 19,  8, 36}, { 9, 39, 16, 39}, {16, 19, 16, 39},
      {12, 19, 12, 38}, { 9, 38, 12, 38}, { 3, 40,  6, 40},
      { 4, 42,  4, 61}, { 4, 42,  6, 42},
      { 8, 44,  8, 61},
      {12, 42, 12, 61}, { 9, 42, 12, 42},
  };
  // clang-format on
  for (const Path& p : paths) {
    for (int row = p.top; row <= p.bottom; ++row) {
      for (int col = p.left; col <= p.right; ++col) {
        EXPECT_TRUE(isCable(static_cast<std::uint8_t>(s.text(row, col, col)[0])))
            << row << "," << col;
        EXPECT_EQ(s.attr(row, col), 0x0C) << row << "," << col;
      }
    }
  }
  // The central box blinks on rows 7-8, columns 37-43.
  for (int row = 7; row <= 8; ++row)
    EXPECT_EQ(s.text(row, 37, 43), std::string(7, '\xDB')) << row;
  // The six computers are the idle computer, and the busy one differs only in its screen and lamp.
  const Placed idle = placed(screens::switchboxIdleComputer);
  const Placed busy = placed(screens::switchboxBusyComputer);
  // The loops below read three rows of nine cells from the idle picture, so another size has to
  // stop the test before they index past its end.
  ASSERT_EQ(idle.width * idle.height, 27);
  // The top-left corners of the six computers. Nine columns from 10 end at 18, and the right-hand
  // ones begin at 62, so flows starting at 19 or ending at 61 on rows 4, 8 and 12 touch a
  // computer's bottom row.
  for (const auto& [top, left] :
       {std::pair{2, 10}, {6, 10}, {10, 10}, {2, 62}, {6, 62}, {10, 62}}) {
    for (int r = 0; r < 3; ++r) {
      for (int c = 0; c < 9; ++c) {
        EXPECT_EQ(s.text(top + r, left + c, left + c)[0],
                  static_cast<char>(idle.glyph(idle.row + r, idle.col + c)))
            << top + r << "," << left + c;
        EXPECT_EQ(s.attr(top + r, left + c), idle.attr(idle.row + r, idle.col + c));
      }
    }
  }
  int screenCells = 0;
  // The idle picture is read at the busy picture's positions, so the two must share place and size
  // for the comparison to hold.
  for (int r = busy.row; r < busy.row + busy.height; ++r) {
    for (int c = busy.col; c < busy.col + busy.width; ++c) {
      const std::uint8_t attr = busy.attr(r, c);
      // The lamp is tested first and by its colour alone. Cells in 71h must then lie over full
      // blocks of the idle screen, and what is left must match the idle computer in both glyph and
      // attribute.
      if (r == 4 && c == 17) {
        EXPECT_EQ(attr, 0x74) << "the lamp";
      } else if (attr == 0x71) {
        ++screenCells;
        EXPECT_TRUE(r <= 3 && idle.glyph(r, c) == 0xDB) << "screen cell " << r << "," << c;
      } else {
        EXPECT_EQ(busy.glyph(r, c), idle.glyph(r, c)) << r << "," << c;
        EXPECT_EQ(attr, idle.attr(r, c)) << r << "," << c;
      }
    }
  }
  EXPECT_EQ(screenCells, 10) << "the whole screen of the computer";
}

TEST(SwitchboxPictures, TheAdvisersEyesAreOpenWhereTheyRoll) {
  struct Case {
    const char* name;
    const toolkit::ScreenImage& image;
    int eyesRow;
  };
  const Case cases[] = {{"printer maker", screens::switchboxAdviserPrinterMaker, 6},
                        {"cheques", screens::switchboxAdviserCheques, 7},
                        {"retraining", screens::switchboxAdviserRetraining, 7},
                        {"cables", screens::switchboxAdviserCables, 23},
                        {"bottleneck", screens::switchboxAdviserBottleneck, 23}};
  for (const Case& c : cases) {
    const Placed p = placed(c.image);
    // Checking columns 6 and 8 also covers 7, as a picture's columns are contiguous. The test has
    // to stop here on a failure, because the reads below index without a check.
    ASSERT_TRUE(p.covers(c.eyesRow, 6) && p.covers(c.eyesRow, 8)) << c.name;
    EXPECT_EQ(p.glyph(c.eyesRow, 6), 0x93) << c.name;
    EXPECT_EQ(p.glyph(c.eyesRow, 7), ' ') << c.name;
    EXPECT_EQ(p.glyph(c.eyesRow, 8), 0x93) << c.name;
    // The rolling eyes change only characters: the face keeps one colour behind all three.
    EXPECT_EQ(p.attr(c.eyesRow, 6), p.attr(c.eyesRow, 7)) << c.name;
    EXPECT_EQ(p.attr(c.eyesRow, 6), p.attr(c.eyesRow, 8)) << c.name;
  }
}

// --- through the program -------------------------------------------------------------------------

struct ProgramRun {
  // Stays at -1 when the command could not be started, and is set back to -1 when it did not end
  // by a normal exit, so it cannot be mistaken for an exit code.
  int status = -1;
  std::string out;
};

// Declared ahead because runProgram uses it before its definition.
ProgramRun runCommand(const std::string& command);

// Error output is merged into the captured text, so tests can look for messages in out. The
// arguments pass through the shell unquoted: one holding a space or a special character would be
// split or interpreted.
ProgramRun runProgram(const std::string& arguments) {
  return runCommand(std::string(QUORVANE_BINARY) + " " + arguments + " 2>&1");
}

ProgramRun runCommand(const std::string& command) {
  ProgramRun run;
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return run;
  char buffer[4096];
  std::size_t n = 0;
  // Reads to the end of the output before closing the pipe. Closing earlier could lose text and
  // leave the program writing to a pipe that nobody reads.
  while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
    run.out.append(buffer, n);
  const int status = pclose(pipe);
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

TEST(PictureCommands, ListPicturesGivesOneLineAPicture) {
  const ProgramRun run = runProgram("--list-pictures");
  EXPECT_EQ(run.status, 0);
  // Rebuilt from the library itself in its own order: name, row, column, width, height and the
  // record's size in bytes. The comparison is exact, so any extra line, including one on the error
  // stream, fails it.
  std::string expected;
  for (const toolkit::LibraryPicture& picture : screens::screenLibrary()) {
    const toolkit::DecodedImage header = decode(*picture.image).header;
    expected += std::string(picture.name) + " " + std::to_string(header.row) + " " +
                std::to_string(header.col) + " " + std::to_string(header.width) + " " +
                std::to_string(header.height) + " " + std::to_string(picture.image->record.size()) +
                "\n";
  }
  EXPECT_EQ(run.out, expected);
}

TEST(PictureCommands, APictureHeadlessIsTheExitRecordOfTheScreenLog) {
  const std::string log = ::testing::TempDir() + "picture.jsonl";
  const ProgramRun run = runProgram("--display=headless --picture=logo --screen-log=" + log);
  EXPECT_EQ(run.status, 0) << run.out;
  std::ifstream in(log);
  std::string line;
  std::vector<std::string> lines;
  while (std::getline(in, line))
    lines.push_back(line);
  // Showing a picture without a display has to log a single record. The test stops on any other
  // count, as everything below reads lines[0].
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find("\"wait\":\"exit\""), std::string::npos);
  const Screen logo = screenOf(screens::logo);
  for (int row = 1; row <= 25; ++row) {
    // The quotes on both sides make this match a complete row of 80 characters, not a part of a
    // longer string.
    EXPECT_NE(lines[0].find("\"" + platform::cp437::toUtf8(logo.text(row)) + "\""),
              std::string::npos)
        << "row " << row;
  }
  // The log writes each attribute as two hex digits, so a row is 160 characters. The opening
  // bracket in the search ties it to the first row, which lies wholly outside the logo's panel and
  // is 70h throughout.
  std::string greyRow;
  for (int c = 1; c <= 80; ++c)
    greyRow += "70";
  EXPECT_NE(lines[0].find("\"attr\":[\"" + greyRow + "\""), std::string::npos);
}

TEST(PictureCommands, AnUnknownPictureIsAClearError) {
  const ProgramRun run = runProgram("--display=headless --picture=nothing");
  // Status 2 sets a wrong argument apart from the status 1 that the picture compiler gives for
  // faulty sources.
  EXPECT_EQ(run.status, 2);
  EXPECT_NE(run.out.find("there is no picture called 'nothing'"), std::string::npos) << run.out;
}

TEST(PictureCompiler, ReportsEveryFaultAndWritesNothing) {
  const std::filesystem::path dir = std::filesystem::path(::testing::TempDir()) / "pictures";
  // Clears what an earlier run may have left; an old header would otherwise make the last check
  // fail.
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir / "a");
  std::filesystem::create_directories(dir / "b");
  const auto write = [&](const std::filesystem::path& path, const std::string& text) {
    std::ofstream(path) << text;
  };
  const std::string good = "name dup\nposition 1 1\nsize 1 1\nlegend\n a 7\ncells\n|x| |a|\n";
  // A source's name has to agree with its file name, so two pictures called "dup" can only clash
  // from different directories.
  write(dir / "a" / "dup.pic", good);
  write(dir / "b" / "dup.pic", good);
  // Declares a width of 2 but gives one glyph. It is passed last, so its message also shows that
  // the compiler carries on after the clash of names.
  write(dir / "bad.pic", "name bad\nposition 1 1\nsize 2 1\nlegend\n a 7\ncells\n|x| |a|\n");
  const std::string header = (dir / "library.h").string();
  const ProgramRun run =
      runCommand(std::string(QUORVANE_PICTURE_COMPILER) + " --header " + header + " --source " +
                 (dir / "library.cpp").string() + " " + (dir / "a" / "dup.pic").string() + " " +
                 (dir / "b" / "dup.pic").string() + " " + (dir / "bad.pic").string() + " 2>&1");
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.out.find("bad.pic:7:1: the row holds 1 glyph between its bars"), std::string::npos)
      << run.out;
  EXPECT_NE(run.out.find("b/dup.pic: the name 'dup' is already taken by"), std::string::npos)
      << run.out;
  // One fault is the second "dup", the other the short row; the first "dup" is valid and does not
  // count.
  EXPECT_NE(run.out.find("2 faults; no library written"), std::string::npos) << run.out;
  EXPECT_FALSE(std::filesystem::exists(header));
}

// A picture edit rewrites the records only, and a build that changes nothing rewrites nothing:
// the files that include the header are not rebuilt for a picture's new cells.
TEST(PictureCompiler, RewritesOnlyTheFilesWhoseTextChanges) {
  namespace fs = std::filesystem;
  const fs::path dir = fs::path(::testing::TempDir()) / "pictures-rewrite";
  // Starting from an empty directory makes the first compile create both files.
  fs::remove_all(dir);
  fs::create_directories(dir);
  const fs::path picture = dir / "note.pic";
  const fs::path header = dir / "library.h";
  const fs::path source = dir / "library.cpp";
  // Writes the picture file anew on every call, even with the same cells, so its time always moves
  // on. The compiler therefore cannot go by the source's age and has to compare the text it would
  // write.
  const auto compile = [&](const std::string& cells) {
    std::ofstream(picture) << "name note\nposition 1 1\nsize 2 1\nlegend\n a 7\ncells\n" << cells;
    const ProgramRun run =
        runCommand(std::string(QUORVANE_PICTURE_COMPILER) + " --header " + header.string() +
                   " --source " + source.string() + " " + picture.string() + " 2>&1");
    EXPECT_EQ(run.status, 0) << run.out;
  };
  // Moves the file's time back an hour, so that a rewrite shows even where the file clock is too
  // coarse to separate two quick writes. The time is read back rather than computed, since the
  // file system may round it.
  const auto age = [](const fs::path& path) {
    fs::last_write_time(path, fs::last_write_time(path) - std::chrono::hours(1));
    return fs::last_write_time(path);
  };
  compile("|xy| |aa|\n");
  const fs::file_time_type headerTime = age(header);
  const fs::file_time_type sourceTime = age(source);

  // The same cells again: both files must keep their aged times.
  compile("|xy| |aa|\n");
  EXPECT_EQ(fs::last_write_time(header), headerTime);
  EXPECT_EQ(fs::last_write_time(source), sourceTime);

  // One glyph changes from y to z, which alters the record in the source file but not the name in
  // the header.
  compile("|xz| |aa|\n");
  EXPECT_EQ(fs::last_write_time(header), headerTime) << "the header names the pictures only";
  EXPECT_GT(fs::last_write_time(source), sourceTime);
  // No file with the .new ending may stay behind beside the finished one.
  EXPECT_FALSE(fs::exists(dir / "library.cpp.new"));
}

}  // namespace
