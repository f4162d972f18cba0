// The terminals the writer knows and how each kind is asked for the VGA's sixteen text colours:
// the exact palette in 24-bit colour, the nearest entries of the 256-colour cube, or the sixteen
// ANSI colours.
#pragma once

#include <array>
#include <cstdint>

namespace platform::terminal {

enum class ColorDepth {
  Ansi16,      // SGR 30-37/90-97 and 40-47/100-107
  Indexed256,  // SGR 38;5;N and 48;5;N, N in the colour cube 16-231
  Direct,      // SGR 38;2;R;G;B and 48;2;R;G;B
};

// The VGA text palette, indexed by the attribute's colour number (bit 0 blue, 1 green, 2 red,
// 3 intensity). Colour 6 is brown, not dark yellow: the VGA halves its green.
inline constexpr std::array<std::uint32_t, 16> kVgaRgb = {
    0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
    0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF,
};

// The ANSI colour number (0 black, 1 red, 2 green, 3 yellow, 4 blue, 5 magenta, 6 cyan, 7 white;
// plus 8 for the bright half) of each VGA colour: the VGA orders its bits blue-green-red.
inline constexpr std::array<std::uint8_t, 16> kAnsiOfVga = {
    0, 4, 2, 6, 1, 5, 3, 7, 8, 12, 10, 14, 9, 13, 11, 15,
};

// The six levels of each channel of the 256-colour cube.
inline constexpr std::array<int, 6> kCubeLevels = {0x00, 0x5F, 0x87, 0xAF, 0xD7, 0xFF};

constexpr int nearestCubeLevel(int channel) {
  int best = 0;
  for (int i = 1; i < 6; ++i) {
    const int d = channel - kCubeLevels[static_cast<std::size_t>(i)];
    const int b = channel - kCubeLevels[static_cast<std::size_t>(best)];
    if (d * d < b * b) best = i;
  }
  return best;
}

// The cube entry (16-231) nearest to `rgb`, channel by channel.
constexpr int nearestCubeIndex(std::uint32_t rgb) {
  const int r = nearestCubeLevel(static_cast<int>((rgb >> 16) & 0xFF));
  const int g = nearestCubeLevel(static_cast<int>((rgb >> 8) & 0xFF));
  const int b = nearestCubeLevel(static_cast<int>(rgb & 0xFF));
  return 16 + 36 * r + 6 * g + b;
}

inline constexpr std::array<std::uint8_t, 16> kCubeOfVga = [] {
  std::array<std::uint8_t, 16> table{};
  for (std::size_t i = 0; i < 16; ++i)
    table[i] = static_cast<std::uint8_t>(nearestCubeIndex(kVgaRgb[i]));
  return table;
}();

static_assert(kCubeOfVga[6] == 16 + 36 * 3 + 6 * 1, "brown is af5f00 in the cube");
static_assert(kCubeOfVga[0] == 16 && kCubeOfVga[15] == 231, "black and white are the cube's ends");

// Whether TERM (null when unset) names a terminal of a family in kKnownTerminals.
bool knownTerminal(const char* term);

// The colour depth a terminal offers, from its COLORTERM and TERM variables (either may be null).
ColorDepth colorDepthFor(const char* colorterm, const char* term);

}  // namespace platform::terminal
