// SDL key events to BIOS keys, by the table of the enhanced PC keyboard's BIOS.
#include "toolkit/platform/window/sdl_keys.h"

#if QUORVANE_HAVE_SDL2

#include "toolkit/platform/cp437.h"

namespace platform::window {
namespace {

// One physical key: its scan code, and the BIOS words (scan code × 256 + ASCII) it gives alone,
// with Shift, with Ctrl and with Alt; 0 where the BIOS gives nothing. Keys that type text leave
// `plain` and `shifted` at 0: their characters come from SDL's text events.
struct KeyRow {
  SDL_Scancode physical;
  std::uint8_t scan;
  std::uint16_t plain;
  std::uint16_t shifted;
  std::uint16_t ctrl;
  std::uint16_t alt;
};

// clang-format off
constexpr KeyRow kKeyRows[] = {
    // the letters; Ctrl gives the layout's letter (see biosKeysFor)
    {SDL_SCANCODE_A, 0x1E, 0, 0, 0x1E01, 0x1E00}, {SDL_SCANCODE_B, 0x30, 0, 0, 0x3002, 0x3000},
    {SDL_SCANCODE_C, 0x2E, 0, 0, 0x2E03, 0x2E00}, {SDL_SCANCODE_D, 0x20, 0, 0, 0x2004, 0x2000},
    {SDL_SCANCODE_E, 0x12, 0, 0, 0x1205, 0x1200}, {SDL_SCANCODE_F, 0x21, 0, 0, 0x2106, 0x2100},
    {SDL_SCANCODE_G, 0x22, 0, 0, 0x2207, 0x2200}, {SDL_SCANCODE_H, 0x23, 0, 0, 0x2308, 0x2300},
    {SDL_SCANCODE_I, 0x17, 0, 0, 0x1709, 0x1700}, {SDL_SCANCODE_J, 0x24, 0, 0, 0x240A, 0x2400},
    {SDL_SCANCODE_K, 0x25, 0, 0, 0x250B, 0x2500}, {SDL_SCANCODE_L, 0x26, 0, 0, 0x260C, 0x2600},
    {SDL_SCANCODE_M, 0x32, 0, 0, 0x320D, 0x3200}, {SDL_SCANCODE_N, 0x31, 0, 0, 0x310E, 0x3100},
    {SDL_SCANCODE_O, 0x18, 0, 0, 0x180F, 0x1800}, {SDL_SCANCODE_P, 0x19, 0, 0, 0x1910, 0x1900},
    {SDL_SCANCODE_Q, 0x10, 0, 0, 0x1011, 0x1000}, {SDL_SCANCODE_R, 0x13, 0, 0, 0x1312, 0x1300},
    {SDL_SCANCODE_S, 0x1F, 0, 0, 0x1F13, 0x1F00}, {SDL_SCANCODE_T, 0x14, 0, 0, 0x1414, 0x1400},
    {SDL_SCANCODE_U, 0x16, 0, 0, 0x1615, 0x1600}, {SDL_SCANCODE_V, 0x2F, 0, 0, 0x2F16, 0x2F00},
    {SDL_SCANCODE_W, 0x11, 0, 0, 0x1117, 0x1100}, {SDL_SCANCODE_X, 0x2D, 0, 0, 0x2D18, 0x2D00},
    {SDL_SCANCODE_Y, 0x15, 0, 0, 0x1519, 0x1500}, {SDL_SCANCODE_Z, 0x2C, 0, 0, 0x2C1A, 0x2C00},
    // the digit row
    {SDL_SCANCODE_1, 0x02, 0, 0, 0,      0x7800}, {SDL_SCANCODE_2, 0x03, 0, 0, 0x0300, 0x7900},
    {SDL_SCANCODE_3, 0x04, 0, 0, 0,      0x7A00}, {SDL_SCANCODE_4, 0x05, 0, 0, 0,      0x7B00},
    {SDL_SCANCODE_5, 0x06, 0, 0, 0,      0x7C00}, {SDL_SCANCODE_6, 0x07, 0, 0, 0x071E, 0x7D00},
    {SDL_SCANCODE_7, 0x08, 0, 0, 0,      0x7E00}, {SDL_SCANCODE_8, 0x09, 0, 0, 0,      0x7F00},
    {SDL_SCANCODE_9, 0x0A, 0, 0, 0,      0x8000}, {SDL_SCANCODE_0, 0x0B, 0, 0, 0,      0x8100},
    {SDL_SCANCODE_MINUS, 0x0C, 0, 0, 0x0C1F, 0x8200},
    {SDL_SCANCODE_EQUALS, 0x0D, 0, 0, 0, 0x8300},
    // punctuation
    {SDL_SCANCODE_LEFTBRACKET, 0x1A, 0, 0, 0x1A1B, 0x1A00},
    {SDL_SCANCODE_RIGHTBRACKET, 0x1B, 0, 0, 0x1B1D, 0x1B00},
    {SDL_SCANCODE_BACKSLASH, 0x2B, 0, 0, 0x2B1C, 0x2B00},
    {SDL_SCANCODE_NONUSHASH, 0x2B, 0, 0, 0x2B1C, 0x2B00},
    {SDL_SCANCODE_SEMICOLON, 0x27, 0, 0, 0, 0x2700},
    {SDL_SCANCODE_APOSTROPHE, 0x28, 0, 0, 0, 0x2800},
    {SDL_SCANCODE_GRAVE, 0x29, 0, 0, 0, 0x2900},
    {SDL_SCANCODE_COMMA, 0x33, 0, 0, 0, 0x3300},
    {SDL_SCANCODE_PERIOD, 0x34, 0, 0, 0, 0x3400},
    {SDL_SCANCODE_SLASH, 0x35, 0, 0, 0, 0x3500},
    {SDL_SCANCODE_NONUSBACKSLASH, 0x56, 0, 0, 0, 0},
    {SDL_SCANCODE_SPACE, 0x39, 0, 0, 0x3920, 0x3920},
    // the keys that type no text
    {SDL_SCANCODE_ESCAPE, 0x01, 0x011B, 0x011B, 0x011B, 0x0100},
    {SDL_SCANCODE_BACKSPACE, 0x0E, 0x0E08, 0x0E08, 0x0E7F, 0x0E00},
    {SDL_SCANCODE_TAB, 0x0F, 0x0F09, 0x0F00, 0x9400, 0xA500},
    {SDL_SCANCODE_RETURN, 0x1C, 0x1C0D, 0x1C0D, 0x1C0A, 0x1C00},
    {SDL_SCANCODE_F1, 0x3B, 0x3B00, 0x5400, 0x5E00, 0x6800},
    {SDL_SCANCODE_F2, 0x3C, 0x3C00, 0x5500, 0x5F00, 0x6900},
    {SDL_SCANCODE_F3, 0x3D, 0x3D00, 0x5600, 0x6000, 0x6A00},
    {SDL_SCANCODE_F4, 0x3E, 0x3E00, 0x5700, 0x6100, 0x6B00},
    {SDL_SCANCODE_F5, 0x3F, 0x3F00, 0x5800, 0x6200, 0x6C00},
    {SDL_SCANCODE_F6, 0x40, 0x4000, 0x5900, 0x6300, 0x6D00},
    {SDL_SCANCODE_F7, 0x41, 0x4100, 0x5A00, 0x6400, 0x6E00},
    {SDL_SCANCODE_F8, 0x42, 0x4200, 0x5B00, 0x6500, 0x6F00},
    {SDL_SCANCODE_F9, 0x43, 0x4300, 0x5C00, 0x6600, 0x7000},
    {SDL_SCANCODE_F10, 0x44, 0x4400, 0x5D00, 0x6700, 0x7100},
    {SDL_SCANCODE_F11, 0x85, 0x8500, 0x8700, 0x8900, 0x8B00},
    {SDL_SCANCODE_F12, 0x86, 0x8600, 0x8800, 0x8A00, 0x8C00},
    // the grey keys between the letters and the keypad
    {SDL_SCANCODE_INSERT, 0x52, 0x52E0, 0x52E0, 0x92E0, 0xA200},
    {SDL_SCANCODE_HOME, 0x47, 0x47E0, 0x47E0, 0x77E0, 0x9700},
    {SDL_SCANCODE_PAGEUP, 0x49, 0x49E0, 0x49E0, 0x84E0, 0x9900},
    {SDL_SCANCODE_DELETE, 0x53, 0x53E0, 0x53E0, 0x93E0, 0xA300},
    {SDL_SCANCODE_END, 0x4F, 0x4FE0, 0x4FE0, 0x75E0, 0x9F00},
    {SDL_SCANCODE_PAGEDOWN, 0x51, 0x51E0, 0x51E0, 0x76E0, 0xA100},
    {SDL_SCANCODE_UP, 0x48, 0x48E0, 0x48E0, 0x8DE0, 0x9800},
    {SDL_SCANCODE_DOWN, 0x50, 0x50E0, 0x50E0, 0x91E0, 0xA000},
    {SDL_SCANCODE_LEFT, 0x4B, 0x4BE0, 0x4BE0, 0x73E0, 0x9B00},
    {SDL_SCANCODE_RIGHT, 0x4D, 0x4DE0, 0x4DE0, 0x74E0, 0x9D00},
    // the keypad: digits are text with Num Lock, the cursor keys without it
    {SDL_SCANCODE_KP_7, 0x47, 0x4700, 0x4700, 0x7700, 0},
    {SDL_SCANCODE_KP_8, 0x48, 0x4800, 0x4800, 0x8D00, 0},
    {SDL_SCANCODE_KP_9, 0x49, 0x4900, 0x4900, 0x8400, 0},
    {SDL_SCANCODE_KP_4, 0x4B, 0x4B00, 0x4B00, 0x7300, 0},
    {SDL_SCANCODE_KP_5, 0x4C, 0x4C00, 0x4C00, 0x8F00, 0},
    {SDL_SCANCODE_KP_6, 0x4D, 0x4D00, 0x4D00, 0x7400, 0},
    {SDL_SCANCODE_KP_1, 0x4F, 0x4F00, 0x4F00, 0x7500, 0},
    {SDL_SCANCODE_KP_2, 0x50, 0x5000, 0x5000, 0x9100, 0},
    {SDL_SCANCODE_KP_3, 0x51, 0x5100, 0x5100, 0x7600, 0},
    {SDL_SCANCODE_KP_0, 0x52, 0x5200, 0x5200, 0x9200, 0},
    {SDL_SCANCODE_KP_PERIOD, 0x53, 0x5300, 0x5300, 0x9300, 0},
    {SDL_SCANCODE_KP_DIVIDE, 0xE0, 0, 0, 0x9500, 0xA400},
    {SDL_SCANCODE_KP_MULTIPLY, 0x37, 0, 0, 0x9600, 0x3700},
    {SDL_SCANCODE_KP_MINUS, 0x4A, 0, 0, 0x8E00, 0x4A00},
    {SDL_SCANCODE_KP_PLUS, 0x4E, 0, 0, 0x9000, 0x4E00},
    {SDL_SCANCODE_KP_ENTER, 0xE0, 0xE00D, 0xE00D, 0xE00A, 0xA600},
};
// clang-format on

const KeyRow* rowFor(SDL_Scancode physical) {
  for (const KeyRow& row : kKeyRows) {
    if (row.physical == physical) return &row;
  }
  return nullptr;
}

void appendWord(std::vector<Key>& keys, std::uint16_t word) {
  if (word != 0) {
    keys.push_back(
        Key{static_cast<std::uint8_t>(word & 0xFF), static_cast<std::uint8_t>(word >> 8)});
  }
}

// Each code page 437 character of `text` with the scan code `scanFor` gives it.
template <typename ScanFor>
std::vector<Key> charactersOf(std::string_view text, ScanFor scanFor) {
  std::vector<Key> keys;
  std::size_t pos = 0;
  while (pos < text.size()) {
    const int code = cp437::fromUnicode(cp437::decodeUtf8(text, pos));
    if (code < 0x20) continue;  // outside the code page, or a control character
    const auto character = static_cast<std::uint8_t>(code);
    keys.push_back(Key{character, scanFor(character)});
  }
  return keys;
}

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
  const KeyRow* row = rowFor(physical);
  return row != nullptr ? row->scan : 0;
}

std::vector<Key> biosKeysFor(const KeyDown& down, std::string_view text) {
  const bool ctrl = (down.modifiers & KMOD_CTRL) != 0;
  const bool altGr = !text.empty() && typedWithAltGr(down, text);
  const bool alt = (down.modifiers & KMOD_ALT) != 0 && !altGr;
  const KeyRow* row = rowFor(down.physical);

  if (!text.empty() && !ctrl && !alt) {
    return charactersOf(text, [&](std::uint8_t character) {
      if (row != nullptr) return row->scan;
      const auto us = keyForAscii(character);
      return us ? us->scan : std::uint8_t{0x39};
    });
  }
  std::vector<Key> keys;
  if (row == nullptr) return keys;
  if (alt) {
    appendWord(keys, row->alt);
  } else if (ctrl) {
    // Ctrl with a letter gives the control code of the letter the layout puts on the key.
    const SDL_Keycode letter = down.layout;
    if (letter >= 'a' && letter <= 'z') {
      keys.push_back(Key{static_cast<std::uint8_t>(letter - 'a' + 1), row->scan});
    } else {
      appendWord(keys, row->ctrl);
    }
  } else {
    appendWord(keys, (down.modifiers & KMOD_SHIFT) != 0 ? row->shifted : row->plain);
  }
  return keys;
}

std::vector<Key> biosKeysForText(std::string_view text, std::uint8_t lastScan) {
  return charactersOf(text, [&](std::uint8_t character) {
    const auto us = keyForAscii(character);
    if (us) return us->scan;
    return lastScan != 0 ? lastScan : std::uint8_t{0x39};
  });
}

}  // namespace platform::window

#endif  // QUORVANE_HAVE_SDL2
