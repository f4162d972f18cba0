// The program's icon, for the desktop's icon theme and the window's own title bar.
#include "platform/icon.h"

#include <array>
#include <cstdio>
#include <span>

#include "platform/screen_pixels.h"

namespace platform {
namespace {

constexpr std::uint8_t kAttr = 0x1E;  // yellow on blue

// The letter in code page 437 block characters: 0xDC the lower half of a cell, 0xDF the upper
// half, 0xDB all of it; its tail runs down to the right.
constexpr const char* kRows[] = {
    " \xDC\xDF\xDF\xDF\xDC ",
    " \xDB   \xDB ",
    " \xDB \xDF\xDC\xDF ",
    "  \xDF\xDF \xDF ",
};
constexpr int kLetterRows = 4;
constexpr int kLetterColumns = 7;

// The icon at its own size, cut from the top left corner of a screen that shows the letter.
std::vector<std::uint32_t> ownPixels() {
  ScreenView view;
  for (int row = 0; row < kTextRows; ++row) {
    for (int column = 0; column < kTextColumns; ++column) {
      const std::size_t at = static_cast<std::size_t>(row * kTextColumns + column) * 2;
      const bool inLetter = row < kLetterRows && column < kLetterColumns;
      view.cells[at] = inLetter ? static_cast<std::uint8_t>(kRows[row][column]) : ' ';
      view.cells[at + 1] = kAttr;
    }
  }
  std::vector<std::uint32_t> screen(kScreenPixels);
  renderScreen(view, std::span<std::uint32_t, kScreenPixels>(screen));
  std::vector<std::uint32_t> icon(kIconPx * kIconPx);
  for (int y = 0; y < kIconPx; ++y) {
    for (int x = 0; x < kIconPx; ++x)
      icon[static_cast<std::size_t>(y * kIconPx + x)] =
          screen[static_cast<std::size_t>(y * kScreenWidthPx + x)];
  }
  return icon;
}

}  // namespace

std::vector<std::uint32_t> iconPixels(int sizePx) {
  const std::vector<std::uint32_t> own = ownPixels();
  if (sizePx <= 0) return {};
  std::vector<std::uint32_t> icon(static_cast<std::size_t>(sizePx) * sizePx);
  if (sizePx % kIconPx == 0) {
    const int factor = sizePx / kIconPx;
    for (int y = 0; y < sizePx; ++y) {
      for (int x = 0; x < sizePx; ++x)
        icon[static_cast<std::size_t>(y * sizePx + x)] =
            own[static_cast<std::size_t>((y / factor) * kIconPx + x / factor)];
    }
    return icon;
  }
  // Each pixel of the result covers kIconPx / sizePx of the icon's pixels each way: the colour is
  // the mean of those, weighted by how much of each it covers (in units of 1 / sizePx).
  for (int y = 0; y < sizePx; ++y) {
    for (int x = 0; x < sizePx; ++x) {
      std::array<long long, 3> sum{};
      long long weights = 0;
      for (int sy = y * kIconPx / sizePx; sy < kIconPx && sy * sizePx < (y + 1) * kIconPx; ++sy) {
        const long long high =
            std::min((sy + 1) * sizePx, (y + 1) * kIconPx) - std::max(sy * sizePx, y * kIconPx);
        for (int sx = x * kIconPx / sizePx; sx < kIconPx && sx * sizePx < (x + 1) * kIconPx; ++sx) {
          const long long wide =
              std::min((sx + 1) * sizePx, (x + 1) * kIconPx) - std::max(sx * sizePx, x * kIconPx);
          const std::uint32_t rgb = own[static_cast<std::size_t>(sy * kIconPx + sx)];
          for (int channel = 0; channel < 3; ++channel)
            sum[static_cast<std::size_t>(channel)] +=
                high * wide * ((rgb >> (16 - 8 * channel)) & 0xFF);
          weights += high * wide;
        }
      }
      std::uint32_t rgb = 0;
      for (int channel = 0; channel < 3; ++channel)
        rgb = (rgb << 8) | static_cast<std::uint32_t>(
                               (sum[static_cast<std::size_t>(channel)] + weights / 2) / weights);
      icon[static_cast<std::size_t>(y * sizePx + x)] = rgb;
    }
  }
  return icon;
}

std::string iconSvg() {
  const std::vector<std::uint32_t> own = ownPixels();
  const std::uint32_t background = own[0];
  std::string svg =
      "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"64\" height=\"64\" "
      "viewBox=\"0 0 64 64\" shape-rendering=\"crispEdges\">\n";
  char line[128];
  std::snprintf(line, sizeof line, "<rect width=\"64\" height=\"64\" fill=\"#%06X\"/>\n",
                background);
  svg += line;
  // A run of one colour on a row, carried down while the rows below have the same run.
  struct Run {
    int x, width, top, height;
    std::uint32_t rgb;
  };
  std::vector<Run> open;
  const auto close = [&](const Run& run) {
    std::snprintf(line, sizeof line,
                  "<rect x=\"%d\" y=\"%d\" width=\"%d\" height=\"%d\" fill=\"#%06X\"/>\n", run.x,
                  run.top, run.width, run.height, run.rgb);
    svg += line;
  };
  for (int y = 0; y <= kIconPx; ++y) {
    std::vector<Run> row;
    for (int x = 0; y < kIconPx && x < kIconPx;) {
      const std::uint32_t rgb = own[static_cast<std::size_t>(y * kIconPx + x)];
      int end = x + 1;
      while (end < kIconPx && own[static_cast<std::size_t>(y * kIconPx + end)] == rgb)
        ++end;
      if (rgb != background) row.push_back(Run{x, end - x, y, 1, rgb});
      x = end;
    }
    std::vector<Run> stillOpen;
    for (const Run& run : open) {
      bool continued = false;
      for (Run& next : row) {
        if (next.top == y && next.x == run.x && next.width == run.width && next.rgb == run.rgb) {
          next.top = run.top;
          next.height = run.height + 1;
          continued = true;
          break;
        }
      }
      if (!continued) close(run);
    }
    for (const Run& run : row)
      stillOpen.push_back(run);
    open = std::move(stillOpen);
  }
  svg += "</svg>\n";
  return svg;
}

}  // namespace platform
