// EXPLBOX: the exploding box that almost every caption comes up in. A frame grows from a small box
// at its centre to its full size, one step per wait, uncovering its caption text (which stands
// still as the box opens over it), optionally with a rising whistle; then an optional title in
// the top border and an optional drop shadow.
#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace effects {

// The box of rows top to bottom and columns left to right (its borders). borderStyle 1 to 4 are
// the line frames, any other value is the character of every border cell. Caption line r is
// shown on screen row r, for the rows up to lastCaptionRow (0: a box without text). No shadow
// unless shadowChar × shadowAttr > 0; no title unless it is not empty and titleAttr > 0. A
// soundSwitch other than 0 whistles a rising tone while the box grows.
void EXPLBOX(const std::int16_t& top, const std::int16_t& left, const std::int16_t& bottom,
             const std::int16_t& right, const double& stepDelayTicks,
             const std::int16_t& borderStyle, const std::int16_t& borderAttr,
             const std::int16_t& textAttr, const std::int16_t& shadowChar,
             const std::int16_t& shadowAttr, const std::string& title,
             const std::int16_t& titleAttr, const std::int16_t& soundSwitch,
             std::span<const std::string> captionLines, const std::int16_t& lastCaptionRow);

}  // namespace effects
