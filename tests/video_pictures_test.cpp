// The video's pictures from the screen's pixels: whole-pixel scaling, the 4:3 stretch with and
// without blended lines, redrawing only what changed, and the colours as Y'CbCr and palette
// indices.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <span>
#include <vector>

#include "platform/video/video_pictures.h"

namespace {

using platform::kScreenHeightPx;
using platform::kScreenPixels;
using platform::kScreenWidthPx;
using platform::WindowAspect;
using platform::video::PictureRows;
using platform::video::PictureScaler;

// A screen whose every line has a colour of its own, the same across the line.
std::vector<std::uint32_t> linesOfTheirOwn() {
  std::vector<std::uint32_t> screen(kScreenPixels);
  for (int y = 0; y < kScreenHeightPx; ++y)
    std::fill_n(&screen[static_cast<std::size_t>(y * kScreenWidthPx)], kScreenWidthPx,
                static_cast<std::uint32_t>(y) * 0x000301u);  // 0x0000..0x04B0 in green and blue
  return screen;
}

std::span<const std::uint32_t, kScreenPixels> all(const std::vector<std::uint32_t>& screen) {
  return std::span<const std::uint32_t, kScreenPixels>(screen.data(), kScreenPixels);
}

constexpr platform::ChangedRows kEveryRow{0, platform::kTextRows - 1};

// The screen line each line of the picture shows, -1 for a blend, checking that each line of
// the picture is one colour and that its pixels are the screen's blown up `scale` times.
std::vector<int> screenLineOfEachLine(const PictureScaler& scaler) {
  std::map<std::uint32_t, int> lineOfColour;
  for (int y = 0; y < kScreenHeightPx; ++y)
    lineOfColour[static_cast<std::uint32_t>(y) * 0x000301u] = y;
  std::vector<int> lines;
  for (int y = 0; y < scaler.heightPx(); ++y) {
    const std::uint32_t* line = &scaler.pixels()[static_cast<std::size_t>(y * scaler.widthPx())];
    EXPECT_TRUE(std::all_of(line, line + scaler.widthPx(), [&](auto p) { return p == line[0]; }))
        << "line " << y;
    const auto found = lineOfColour.find(line[0]);
    lines.push_back(found == lineOfColour.end() ? -1 : found->second);
  }
  return lines;
}

TEST(VideoPictures, WholeScalesRepeatEveryLineAndPixel) {
  PictureScaler scaler(2, WindowAspect::Square, false);
  ASSERT_EQ(scaler.widthPx(), 1440);
  ASSERT_EQ(scaler.heightPx(), 800);
  const std::vector<std::uint32_t> screen = linesOfTheirOwn();
  const PictureRows rows = scaler.update(all(screen), kEveryRow);
  EXPECT_EQ(rows.first, 0);
  EXPECT_EQ(rows.end, 800);
  const std::vector<int> lines = screenLineOfEachLine(scaler);
  for (int y = 0; y < 800; ++y)
    EXPECT_EQ(lines[static_cast<std::size_t>(y)], y / 2);
}

TEST(VideoPictures, FourThreeKeepsTheLinesInOrderAndBlendsOnlyWhereTwoMeet) {
  for (const bool sharp : {false, true}) {
    SCOPED_TRACE(sharp ? "sharp lines" : "blended lines");
    PictureScaler scaler(1, WindowAspect::FourThree, sharp);
    ASSERT_EQ(scaler.heightPx(), 540);
    const std::vector<std::uint32_t> screen = linesOfTheirOwn();
    scaler.update(all(screen), kEveryRow);
    const std::vector<int> lines = screenLineOfEachLine(scaler);
    std::vector<int> shown;
    int blends = 0;
    for (const int line : lines) {
      if (line < 0) {
        ++blends;
        continue;
      }
      if (!shown.empty()) {
        EXPECT_GE(line, shown.back());
      }
      if (shown.empty() || shown.back() != line) shown.push_back(line);
    }
    EXPECT_EQ(shown.front(), 0);
    EXPECT_EQ(shown.back(), 399);
    if (sharp) {
      // Every line whole, once or twice.
      EXPECT_EQ(blends, 0);
      EXPECT_EQ(shown.size(), 400u);
    } else {
      // A line of the picture falls across two of the screen's at most once per meeting.
      EXPECT_GT(blends, 0);
      EXPECT_LE(blends, 399);
    }
  }
}

TEST(VideoPictures, AChangedTextRowRedrawsItsLinesAloneAndTheSamePicture) {
  PictureScaler scaler(1, WindowAspect::FourThree, false);
  std::vector<std::uint32_t> screen = linesOfTheirOwn();
  scaler.update(all(screen), kEveryRow);
  // Text row 10 (lines 160 to 175) turns white.
  std::fill(screen.begin() + 160 * kScreenWidthPx, screen.begin() + 176 * kScreenWidthPx,
            0xFFFFFFu);
  const PictureRows rows = scaler.update(all(screen), {10, 10});
  EXPECT_LE(rows.first, 160 * 540 / 400);
  EXPECT_GE(rows.end, 176 * 540 / 400);
  EXPECT_LT(rows.end - rows.first, 16 * 540 / 400 + 4);
  PictureScaler fresh(1, WindowAspect::FourThree, false);
  fresh.update(all(screen), kEveryRow);
  EXPECT_EQ(scaler.pixels(), fresh.pixels());
  EXPECT_TRUE(scaler.update(all(screen), {}).empty());
}

TEST(VideoPictures, ColoursAsBt709LimitedRangeAndAsTheirPaletteIndex) {
  struct Case {
    std::uint32_t rgb;
    int y, cb, cr;  // BT.709, 16-235 and 16-240
  };
  const Case cases[] = {
      {0x000000, 16, 128, 128}, {0xFFFFFF, 235, 128, 128}, {0x0000AA, 27, 203, 121},
      {0xAA0000, 47, 111, 203}, {0x55FF55, 193, 70, 60},   {0xAAAAAA, 162, 128, 128},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rgb);
    // A 2 × 2 block of the colour: its luma four times, and its chroma.
    const std::uint32_t block[4] = {c.rgb, c.rgb, c.rgb, c.rgb};
    std::uint8_t luma[4] = {}, cb = 0, cr = 0;
    platform::video::toYuv420(block, 2, {0, 2}, luma, 2, &cb, &cr, 1);
    EXPECT_NEAR(luma[0], c.y, 1);
    EXPECT_EQ(luma[3], luma[0]);
    EXPECT_NEAR(cb, c.cb, 1);
    EXPECT_NEAR(cr, c.cr, 1);
  }
  std::vector<std::uint32_t> palette(platform::kVgaPalette.begin(), platform::kVgaPalette.end());
  palette.push_back(0xA05A08);  // near brown
  std::vector<std::uint8_t> indices(palette.size());
  platform::video::toVgaIndices(palette.data(), static_cast<int>(palette.size()), {0, 1},
                                indices.data(), static_cast<int>(palette.size()));
  for (std::uint8_t i = 0; i < 16; ++i)
    EXPECT_EQ(indices[i], i);
  EXPECT_EQ(indices[16], 6);
}

}  // namespace
