// The web page's keyboard: a KeyboardEvent as the keys a PC BIOS reports, by the same table as
// the window's keys (pc_keyboard.h). The event's `code` says where the key is, its `key` what
// the viewer's own layout typed (with Shift and Caps Lock), so the show sees the letters typed.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/keys.h"

namespace platform::web {

// The modifier state that comes with a keyboard event. Which Shift key is down the page tracks
// itself from the ShiftLeft and ShiftRight events, as the event tells only that one is.
struct WebModifiers {
  bool shift = false;       // KeyboardEvent.shiftKey
  bool ctrl = false;        // ctrlKey
  bool alt = false;         // altKey
  bool altGraph = false;    // getModifierState("AltGraph")
  bool leftShift = false;   // ShiftLeft is down
  bool rightShift = false;  // ShiftRight is down
};

// A key going down: KeyboardEvent.code and KeyboardEvent.key.
struct WebKeyDown {
  std::string_view code;
  std::string_view key;
  WebModifiers modifiers;
};

// The BIOS shift byte for the modifiers: right Shift, left Shift, Ctrl, Alt (AltGr is the right
// Alt key).
std::uint8_t shiftByteFor(const WebModifiers& modifiers);

// The BIOS keys a key going down types: none for a modifier, a dead key or a combination the BIOS
// ignores; characters outside code page 437 are left out.
std::vector<Key> biosKeysFor(const WebKeyDown& down);

// The modifier flags as the page passes them in one number (bit 0 Shift, 1 Ctrl, 2 Alt,
// 3 AltGraph, 4 left Shift down, 5 right Shift down).
WebModifiers modifiersOfFlags(unsigned flags);

}  // namespace platform::web
