// SDL key events to BIOS keys, by the enhanced PC keyboard's table (pc_keyboard.h).
#include "platform/window/sdl_keys.h"

#if QUORVANE_HAVE_SDL2

#include "platform/cp437.h"

namespace platform::window {
namespace {

// SDL's scan codes are the keys' USB usages, by which the PC keyboard's table knows them.
static_assert(SDL_SCANCODE_A == 0x04 && SDL_SCANCODE_RETURN == 0x28 && SDL_SCANCODE_F1 == 0x3A);
static_assert(SDL_SCANCODE_UP == 0x52 && SDL_SCANCODE_KP_ENTER == 0x58);
static_assert(SDL_SCANCODE_NONUSHASH == 0x32 && SDL_SCANCODE_NONUSBACKSLASH == 0x64);

// Right Alt is AltGr when it changed what the key types: Alt with a key types the key's own
// character (in either case), AltGr another one.
bool typedWithAltGr(const KeyDown& down, std::string_view text) {
  if ((down.modifiers & KMOD_MODE) != 0) return true;
  if ((down.modifiers & KMOD_RALT) == 0 || (down.modifiers & KMOD_LALT) != 0) return false;
  std::size_t pos = 0;
  const char32_t typed = cp437::decodeUtf8(text, pos);
  const char32_t own = static_cast<char32_t>(down.layout);
  const bool letter = own >= 'a' && own <= 'z';
  return typed != own && !(letter && typed == own - 'a' + 'A');
}

}  // namespace

std::uint8_t shiftByteFor(std::uint16_t modifiers) {
  std::uint8_t flags = 0;
  if ((modifiers & KMOD_RSHIFT) != 0) flags |= kRightShift;
  if ((modifiers & KMOD_LSHIFT) != 0) flags |= kLeftShift;
  if ((modifiers & KMOD_CTRL) != 0) flags |= kCtrl;
  if ((modifiers & (KMOD_ALT | KMOD_MODE)) != 0) flags |= kAlt;  // AltGr is the right Alt key
  return flags;
}

std::uint8_t pcScanCode(SDL_Scancode physical) {
  const PcKeyRow* row = pcKeyForUsage(physical);
  return row != nullptr ? row->scan : 0;
}

std::vector<Key> biosKeysFor(const KeyDown& down, std::string_view text) {
  const bool altGr = !text.empty() && typedWithAltGr(down, text);
  PcKeyPress press;
  press.row = pcKeyForUsage(down.physical);
  press.layoutKey = static_cast<char32_t>(down.layout);
  press.shift = (down.modifiers & KMOD_SHIFT) != 0;
  press.ctrl = (down.modifiers & KMOD_CTRL) != 0;
  press.alt = (down.modifiers & KMOD_ALT) != 0 && !altGr;
  return platform::biosKeysFor(press, text);
}

}  // namespace platform::window

#endif  // QUORVANE_HAVE_SDL2
