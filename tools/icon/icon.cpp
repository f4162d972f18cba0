// Draws the program's icon for the desktop entry: a Q of block characters in the show's own
// yellow on blue, rendered through the window's renderer with its VGA font, 7 × 4 text cells
// (63 × 64 pixels) on a 64 × 64 canvas, or that canvas enlarged to SIZE × SIZE pixels with its
// pixels kept square and sharp (the web page's icons for a phone's home screen).
//
//   quorvane_icon OUT.png [SIZE]
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "toolkit/platform/png.h"
#include "toolkit/platform/screen_pixels.h"

namespace {

constexpr int kIconPx = 64;
constexpr int kLargestIconPx = 1024;
constexpr std::uint8_t kAttr = 0x1E;  // yellow on blue

// The letter in code page 437 block characters: 0xDC the lower half of a cell, 0xDF the upper
// half, 0xDB all of it; its tail runs down to the right.
constexpr const char* kRows[] = {
    " \xDC\xDF\xDF\xDF\xDC ",
    " \xDB   \xDB ",
    " \xDB \xDF\xDC\xDF ",
    "  \xDF\xDF \xDF ",
};

}  // namespace

int main(int argc, char** argv) {
  const int sizePx = argc == 3 ? std::atoi(argv[2]) : kIconPx;
  if ((argc != 2 && argc != 3) || sizePx < 16 || sizePx > kLargestIconPx) {
    std::fprintf(stderr, "usage: quorvane_icon OUT.png [SIZE from 16 to %d]\n", kLargestIconPx);
    return 2;
  }
  platform::ScreenView view;
  for (int row = 0; row < platform::kTextRows; ++row) {
    for (int column = 0; column < platform::kTextColumns; ++column) {
      const std::size_t at = static_cast<std::size_t>(row * platform::kTextColumns + column) * 2;
      const bool inLetter = row < 4 && column < 7;
      view.cells[at] = inLetter ? static_cast<std::uint8_t>(kRows[row][column]) : ' ';
      view.cells[at + 1] = kAttr;
    }
  }
  std::vector<std::uint32_t> screen(platform::kScreenPixels);
  platform::renderScreen(view, std::span<std::uint32_t, platform::kScreenPixels>(screen));
  std::vector<std::uint32_t> icon(static_cast<std::size_t>(sizePx * sizePx));
  for (int y = 0; y < sizePx; ++y) {
    for (int x = 0; x < sizePx; ++x)
      icon[static_cast<std::size_t>(y * sizePx + x)] =
          screen[static_cast<std::size_t>(y * kIconPx / sizePx * platform::kScreenWidthPx +
                                          x * kIconPx / sizePx)];
  }
  std::FILE* out = std::fopen(argv[1], "wb");
  if (out == nullptr ||
      !platform::writeAndClose(out, platform::encodePng(icon, sizePx, sizePx))) {
    std::perror(argv[1]);
    return 1;
  }
  return 0;
}
