// Fuzzes the window's keyboard with anything SDL could hand it: any physical key, layout key,
// modifiers and text (which comes from the viewer's input method, so it is outside input). No
// key may come out with scan code 0, which the prompts read as "no key".
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/window/sdl_keys.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 6) return 0;
  platform::window::KeyDown down;
  down.physical = static_cast<SDL_Scancode>(data[0] | (data[1] & 1) << 8);
  down.layout = static_cast<SDL_Keycode>(data[2] | data[3] << 8 | (data[1] & 2) << 29);
  down.modifiers = static_cast<std::uint16_t>(data[4] | data[5] << 8);
  const std::string_view text(reinterpret_cast<const char*>(data + 6), size - 6);
  for (const platform::Key key : platform::window::biosKeysFor(down, text)) {
    if (key.scan == 0) __builtin_trap();
  }
  for (const platform::Key key : platform::window::biosKeysForText(text, data[0])) {
    if (key.scan == 0) __builtin_trap();
  }
  platform::window::shiftByteFor(down.modifiers);
  return 0;
}
