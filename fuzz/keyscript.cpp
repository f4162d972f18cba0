// Fuzzes the key script parser: any bytes give either keys or an error, never a crash.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/keyscript.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view script(reinterpret_cast<const char*>(data), size);
  const platform::KeyScript parsed = platform::parseKeyScript(script);
  if (!parsed.error.empty() && !parsed.keys.empty()) __builtin_trap();  // an error keeps no keys
  return 0;
}
