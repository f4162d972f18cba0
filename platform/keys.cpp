// The scan codes of a US PC keyboard and the names of its special keys.
#include "platform/keys.h"

#include <array>
#include <cctype>
#include <string>

namespace platform {
namespace {

// Scan code of each printable ASCII character, 0x20 to 0x7E, shifted or not.
constexpr std::array<std::uint8_t, 95> kPrintableScan = {
    0x39, 0x02, 0x28, 0x04, 0x05, 0x06, 0x08, 0x28,  //  !"#$%&'
    0x0A, 0x0B, 0x09, 0x0D, 0x33, 0x0C, 0x34, 0x35,  // ()*+,-./
    0x0B, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08,  // 01234567
    0x09, 0x0A, 0x27, 0x27, 0x33, 0x0D, 0x34, 0x35,  // 89:;<=>?
    0x03, 0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22,  // @ABCDEFG
    0x23, 0x17, 0x24, 0x25, 0x26, 0x32, 0x31, 0x18,  // HIJKLMNO
    0x19, 0x10, 0x13, 0x1F, 0x14, 0x16, 0x2F, 0x11,  // PQRSTUVW
    0x2D, 0x15, 0x2C, 0x1A, 0x2B, 0x1B, 0x07, 0x0C,  // XYZ[\]^_
    0x29, 0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22,  // `abcdefg
    0x23, 0x17, 0x24, 0x25, 0x26, 0x32, 0x31, 0x18,  // hijklmno
    0x19, 0x10, 0x13, 0x1F, 0x14, 0x16, 0x2F, 0x11,  // pqrstuvw
    0x2D, 0x15, 0x2C, 0x1A, 0x2B, 0x1B, 0x29,        // xyz{|}~
};

struct NamedKey {
  std::string_view name;
  Key key;
};

constexpr std::array<NamedKey, 15> kNamedKeys = {{
    {"Esc", keys::kEsc},
    {"Space", keys::kSpace},
    {"Enter", keys::kEnter},
    {"Tab", keys::kTab},
    {"Backspace", keys::kBackspace},
    {"Up", keys::kUp},
    {"Down", keys::kDown},
    {"Left", keys::kLeft},
    {"Right", keys::kRight},
    {"Home", keys::kHome},
    {"End", keys::kEnd},
    {"PgUp", keys::kPgUp},
    {"PgDn", keys::kPgDn},
    {"Ins", keys::kIns},
    {"Del", keys::kDel},
}};

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    // The casts matter because tolower is undefined for negative values, which a plain char above
    // 0x7F may have.
    if (std::tolower(static_cast<unsigned char>(a[i])) !=
        std::tolower(static_cast<unsigned char>(b[i]))) {
      return false;
    }
  }
  return true;
}

}  // namespace

std::optional<Key> keyForAscii(std::uint8_t c) {
  if (c >= 0x20 && c <= 0x7E) return Key{c, kPrintableScan[c - 0x20]};
  // These codes are also Ctrl with a letter (8 is Ctrl-H, 9 Ctrl-I, 13 Ctrl-M), so they must be
  // matched before the range below for the dedicated key's scan code to win.
  switch (c) {
    case 27:
      return keys::kEsc;
    case 13:
      return keys::kEnter;
    case 9:
      return keys::kTab;
    case 8:
      return keys::kBackspace;
    default:
      break;
  }
  // The key keeps the control code as its ASCII byte and borrows the letter's scan code: 3 gives
  // index 67 in the table, the entry of c, 0x2E. Codes 0, 28 to 31 and everything from 127 up have
  // no key.
  if (c >= 1 && c <= 26) return Key{c, kPrintableScan['a' + c - 1 - 0x20]};  // Ctrl with a letter
  return std::nullopt;
}

std::optional<Key> keyForName(std::string_view name) {
  for (const NamedKey& named : kNamedKeys) {
    if (equalsIgnoringCase(name, named.name)) return named.key;
  }
  if (name.size() >= 2 && (name[0] == 'F' || name[0] == 'f')) {
    int n = 0;
    for (const char c : name.substr(1)) {
      // Checking n before it grows keeps it at 129 or less however many digits follow, so it
      // cannot overflow.
      if (c < '0' || c > '9' || n > 12) return std::nullopt;
      n = n * 10 + (c - '0');
    }
    // A leading zero is refused, so "F5" is a key but "F05" is not. "F12" counts 1, then 12, and
    // gets scan code 0x86.
    if (name[1] != '0' && n >= 1 && n <= 12) return keys::function(n);
  }
  return std::nullopt;
}

}  // namespace platform
