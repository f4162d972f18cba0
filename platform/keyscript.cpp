// The key script parser.
#include "platform/keyscript.h"

#include "platform/ascii.h"

namespace platform {
namespace {

bool isBlank(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// "SECONDS" of a time prefix: digits, optionally a point and up to nine more digits.
std::optional<Nanos> parseSeconds(std::string_view text) {
  if (text.empty()) return std::nullopt;
  Nanos whole = 0;
  std::size_t i = 0;
  for (; i < text.size() && text[i] != '.'; ++i) {
    // The limit is tested before the next digit is added, so whole ends at 1,000,000,009 or less,
    // and its nanoseconds still fit a signed 64-bit number.
    if (text[i] < '0' || text[i] > '9' || whole > 100'000'000) return std::nullopt;
    whole = whole * 10 + (text[i] - '0');
  }
  // At least one digit must come before the point: "0.5" is a time, ".5" is not.
  if (i == 0) return std::nullopt;
  Nanos fraction = 0;
  Nanos scale = kNanosPerSecond;
  if (i < text.size()) {
    ++i;  // the point
    if (i == text.size() || text.size() - i > 9) return std::nullopt;
    for (; i < text.size(); ++i) {
      if (text[i] < '0' || text[i] > '9') return std::nullopt;
      // Each digit is worth a tenth of the one before: "1.25" adds 200,000,000 and then 50,000,000
      // to one whole second. Nine digits bring scale down to 1, which is why more are refused.
      scale /= 10;
      fraction += (text[i] - '0') * scale;
    }
  }
  return whole * kNanosPerSecond + fraction;
}

std::string describe(std::string_view token, std::size_t position, std::string_view what) {
  return "key script: " + std::string(what) + " in token \"" + printableAscii(token) +
         "\" at character " + std::to_string(position + 1);
}

}  // namespace

// The first bad token ends the parse with an error and no keys, so a script is never half
// accepted.
KeyScript parseKeyScript(std::string_view script) {
  KeyScript result;
  std::size_t pos = 0;
  while (pos < script.size()) {
    if (isBlank(script[pos])) {
      ++pos;
      continue;
    }
    const std::size_t start = pos;
    while (pos < script.size() && !isBlank(script[pos]))
      ++pos;
    std::string_view token = script.substr(start, pos - start);
    const std::string_view whole = token;

    ScriptKey scripted;
    // A lone "@" is the key itself; only a longer token has a time prefix. The first colon ends
    // the time, so "@5::" types a colon at second 5.
    if (token.size() > 1 && token[0] == '@') {
      const std::size_t colon = token.find(':');
      if (colon == std::string_view::npos) {
        return KeyScript{{}, describe(whole, start, "a time prefix without its \":\"")};
      }
      scripted.at = parseSeconds(token.substr(1, colon - 1));
      if (!scripted.at) {
        return KeyScript{{}, describe(whole, start, "a time that is not a number of seconds")};
      }
      token = token.substr(colon + 1);
      if (token.empty()) {
        return KeyScript{{}, describe(whole, start, "a time prefix without a key")};
      }
    }

    std::optional<Key> key;
    if (token[0] == '{') {
      // A name needs at least one character between the braces, so "{" and "{}" both fail here.
      // This is why the brace can only be typed by other means than a script.
      if (token.size() < 3 || token.back() != '}') {
        return KeyScript{{}, describe(whole, start, "a key name without its closing \"}\"")};
      }
      key = keyForName(token.substr(1, token.size() - 2));
      if (!key) {
        return KeyScript{{}, describe(whole, start, "an unknown key name")};
      }
    } else if (token.size() == 1 && static_cast<unsigned char>(token[0]) > 0x20 &&
               static_cast<unsigned char>(token[0]) < 0x7F) {
      key = keyForAscii(static_cast<std::uint8_t>(token[0]));
    }
    if (!key) {
      return KeyScript{{}, describe(whole, start, "not one printable character or a {Name}")};
    }
    scripted.key = *key;
    result.keys.push_back(scripted);
  }
  return result;
}

}  // namespace platform
