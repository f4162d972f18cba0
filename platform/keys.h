// Keys as the PC BIOS reports them: an ASCII byte and a scan code. One table names every key
// that the key scripts, the terminal and the window know, so all backends agree on the codes.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace platform {

struct Key {
  std::uint8_t ascii = 0;  // ASCII byte; 0 (function keys) or E0h (grey keys) for extended keys
  std::uint8_t scan = 0;   // PC scan code
  friend bool operator==(const Key&, const Key&) = default;
};

inline constexpr std::uint8_t kGreyKeyAscii = 0xE0;  // what the enhanced BIOS gives grey keys

namespace keys {
inline constexpr Key kEsc{27, 0x01};
inline constexpr Key kEnter{13, 0x1C};
inline constexpr Key kBackspace{8, 0x0E};
inline constexpr Key kTab{9, 0x0F};
inline constexpr Key kSpace{32, 0x39};
inline constexpr Key kUp{kGreyKeyAscii, 0x48};
inline constexpr Key kDown{kGreyKeyAscii, 0x50};
inline constexpr Key kLeft{kGreyKeyAscii, 0x4B};
inline constexpr Key kRight{kGreyKeyAscii, 0x4D};
inline constexpr Key kHome{kGreyKeyAscii, 0x47};
inline constexpr Key kEnd{kGreyKeyAscii, 0x4F};
inline constexpr Key kPgUp{kGreyKeyAscii, 0x49};
inline constexpr Key kPgDn{kGreyKeyAscii, 0x51};
inline constexpr Key kIns{kGreyKeyAscii, 0x52};
inline constexpr Key kDel{kGreyKeyAscii, 0x53};
// F1 to F12; F11 and F12 have the scan codes of the enhanced keyboard.
constexpr Key function(int n) {
  return Key{0, static_cast<std::uint8_t>(n <= 10 ? 0x3A + n : 0x85 + (n - 11))};
}
}  // namespace keys

// The key that types `c` on a US keyboard (printable ASCII, and the control codes that Enter,
// Tab, Backspace, Esc and Ctrl with a letter give); nothing for other bytes.
std::optional<Key> keyForAscii(std::uint8_t c);

// The key a script or a log calls `name` ("Esc", "F5", "PgDn"...), ignoring case.
std::optional<Key> keyForName(std::string_view name);

// The shift byte: bit 0 right Shift, bit 1 left Shift, bit 2 Ctrl, bit 3 Alt.
inline constexpr std::uint8_t kRightShift = 0x01;
inline constexpr std::uint8_t kLeftShift = 0x02;
inline constexpr std::uint8_t kCtrl = 0x04;
inline constexpr std::uint8_t kAlt = 0x08;

}  // namespace platform
