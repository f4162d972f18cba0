// Run-length encoding of the picture planes by the encoder rule.
#include "tools/picture_encoder.h"

#include <algorithm>

namespace pictures {
namespace {

constexpr std::uint8_t kHighBitRuns = 1;
constexpr std::uint8_t kEscapeRuns = 2;
constexpr std::uint8_t kEscape = 0x00;
constexpr std::size_t kMaxRun = 255;

// A run costs 2 bytes with high-bit runs and 3 with escape runs; below that length, literal
// values are as short or shorter. The escape value itself can only be written as a run.
void encodeRuns(std::span<const std::uint8_t> values, bool highBit,
                std::vector<std::uint8_t>& out) {
  const std::size_t worthARun = highBit ? 3 : 4;
  std::size_t i = 0;
  while (i < values.size()) {
    const std::uint8_t value = values[i];
    std::size_t length = 1;
    while (i + length < values.size() && values[i + length] == value && length < kMaxRun)
      ++length;
    if (highBit && length >= worthARun) {
      out.push_back(static_cast<std::uint8_t>(value | 0x80));
      out.push_back(static_cast<std::uint8_t>(length));
    } else if (!highBit && (length >= worthARun || value == kEscape)) {
      out.push_back(kEscape);
      out.push_back(static_cast<std::uint8_t>(length));
      out.push_back(value);
    } else {
      out.insert(out.end(), length, value);
    }
    i += length;
  }
}

}  // namespace

std::vector<std::uint8_t> encodePlane(std::span<const std::uint8_t> values) {
  const bool highBit =
      std::all_of(values.begin(), values.end(), [](std::uint8_t v) { return v < 0x80; });
  std::vector<std::uint8_t> body;
  if (!highBit) {
    body.push_back(kEscape);  // e1: the escape byte
    body.push_back(0x00);     // e2 = 0: a single escape byte
  }
  encodeRuns(values, highBit, body);
  std::vector<std::uint8_t> plane;
  plane.push_back(highBit ? kHighBitRuns : kEscapeRuns);
  plane.push_back(static_cast<std::uint8_t>(body.size() & 0xFF));
  plane.push_back(static_cast<std::uint8_t>(body.size() >> 8));
  plane.insert(plane.end(), body.begin(), body.end());
  return plane;
}

std::vector<std::uint8_t> encodeRecord(const PictureSource& picture) {
  std::vector<std::uint8_t> record = {
      static_cast<std::uint8_t>(picture.row),
      static_cast<std::uint8_t>(picture.col),
      static_cast<std::uint8_t>(picture.width),
      static_cast<std::uint8_t>(picture.height),
      0x00,  // no palette
  };
  const std::vector<std::uint8_t> chars = encodePlane(picture.chars);
  const std::vector<std::uint8_t> attrs = encodePlane(picture.attrs);
  record.insert(record.end(), chars.begin(), chars.end());
  record.insert(record.end(), attrs.begin(), attrs.end());
  return record;
}

}  // namespace pictures
