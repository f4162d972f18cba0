// Terminal input to BIOS keys.
//
// Terminals disagree on the bytes of the same key, so every dialect is decoded whatever TERM
// says: CSI and SS3 sequences with xterm's modifier parameter, the "~" codes of the VT220 and
// rxvt (with rxvt's "$", "^" and "@" finals), the Linux console's "ESC [ [ A" function keys, and
// the kitty keyboard protocol's "CSI code ; mods u". Replies to our own queries (device attributes,
// the kitty protocol's flags) come back as events; everything else that is not a key is dropped.
#include "platform/terminal/input_decoder.h"

#include <array>

#include "platform/cp437.h"

namespace platform::terminal {
namespace {

constexpr std::uint8_t kEscByte = 0x1B;
constexpr int kNoParameter = -1;
constexpr std::size_t kMaxParameters = 8;

// The kitty protocol's codes for keys of the numeric keypad, and the ASCII each gives.
constexpr int kKittyKeypadZero = 57399;
constexpr int kKittyKeypadEnter = 57414;
constexpr std::array<char, 15> kKittyKeypadAscii = {'0', '1', '2', '3', '4', '5', '6', '7',
                                                    '8', '9', '.', '/', '*', '-', '+'};

// The BIOS shift byte of xterm's modifier parameter (1 + bits: 1 Shift, 2 Alt, 4 Ctrl).
std::uint8_t shiftOfModifier(int parameter) {
  if (parameter < 2) return 0;
  const int bits = parameter - 1;
  std::uint8_t shift = 0;
  if ((bits & 1) != 0) shift |= kLeftShift;
  if ((bits & 2) != 0) shift |= kAlt;
  if ((bits & 4) != 0) shift |= kCtrl;
  return shift;
}

// F1-F12 with the scan codes the BIOS gives them with Shift, Ctrl or Alt held.
Key functionKey(int n, std::uint8_t shift) {
  int scan = 0;
  if (n <= 10) {
    scan = 0x3A + n;
    if ((shift & kAlt) != 0) {
      scan = 0x67 + n;
    } else if ((shift & kCtrl) != 0) {
      scan = 0x5D + n;
    } else if ((shift & kLeftShift) != 0) {
      scan = 0x53 + n;
    }
  } else {
    const int k = n - 11;
    scan = 0x85 + k;
    if ((shift & kAlt) != 0) {
      scan = 0x8B + k;
    } else if ((shift & kCtrl) != 0) {
      scan = 0x89 + k;
    } else if ((shift & kLeftShift) != 0) {
      scan = 0x87 + k;
    }
  }
  return Key{0, static_cast<std::uint8_t>(scan)};
}

// The key of a VT220-style "CSI n ~" code, if it names one.
std::optional<Key> tildeKey(int code, std::uint8_t shift) {
  switch (code) {
    case 1:
    case 7:
      return keys::kHome;
    case 2:
      return keys::kIns;
    case 3:
      return keys::kDel;
    case 4:
    case 8:
      return keys::kEnd;
    case 5:
      return keys::kPgUp;
    case 6:
      return keys::kPgDn;
    default:
      break;
  }
  if (code >= 11 && code <= 15) return functionKey(code - 10, shift);
  if (code >= 17 && code <= 21) return functionKey(code - 11, shift);
  if (code == 23 || code == 24) return functionKey(code - 12, shift);
  return std::nullopt;
}

std::optional<Key> letterKey(char final) {
  switch (final) {
    case 'A':
      return keys::kUp;
    case 'B':
      return keys::kDown;
    case 'C':
      return keys::kRight;
    case 'D':
      return keys::kLeft;
    case 'H':
      return keys::kHome;
    case 'F':
      return keys::kEnd;
    case 'P':
      return functionKey(1, 0);
    case 'Q':
      return functionKey(2, 0);
    case 'R':
      return functionKey(3, 0);
    case 'S':
      return functionKey(4, 0);
    default:
      return std::nullopt;
  }
}

InputEvent keyEvent(Key key, std::uint8_t shift = 0) {
  return InputEvent{InputEvent::Kind::Key, key, shift};
}

// Ctrl-C, Ctrl-Z or Ctrl-\, with the key the BIOS gives for it: where no terminal sends the
// signal (keys from a pipe), it is that key.
InputEvent signalEvent(InputEvent::Kind kind, std::uint8_t shift = 0) {
  Key key;
  switch (kind) {
    case InputEvent::Kind::Interrupt:
      key = Key{0x03, 0x2E};
      break;
    case InputEvent::Kind::Suspend:
      key = Key{0x1A, 0x2C};
      break;
    case InputEvent::Kind::Quit:
      key = Key{0x1C, 0x2B};
      break;
    default:
      break;
  }
  return InputEvent{kind, key, shift};
}

// The key of a character typed with Alt: the BIOS gives ASCII 0 and the key's scan code.
std::optional<Key> altKey(std::uint8_t c) {
  const std::optional<Key> plain = keyForAscii(c);
  if (!plain || c < 0x20) return std::nullopt;
  return Key{0, plain->scan};
}

// A character typed with Ctrl, as the terminal sends it without the kitty protocol.
void controlCharacter(std::uint8_t c, std::vector<InputEvent>& out) {
  switch (c) {
    case 0x03:
      out.push_back(signalEvent(InputEvent::Kind::Interrupt));
      return;
    case 0x1A:
      out.push_back(signalEvent(InputEvent::Kind::Suspend));
      return;
    case 0x1C:
      out.push_back(signalEvent(InputEvent::Kind::Quit));
      return;
    case 0x0A:  // a newline from a pipe, or Ctrl-J: Enter
      out.push_back(keyEvent(keys::kEnter));
      return;
    case 0x7F:  // what most terminals send for Backspace
      out.push_back(keyEvent(keys::kBackspace));
      return;
    default:
      break;
  }
  if (const std::optional<Key> key = keyForAscii(c)) out.push_back(keyEvent(*key));
}

// The kitty protocol's "CSI code ; mods u".
void kittyKey(int code, int modifier, std::vector<InputEvent>& out) {
  const std::uint8_t shift = shiftOfModifier(modifier);
  const bool ctrl = (shift & kCtrl) != 0;
  const bool alt = (shift & kAlt) != 0;
  switch (code) {
    case 27:
      out.push_back(keyEvent(keys::kEsc, shift));
      return;
    case 13:
    case kKittyKeypadEnter:
      out.push_back(keyEvent(keys::kEnter, shift));
      return;
    case 9:
      out.push_back(
          keyEvent((shift & kLeftShift) != 0 ? Key{0, keys::kTab.scan} : keys::kTab, shift));
      return;
    case 8:
    case 127:
      out.push_back(keyEvent(keys::kBackspace, shift));
      return;
    default:
      break;
  }
  if (code >= kKittyKeypadZero &&
      code < kKittyKeypadZero + static_cast<int>(kKittyKeypadAscii.size())) {
    const char c = kKittyKeypadAscii[static_cast<std::size_t>(code - kKittyKeypadZero)];
    out.push_back(keyEvent(*keyForAscii(static_cast<std::uint8_t>(c)), shift));
    return;
  }
  if (code >= 0x20 && code < 0x7F) {
    std::uint8_t c = static_cast<std::uint8_t>(code);
    if (ctrl && !alt) {
      if (c >= 'A' && c <= 'Z') c = static_cast<std::uint8_t>(c - 'A' + 'a');
      if (c == 'c') {
        out.push_back(signalEvent(InputEvent::Kind::Interrupt, shift));
      } else if (c == 'z') {
        out.push_back(signalEvent(InputEvent::Kind::Suspend, shift));
      } else if (c == '\\') {
        out.push_back(signalEvent(InputEvent::Kind::Quit, shift));
      } else if (c >= 'a' && c <= 'z') {
        out.push_back(keyEvent(*keyForAscii(static_cast<std::uint8_t>(c & 0x1F)), shift));
      }
      return;
    }
    if (alt) {
      if (const std::optional<Key> key = altKey(c)) out.push_back(keyEvent(*key, shift));
      return;
    }
    if ((shift & kLeftShift) != 0 && c >= 'a' && c <= 'z') c = static_cast<std::uint8_t>(c - 32);
    out.push_back(keyEvent(*keyForAscii(c), shift));
    return;
  }
  if (code >= 0x80 && code <= 0x10FFFF) {
    const int cp = cp437::fromUnicode(static_cast<char32_t>(code));
    if (cp >= 0x80) out.push_back(keyEvent(Key{static_cast<std::uint8_t>(cp), 0}, shift));
  }
}

struct Csi {
  char prefix = 0;  // '<', '=', '>' or '?' before the parameters, or 0
  std::array<int, kMaxParameters> parameters{};
  std::size_t count = 0;
  int subparameter = kNoParameter;  // the second part of the second parameter (kitty's event type)
  char final = 0;

  int parameter(std::size_t i) const { return i < count ? parameters[i] : kNoParameter; }
};

// Splits the parameter bytes of a CSI sequence ("1;5", "97;3:1").
void parseParameters(std::string_view text, Csi& csi) {
  csi.count = 0;
  int value = kNoParameter;
  int part = 0;
  for (const char c : text) {
    if (c >= '0' && c <= '9') {
      if (value < 0) value = 0;
      if (value < 10'000'000) value = value * 10 + (c - '0');
      if (part > 0 && csi.count == 1) csi.subparameter = value;
    } else if (c == ':') {
      ++part;
      if (part == 1 && csi.count < kMaxParameters) csi.parameters[csi.count] = value;
      value = kNoParameter;
    } else if (c == ';') {
      if (part == 0 && csi.count < kMaxParameters) csi.parameters[csi.count] = value;
      if (csi.count < kMaxParameters) ++csi.count;
      value = kNoParameter;
      part = 0;
    }
  }
  if (part == 0 && csi.count < kMaxParameters) csi.parameters[csi.count] = value;
  if (csi.count < kMaxParameters) ++csi.count;
}

void interpretCsi(const Csi& csi, std::vector<InputEvent>& out) {
  if (csi.prefix == '?') {
    if (csi.final == 'u') out.push_back(signalEvent(InputEvent::Kind::KeyboardProtocol));
    if (csi.final == 'c') out.push_back(signalEvent(InputEvent::Kind::DeviceAttributes));
    return;
  }
  if (csi.prefix != 0) return;  // mouse reports and the like: not keys
  const int first = csi.parameter(0);
  const std::uint8_t shift = shiftOfModifier(csi.parameter(1));
  switch (csi.final) {
    case 'u':
      if (first >= 0 && csi.subparameter != 3) kittyKey(first, csi.parameter(1), out);
      return;
    case '~':
      if (const std::optional<Key> key = tildeKey(first, shift))
        out.push_back(keyEvent(*key, shift));
      return;
    case '$':    // rxvt: Shift
    case '^':    // rxvt: Ctrl
    case '@': {  // rxvt: Ctrl and Shift
      const std::uint8_t rxvt = csi.final == '$'   ? kLeftShift
                                : csi.final == '^' ? kCtrl
                                                   : static_cast<std::uint8_t>(kCtrl | kLeftShift);
      if (const std::optional<Key> key = tildeKey(first, rxvt)) out.push_back(keyEvent(*key, rxvt));
      return;
    }
    case 'Z':
      out.push_back(keyEvent(Key{0, keys::kTab.scan}, kLeftShift));
      return;
    case 'a':  // rxvt: Shift with the arrows
    case 'b':
    case 'c':
    case 'd':
      out.push_back(keyEvent(*letterKey(static_cast<char>(csi.final - 'a' + 'A')), kLeftShift));
      return;
    default:
      break;
  }
  if (first > 1) return;  // "CSI 24;80 R" and the like: a report, not a key
  if (std::optional<Key> key = letterKey(csi.final)) {
    if (key->ascii == 0) *key = functionKey(key->scan - 0x3A, shift);
    out.push_back(keyEvent(*key, shift));
  }
}

}  // namespace

void InputDecoder::feed(std::string_view bytes, Nanos nowNs, std::vector<InputEvent>& out) {
  const std::size_t held = pending_.size();
  pending_.append(bytes);
  const std::size_t before = pending_.size();
  drain(false, out);
  const std::size_t used = before - pending_.size();
  if (!pending_.empty() && (held == 0 || used >= held)) pendingSinceNs_ = nowNs;
  // What cannot be a sequence any more is resolved now.
  while (pending_.size() > kMaxSequenceBytes) {
    pending_.erase(0, decodeOne(pending_, true, out));
    drain(false, out);
  }
}

void InputDecoder::expire(Nanos nowNs, std::vector<InputEvent>& out) {
  if (!pending_.empty() && nowNs - pendingSinceNs_ >= kEscapeTimeoutNs) drain(true, out);
}

void InputDecoder::finish(std::vector<InputEvent>& out) {
  drain(true, out);
}

std::optional<Nanos> InputDecoder::deadline() const {
  if (pending_.empty()) return std::nullopt;
  return pendingSinceNs_ + kEscapeTimeoutNs;
}

void InputDecoder::drain(bool final, std::vector<InputEvent>& out) {
  std::size_t start = 0;
  while (start < pending_.size()) {
    const std::size_t n = decodeOne(std::string_view(pending_).substr(start), final, out);
    if (n == 0) break;
    start += n;
  }
  pending_.erase(0, start);
}

std::size_t InputDecoder::decodeOne(std::string_view p, bool final, std::vector<InputEvent>& out) {
  const auto byte = [&](std::size_t i) { return static_cast<std::uint8_t>(p[i]); };
  const std::uint8_t b0 = byte(0);

  if (b0 >= 0x80) {  // UTF-8: a character of the code page, or nothing
    const std::size_t length = (b0 & 0xE0) == 0xC0   ? 2
                               : (b0 & 0xF0) == 0xE0 ? 3
                               : (b0 & 0xF8) == 0xF0 ? 4
                                                     : 0;
    if (length == 0) return 1;
    for (std::size_t i = 1; i < length; ++i) {
      if (i >= p.size()) return final ? 1 : 0;
      if ((byte(i) & 0xC0) != 0x80) return 1;
    }
    std::size_t pos = 0;
    const char32_t u = cp437::decodeUtf8(p.substr(0, length), pos);
    const int code = cp437::fromUnicode(u);
    if (code >= 0x80) out.push_back(keyEvent(Key{static_cast<std::uint8_t>(code), 0}));
    return length;
  }
  if (b0 != kEscByte) {
    controlCharacter(b0, out);
    return 1;
  }

  // ESC: a sequence, Alt with a key, or the Esc key itself.
  if (p.size() == 1) {
    if (!final) return 0;
    out.push_back(keyEvent(keys::kEsc));
    return 1;
  }
  const std::uint8_t b1 = byte(1);
  if (b1 == '[') {
    if (p.size() >= 3 && p[2] == '[') {  // the Linux console's F1-F5
      if (p.size() < 4) return final ? 1 : 0;
      if (p[3] >= 'A' && p[3] <= 'E') out.push_back(keyEvent(functionKey(p[3] - 'A' + 1, 0)));
      if (byte(3) < 0x20) return 3;
      return 4;
    }
    Csi csi;
    std::size_t i = 2;
    if (i < p.size() && (p[i] == '<' || p[i] == '=' || p[i] == '>' || p[i] == '?'))
      csi.prefix = p[i++];
    const std::size_t parametersStart = i;
    for (; i < p.size(); ++i) {
      const std::uint8_t b = byte(i);
      if (b >= 0x30 && b <= 0x3F) continue;        // parameters
      if (b == '$' || (b >= 0x40 && b <= 0x7E)) {  // the final byte (rxvt's "$" counts as one)
        csi.final = static_cast<char>(b);
        parseParameters(p.substr(parametersStart, i - parametersStart), csi);
        interpretCsi(csi, out);
        return i + 1;
      }
      if (b >= 0x20 && b <= 0x2F) continue;  // intermediates
      return i;  // a control byte breaks the sequence off; it is decoded on its own
    }
    if (!final) return 0;
    if (p.size() == 2) {  // Esc, then "[" typed on its own
      out.push_back(keyEvent(keys::kEsc));
      return 1;
    }
    return p.size();  // a sequence that never ended
  }
  if (b1 == 'O') {
    std::size_t i = 2;
    while (i < p.size() && byte(i) >= '0' && byte(i) <= '9')
      ++i;
    if (i >= p.size()) {
      if (!final) return 0;
      if (i == 2) out.push_back(keyEvent(*altKey('O'), kAlt));
      return i;
    }
    const char final3 = p[i];
    const std::uint8_t shift = i > 2 ? shiftOfModifier(p[i - 1] - '0') : 0;
    if (std::optional<Key> key = letterKey(final3)) {
      if (key->ascii == 0) *key = functionKey(key->scan - 0x3A, shift);
      out.push_back(keyEvent(*key, shift));
    } else if (final3 == 'M') {
      out.push_back(keyEvent(keys::kEnter));
    } else if (final3 >= 'a' && final3 <= 'd') {  // rxvt: Ctrl with the arrows
      out.push_back(keyEvent(*letterKey(static_cast<char>(final3 - 'a' + 'A')), kCtrl));
    } else if (final3 >= 'j' && final3 <= 'y') {  // the keypad in application mode
      static constexpr std::string_view kKeypad = "*+,-./0123456789";
      const char c = kKeypad[static_cast<std::size_t>(final3 - 'j')];
      out.push_back(keyEvent(*keyForAscii(static_cast<std::uint8_t>(c))));
    } else if (byte(i) < 0x20 || byte(i) >= 0x7F) {
      out.push_back(keyEvent(*altKey('O'), kAlt));
      return i;
    }
    return i + 1;
  }
  if (b1 >= 0x20 && b1 < 0x7F) {
    const std::uint8_t shift = (b1 >= 'A' && b1 <= 'Z') ? kAlt | kLeftShift : kAlt;
    if (const std::optional<Key> key = altKey(b1)) out.push_back(keyEvent(*key, shift));
    return 2;
  }
  out.push_back(keyEvent(keys::kEsc));
  return 1;
}

}  // namespace platform::terminal
