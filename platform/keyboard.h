// The BIOS keyboard: a queue of (ASCII, scan code) keys that the backends type into, the shift
// byte, and the looks the show takes at it. A look is a poll point.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/keys.h"
#include "platform/machine.h"

namespace platform {

// Why the show looks at the keyboard: to find a key (Seek), or to empty the buffer (Flush). A
// scripted key is typed when the show next seeks one, never into a flush.
enum class KeyLook { Seek, Flush };

inline constexpr std::size_t kKeyBufferCapacity = 15;  // the BIOS buffer holds 15 keys

// The key at the head of the buffer, left there. False (and `key` untouched) when none waits.
bool keyAvailable(Key& key, KeyLook look = KeyLook::Seek, PollSite site = PollSite());

// Takes the next key from the buffer, waiting for one when it is empty.
Key readKey(KeyLook look = KeyLook::Seek, PollSite site = PollSite());

// The console's non-blocking key read: takes a waiting key and returns its text, "" when none
// waits; an extended key is two characters, NUL and the scan code.
std::string inkey(KeyLook look = KeyLook::Seek, PollSite site = PollSite());

// The BIOS shift byte (see keys.h for its bits).
std::uint8_t shiftFlags();

// BIOS data byte 96h bit 4: an enhanced keyboard, read through the extended services.
bool enhancedKeyboard();

// --- for the backends ----------------------------------------------------------------------------
// Types a key into the buffer; false when the buffer is full and the key is lost.
bool typeKey(Key key);
void setShiftFlags(std::uint8_t flags);
std::size_t keysWaiting();

namespace detail {
void resetKeyboard();
}

}  // namespace platform
