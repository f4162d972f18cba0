// The text screen as VGA pixels: single cells drawn as the VGA draws them (the font, the ninth
// column, blink, bright backgrounds, the cursor), what a partial redraw redraws, the PNG the
// screenshots are written as, and where the window puts the picture.
#include <gtest/gtest.h>
#include <zlib.h>

#include <array>
#include <string>
#include <vector>

#include "platform/png.h"
#include "platform/screen_pixels.h"
#include "platform/window/window_layout.h"

namespace {

using platform::ScreenView;

constexpr int kRow = 3;  // 0-based: the cells under test sit away from the corner
constexpr int kColumn = 5;

using Pixels = std::vector<std::uint32_t>;

// The pixels start in a colour that no cell case uses, so one that renderScreen failed to write
// shows up as '?' in cellArt.
Pixels render(const ScreenView& view) {
  Pixels pixels(platform::kScreenPixels, 0x123456);
  // A span of fixed size must be made explicitly from a pointer and a count, and the vector has to
  // hold exactly that many pixels.
  platform::renderScreen(view, std::span<std::uint32_t, platform::kScreenPixels>(
                                   pixels.data(), platform::kScreenPixels));
  return pixels;
}

void setCell(ScreenView& view, int row, int column, std::uint8_t character, std::uint8_t attr) {
  // A cell is two bytes, the character and then its attribute. Row 3, column 5 starts at (3 * 80 +
  // 5) * 2 = 490.
  const std::size_t at = static_cast<std::size_t>(row * platform::kTextColumns + column) * 2;
  view.cells[at] = character;
  view.cells[at + 1] = attr;
}

// The 9 × 16 pixels of a cell, '#' where it has `ink`, '.' where `paper`, '?' elsewhere.
std::vector<std::string> cellArt(const Pixels& pixels, int row, int column, std::uint32_t ink,
                                 std::uint32_t paper) {
  std::vector<std::string> art;
  for (int y = 0; y < platform::kCellHeightPx; ++y) {
    std::string line;
    for (int x = 0; x < platform::kCellWidthPx; ++x) {
      // Pixels lie row by row across the whole screen, so one line down in a cell is 720 further
      // on. The top left pixel of the cell at row 3, column 5 is 48 * 720 + 45 = 34605.
      const std::uint32_t p = pixels[static_cast<std::size_t>((row * platform::kCellHeightPx + y) *
                                                                  platform::kScreenWidthPx +
                                                              column * platform::kCellWidthPx + x)];
      // A colour that is neither ink nor paper becomes '?', which the expected pictures never
      // contain, so a wrong shade fails as surely as a wrong shape.
      line += p == ink ? '#' : p == paper ? '.' : '?';
    }
    art.push_back(line);
  }
  return art;
}

struct CellCase {
  const char* what;
  std::uint8_t character;
  std::uint8_t attribute;
  // Decides what bit 7 of the attribute means. For 9Eh, yellow on blue, the bit makes the cell
  // blink on 0000AA when this is true, and turns the background into the bright 5555FF when it is
  // false.
  bool blinkEnabled;
  // Counts only while blinking is enabled: false then hides the ink of a cell with bit 7 set, but
  // leaves its background.
  bool blinkVisible;
  std::uint32_t ink;    // the colour '#' stands for
  std::uint32_t paper;  // the colour '.' stands for
  std::vector<std::string> art;
};

// clang-format off
const CellCase kCellCases[] = {
    {"A, light grey on black, a dark ninth column", 'A', 0x07, true, true, 0xAAAAAA, 0x000000,
     {".........", ".........", "...#.....", "..###....", ".##.##...", "##...##..", "##...##..",
      "#######..", "##...##..", "##...##..", "##...##..", "##...##..", ".........", ".........",
      ".........", "........."}},
    {"the line-drawing C0h repeats its eighth column", 0xC0, 0x07, true, true, 0xAAAAAA, 0,
     {"...##....", "...##....", "...##....", "...##....", "...##....", "...##....", "...##....",
      "...######", ".........", ".........", ".........", ".........", ".........", ".........",
      ".........", "........."}},
    {"so does C7h, a double-line tee", 0xC7, 0x07, true, true, 0xAAAAAA, 0,
     {"..##.##..", "..##.##..", "..##.##..", "..##.##..", "..##.##..", "..##.##..", "..##.##..",
      "..##.####", "..##.##..", "..##.##..", "..##.##..", "..##.##..", "..##.##..", "..##.##..",
      "..##.##..", "..##.##.."}},
    {"and DFh, the last of them", 0xDF, 0x07, true, true, 0xAAAAAA, 0,
     {"#########", "#########", "#########", "#########", "#########", "#########", "#########",
      ".........", ".........", ".........", ".........", ".........", ".........", ".........",
      ".........", "........."}},
    {"B2h, lit at its right edge but below C0h, keeps a dark ninth column", 0xB2, 0x07, true,
     true, 0xAAAAAA, 0,
     {"##.###.#.", ".###.###.", "##.###.#.", ".###.###.", "##.###.#.", ".###.###.", "##.###.#.",
      ".###.###.", "##.###.#.", ".###.###.", "##.###.#.", ".###.###.", "##.###.#.", ".###.###.",
      "##.###.#.", ".###.###."}},
    {"a blinking cell in the lit half of the blink", 'A', 0x9E, true, true, 0xFFFF55, 0x0000AA,
     {".........", ".........", "...#.....", "..###....", ".##.##...", "##...##..", "##...##..",
      "#######..", "##...##..", "##...##..", "##...##..", "##...##..", ".........", ".........",
      ".........", "........."}},
    {"a blinking cell in the dark half shows only its background", 'A', 0x9E, true, false,
     0xFFFF55, 0x0000AA,
     {".........", ".........", ".........", ".........", ".........", ".........", ".........",
      ".........", ".........", ".........", ".........", ".........", ".........", ".........",
      ".........", "........."}},
    {"after blinkOff bit 7 is a bright background, and nothing blinks", 'A', 0x9E, false, false,
     0xFFFF55, 0x5555FF,
     {".........", ".........", "...#.....", "..###....", ".##.##...", "##...##..", "##...##..",
      "#######..", "##...##..", "##...##..", "##...##..", "##...##..", ".........", ".........",
      ".........", "........."}},
    {"a white background after blinkOff, black ink; DBh fills all nine columns", 0xDB, 0xF0, false, true, 0x000000,
     0xFFFFFF,
     {"#########", "#########", "#########", "#########", "#########", "#########", "#########",
      "#########", "#########", "#########", "#########", "#########", "#########", "#########",
      "#########", "#########"}},
    {"brown is the VGA's, with half the green", 0xDB, 0x06, true, true, 0xAA5500, 0,
     {"#########", "#########", "#########", "#########", "#########", "#########", "#########",
      "#########", "#########", "#########", "#########", "#########", "#########", "#########",
      "#########", "#########"}},
};
// clang-format on

TEST(ScreenPixels, DrawsEachCellAsTheVgaDoes) {
  for (const CellCase& c : kCellCases) {
    // A fresh view for each case, so that the neighbour checked below is still blank and nothing
    // carries over from the case before.
    ScreenView view;
    view.blinkEnabled = c.blinkEnabled;
    view.blinkVisible = c.blinkVisible;
    setCell(view, kRow, kColumn, c.character, c.attribute);
    const Pixels pixels = render(view);
    EXPECT_EQ(cellArt(pixels, kRow, kColumn, c.ink, c.paper), c.art) << c.what;
    // Its neighbours are blank cells, black all over.
    EXPECT_EQ(cellArt(pixels, kRow, kColumn + 1, 0xFFFFFF, 0x000000),
              std::vector<std::string>(16, "........."))
        << c.what;
  }
}

TEST(ScreenPixels, DrawsTheCursorOnItsScanLinesInTheLitHalfOfItsBlink) {
  std::array<std::uint8_t, platform::kScreenBytes> cells{};
  // The + 1 picks the attribute byte. The character stays 0, whose glyph is blank, so the lit
  // pixels in the picture can only be the cursor, drawn in the cell's own ink.
  cells[(kRow * 80 + kColumn) * 2 + 1] = 0x0E;
  platform::Frame frame{cells};
  frame.cursorVisible = true;
  frame.cursorRow = kRow;
  frame.cursorColumn = kColumn;
  std::vector<std::string> underline(16, ".........");
  // The cursor shape 0E0Fh has the first scan line in its high byte and the last in its low byte,
  // here 14 and 15, the bottom two of the cell's 16.
  underline[14] = underline[15] = "#########";

  frame.now = 0;
  EXPECT_EQ(cellArt(render(platform::viewOfFrame(frame, 0x0E0F)), kRow, kColumn, 0xFFFF55, 0),
            underline);
  // The phase is worked out from the frame's time: time 0 falls in the lit half, and one half
  // period later the dark half begins.
  frame.now = platform::kCursorBlinkHalfPeriodNs;  // the dark half
  EXPECT_EQ(cellArt(render(platform::viewOfFrame(frame, 0x0E0F)), kRow, kColumn, 0xFFFF55, 0),
            std::vector<std::string>(16, "........."));
  frame.now = 0;
  // A start line past the end line shows no cursor; an end line past the cell stops at it.
  EXPECT_FALSE(platform::viewOfFrame(frame, 0x0F0E).cursorLit);
  EXPECT_EQ(platform::viewOfFrame(frame, 0x0E1F).cursorLastLine, 15);
}

TEST(ScreenPixels, TheBlinkPhaseMattersOnlyWhereSomethingBlinks) {
  std::array<std::uint8_t, platform::kScreenBytes> cells{};
  cells[1] = 0x07;
  platform::Frame frame{cells};
  // No cell has bit 7 set, so the dark half changes nothing that can be seen. viewOfFrame must
  // report the same view as for a lit frame, or an unchanged screen would count as a new one at
  // each blink.
  frame.blinkVisible = false;
  EXPECT_EQ(platform::viewOfFrame(frame, 0x2000), platform::viewOfFrame(platform::Frame{cells}, 0));
  // The frame refers to this array and holds no copy, so the write shows through it, and the array
  // must outlive the frame. 87h is 07h with bit 7 set.
  cells[1] = 0x87;
  EXPECT_FALSE(platform::viewOfFrame(frame, 0x2000).blinkVisible);
  // With blinking off, bit 7 is part of the background, so the phase is reported as visible
  // although the frame still says dark.
  frame.blinkEnabled = false;
  EXPECT_TRUE(platform::viewOfFrame(frame, 0x2000).blinkVisible);
}

TEST(ScreenPixels, RedrawsOnlyTheRowsThatLookDifferent) {
  ScreenView before;
  setCell(before, 2, 10, 'x', 0x07);
  setCell(before, 13, 40, 'B', 0x8E);  // blinks
  Pixels pixels = render(before);
  const auto span =
      std::span<std::uint32_t, platform::kScreenPixels>(pixels.data(), platform::kScreenPixels);

  ScreenView after = before;
  setCell(after, 7, 0, 'y', 0x1F);
  // The third argument is the view that the pixels already show, and only rows that differ from it
  // are drawn. Passing any other view would leave stale rows behind, so each call here names the
  // view drawn just before.
  platform::ChangedRows changed = platform::renderScreen(after, span, &before);
  EXPECT_EQ(changed.first, 7);
  EXPECT_EQ(changed.last, 7);
  // Compared with a full drawing, which also proves that the rows left alone were already right.
  EXPECT_EQ(pixels, render(after));

  ScreenView dark = after;
  dark.blinkVisible = false;
  changed = platform::renderScreen(dark, span, &after);
  // Row 13 has the only cell with bit 7 set (8Eh). The 'y' on row 7 does not blink, so that row is
  // not drawn again.
  EXPECT_EQ(changed.first, 13);
  EXPECT_EQ(changed.last, 13);
  EXPECT_EQ(pixels, render(dark));
  EXPECT_TRUE(platform::renderScreen(dark, span, &dark).empty());
}

// Undoes the encoder: inflate, then each row's filter (the encoder writes "Sub" rows).
Pixels decodePng(const std::string& png, int& width, int& height) {
  // PNG numbers are big-endian. Each byte goes through unsigned char first, because a plain char
  // of 80h or more may be negative and would fill the upper bits with ones.
  const auto be32 = [&](std::size_t at) {
    return static_cast<std::uint32_t>(static_cast<unsigned char>(png[at])) << 24 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(png[at + 1])) << 16 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(png[at + 2])) << 8 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(png[at + 3]));
  };
  EXPECT_EQ(png.substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8));
  EXPECT_EQ(png.substr(12, 4), "IHDR");
  // After the 8-byte signature come the chunk's length and its type, 4 bytes each, so the IHDR
  // data starts at 16 with the width and has the height at 20.
  width = static_cast<int>(be32(16));
  height = static_cast<int>(be32(20));
  EXPECT_EQ(png.substr(24, 2), std::string("\x08\x02", 2));  // 8-bit RGB
  std::string packed;
  // The length and the type take 8 bytes, which must lie within the file before they are read.
  for (std::size_t at = 8; at + 8 <= png.size();) {
    const std::uint32_t length = be32(at);
    // Image data may be split over several IDAT chunks. Joined in file order they form one zlib
    // stream, so they are gathered before anything is inflated.
    if (png.substr(at + 4, 4) == "IDAT") packed += png.substr(at + 8, length);
    // A chunk is its data plus 12 bytes: length, type and a closing CRC.
    at += 12 + length;
  }
  // One filter byte stands before the three bytes per pixel: 720 * 3 + 1 = 2161 for the show's
  // screen.
  const std::size_t stride = static_cast<std::size_t>(width) * 3 + 1;
  std::vector<Bytef> raw(stride * static_cast<std::size_t>(height));
  // uncompress reads this as the room in the buffer and writes back the size it produced.
  uLongf rawSize = static_cast<uLongf>(raw.size());
  EXPECT_EQ(uncompress(raw.data(), &rawSize, reinterpret_cast<const Bytef*>(packed.data()),
                       static_cast<uLong>(packed.size())),
            Z_OK);
  Pixels pixels;
  for (int y = 0; y < height; ++y) {
    const Bytef* line = &raw[static_cast<std::size_t>(y) * stride];
    EXPECT_EQ(line[0], 1);
    // The pixel left of the first one counts as zero, so this starts again on each row.
    std::uint8_t left[3] = {0, 0, 0};
    for (int x = 0; x < width; ++x) {
      // A "Sub" byte is the difference from the same colour of the pixel to the left, modulo 256.
      // The cast does the wrap: AAh + 56h = 100h becomes 00h.
      for (int c = 0; c < 3; ++c)
        left[c] = static_cast<std::uint8_t>(left[c] + line[1 + x * 3 + c]);
      pixels.push_back(static_cast<std::uint32_t>(left[0]) << 16 | left[1] << 8 | left[2]);
    }
  }
  return pixels;
}

TEST(Png, HoldsTheScreenPixelForPixel) {
  ScreenView view;
  // The two cells sit in opposite corners, so a lost edge row or column would show. C9h also has
  // the repeated ninth column.
  setCell(view, 0, 0, 0xC9, 0x1E);
  setCell(view, 24, 79, 'Z', 0xCF);
  int width = 0;
  int height = 0;
  // Besides returning the pixels, decodePng fills in width and height, so this has to come before
  // the checks on them.
  EXPECT_EQ(decodePng(platform::screenPng(view), width, height), render(view));
  EXPECT_EQ(width, 720);
  EXPECT_EQ(height, 400);
}

struct RectCase {
  int width;
  int height;
  platform::WindowAspect aspect;
  platform::window::PixelRect expected;
};

TEST(WindowLayout, LetterboxesAtTheLargestWholeScaleOrStretchesToFourThree) {
  using enum platform::WindowAspect;
  // Worked through for 1920 x 1080: 720 x 400 fits twice, which gives 1440 x 800 with margins of
  // 240 and 140. Below scale 1 the picture shrinks by fractions: a width of 500 gives a height of
  // 277 and a top margin of (300 - 277) / 2 = 11, both rounded down. An empty window gives an
  // empty rectangle.
  const RectCase cases[] = {
      {720, 400, Square, {0, 0, 720, 400}},
      {1440, 800, Square, {0, 0, 1440, 800}},
      {1000, 500, Square, {140, 50, 720, 400}},
      {1920, 1080, Square, {240, 140, 1440, 800}},
      {2000, 800, Square, {280, 0, 1440, 800}},
      {500, 300, Square, {0, 11, 500, 277}},
      {0, 0, Square, {}},
      {720, 540, FourThree, {0, 0, 720, 540}},
      {1920, 1080, FourThree, {240, 0, 1440, 1080}},
      {800, 900, FourThree, {0, 150, 800, 600}},
  };
  for (const RectCase& c : cases) {
    EXPECT_EQ(platform::window::pictureRect(c.width, c.height, c.aspect), c.expected)
        << c.width << " x " << c.height;
  }
}

// A full screen is filled as far as square pixels go, between whole scales as well.
TEST(WindowLayout, FullscreenFillsTheScreenAsFarAsTheAspectAllows) {
  using enum platform::WindowAspect;
  // Here the tighter side sets the size. At 1280 x 1024 the width does: 1280 * 400 / 720 = 711,
  // with 156 above. At 2560 x 1080 the height does: 1080 * 720 / 400 = 1944, with 308 at the left.
  const RectCase cases[] = {
      {1280, 1024, Square, {0, 156, 1280, 711}},
      {1920, 1080, Square, {0, 7, 1920, 1066}},
      {1440, 800, Square, {0, 0, 1440, 800}},
      {2560, 1080, Square, {308, 0, 1944, 1080}},
      {1280, 1024, FourThree, {0, 32, 1280, 960}},
  };
  for (const RectCase& c : cases) {
    EXPECT_EQ(platform::window::pictureRect(c.width, c.height, c.aspect, true), c.expected)
        << c.width << " x " << c.height;
  }
}

TEST(WindowLayout, StartsAtTheLargestScaleThatFitsTheScreen) {
  using enum platform::WindowAspect;
  EXPECT_EQ(platform::window::fittingScale(1920, 1050, Square), 2);
  // 3840 / 720 and 2110 / 400 both lie between 5 and 6, so the scale is 5.
  EXPECT_EQ(platform::window::fittingScale(3840, 2110, Square), 5);
  // At 4:3 one step is 720 x 540, and two would need 1080 lines where only 1050 are free.
  EXPECT_EQ(platform::window::fittingScale(1920, 1050, FourThree), 1);
  EXPECT_EQ(platform::window::fittingScale(640, 480, Square), 1);  // never below 1
  EXPECT_EQ(platform::window::windowSizeAt(2, FourThree),
            (platform::window::PixelRect{0, 0, 1440, 1080}));
}

}  // namespace
