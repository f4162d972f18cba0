// The program's icon: the scalable drawing paints exactly the icon's own pixels, the larger
// sizes are whole-pixel copies, and the smaller ones keep its colours in proportion.
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "platform/icon.h"

namespace {

using platform::kIconPx;

std::uint32_t at(const std::vector<std::uint32_t>& pixels, int size, int x, int y) {
  return pixels[static_cast<std::size_t>(y * size + x)];
}

// The mean of one colour channel (0 red, 1 green, 2 blue) over the whole icon, in 1/1000.
long long meanChannel(const std::vector<std::uint32_t>& pixels, int channel) {
  long long sum = 0;
  for (const std::uint32_t rgb : pixels)
    sum += (rgb >> (16 - 8 * channel)) & 0xFF;
  return sum * 1000 / static_cast<long long>(pixels.size());
}

TEST(Icon, TheScalableDrawingPaintsTheIconsOwnPixels) {
  const std::string svg = platform::iconSvg();
  std::vector<std::uint32_t> painted(kIconPx * kIconPx, 0xDEAD00);
  const std::regex rect(
      R"re(<rect (?:x="(\d+)" y="(\d+)" )?width="(\d+)" height="(\d+)" fill="#([0-9A-F]{6})"/>)re");
  int rects = 0;
  for (auto it = std::sregex_iterator(svg.begin(), svg.end(), rect); it != std::sregex_iterator();
       ++it, ++rects) {
    const std::smatch& m = *it;
    const int x0 = m[1].matched ? std::stoi(m[1]) : 0;
    const int y0 = m[2].matched ? std::stoi(m[2]) : 0;
    const auto rgb = static_cast<std::uint32_t>(std::stoul(m[5], nullptr, 16));
    for (int y = y0; y < y0 + std::stoi(m[4]); ++y) {
      for (int x = x0; x < x0 + std::stoi(m[3]); ++x) {
        ASSERT_TRUE(x < kIconPx && y < kIconPx) << m[0];
        painted[static_cast<std::size_t>(y * kIconPx + x)] = rgb;
      }
    }
  }
  EXPECT_GT(rects, 2);
  EXPECT_EQ(painted, platform::iconPixels(kIconPx));
  EXPECT_NE(svg.find("viewBox=\"0 0 64 64\""), std::string::npos);
}

TEST(Icon, EverySizeOfTheIconTheme) {
  const std::vector<std::uint32_t> own = platform::iconPixels(kIconPx);
  const std::uint32_t blue = own[0];
  for (const int size : {16, 22, 24, 32, 48, 128, 256}) {
    SCOPED_TRACE(size);
    const std::vector<std::uint32_t> icon = platform::iconPixels(size);
    ASSERT_EQ(icon.size(), static_cast<std::size_t>(size * size));
    EXPECT_EQ(at(icon, size, size - 1, size - 1), blue);
    if (size > kIconPx) {
      const int factor = size / kIconPx;
      for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x)
          ASSERT_EQ(at(icon, size, x, y), at(own, kIconPx, x / factor, y / factor))
              << x << "," << y;
      }
    }
    // Shrunk or not, as much yellow against blue as the icon has.
    for (int channel = 0; channel < 3; ++channel)
      EXPECT_NEAR(meanChannel(icon, channel), meanChannel(own, channel), 2500) << channel;
  }
}

}  // namespace
