// Screen pictures: the compressed ScreenImage record the show carries its pictures in, the
// renderer that unpacks a record onto the screen or into an off-screen buffer, and the settings
// that change how the next records are drawn (drop shadows, measuring without drawing, the
// monochrome mapping). The pictures themselves are named records in screens/library.h.
//
// A record, multi-byte numbers little-endian:
//   0 row, 1 column (1-based, of the top-left cell), 2 width (1-80), 3 height (1-25),
//   4 palette flag (0: attributes are literal), then 20 palette bytes when the flag is set,
//   then the character plane and the attribute plane, each: encoding (1 byte), length (2 bytes,
//   the bytes that follow), the encoded values. A plane decodes to width × height values in
//   row-major order; values beyond that are ignored.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace toolkit {

// One picture, as the bytes of its record.
struct ScreenImage {
  std::span<const std::uint8_t> record;
};

// One picture of the library and the name it is known by.
struct LibraryPicture {
  std::string_view name;
  const ScreenImage* image;
};
// The set of pictures in the program, sorted by name.
using ScreenLibrary = std::span<const LibraryPicture>;

inline constexpr std::size_t kImageHeaderBytes = 5;
inline constexpr std::size_t kPaletteBytes = 20;
inline constexpr std::size_t kPlaneHeaderBytes = 3;

// Plane encodings.
inline constexpr std::uint8_t kRawPlane = 0;         // every byte is one value
inline constexpr std::uint8_t kHighBitRunPlane = 1;  // a byte ≥ 80h: value (bit 7 cleared), count
inline constexpr std::uint8_t kEscapeRunPlane = 2;   // escape e1 e2 first; escape, count, value

// The staging buffer: one full screen of cells, characters at even and attributes at odd bytes.
inline constexpr std::size_t kStagingCells = 2001;
inline constexpr std::size_t kStagingBytes = kStagingCells * 2;

// The renderer's settings, one record for the whole toolkit.
struct RendererSettings {
  bool monoMap = false;           // map attributes for a monochrome screen
  std::uint8_t measureOnly = 0;   // the next image only records its rectangle
  std::uint8_t shadowOn = 0;      // draw drop shadows
  std::uint8_t shadowChar = 0;    // character of a shadow cell; 0 keeps the character under it
  std::uint8_t shadowAttr = 0;    // attribute of a shadow cell
  std::uint8_t shadowWidth = 2;   // shadow columns at the right-hand side (1 or 2)
  std::int16_t lastRect[4] = {};  // top, left, bottom, right of the last image called
};

RendererSettings& rendererSettings();

// Draws `image` on the renderer's target (setScreenTarget), page 0, with its top-left cell at
// (row, col); 0 in either takes the position stored in the record. Nothing is clipped.
void drawImage(const ScreenImage& image, std::int16_t row, std::int16_t col);

// The next drawImage only records its rectangle, for getImageRect.
void measureNextImage();
// The rectangle of the last image called: top, left, bottom, right.
void getImageRect(std::int16_t& top, std::int16_t& left, std::int16_t& bottom, std::int16_t& right);

// Drop shadows for the following images, in shadowChar (0: the character stays) and shadowAttr.
void setShadow(std::int16_t shadowChar, std::int16_t shadowAttr);
void shadowOff();

// Attributes for a monochrome screen: grey backgrounds become black on grey, all others white on
// black, intensity and blink kept.
void monoMapOn();
void monoMapOff();
std::uint8_t monoMappedAttribute(std::uint8_t attr);

// --- the record decoder, for the renderer, the picture tests and the fuzzer ----------------------

// Decodes one plane's encoded bytes (after its 3-byte header) into `values`; returns how many
// values it produced, at most values.size(). Bytes cut short or an unknown encoding end it early.
std::size_t decodePlane(std::uint8_t encoding, std::span<const std::uint8_t> encoded,
                        std::span<std::uint8_t> values);

struct DecodedImage {
  std::int16_t row = 0;
  std::int16_t col = 0;
  std::int16_t width = 0;
  std::int16_t height = 0;
  bool hasPalette = false;
  std::uint8_t palette[kPaletteBytes] = {};
  std::size_t charCount = 0;   // values the character plane gave (at most width × height)
  std::size_t attrCount = 0;   // values the attribute plane gave
  std::size_t validCells = 0;  // the first cells with both: the only ones drawn
};

// Reads the record's header (position, size, palette). False when the header is cut short.
bool readImageHeader(const ScreenImage& image, DecodedImage& decoded);

// Reads the header and both planes into `staging` (characters at even, attributes at odd
// bytes). False when the header is cut short.
bool decodeImage(const ScreenImage& image, DecodedImage& decoded,
                 std::span<std::uint8_t, kStagingBytes> staging);

}  // namespace toolkit
