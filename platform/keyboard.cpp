// The BIOS keyboard buffer and the show's looks at it.
#include "platform/keyboard.h"

#include <deque>

#include "platform/backend.h"
#include "platform/machine.h"

namespace platform {
namespace {

struct Keyboard {
  std::deque<Key> buffer;
  std::uint8_t shift = 0;
};

Keyboard& keyboard() {
  static Keyboard kb;
  return kb;
}

// One look at the keyboard: a poll point, and the moment a scripted key may be typed.
void look(KeyLook kind, const PollSite& site) {
  detail::poll(site);
  if (kind == KeyLook::Seek && keyboard().buffer.empty() && machineStarted()) {
    detail::backend().keyboardLook();
  }
}

Key takeKey(KeyLook kind) {
  Keyboard& kb = keyboard();
  const Key key = kb.buffer.front();
  kb.buffer.pop_front();
  detail::noteChange();
  // A key read (not flushed) answers whatever the show waits for.
  if (kind == KeyLook::Seek) detail::noteKeyTaken();
  return key;
}

}  // namespace

bool keyAvailable(Key& key, KeyLook lookKind, PollSite site) {
  look(lookKind, site);
  if (keyboard().buffer.empty()) return false;
  key = keyboard().buffer.front();
  return true;
}

Key readKey(KeyLook lookKind, PollSite site) {
  for (;;) {
    look(lookKind, site);
    if (!keyboard().buffer.empty()) return takeKey(lookKind);
  }
}

std::string inkey(KeyLook lookKind, PollSite site) {
  look(lookKind, site);
  if (keyboard().buffer.empty()) return {};
  const Key key = takeKey(lookKind);
  if (key.ascii == 0 || key.ascii == kGreyKeyAscii) {
    return std::string{'\0', static_cast<char>(key.scan)};
  }
  return std::string(1, static_cast<char>(key.ascii));
}

std::uint8_t shiftFlags() {
  return keyboard().shift;
}

bool enhancedKeyboard() {
  return true;
}

bool typeKey(Key key) {
  Keyboard& kb = keyboard();
  if (kb.buffer.size() >= kKeyBufferCapacity) return false;
  kb.buffer.push_back(key);
  detail::noteChange();
  return true;
}

void setShiftFlags(std::uint8_t flags) {
  keyboard().shift = flags;
}

std::size_t keysWaiting() {
  return keyboard().buffer.size();
}

namespace detail {
void resetKeyboard() {
  keyboard() = Keyboard{};
}
}  // namespace detail

}  // namespace platform
