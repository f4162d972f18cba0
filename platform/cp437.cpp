// Run-time conversions of code page 437 text, with a table of the glyphs as UTF-8.
#include "platform/cp437.h"

namespace platform::cp437 {
namespace {

// Converts code page 437 text to and from UTF-8 at run time. The table of all 256 glyphs is built
// once, on first use, by encoding each entry of kToUnicode with appendUtf8; the conversions to
// UTF-8 then only look up bytes and lengths. The other direction decodes one character at a time
// and searches the code page for it.
struct GlyphTable {
  std::array<char, 4> bytes[256]{};
  std::uint8_t length[256]{};
  GlyphTable() {
    for (int code = 0; code < 256; ++code) {
      std::string s;
      appendUtf8(s, code == 0 ? U' ' : kToUnicode[static_cast<std::size_t>(code)]);
      for (std::size_t i = 0; i < s.size(); ++i)
        bytes[code][i] = s[i];
      length[code] = static_cast<std::uint8_t>(s.size());
    }
  }
};

const GlyphTable& glyphs() {
  static const GlyphTable table;
  return table;
}

}  // namespace

// Picks the shortest form by range. U+2588 falls in the three-byte range and becomes E2 96 88.
void appendUtf8(std::string& out, char32_t u) {
  if (u < 0x80) {
    out.push_back(static_cast<char>(u));
  } else if (u < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (u >> 6)));
    out.push_back(static_cast<char>(0x80 | (u & 0x3F)));
  } else if (u < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (u >> 12)));
    out.push_back(static_cast<char>(0x80 | ((u >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (u & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (u >> 18)));
    out.push_back(static_cast<char>(0x80 | ((u >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((u >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (u & 0x3F)));
  }
}

// The view points into the static table, so it stays valid after the call.
std::string_view glyphUtf8(std::uint8_t code) {
  const GlyphTable& table = glyphs();
  return {table.bytes[code].data(), table.length[code]};
}

std::string fromUtf8(std::string_view text) {
  std::string out;
  std::size_t pos = 0;
  while (pos < text.size()) {
    // Decoding advances pos by at least one byte, so the loop ends even on malformed input, which
    // comes out as '?'.
    const int code = fromUnicode(decodeUtf8(text, pos));
    out.push_back(static_cast<char>(code < 0 ? '?' : code));
  }
  return out;
}

std::string toUtf8(std::string_view cp437Text) {
  std::string out;
  out.reserve(cp437Text.size() * 3);
  for (const char c : cp437Text)
    out.append(glyphUtf8(static_cast<std::uint8_t>(c)));
  return out;
}

std::string consoleTextToUtf8(std::string_view cp437Text) {
  std::string out;
  out.reserve(cp437Text.size() * 3);
  for (const char c : cp437Text) {
    // Without this case a newline would print as the glyph of code 0Ah, as it does in toUtf8.
    if (c == '\n') {
      out.push_back('\n');
    } else {
      out.append(glyphUtf8(static_cast<std::uint8_t>(c)));
    }
  }
  return out;
}

}  // namespace platform::cp437
