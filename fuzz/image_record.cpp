// Fuzzes the picture record decoder and the renderer: any bytes, drawn with any settings at any
// position, decode to no more cells than the picture has and never touch memory outside the
// target (the sanitizers watch the rest).
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>

#include "toolkit/images.h"
#include "platform/headless.h"
#include "platform/machine.h"
#include "platform/memory.h"
#include "toolkit/video.h"

namespace {

std::array<std::uint8_t, 4002> offScreen{};

void startOnce() {
  static bool started = false;
  if (started) return;
  started = true;
  platform::startQuietMachine();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  startOnce();
  // Three bytes of settings, then the record.
  if (size < 3) return 0;
  const std::uint8_t flags = data[0];
  const auto row = static_cast<std::int16_t>(static_cast<std::int8_t>(data[1]));
  const auto col = static_cast<std::int16_t>(static_cast<std::int8_t>(data[2]));
  const toolkit::ScreenImage image{std::span(data + 3, size - 3)};

  toolkit::DecodedImage decoded;
  std::array<std::uint8_t, toolkit::kStagingBytes> staging{};
  if (toolkit::decodeImage(image, decoded, staging)) {
    const std::size_t cells = static_cast<std::size_t>(decoded.width) * decoded.height;
    if (decoded.charCount > cells || decoded.attrCount > cells) std::abort();
    if (decoded.validCells > toolkit::kStagingCells) std::abort();
  }

  toolkit::RendererSettings& settings = toolkit::rendererSettings();
  settings = toolkit::RendererSettings{};
  if (flags & 0x01) toolkit::setShadow(flags & 0x02 ? 0xB0 : 0, 0x08);
  if (flags & 0x04) toolkit::monoMapOn();
  if (flags & 0x08) toolkit::measureNextImage();
  if (flags & 0x10) settings.shadowWidth = 1;
  toolkit::setScreenTarget(flags & 0x20 ? platform::registerBlock(offScreen) : 0);
  toolkit::drawImage(image, row, col);
  toolkit::setScreenTarget(0);
  return 0;
}
