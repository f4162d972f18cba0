// The encoder rule of the picture records: a plane whose values are all below 80h is written with
// high-bit runs, any other plane with escape runs and the single escape byte 00h (so a 00h value
// is always written as a run). Records never carry a palette.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "tools/picture_source.h"

namespace pictures {

// One plane: its encoding byte, its 16-bit length and the encoded values.
std::vector<std::uint8_t> encodePlane(std::span<const std::uint8_t> values);

// The whole record of a picture: header, character plane, attribute plane.
std::vector<std::uint8_t> encodeRecord(const PictureSource& picture);

}  // namespace pictures
