// Fuzzes the dealer file reader: any bytes give exactly the lines asked for, none holding a line
// end or the end-of-file mark, and never more bytes than the file had.
#include <cstddef>
#include <cstdint>
#include <span>

#include "show_state/dealer_files.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const std::uint8_t> bytes(data, size);
  for (const std::size_t count : {std::size_t{5}, std::size_t{7}}) {
    const auto lines = show::dealerLines(bytes, count);
    if (lines.size() != count) __builtin_trap();
    std::size_t total = 0;
    for (const auto& line : lines) {
      if (line.find_first_of("\r\n\x1a") != std::string::npos) __builtin_trap();
      total += line.size();
    }
    if (total > size) __builtin_trap();
  }
  return 0;
}
