// The picture renderer: unpacks a record's two planes into a staging buffer and copies its cells
// to the target, with the palette, the monochrome mapping and the drop shadow. A record cut short
// or with a plane that says more than it holds draws only the cells both planes really gave.
#include "toolkit/images.h"

#include <algorithm>
#include <array>

#include "platform/memory.h"
#include "toolkit/video.h"

namespace toolkit {
namespace {

// Repeats `value` `count` times into `values` from `n`, as far as `values` reaches.
void putRun(std::span<std::uint8_t> values, std::size_t& n, std::uint8_t value, std::size_t count) {
  const std::size_t end = std::min(values.size(), n + count);
  while (n < end)
    values[n++] = value;
}

// One plane at `pos` of the record: its header, then its values. `pos` moves past the plane as
// its length says, also when that is past the record's end.
std::size_t readPlane(std::span<const std::uint8_t> record, std::size_t& pos,
                      std::span<std::uint8_t> values) {
  if (pos + kPlaneHeaderBytes > record.size()) {
    pos = record.size() + 1;
    return 0;
  }
  const std::uint8_t encoding = record[pos];
  const std::size_t length = record[pos + 1] | (static_cast<std::size_t>(record[pos + 2]) << 8);
  const std::size_t start = pos + kPlaneHeaderBytes;
  const std::size_t present = std::min(length, record.size() - start);
  pos = start + length;
  return decodePlane(encoding, record.subspan(start, present), values);
}

// Writes one cell of the target block, dropping the bytes that fall outside it; a retrace-bound
// display waits for the retrace first.
void writeImageCell(const ImageDisplay& display, std::span<std::uint8_t> target, long offset,
                    std::uint8_t character, std::uint8_t attribute, bool keepCharacter) {
  if (offset < 0) return;
  if (display.retracePort != 0) waitForRetrace(display.retracePort);
  const auto at = static_cast<std::size_t>(offset);
  platform::noteHeldWrite();
  if (!keepCharacter && at < target.size()) target[at] = character;
  if (at + 1 < target.size()) target[at + 1] = attribute;
}

}  // namespace

RendererSettings& rendererSettings() {
  static RendererSettings settings;
  return settings;
}

std::size_t decodePlane(std::uint8_t encoding, std::span<const std::uint8_t> encoded,
                        std::span<std::uint8_t> values) {
  std::size_t n = 0;
  std::size_t i = 0;
  const std::size_t size = encoded.size();
  switch (encoding) {
    case kRawPlane:
      while (i < size && n < values.size())
        values[n++] = encoded[i++];
      break;
    case kHighBitRunPlane:
      while (i < size && n < values.size()) {
        const std::uint8_t b = encoded[i];
        if (b < 0x80) {
          values[n++] = b;
          i += 1;
        } else {
          if (i + 1 >= size) break;  // a run without its count
          putRun(values, n, static_cast<std::uint8_t>(b & 0x7F), encoded[i + 1]);
          i += 2;
        }
      }
      break;
    case kEscapeRunPlane: {
      if (size < 2) break;
      const std::uint8_t e1 = encoded[0];
      const std::uint8_t e2 = encoded[1];
      i = 2;
      while (i < size && n < values.size()) {
        const std::uint8_t b = encoded[i];
        if (e2 == 0 && b == e1) {
          if (i + 2 >= size) break;  // a run without its count or value
          putRun(values, n, encoded[i + 2], encoded[i + 1]);
          i += 3;
        } else if (e2 != 0 && b == e1 && i + 1 < size && encoded[i + 1] == e2) {
          if (i + 3 >= size) break;
          putRun(values, n, encoded[i + 3], encoded[i + 2]);
          i += 4;
        } else {
          values[n++] = b;
          i += 1;
        }
      }
      break;
    }
    default:
      break;  // not an encoding: the plane gives nothing
  }
  return n;
}

bool readImageHeader(const ScreenImage& image, DecodedImage& decoded) {
  const std::span<const std::uint8_t> record = image.record;
  decoded = DecodedImage{};
  if (record.size() < kImageHeaderBytes) return false;
  decoded.row = record[0];
  decoded.col = record[1];
  decoded.width = record[2];
  decoded.height = record[3];
  decoded.hasPalette = record[4] != 0;
  if (decoded.hasPalette) {
    if (record.size() < kImageHeaderBytes + kPaletteBytes) return false;
    std::copy_n(record.begin() + kImageHeaderBytes, kPaletteBytes, decoded.palette);
  }
  return true;
}

bool decodeImage(const ScreenImage& image, DecodedImage& decoded,
                 std::span<std::uint8_t, kStagingBytes> staging) {
  if (!readImageHeader(image, decoded)) return false;
  const std::span<const std::uint8_t> record = image.record;
  std::size_t pos = kImageHeaderBytes + (decoded.hasPalette ? kPaletteBytes : 0);

  const std::size_t cells =
      std::min(static_cast<std::size_t>(decoded.width) * static_cast<std::size_t>(decoded.height),
               kStagingCells);
  std::array<std::uint8_t, kStagingCells> chars{};
  std::array<std::uint8_t, kStagingCells> attrs{};
  decoded.charCount = readPlane(record, pos, std::span(chars).first(cells));
  decoded.attrCount = readPlane(record, pos, std::span(attrs).first(cells));
  decoded.validCells = std::min(decoded.charCount, decoded.attrCount);
  for (std::size_t i = 0; i < decoded.validCells; ++i) {
    staging[2 * i] = chars[i];
    staging[2 * i + 1] = attrs[i];
  }
  return true;
}

std::uint8_t monoMappedAttribute(std::uint8_t attr) {
  if ((attr & 0x70) == 0x70) return static_cast<std::uint8_t>((attr & 0xF8) | 0x70);
  return static_cast<std::uint8_t>((attr | 0x07) & 0x8F);
}

void drawImage(const ScreenImage& image, std::int16_t row, std::int16_t col) {
  RendererSettings& settings = rendererSettings();
  DecodedImage decoded;
  if (!readImageHeader(image, decoded)) {
    settings.measureOnly = 0;  // it was the next image, though not one that can be drawn
    return;
  }
  // 1. The position, the stored one where an argument is 0, and the display facts.
  const long top = row != 0 ? row : decoded.row;
  const long left = col != 0 ? col : decoded.col;
  const ImageDisplay& display = imageDisplay();
  // 2. The rectangle.
  const long bottom = top + decoded.height - 1;
  const long right = left + decoded.width - 1;
  settings.lastRect[0] = static_cast<std::int16_t>(top);
  settings.lastRect[1] = static_cast<std::int16_t>(left);
  settings.lastRect[2] = static_cast<std::int16_t>(bottom);
  settings.lastRect[3] = static_cast<std::int16_t>(right);
  // 3. Measuring only.
  if (settings.measureOnly != 0) {
    settings.measureOnly = 0;
    return;
  }
  // 4. Both planes into the staging buffer.
  std::array<std::uint8_t, kStagingBytes> staging{};
  decodeImage(image, decoded, staging);
  const std::size_t cells =
      static_cast<std::size_t>(decoded.width) * static_cast<std::size_t>(decoded.height);
  // 5. A shadow only where it fits on the screen (+2 whatever its width), and for a whole image.
  const bool shadow = settings.shadowOn != 0 && bottom < display.rows &&
                      right + 2 <= display.columns && decoded.validCells == cells;
  // 6 and 7. The palette, then the monochrome mapping.
  for (std::size_t i = 0; i < decoded.validCells; ++i) {
    std::uint8_t& attr = staging[2 * i + 1];
    if (decoded.hasPalette && attr >= 1 && attr <= kPaletteBytes) attr = decoded.palette[attr - 1];
    if (settings.monoMap) attr = monoMappedAttribute(attr);
  }
  // 8 and 9. Row by row onto the target, each row's shadow after it.
  const long columns = display.columns;
  const std::span<std::uint8_t> target = platform::blockBytes(display.targetSegment);
  const auto offsetOf = [&](long r, long c) { return ((r - 1) * columns + (c - 1)) * 2; };
  const auto shadowCell = [&](long r, long c) {
    writeImageCell(display, target, offsetOf(r, c), settings.shadowChar, settings.shadowAttr,
                   settings.shadowChar == 0);
  };
  std::size_t cell = 0;
  for (long y = 0; y < decoded.height && cell < decoded.validCells; ++y) {
    for (long x = 0; x < decoded.width && cell < decoded.validCells; ++x, ++cell) {
      writeImageCell(display, target, offsetOf(top + y, left + x), staging[2 * cell],
                     staging[2 * cell + 1], false);
    }
    if (shadow && y > 0) {
      for (long s = 1; s <= settings.shadowWidth; ++s)
        shadowCell(top + y, right + s);
    }
  }
  if (shadow) {
    for (long x = 0; x < decoded.width; ++x)
      shadowCell(bottom + 1, left + settings.shadowWidth + x);
  }
}

void measureNextImage() {
  rendererSettings().measureOnly = 1;
}

void getImageRect(std::int16_t& top, std::int16_t& left, std::int16_t& bottom,
                  std::int16_t& right) {
  const RendererSettings& settings = rendererSettings();
  top = settings.lastRect[0];
  left = settings.lastRect[1];
  bottom = settings.lastRect[2];
  right = settings.lastRect[3];
}

void setShadow(std::int16_t shadowChar, std::int16_t shadowAttr) {
  RendererSettings& settings = rendererSettings();
  settings.shadowChar = static_cast<std::uint8_t>(shadowChar);
  settings.shadowAttr = static_cast<std::uint8_t>(shadowAttr);
  settings.shadowOn = 1;
}

void shadowOff() {
  rendererSettings().shadowOn = 0;
}

void monoMapOn() {
  rendererSettings().monoMap = true;
}

void monoMapOff() {
  rendererSettings().monoMap = false;
}

}  // namespace toolkit
