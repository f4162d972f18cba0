// The 8 × 16 VGA-style font of the window and the screenshots: all 256 code page 437 glyphs,
// compiled at build time from Debian's VGA console fonts and our own glyphs
// (font/own_glyphs.txt) by tools/vgafont.
#pragma once

#include <array>
#include <cstdint>

namespace platform {

inline constexpr int kGlyphRows = 16;
// One glyph: row 0 at the top; bit 7 of a row is its leftmost pixel.
using Glyph = std::array<std::uint8_t, kGlyphRows>;

extern const std::array<Glyph, 256> kVgaFont;

}  // namespace platform
