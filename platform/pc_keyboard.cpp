// The keys of the enhanced PC keyboard, by the table of its BIOS.
#include "platform/pc_keyboard.h"

#include "platform/cp437.h"

namespace platform {
namespace {

// Ctrl with a letter gives the control code of the letter the layout puts on the key (see
// biosKeysFor); the `ctrl` column holds the US layout's.
// clang-format off
constexpr PcKeyRow kPcKeys[] = {
    // usage  web code          scan  plain   shifted ctrl    alt
    // the letters
    {0x04, "KeyA",           0x1E, 0,      0,      0x1E01, 0x1E00},
    {0x05, "KeyB",           0x30, 0,      0,      0x3002, 0x3000},
    {0x06, "KeyC",           0x2E, 0,      0,      0x2E03, 0x2E00},
    {0x07, "KeyD",           0x20, 0,      0,      0x2004, 0x2000},
    {0x08, "KeyE",           0x12, 0,      0,      0x1205, 0x1200},
    {0x09, "KeyF",           0x21, 0,      0,      0x2106, 0x2100},
    {0x0A, "KeyG",           0x22, 0,      0,      0x2207, 0x2200},
    {0x0B, "KeyH",           0x23, 0,      0,      0x2308, 0x2300},
    {0x0C, "KeyI",           0x17, 0,      0,      0x1709, 0x1700},
    {0x0D, "KeyJ",           0x24, 0,      0,      0x240A, 0x2400},
    {0x0E, "KeyK",           0x25, 0,      0,      0x250B, 0x2500},
    {0x0F, "KeyL",           0x26, 0,      0,      0x260C, 0x2600},
    {0x10, "KeyM",           0x32, 0,      0,      0x320D, 0x3200},
    {0x11, "KeyN",           0x31, 0,      0,      0x310E, 0x3100},
    {0x12, "KeyO",           0x18, 0,      0,      0x180F, 0x1800},
    {0x13, "KeyP",           0x19, 0,      0,      0x1910, 0x1900},
    {0x14, "KeyQ",           0x10, 0,      0,      0x1011, 0x1000},
    {0x15, "KeyR",           0x13, 0,      0,      0x1312, 0x1300},
    {0x16, "KeyS",           0x1F, 0,      0,      0x1F13, 0x1F00},
    {0x17, "KeyT",           0x14, 0,      0,      0x1414, 0x1400},
    {0x18, "KeyU",           0x16, 0,      0,      0x1615, 0x1600},
    {0x19, "KeyV",           0x2F, 0,      0,      0x2F16, 0x2F00},
    {0x1A, "KeyW",           0x11, 0,      0,      0x1117, 0x1100},
    {0x1B, "KeyX",           0x2D, 0,      0,      0x2D18, 0x2D00},
    {0x1C, "KeyY",           0x15, 0,      0,      0x1519, 0x1500},
    {0x1D, "KeyZ",           0x2C, 0,      0,      0x2C1A, 0x2C00},
    // the digit row
    {0x1E, "Digit1",         0x02, 0,      0,      0,      0x7800},
    {0x1F, "Digit2",         0x03, 0,      0,      0x0300, 0x7900},
    {0x20, "Digit3",         0x04, 0,      0,      0,      0x7A00},
    {0x21, "Digit4",         0x05, 0,      0,      0,      0x7B00},
    {0x22, "Digit5",         0x06, 0,      0,      0,      0x7C00},
    {0x23, "Digit6",         0x07, 0,      0,      0x071E, 0x7D00},
    {0x24, "Digit7",         0x08, 0,      0,      0,      0x7E00},
    {0x25, "Digit8",         0x09, 0,      0,      0,      0x7F00},
    {0x26, "Digit9",         0x0A, 0,      0,      0,      0x8000},
    {0x27, "Digit0",         0x0B, 0,      0,      0,      0x8100},
    {0x2D, "Minus",          0x0C, 0,      0,      0x0C1F, 0x8200},
    {0x2E, "Equal",          0x0D, 0,      0,      0,      0x8300},
    // punctuation; the key beside Enter of an ISO keyboard is Backslash to the web as well
    {0x2F, "BracketLeft",    0x1A, 0,      0,      0x1A1B, 0x1A00},
    {0x30, "BracketRight",   0x1B, 0,      0,      0x1B1D, 0x1B00},
    {0x31, "Backslash",      0x2B, 0,      0,      0x2B1C, 0x2B00},
    {0x32, "",               0x2B, 0,      0,      0x2B1C, 0x2B00},
    {0x33, "Semicolon",      0x27, 0,      0,      0,      0x2700},
    {0x34, "Quote",          0x28, 0,      0,      0,      0x2800},
    {0x35, "Backquote",      0x29, 0,      0,      0,      0x2900},
    {0x36, "Comma",          0x33, 0,      0,      0,      0x3300},
    {0x37, "Period",         0x34, 0,      0,      0,      0x3400},
    {0x38, "Slash",          0x35, 0,      0,      0,      0x3500},
    {0x64, "IntlBackslash",  0x56, 0,      0,      0,      0},
    {0x2C, "Space",          0x39, 0,      0,      0x3920, 0x3920},
    // the keys that type no text
    {0x29, "Escape",         0x01, 0x011B, 0x011B, 0x011B, 0x0100},
    {0x2A, "Backspace",      0x0E, 0x0E08, 0x0E08, 0x0E7F, 0x0E00},
    {0x2B, "Tab",            0x0F, 0x0F09, 0x0F00, 0x9400, 0xA500},
    {0x28, "Enter",          0x1C, 0x1C0D, 0x1C0D, 0x1C0A, 0x1C00},
    {0x3A, "F1",             0x3B, 0x3B00, 0x5400, 0x5E00, 0x6800},
    {0x3B, "F2",             0x3C, 0x3C00, 0x5500, 0x5F00, 0x6900},
    {0x3C, "F3",             0x3D, 0x3D00, 0x5600, 0x6000, 0x6A00},
    {0x3D, "F4",             0x3E, 0x3E00, 0x5700, 0x6100, 0x6B00},
    {0x3E, "F5",             0x3F, 0x3F00, 0x5800, 0x6200, 0x6C00},
    {0x3F, "F6",             0x40, 0x4000, 0x5900, 0x6300, 0x6D00},
    {0x40, "F7",             0x41, 0x4100, 0x5A00, 0x6400, 0x6E00},
    {0x41, "F8",             0x42, 0x4200, 0x5B00, 0x6500, 0x6F00},
    {0x42, "F9",             0x43, 0x4300, 0x5C00, 0x6600, 0x7000},
    {0x43, "F10",            0x44, 0x4400, 0x5D00, 0x6700, 0x7100},
    {0x44, "F11",            0x85, 0x8500, 0x8700, 0x8900, 0x8B00},
    {0x45, "F12",            0x86, 0x8600, 0x8800, 0x8A00, 0x8C00},
    // the grey keys between the letters and the keypad
    {0x49, "Insert",         0x52, 0x52E0, 0x52E0, 0x92E0, 0xA200},
    {0x4A, "Home",           0x47, 0x47E0, 0x47E0, 0x77E0, 0x9700},
    {0x4B, "PageUp",         0x49, 0x49E0, 0x49E0, 0x84E0, 0x9900},
    {0x4C, "Delete",         0x53, 0x53E0, 0x53E0, 0x93E0, 0xA300},
    {0x4D, "End",            0x4F, 0x4FE0, 0x4FE0, 0x75E0, 0x9F00},
    {0x4E, "PageDown",       0x51, 0x51E0, 0x51E0, 0x76E0, 0xA100},
    {0x52, "ArrowUp",        0x48, 0x48E0, 0x48E0, 0x8DE0, 0x9800},
    {0x51, "ArrowDown",      0x50, 0x50E0, 0x50E0, 0x91E0, 0xA000},
    {0x50, "ArrowLeft",      0x4B, 0x4BE0, 0x4BE0, 0x73E0, 0x9B00},
    {0x4F, "ArrowRight",     0x4D, 0x4DE0, 0x4DE0, 0x74E0, 0x9D00},
    // the keypad: digits are text with Num Lock, the cursor keys without it
    {0x5F, "Numpad7",        0x47, 0x4700, 0x4700, 0x7700, 0},
    {0x60, "Numpad8",        0x48, 0x4800, 0x4800, 0x8D00, 0},
    {0x61, "Numpad9",        0x49, 0x4900, 0x4900, 0x8400, 0},
    {0x5C, "Numpad4",        0x4B, 0x4B00, 0x4B00, 0x7300, 0},
    {0x5D, "Numpad5",        0x4C, 0x4C00, 0x4C00, 0x8F00, 0},
    {0x5E, "Numpad6",        0x4D, 0x4D00, 0x4D00, 0x7400, 0},
    {0x59, "Numpad1",        0x4F, 0x4F00, 0x4F00, 0x7500, 0},
    {0x5A, "Numpad2",        0x50, 0x5000, 0x5000, 0x9100, 0},
    {0x5B, "Numpad3",        0x51, 0x5100, 0x5100, 0x7600, 0},
    {0x62, "Numpad0",        0x52, 0x5200, 0x5200, 0x9200, 0},
    {0x63, "NumpadDecimal",  0x53, 0x5300, 0x5300, 0x9300, 0},
    {0x54, "NumpadDivide",   0xE0, 0,      0,      0x9500, 0xA400},
    {0x55, "NumpadMultiply", 0x37, 0,      0,      0x9600, 0x3700},
    {0x56, "NumpadSubtract", 0x4A, 0,      0,      0x8E00, 0x4A00},
    {0x57, "NumpadAdd",      0x4E, 0,      0,      0x9000, 0x4E00},
    {0x58, "NumpadEnter",    0xE0, 0xE00D, 0xE00D, 0xE00A, 0xA600},
};
// clang-format on

void appendWord(std::vector<Key>& keys, std::uint16_t word) {
  // A table word of 0 stands for a combination that gives nothing; without this test it would
  // become a key with character 0 and scan code 0.
  if (word != 0) {
    // The low byte is the character and the high byte the scan code: Enter's 0x1C0D becomes
    // character 0x0D with scan code 0x1C.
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
    // The loop relies on decodeUtf8 to move pos past what it read: nothing else here advances it,
    // not even when the character is skipped below.
    const int code = cp437::fromUnicode(cp437::decodeUtf8(text, pos));
    // Tested while still a signed int: a negative code narrowed to a byte first would pass as a
    // real character, -1 as 0xFF. The result can therefore be shorter than the text, or empty.
    if (code < 0x20) continue;  // outside the code page, or a control character
    const auto character = static_cast<std::uint8_t>(code);
    keys.push_back(Key{character, scanFor(character)});
  }
  return keys;
}

}  // namespace

// The argument stays an int, so a negative or too large usage matches no row instead of being cut
// down to one that exists. The row lives in the constant table: callers may keep the pointer and
// must not free it.
const PcKeyRow* pcKeyForUsage(int usbUsage) {
  for (const PcKeyRow& row : kPcKeys) {
    if (row.usbUsage == usbUsage) return &row;
  }
  return nullptr;
}

const PcKeyRow* pcKeyForWebCode(std::string_view code) {
  // The row of usage 0x32 has an empty web code; without this test a key with no name would find
  // that row.
  if (code.empty()) return nullptr;
  for (const PcKeyRow& row : kPcKeys) {
    if (row.webCode == code) return &row;
  }
  return nullptr;
}

std::vector<Key> biosKeysFor(const PcKeyPress& press, std::string_view text) {
  const PcKeyRow* row = press.row;
  // With Ctrl or Alt held the text is ignored and the table decides. Once this branch is taken the
  // table's words are not consulted, even if every character is dropped: Enter with a carriage
  // return as its text would give no key, so such keys must come with empty text.
  if (!text.empty() && !press.ctrl && !press.alt) {
    return charactersOf(text, [&](std::uint8_t character) {
      // The character follows the viewer's layout, the scan code the place of the key. An
      // unshifted German Z sits on the KeyY row, so it gives character 0x7A with scan code 0x15.
      // Text of several characters repeats the one scan code.
      if (row != nullptr) return row->scan;
      const auto us = keyForAscii(character);
      // Without a row the character's place on a US keyboard serves, or else Space's scan code.
      // The constant is typed because both returns of the lambda must have the same type.
      return us ? us->scan : std::uint8_t{0x39};
    });
  }
  std::vector<Key> keys;
  // Without text the answer is read from the row, and the branches below use it unchecked.
  if (row == nullptr) return keys;
  // Alt is asked before Ctrl, so it wins when both are held: F1 gives 0x6800, not 0x5E00. A 0 in
  // the Alt column, as on Numpad7, gives no key and does not fall back to another column.
  if (press.alt) {
    appendWord(keys, row->alt);
  } else if (press.ctrl) {
    // Ctrl with a letter gives the control code of the letter the layout puts on the key.
    const char32_t letter = press.layoutKey;
    // Only lower-case a to z count. Anything else, such as a Cyrillic letter or the default 0,
    // takes the row's US column, so Ctrl on the KeyC place still gives 0x2E03 there.
    if (letter >= 'a' && letter <= 'z') {
      // 'a' becomes 1 and 'z' 26. A German Z on the KeyY place gives character 0x1A with scan code
      // 0x15, where the table's word 0x1519 would mean Ctrl-Y.
      keys.push_back(Key{static_cast<std::uint8_t>(letter - 'a' + 1), row->scan});
    } else {
      appendWord(keys, row->ctrl);
    }
  } else {
    // Keys that type text have 0 in both columns, so a dead key gives nothing here, while Tab
    // gives 0x0F09 alone and 0x0F00 with Shift.
    appendWord(keys, press.shift ? row->shifted : row->plain);
  }
  return keys;
}

std::vector<Key> biosKeysForText(std::string_view text, std::uint8_t lastScan) {
  return charactersOf(text, [&](std::uint8_t character) {
    const auto us = keyForAscii(character);
    if (us) return us->scan;
    // After a key with scan code 0x12, an é, which has no US key, becomes character 0x82 with scan
    // code 0x12. A lastScan of 0 is replaced by Space's 0x39.
    return lastScan != 0 ? lastScan : std::uint8_t{0x39};
  });
}

}  // namespace platform
