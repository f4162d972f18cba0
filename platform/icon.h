// The program's icon, a Q of block characters in the show's yellow on blue, drawn through the
// window's renderer with its VGA font: the pixels at any size, and a scalable drawing of it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace platform {

// The icon's own size: 7 × 4 text cells (63 × 64 pixels) on a square canvas.
inline constexpr int kIconPx = 64;

// The icon as `sizePx` × `sizePx` pixels (0xRRGGBB, row by row): by whole pixels at a multiple
// of its own size, by the share of each of its pixels that a smaller pixel covers below it.
std::vector<std::uint32_t> iconPixels(int sizePx);

// The icon as an SVG drawing of its own pixels, one rectangle per run of a colour.
std::string iconSvg();

}  // namespace platform
