// KeyboardEvents to BIOS keys.
#include "platform/web/web_keys.h"

#include "platform/cp437.h"
#include "platform/pc_keyboard.h"

namespace platform::web {
namespace {

// The text a key typed: its `key` when that is one character ("a", "Ä", " "); the names of keys
// that type nothing ("Enter", "Shift", "Dead", "F5") are longer.
std::string_view typedText(std::string_view key) {
  if (key.empty()) return key;
  std::size_t pos = 0;
  cp437::decodeUtf8(key, pos);
  return pos == key.size() ? key : std::string_view();
}

}  // namespace

WebModifiers modifiersOfFlags(unsigned flags) {
  WebModifiers m;
  m.shift = (flags & 1u) != 0;
  m.ctrl = (flags & 2u) != 0;
  m.alt = (flags & 4u) != 0;
  m.altGraph = (flags & 8u) != 0;
  m.leftShift = (flags & 16u) != 0;
  m.rightShift = (flags & 32u) != 0;
  return m;
}

std::uint8_t shiftByteFor(const WebModifiers& modifiers) {
  std::uint8_t flags = 0;
  if (modifiers.shift) {
    if (modifiers.rightShift) flags |= kRightShift;
    // A Shift held since before the page had the focus is taken for the left one.
    if (modifiers.leftShift || !modifiers.rightShift) flags |= kLeftShift;
  }
  if (modifiers.ctrl) flags |= kCtrl;
  if (modifiers.alt || modifiers.altGraph) flags |= kAlt;
  return flags;
}

std::vector<Key> biosKeysFor(const WebKeyDown& down) {
  const std::string_view text = typedText(down.key);
  const WebModifiers& m = down.modifiers;
  // AltGr types the layout's third character on a key; some systems report it as Ctrl+Alt.
  const bool altGr = m.altGraph && !text.empty();
  PcKeyPress press;
  press.row = pcKeyForWebCode(down.code);
  // With Ctrl the layout's letter is the key's text; a capital when Shift or Caps Lock is on.
  std::size_t pos = 0;
  char32_t layoutKey = text.empty() ? 0 : cp437::decodeUtf8(text, pos);
  if (layoutKey >= 'A' && layoutKey <= 'Z') layoutKey = layoutKey - 'A' + 'a';
  press.layoutKey = layoutKey;
  press.shift = m.shift;
  press.ctrl = m.ctrl && !altGr;
  press.alt = m.alt && !altGr;
  return platform::biosKeysFor(press, text);
}

}  // namespace platform::web
