// The enhanced PC keyboard by the place of each key: the scan code and the BIOS words a key
// gives alone, with Shift, with Ctrl and with Alt. The window (SDL's scan codes, which are the
// keys' USB usages) and the web page (KeyboardEvent.code) find their keys in this one table, so
// both type what a PC's BIOS would.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/keys.h"

namespace platform {

// One physical key. Keys that type text leave `plain` and `shifted` at 0: their characters come
// from the text the viewer's layout typed.
struct PcKeyRow {
  std::uint16_t usbUsage;    // its USB usage on the keyboard page (SDL's scan code)
  std::string_view webCode;  // its KeyboardEvent.code; empty where another row has the name
  std::uint8_t scan;
  std::uint16_t plain;  // BIOS words, scan code × 256 + ASCII; 0 where the BIOS gives nothing
  std::uint16_t shifted;
  std::uint16_t ctrl;
  std::uint16_t alt;
};

// The row of a key by its USB usage or by its KeyboardEvent.code; nullptr for a key the PC has
// not.
const PcKeyRow* pcKeyForUsage(int usbUsage);
const PcKeyRow* pcKeyForWebCode(std::string_view code);

// A key going down, as a backend read it from its viewer's keyboard.
struct PcKeyPress {
  const PcKeyRow* row = nullptr;  // where the key is; nullptr for a key the PC has not
  char32_t layoutKey = 0;  // what the viewer's layout calls the key, unshifted (a-z for letters)
  bool shift = false;
  bool ctrl = false;
  bool alt = false;  // Alt, and not the AltGr that typed another character
};

// The BIOS keys a key going down types, given the text the viewer's layout typed with it (empty
// when it typed none): one key mostly, none for a modifier, a dead key or a combination the BIOS
// ignores, and one per character for text of several characters. Characters outside code page
// 437 are left out.
std::vector<Key> biosKeysFor(const PcKeyPress& press, std::string_view text);

// The BIOS keys for text that came without a key going down (from an input method). Each
// character has the scan code of its key on a US keyboard, or `lastScan` (the scan code of the
// last key pressed) when it has none there, so that no key comes with scan code 0, which the
// prompts read as "no key".
std::vector<Key> biosKeysForText(std::string_view text, std::uint8_t lastScan);

}  // namespace platform
