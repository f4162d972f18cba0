// Fuzzes the web page's keyboard with anything a page could pass it: any code, any key text
// (the viewer's layout and input method decide it, so it is outside input) and any modifier
// flags. No key may come out with scan code 0, which the prompts read as "no key".
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/web/web_keys.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  const std::string_view rest(reinterpret_cast<const char*>(data + 2), size - 2);
  const std::size_t split = data[1] % (rest.size() + 1);
  platform::web::WebKeyDown down;
  down.code = rest.substr(0, split);
  down.key = rest.substr(split);
  down.modifiers = platform::web::modifiersOfFlags(data[0]);
  for (const platform::Key key : platform::web::biosKeysFor(down)) {
    if (key.scan == 0) __builtin_trap();
  }
  platform::web::shiftByteFor(down.modifiers);
  return 0;
}
