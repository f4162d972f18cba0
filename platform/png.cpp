// A small PNG encoder over zlib: one IDAT chunk, each row with the "Sub" filter, which suits
// the long runs of equal pixels of a text screen.
#include "platform/png.h"

#include <zlib.h>

#include <vector>

namespace platform {
namespace {

// PNG stores its numbers most significant byte first; each cast keeps the low 8 bits, so 720
// (0x2D0) becomes 00 00 02 D0.
void appendBigEndian(std::string& out, std::uint32_t value) {
  out.push_back(static_cast<char>(value >> 24));
  out.push_back(static_cast<char>(value >> 16));
  out.push_back(static_cast<char>(value >> 8));
  out.push_back(static_cast<char>(value));
}

void appendChunk(std::string& out, const char type[4], const std::string& data) {
  // The length counts the data alone, while the CRC below covers type and data but not the length.
  appendBigEndian(out, static_cast<std::uint32_t>(data.size()));
  const std::string typed = std::string(type, 4) + data;
  out += typed;
  const uLong crc = crc32(crc32(0L, Z_NULL, 0), reinterpret_cast<const Bytef*>(typed.data()),
                          static_cast<uInt>(typed.size()));
  appendBigEndian(out, static_cast<std::uint32_t>(crc));
}

}  // namespace

std::string encodePng(std::span<const std::uint32_t> pixels, int width, int height) {
  const std::size_t w = static_cast<std::size_t>(width);
  const std::size_t h = static_cast<std::size_t>(height);
  std::vector<Bytef> raw;
  raw.reserve(h * (1 + w * 3));
  for (std::size_t y = 0; y < h; ++y) {
    raw.push_back(1);  // Sub: each byte less the same byte of the pixel to its left
    // Each row starts again from 0, PNG's value for the pixel before the first.
    std::uint32_t left = 0;
    for (std::size_t x = 0; x < w; ++x) {
      // A span shorter than width × height is filled out with black, not read past its end.
      const std::uint32_t p = y * w + x < pixels.size() ? pixels[y * w + x] : 0;
      for (const int shift : {16, 8, 0}) {
        // The difference wraps modulo 256: 0x10 after 0x20 is stored as 0xF0.
        raw.push_back(static_cast<Bytef>(((p >> shift) - (left >> shift)) & 0xFF));
      }
      left = p;
    }
  }
  // packedSize goes in as the room available, zlib's worst case for this input, and comes back as
  // the bytes used, to which packed is then cut.
  uLongf packedSize = compressBound(static_cast<uLong>(raw.size()));
  std::string packed(packedSize, '\0');
  compress2(reinterpret_cast<Bytef*>(packed.data()), &packedSize, raw.data(),
            static_cast<uLong>(raw.size()), 6);
  packed.resize(packedSize);

  std::string header;
  appendBigEndian(header, static_cast<std::uint32_t>(width));
  appendBigEndian(header, static_cast<std::uint32_t>(height));
  // The length is given because the literal holds zero bytes, at which the string would otherwise
  // end.
  header += std::string("\x08\x02\x00\x00\x00", 5);  // 8 bits, RGB, deflate, no interlace
  std::string png("\x89PNG\r\n\x1a\n", 8);
  appendChunk(png, "IHDR", header);
  appendChunk(png, "IDAT", packed);
  appendChunk(png, "IEND", "");
  return png;
}

std::string screenPng(const ScreenView& view) {
  std::vector<std::uint32_t> pixels(kScreenPixels);
  renderScreen(view, std::span<std::uint32_t, kScreenPixels>(pixels.data(), kScreenPixels));
  return encodePng(pixels, kScreenWidthPx, kScreenHeightPx);
}

bool writeAndClose(std::FILE* file, const std::string& bytes) {
  // Two separate steps, so that the file is closed even after a short write. The close counts too,
  // since buffered bytes may fail only then.
  const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  const bool closed = std::fclose(file) == 0;
  return written && closed;
}

}  // namespace platform
