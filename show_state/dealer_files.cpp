// Reading the dealer files.
#include "show_state/dealer_files.h"

#include "effects/exist.h"
#include "platform/files.h"

namespace show {
namespace {

constexpr std::uint8_t kCarriageReturn = 0x0D;
constexpr std::uint8_t kLineFeed = 0x0A;
constexpr std::uint8_t kEndOfFile = 0x1A;  // Ctrl-Z, where a DOS text file may end

}  // namespace

// The result has exactly `count` entries whatever the input, so callers can index it without
// checking its size. With a count of 3, the bytes A, CR, LF, LF, B give "A", "" and "B".
std::vector<std::string> dealerLines(std::span<const std::uint8_t> bytes, std::size_t count) {
  std::vector<std::string> lines(count);
  std::size_t line = 0;
  for (std::size_t i = 0; i < bytes.size() && line < count; ++i) {
    const std::uint8_t byte = bytes[i];
    if (byte == kEndOfFile) break;
    if (byte == kCarriageReturn || byte == kLineFeed) {
      // Skips the line feed of a pair, which would otherwise count as a second line end and leave
      // an empty line after each real one.
      if (byte == kCarriageReturn && i + 1 < bytes.size() && bytes[i + 1] == kLineFeed) ++i;
      ++line;
      continue;
    }
    lines[line].push_back(static_cast<char>(byte));
  }
  return lines;
}

std::optional<std::vector<std::string>> readDealerFile(std::string_view name, std::size_t count) {
  const auto bytes = platform::readDosFile(name, kDealerFileMaxBytes);
  if (!bytes) return std::nullopt;
  return dealerLines(*bytes, count);
}

std::optional<std::vector<std::string>> findDealerFile(std::string_view name, std::size_t count) {
  // Checked first, so a name that fileExists does not find is never opened for reading.
  if (effects::fileExists(std::string(name)) == 0) return std::nullopt;
  return readDealerFile(name, count);
}

}  // namespace show
