// The picture renderer: decoding the three plane encodings, the stored or given position,
// measuring, drop shadows, the palette and the monochrome mapping, the target segment, and records
// that are cut short or lie about their lengths.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "show_state/show_state.h"
#include "tests/harness.h"
#include "toolkit/images.h"
#include "platform/memory.h"
#include "toolkit/video.h"
#include "tools/picture_encoder.h"

namespace {

using Bytes = std::vector<std::uint8_t>;
using harness::repeated;
using harness::rowAttrs;
using harness::rowText;
using toolkit::drawImage;
using toolkit::ScreenImage;

// Puts the three-byte plane header in front of the body: the encoding, then the body length, low
// byte first. Eight bytes in encoding 1 start with 1, 8, 0.
Bytes plane(std::uint8_t encoding, const Bytes& body) {
  Bytes p = {encoding, static_cast<std::uint8_t>(body.size() & 0xFF),
             static_cast<std::uint8_t>(body.size() >> 8)};
  p.insert(p.end(), body.begin(), body.end());
  return p;
}

// The header is row, column, width, height and a palette flag, here 0 for none. The planes are
// appended unchecked, so a test can pass broken ones or leave one empty.
Bytes record(int row, int col, int width, int height, const Bytes& chars, const Bytes& attrs) {
  Bytes r = {static_cast<std::uint8_t>(row), static_cast<std::uint8_t>(col),
             static_cast<std::uint8_t>(width), static_cast<std::uint8_t>(height), 0};
  r.insert(r.end(), chars.begin(), chars.end());
  r.insert(r.end(), attrs.begin(), attrs.end());
  return r;
}

// A picture whose cells are 'A', 'B', ... row by row, all in `attr`, encoded by the encoder rule.
Bytes lettered(int row, int col, int width, int height, std::uint8_t attr = 0x1E) {
  pictures::PictureSource source;
  source.row = row;
  source.col = col;
  source.width = width;
  source.height = height;
  for (int i = 0; i < width * height; ++i) {
    // Letters wrap after 'Z': in a picture 17 wide, the fifth row starts with cell 68, and 68 mod
    // 26 = 16 gives 'Q'.
    source.chars.push_back(static_cast<std::uint8_t>('A' + i % 26));
    source.attrs.push_back(attr);
  }
  return pictures::encodeRecord(source);
}

// A row or column of 0 stands for the one stored in the record, so the defaults draw the picture
// where it says it belongs.
void draw(const Bytes& bytes, std::int16_t row = 0, std::int16_t col = 0) {
  drawImage(ScreenImage{bytes}, row, col);
}

// Fills the screen with '.' in attribute 07h.
void clearScreen() {
  // The pictures of lettered hold neither '.' nor, by default, attribute 07h, so each cell they
  // draw differs from this background and can be counted.
  for (std::int16_t row = 1; row <= 25; ++row)
    toolkit::printAt(std::string(80, '.'), 0, row, 1, 7);
}

// How many cells differ between two screens.
int changedCells(const harness::Screen& a, const harness::Screen& b) {
  int n = 0;
  // Steps by whole cells; a cell whose character and attribute both differ still counts once.
  for (std::size_t i = 0; i < a.size(); i += 2)
    n += (a[i] != b[i] || a[i + 1] != b[i + 1]) ? 1 : 0;
  return n;
}

TEST(DecodePlane, DecodesEachEncoding) {
  struct Case {
    const char* what;
    std::uint8_t encoding;
    Bytes encoded;
    Bytes values;
  };
  // In encoding 1 a byte with bit 7 set carries its value in the low seven bits and its count in
  // the next byte: 85h, 3 gives 5, 5, 5. Encoding 2 names its escape in the first two bytes, and a
  // run is the escape, a count and a value: after 0, 0 the bytes 0, 4, 2Dh give four 2Dh. After
  // FFh, 01h both bytes together are the escape.
  const Case cases[] = {
      {"raw", 0, {0x41, 0x85, 0x00}, {0x41, 0x85, 0x00}},
      {"a high-bit run clears bit 7", 1, {0x41, 0x85, 0x03, 0x42}, {0x41, 5, 5, 5, 0x42}},
      {"a single escape run",
       2,
       {0, 0, 0x41, 0, 4, 0x2D, 0x42},
       {0x41, 0x2D, 0x2D, 0x2D, 0x2D, 0x42}},
      {"the escape value only as a run", 2, {0, 0, 0, 1, 0, 0x41}, {0, 0x41}},
      {"a run of 0 copies gives nothing", 2, {0, 0, 0x41, 0, 0, 0x2D, 0x42}, {0x41, 0x42}},
      {"an escape pair; its first byte alone is a value",
       2,
       {0xFF, 0x01, 0x41, 0xFF, 0x01, 3, 0x2D, 0xFF, 0x42},
       {0x41, 0x2D, 0x2D, 0x2D, 0xFF, 0x42}},
      {"a run without its count ends the plane", 1, {0x41, 0x85}, {0x41}},
      {"an escape run without its value ends the plane", 2, {0, 0, 0x41, 0, 5}, {0x41}},
      {"a pair run without its value ends the plane", 2, {0xFF, 1, 0x41, 0xFF, 1, 5}, {0x41}},
      {"no room for the escape", 2, {0}, {}},
      {"an unknown encoding gives nothing", 3, {0x41, 0x42}, {}},
  };
  for (const Case& c : cases) {
    // The buffer has room beyond the longest expected result, and EEh occurs in none of them, so a
    // value that is counted but never written shows up in the comparison.
    std::vector<std::uint8_t> values(16, 0xEE);
    const std::size_t n = toolkit::decodePlane(c.encoding, c.encoded, values);
    values.resize(n);
    EXPECT_EQ(values, c.values) << c.what;
  }
}

TEST(DecodePlane, NeverProducesMoreValuesThanAsked) {
  // Room for six values, while the inputs ask for 510, 255 and 100. A run has to stop in the
  // middle once the buffer is full.
  std::uint8_t values[6] = {};
  EXPECT_EQ(toolkit::decodePlane(1, Bytes{0xC1, 0xFF, 0xC2, 0xFF}, values), 6u);
  EXPECT_EQ(toolkit::decodePlane(2, Bytes{0, 0, 0, 255, 7}, values), 6u);
  // The last slot holds the run's value, so the clipped run was written up to the end and not just
  // counted.
  EXPECT_EQ(values[5], 7);
  EXPECT_EQ(toolkit::decodePlane(0, Bytes(100, 1), values), 6u);
}

TEST(DrawImage, DrawsAtTheStoredOrTheGivenPosition) {
  harness::ShowHarness machine;
  clearScreen();
  const Bytes image = lettered(16, 51, 17, 5);
  draw(image);
  // The columns on either side, 50 and 68, still show the background, which pins both edges of the
  // 17 columns.
  EXPECT_EQ(rowText(16, 50, 68), ".ABCDEFGHIJKLMNOPQ.");
  EXPECT_EQ(rowText(20, 51, 51), "Q") << "row 20 starts with cell 68: 'Q'";
  EXPECT_EQ(rowAttrs(16, 51, 52), "1e1e");

  clearScreen();
  draw(image, 3, 4);
  EXPECT_EQ(rowText(3, 3, 21), ".ABCDEFGHIJKLMNOPQ.");
  EXPECT_EQ(rowText(16, 51, 67), std::string(17, '.'));
  std::int16_t top = 0, left = 0, bottom = 0, right = 0;
  toolkit::getImageRect(top, left, bottom, right);
  // Bounds are inclusive: 5 rows from 3 end at 7, and 17 columns from 4 end at 20.
  EXPECT_EQ((std::vector<int>{top, left, bottom, right}), (std::vector<int>{3, 4, 7, 20}));

  // Row and column fall back separately: the row comes from the record (16), the column from the
  // call (4).
  draw(image, 0, 4);
  toolkit::getImageRect(top, left, bottom, right);
  EXPECT_EQ((std::vector<int>{top, left, bottom, right}), (std::vector<int>{16, 4, 20, 20}));
}

TEST(DrawImage, AfterMeasureNextImageOnlyTheRectangleIsRecorded) {
  harness::ShowHarness machine;
  clearScreen();
  const harness::Screen before = harness::visibleScreen();
  // The request holds for one picture. The first draw below only records its rectangle, and the
  // second, with the same record, really draws.
  toolkit::measureNextImage();
  draw(lettered(10, 20, 5, 3));
  EXPECT_EQ(harness::visibleScreen(), before);
  std::int16_t top = 0, left = 0, bottom = 0, right = 0;
  toolkit::getImageRect(top, left, bottom, right);
  EXPECT_EQ((std::vector<int>{top, left, bottom, right}), (std::vector<int>{10, 20, 12, 24}));
  draw(lettered(10, 20, 5, 3));
  EXPECT_EQ(rowText(10, 20, 24), "ABCDE");
}

TEST(DrawImage, ShadowsOnlyWhereTheyFitTheScreen) {
  struct Case {
    const char* what;
    int row, col, width, height;
    bool shadowed;
  };
  // By default the shadow needs two columns to the right and one row below. Ending in column 79
  // leaves only column 80 free, and then the whole shadow is left out, not just the part that does
  // not fit.
  const Case cases[] = {
      {"ends on row 25", 21, 10, 10, 5, false},
      {"ends in column 79", 5, 70, 10, 3, false},
      {"ends in column 80", 5, 71, 10, 3, false},
      {"ends on row 24 and in column 78", 20, 69, 10, 5, true},
  };
  for (const Case& c : cases) {
    harness::ShowHarness machine;
    clearScreen();
    const int cells = c.width * c.height;
    // Two cells beside each row but the first, plus a row as wide as the picture below it: 10 by 5
    // gives 2 * 4 + 10 = 18, so 68 cells change in all.
    const int shadow = c.shadowed ? 2 * (c.height - 1) + c.width : 0;
    const harness::Screen plain = harness::visibleScreen();
    // Character 0 leaves the dots in place, so shadow cells are told from the background by
    // attribute 08h against 07h alone.
    toolkit::setShadow(0, 0x08);
    draw(lettered(c.row, c.col, c.width, c.height));
    EXPECT_EQ(changedCells(plain, harness::visibleScreen()), cells + shadow) << c.what;
  }
}

TEST(DrawImage, ShadowGeometryRightAndBelow) {
  harness::ShowHarness machine;
  clearScreen();
  toolkit::setShadow(0, 0x08);
  draw(lettered(6, 51, 10, 5));  // rows 6-10, columns 51-60
  EXPECT_EQ(rowAttrs(6, 61, 62), "0707") << "no shadow beside the first row";
  for (int row = 7; row <= 10; ++row) {
    EXPECT_EQ(rowAttrs(row, 61, 63), "080807") << row;
    EXPECT_EQ(rowText(row, 61, 62), "..") << "character 0 keeps the characters";
  }
  // The shadow below is shifted right by its width of two, so it starts in column 53 and ends two
  // columns past the picture.
  EXPECT_EQ(rowAttrs(11, 52, 63), "07" + repeated("08", 10) + "07") << "columns 53-62";
  EXPECT_EQ(rowAttrs(12, 50, 63), repeated("07", 14));

  // A shadow character replaces the characters too; a width of 1 shifts the row below by one.
  harness::ShowHarness again;
  clearScreen();
  // Has to follow the new harness, whose constructor replaces the renderer settings.
  toolkit::rendererSettings().shadowWidth = 1;
  toolkit::setShadow(0xB0, 0x08);
  draw(lettered(6, 51, 10, 5));
  EXPECT_EQ(rowText(7, 61, 62), "░.");
  // Shifted by one, the row below covers columns 52 to 61, with a dot left on either side.
  EXPECT_EQ(rowText(11, 51, 62), ".░░░░░░░░░░.");
}

TEST(DrawImage, MapsAttributesForMonochrome) {
  struct Case {
    std::uint8_t attr, mapped;
  };
  // Background 7 stays and gets a black foreground; any other background turns black with a white
  // foreground. The top bit and the intensity bit survive: 9Eh becomes 8Fh, and 79h becomes 78h.
  const Case cases[] = {{0x1F, 0x0F}, {0x71, 0x70}, {0x4E, 0x0F}, {0x9E, 0x8F},
                        {0x79, 0x78}, {0xF7, 0xF0}, {0x07, 0x07}, {0x08, 0x0F}};
  for (const Case& c : cases) {
    EXPECT_EQ(toolkit::monoMappedAttribute(c.attr), c.mapped) << int{c.attr};
    harness::ShowHarness machine;
    toolkit::monoMapOn();
    draw(lettered(1, 1, 2, 1, c.attr));
    // Byte 1 is the attribute of the top left cell, where the picture starts.
    EXPECT_EQ(harness::visibleScreen()[1], c.mapped);
    toolkit::monoMapOff();
    draw(lettered(1, 1, 2, 1, c.attr));
    EXPECT_EQ(harness::visibleScreen()[1], c.attr);
  }
}

TEST(DrawImage, APaletteReplacesTheValuesOneToTwenty) {
  harness::ShowHarness machine;
  // The fifth header byte is 1, so 20 palette bytes come between the header and the planes. Entry
  // v is 40h + v, which makes each replacement recognisable.
  Bytes r = {1, 1, 4, 1, 1};
  for (int v = 1; v <= 20; ++v)
    r.push_back(static_cast<std::uint8_t>(0x40 + v));
  const Bytes chars = plane(0, {'a', 'b', 'c', 'd'});
  const Bytes attrs = plane(0, {1, 20, 0, 21});
  r.insert(r.end(), chars.begin(), chars.end());
  r.insert(r.end(), attrs.begin(), attrs.end());
  draw(r);
  // Value 1 becomes 41h and value 20 becomes 54h, while 0 and 21 (15h) pass through unchanged.
  EXPECT_EQ(rowAttrs(1, 1, 4), "41540015") << "0 and 21 are not palette values";
}

TEST(DrawImage, GoesToTheTargetSegment) {
  harness::ShowHarness machine;
  clearScreen();
  const harness::Screen before = harness::visibleScreen();
  const platform::Segment buffer = show::pictureBufferSegment();
  toolkit::setScreenTarget(buffer);
  draw(lettered(2, 3, 3, 1));
  EXPECT_EQ(harness::visibleScreen(), before);
  // Row 2, column 3 is cell 82, byte 164. The third letter lies two cells on, hence the + 4 below.
  const std::size_t at = ((2 - 1) * 80 + (3 - 1)) * 2;
  EXPECT_EQ(platform::peekByte(buffer, at), 'A');
  EXPECT_EQ(platform::peekByte(buffer, at + 1), 0x1E);
  EXPECT_EQ(platform::peekByte(buffer, at + 4), 'C');
  // Target 0 leads back to the visible screen, which the same picture then reaches.
  toolkit::setScreenTarget(0);
  draw(lettered(2, 3, 3, 1));
  EXPECT_EQ(rowText(2, 3, 5), "ABC");
}

TEST(DrawImage, WaitsForTheRetraceOnASnowyAdapterAndStillDraws) {
  harness::Options options;
  options.profile.egaPresent = false;
  options.profile.activeDisplay = 0;
  harness::ShowHarness machine(options);
  // Makes sure this profile really gives a retrace port to wait on; without one the drawing below
  // would prove nothing about the wait.
  ASSERT_NE(toolkit::imageDisplay().retracePort, 0);
  draw(lettered(4, 4, 5, 2));
  EXPECT_EQ(rowText(5, 4, 8), "FGHIJ");
}

// A 4 × 2 picture at row 5, column 5: "ABCD" over "EFGH", attribute 1Eh.
Bytes goodChars() {
  // Letters have bit 7 clear, so in encoding 1 each stands for itself.
  return plane(1, {'A', 'B', 'C', 'D', 'E', 'F', 'G', 'H'});
}
Bytes goodAttrs() {
  // 9Eh is 1Eh with the run bit set, so these two bytes cover all eight cells.
  return plane(1, {0x9E, 8});
}

TEST(DrawImage, ACorruptRecordDrawsOnlyTheCellsItReallyHolds) {
  Bytes lying = goodAttrs();
  lying[1] = 0xFF;                                      // says 255 bytes follow; 2 do
  Bytes cutAttrs = plane(1, {0x1E, 0x1E, 0x1E, 0x9E});  // the run's count is missing
  Bytes lyingChars = goodChars();
  lyingChars[2] = 0x01;  // 264 bytes, and no attribute plane after them
  Bytes badEncoding = goodAttrs();
  badEncoding[0] = 7;
  struct Case {
    const char* what;
    Bytes bytes;
    int cellsDrawn;
  };
  // A cell is drawn only when both its character and its attribute can be decoded. The cut
  // attribute plane yields three values before its broken run, so three of the eight characters
  // appear.
  const Case cases[] = {
      {"a whole record", record(5, 5, 4, 2, goodChars(), goodAttrs()), 8},
      {"the header alone", Bytes{5, 5, 4, 2, 0}, 0},
      {"half a header", Bytes{5, 5, 4}, 0},
      {"a palette cut short", Bytes{5, 5, 4, 2, 1, 3, 3}, 0},
      {"a character plane longer than the record", record(5, 5, 4, 2, lyingChars, {}), 0},
      {"an attribute plane longer than the record, all its values there",
       record(5, 5, 4, 2, goodChars(), lying), 8},
      {"an attribute plane cut inside a run", record(5, 5, 4, 2, goodChars(), cutAttrs), 3},
      {"runs past the picture and the staging buffer",
       record(5, 5, 4, 2, plane(1, {0xC1, 0xFF, 0xC1, 0xFF}), plane(1, {0x9E, 0xFF})), 8},
      {"an unknown encoding", record(5, 5, 4, 2, goodChars(), badEncoding), 0},
      {"no width", record(5, 5, 0, 2, goodChars(), goodAttrs()), 0},
  };
  for (const Case& c : cases) {
    harness::ShowHarness machine;
    clearScreen();
    const harness::Screen before = harness::visibleScreen();
    draw(c.bytes);
    // The background differs from every drawn cell, so the number of changed cells is the number
    // drawn.
    EXPECT_EQ(changedCells(before, harness::visibleScreen()), c.cellsDrawn) << c.what;
  }
}

TEST(DrawImage, PositionsOffTheScreenWriteNothingOutsideTheTarget) {
  harness::ShowHarness machine;
  clearScreen();
  const harness::Screen before = harness::visibleScreen();
  const Bytes big = lettered(1, 1, 80, 25);
  // Rows -30 to -6, all above the screen.
  draw(big, -30, 1);
  // Far enough left that even the last cell of row 25, in column -1921, falls before the screen:
  // 24 * 80 - 1921 - 1 = -2. A smaller shift would let the lower rows land on rows above them if
  // offsets were simply added up.
  draw(big, 1, -2000);
  EXPECT_EQ(harness::visibleScreen(), before);
  toolkit::setShadow(0xB0, 0x08);
  toolkit::setScreenTarget(show::pictureBufferSegment());
  // The first cell alone would lie at byte (199 * 80 + 199) * 2 = 32238. The shadow is on, so its
  // cells are put to the same test.
  draw(big, 200, 200);  // far past the 4002 bytes of the buffer: dropped
  toolkit::setScreenTarget(0);
  EXPECT_EQ(harness::visibleScreen(), before);
}

}  // namespace
