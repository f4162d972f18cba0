// The keyboard, clock and file services over the machine.
#include "toolkit/services.h"

#include <algorithm>
#include <cstring>

#include "platform/bios.h"
#include "platform/files.h"
#include "platform/keyboard.h"
#include "platform/machine.h"

namespace toolkit {

void peekKey(std::int16_t& shiftFlags, std::int16_t& scanCode, std::int16_t& asciiCode) {
  platform::Key key;
  if (platform::keyAvailable(key)) {
    scanCode = key.scan;
    asciiCode = key.ascii;
    shiftFlags = platform::shiftFlags();
  } else {
    shiftFlags = 0;
    scanCode = 0;
    asciiCode = 0;
  }
}

void waitKeyAt(std::uint16_t cursorShape, std::int16_t page, std::int16_t row, std::int16_t col,
               std::int16_t& shiftFlags, std::int16_t& scanCode, std::int16_t& asciiCode) {
  // Ctrl-Break has nothing to interrupt on this machine: the backends turn the interrupt keys
  // into an orderly end of the program.
  platform::setCursorPosition(page, row - 1, col - 1);
  platform::setCursorShape(cursorShape);
  platform::Key waiting;
  while (platform::keyAvailable(waiting, platform::KeyLook::Flush)) {
    platform::readKey(platform::KeyLook::Flush);
  }
  const platform::Key key = platform::readKey();
  const std::uint8_t shift = platform::shiftFlags();
  platform::setCursorShape(0x1600);
  asciiCode = key.ascii;
  scanCode = key.scan;
  shiftFlags = shift;
}

void waitSeconds(std::int16_t seconds) {
  if (seconds <= 0) return;
  const std::uint32_t waitTicks = ticksOfSeconds(seconds);
  const std::uint32_t start = platform::readTicks();
  while (ticksSince(start) < waitTicks) {
  }
}

std::uint32_t ticksSince(std::uint32_t start) {
  const std::uint32_t current = platform::readTicks();
  // Across midnight the count starts again at 0; the ticks passed still add up.
  return current >= start ? current - start : current + platform::kTicksPerDay - start;
}

void findFile(const std::string& spec, std::int16_t& attributes, std::string& name,
              std::int16_t mode, std::int16_t& result) {
  platform::DirEntry entry;
  int error = 0;
  if (mode == kFindFirst) {
    const std::size_t nul = spec.find('\0');
    const std::string pattern = spec.substr(0, nul);
    error = platform::findFirst(pattern, static_cast<std::uint8_t>(attributes), entry);
  } else if (mode == kFindNext) {
    error = platform::findNext(entry);
  } else {
    result = 257;
    return;
  }
  if (error != 0) {
    result = static_cast<std::int16_t>(256 + error);
    return;
  }
  result = 0;
  attributes = entry.attributes;
  // The 13-byte name field goes into the existing string, never past its end.
  const std::size_t n = std::min(name.size(), entry.name.size());
  std::memcpy(name.data(), entry.name.data(), n);
}

}  // namespace toolkit
