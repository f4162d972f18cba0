// The window's keyboard: SDL's key events as the keys a PC BIOS reports, (ASCII, scan code)
// pairs with the shift byte. Characters come from SDL's text events, so the layout, Shift and
// Caps Lock of the viewer's own keyboard decide the letter; the other keys and the Ctrl and Alt
// combinations come from the key events, by the key's place on the keyboard.
#pragma once

#if QUORVANE_HAVE_SDL2

#include <SDL_keycode.h>
#include <SDL_scancode.h>

#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/keys.h"
#include "platform/pc_keyboard.h"

namespace platform::window {

// A key going down, as SDL reports it.
struct KeyDown {
  SDL_Scancode physical = SDL_SCANCODE_UNKNOWN;  // where the key is on the keyboard
  SDL_Keycode layout = SDLK_UNKNOWN;             // what the viewer's layout calls the key
  std::uint16_t modifiers = KMOD_NONE;           // SDL's modifier state as the key went down
};

// The BIOS shift byte for SDL's modifier state: right Shift, left Shift, Ctrl, Alt.
std::uint8_t shiftByteFor(std::uint16_t modifiers);

// The PC scan code of a physical key as the BIOS reports it; 0 for a key the PC has not.
std::uint8_t pcScanCode(SDL_Scancode physical);

// The BIOS keys that a key going down types, given the text SDL typed with it (empty when it
// typed none): one key mostly, none for a modifier, a dead key or a combination the BIOS
// ignores, and one per character for text of several characters. Characters outside code page
// 437 are left out.
std::vector<Key> biosKeysFor(const KeyDown& down, std::string_view text);

// The BIOS keys for text that came without a key going down (from an input method).
using platform::biosKeysForText;

}  // namespace platform::window

#endif  // QUORVANE_HAVE_SDL2
