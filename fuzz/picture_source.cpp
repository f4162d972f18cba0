// Fuzzes the picture source reader of the picture compiler: any text gives either messages or a
// picture whose grids fit its size, and whose record, as the encoder writes it, decodes back to
// the same cells at the same place.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "toolkit/images.h"
#include "tools/picture_encoder.h"
#include "tools/picture_source.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  pictures::PictureSource picture;
  std::vector<std::string> errors;
  // No path: the name is not held to a file's.
  if (!pictures::parsePictureSource(text, "", picture, errors)) {
    if (errors.empty()) __builtin_trap();
    return 0;
  }
  const std::size_t cells = static_cast<std::size_t>(picture.width) * picture.height;
  if (picture.chars.size() != cells || picture.attrs.size() != cells) __builtin_trap();

  const std::vector<std::uint8_t> record = pictures::encodeRecord(picture);
  toolkit::DecodedImage decoded;
  std::array<std::uint8_t, toolkit::kStagingBytes> staging{};
  if (!toolkit::decodeImage(toolkit::ScreenImage{record}, decoded, staging)) __builtin_trap();
  if (decoded.row != picture.row || decoded.col != picture.col || decoded.width != picture.width ||
      decoded.height != picture.height) {
    __builtin_trap();
  }
  if (decoded.charCount != cells || decoded.attrCount != cells) __builtin_trap();
  for (std::size_t i = 0; i < std::min(cells, toolkit::kStagingCells); ++i) {
    if (staging[2 * i] != picture.chars[i] || staging[2 * i + 1] != picture.attrs[i]) {
      __builtin_trap();
    }
  }
  return 0;
}
