// The build-time compiler of the window's 8 × 16 VGA font: takes every code page 437 glyph from
// the first of the given console fonts that has a glyph drawn for its character, fills in what
// they all lack (or what we drew better) from our own glyph source, and writes the 256 glyphs as
// C++.
//
//   quorvane_vgafont OUTPUT.cpp OWN_GLYPHS.txt FONT.psf.gz...
//
// Fonts are PSF 1 or PSF 2, plain or gzipped, 8 pixels wide and 16 high, with a Unicode table.
#include <zlib.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "platform/cp437.h"

namespace {

constexpr int kRows = 16;
using Glyph = std::array<std::uint8_t, kRows>;

struct Font {
  std::string name;
  std::vector<Glyph> glyphs;
  // Each glyph by the first character its Unicode table lists for it: that is the character it
  // was drawn for. The characters after the first are stand-ins the console may show with it
  // (a single-line corner for a double-line one), not what the VGA shows.
  std::map<char32_t, std::size_t> glyphOf;
};

[[noreturn]] void fail(const std::string& message) {
  std::fprintf(stderr, "quorvane_vgafont: %s\n", message.c_str());
  std::exit(1);
}

std::string readGzipped(const std::string& path) {
  gzFile file = gzopen(path.c_str(), "rb");  // reads plain files as they are, too
  if (file == nullptr) fail("cannot read " + path);
  std::string bytes;
  char buffer[65536];
  for (;;) {
    const int n = gzread(file, buffer, sizeof buffer);
    if (n < 0) {
      gzclose(file);
      fail("cannot decompress " + path);
    }
    if (n == 0) break;
    bytes.append(buffer, static_cast<std::size_t>(n));
  }
  gzclose(file);
  return bytes;
}

std::uint32_t le32(const std::string& b, std::size_t at) {
  if (at + 4 > b.size()) return 0;
  return static_cast<std::uint32_t>(static_cast<unsigned char>(b[at])) |
         static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 1])) << 8 |
         static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 2])) << 16 |
         static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 3])) << 24;
}

std::uint16_t le16(const std::string& b, std::size_t at) {
  if (at + 2 > b.size()) return 0xFFFF;
  return static_cast<std::uint16_t>(static_cast<unsigned char>(b[at]) |
                                    static_cast<unsigned char>(b[at + 1]) << 8);
}

void readGlyphs(Font& font, const std::string& bytes, std::size_t at, std::size_t count,
                std::size_t bytesPerGlyph) {
  if (at + count * bytesPerGlyph > bytes.size()) fail(font.name + " is cut short");
  for (std::size_t g = 0; g < count; ++g) {
    Glyph glyph{};
    for (int row = 0; row < kRows; ++row) {
      glyph[static_cast<std::size_t>(row)] =
          static_cast<std::uint8_t>(bytes[at + g * bytesPerGlyph + static_cast<std::size_t>(row)]);
    }
    font.glyphs.push_back(glyph);
  }
}

// PSF 1: a 4-byte header, the glyphs, then per glyph UCS-2 values up to FFFFh; the characters
// after an FFFEh are sequences (a letter and its accents), which a single cell cannot use.
void parsePsf1(Font& font, const std::string& bytes) {
  const unsigned mode = static_cast<unsigned char>(bytes[2]);
  const std::size_t height = static_cast<unsigned char>(bytes[3]);
  if (height != kRows) fail(font.name + " is not 16 pixels high");
  const std::size_t count = (mode & 1) != 0 ? 512 : 256;
  if ((mode & 2) == 0) fail(font.name + " has no Unicode table");
  readGlyphs(font, bytes, 4, count, height);
  std::size_t at = 4 + count * height;
  for (std::size_t g = 0; g < count; ++g) {
    bool inSequences = false;
    bool first = true;
    for (;;) {
      if (at + 2 > bytes.size()) fail(font.name + ": its Unicode table is cut short");
      const std::uint16_t u = le16(bytes, at);
      at += 2;
      if (u == 0xFFFF) break;
      if (u == 0xFFFE) {
        inSequences = true;
      } else if (!inSequences && first) {
        font.glyphOf.emplace(u, g);
        first = false;
      }
    }
  }
}

// PSF 2: a 32-byte header, the glyphs, then per glyph UTF-8 characters ended by FFh, with the
// sequences after an FEh.
void parsePsf2(Font& font, const std::string& bytes) {
  const std::uint32_t headerSize = le32(bytes, 8);
  const std::uint32_t flags = le32(bytes, 12);
  const std::uint32_t count = le32(bytes, 16);
  const std::uint32_t bytesPerGlyph = le32(bytes, 20);
  const std::uint32_t height = le32(bytes, 24);
  const std::uint32_t width = le32(bytes, 28);
  if (width != 8 || height != kRows || bytesPerGlyph != kRows) {
    fail(font.name + " is not 8 × 16 pixels");
  }
  if ((flags & 1) == 0) fail(font.name + " has no Unicode table");
  if (count > 65536) fail(font.name + " has too many glyphs");
  readGlyphs(font, bytes, headerSize, count, bytesPerGlyph);
  std::size_t at = headerSize + static_cast<std::size_t>(count) * bytesPerGlyph;
  const std::string_view all(bytes);
  for (std::size_t g = 0; g < count; ++g) {
    bool inSequences = false;
    bool first = true;
    for (;;) {
      if (at >= bytes.size()) fail(font.name + ": its Unicode table is cut short");
      const auto b = static_cast<unsigned char>(bytes[at]);
      if (b == 0xFF) {
        ++at;
        break;
      }
      if (b == 0xFE) {
        inSequences = true;
        ++at;
        continue;
      }
      const char32_t u = platform::cp437::decodeUtf8(all, at);
      if (!inSequences && first) font.glyphOf.emplace(u, g);
      first = false;
    }
  }
}

Font loadFont(const std::string& path) {
  Font font;
  font.name = path.substr(path.find_last_of('/') + 1);
  const std::string bytes = readGzipped(path);
  if (bytes.size() >= 4 && bytes[0] == '\x36' && bytes[1] == '\x04') {
    parsePsf1(font, bytes);
  } else if (bytes.size() >= 32 && le32(bytes, 0) == 0x864AB572u) {
    parsePsf2(font, bytes);
  } else {
    fail(path + " is not a PSF font");
  }
  return font;
}

// Our own glyphs: "code XX C" (the code in hex and its character; none for code 0), then 16 rows of
// 8 pixels,
// '#' lit and '.' dark. Blank lines and lines starting with "//" are left out.
std::map<int, Glyph> loadOwnGlyphs(const std::string& path) {
  std::ifstream in(path);
  if (!in) fail("cannot read " + path);
  std::map<int, Glyph> own;
  std::string line;
  int lineNumber = 0;
  const auto where = [&] { return path + ":" + std::to_string(lineNumber) + ": "; };
  std::optional<int> code;
  int row = 0;
  Glyph glyph{};
  while (std::getline(in, line)) {
    ++lineNumber;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line.rfind("//", 0) == 0) continue;
    if (line.rfind("code ", 0) == 0) {
      if (code)
        fail(where() + "code " + std::to_string(*code) + " has only " + std::to_string(row) +
             " rows");
      std::istringstream fields(line.substr(5));
      std::string hex, character;
      fields >> hex >> character;
      std::size_t used = 0;
      int value = -1;
      try {
        value = std::stoi(hex, &used, 16);
      } catch (...) {
        used = 0;
      }
      if (used != hex.size() || hex.size() != 2 || value < 0 || value > 255) {
        fail(where() + "a code is two hex digits, 00 to FF");
      }
      // Code 0 has no character to write after it.
      std::size_t pos = 0;
      const char32_t u = character.empty() ? 0 : platform::cp437::decodeUtf8(character, pos);
      if (u != platform::cp437::kToUnicode[static_cast<std::size_t>(value)] ||
          pos != character.size()) {
        fail(where() + "code " + hex + " is not the character given after it");
      }
      if (own.count(value) != 0) fail(where() + "code " + hex + " is drawn twice");
      code = value;
      row = 0;
      glyph = Glyph{};
      continue;
    }
    if (!code) fail(where() + "pixels before any \"code XX C\" line");
    if (line.size() != 8 || line.find_first_not_of(".#") != std::string::npos) {
      fail(where() + "a row is 8 pixels, '#' or '.'");
    }
    std::uint8_t bits = 0;
    for (int x = 0; x < 8; ++x) {
      if (line[static_cast<std::size_t>(x)] == '#') bits |= static_cast<std::uint8_t>(0x80 >> x);
    }
    glyph[static_cast<std::size_t>(row++)] = bits;
    if (row == kRows) {
      own.emplace(*code, glyph);
      code.reset();
    }
  }
  if (code) fail(path + ": the last glyph has only " + std::to_string(row) + " rows");
  return own;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) {
    std::fprintf(stderr, "usage: quorvane_vgafont OUTPUT.cpp OWN_GLYPHS.txt FONT.psf.gz...\n");
    return 2;
  }
  const std::string outputPath = argv[1];
  const std::string ownPath = argv[2];
  const std::map<int, Glyph> own = loadOwnGlyphs(ownPath);
  std::vector<Font> fonts;
  for (int i = 3; i < argc; ++i)
    fonts.push_back(loadFont(argv[i]));

  std::array<Glyph, 256> glyphs{};
  std::array<std::string, 256> source{};
  std::string missing;
  for (int code = 0; code < 256; ++code) {
    const auto c = static_cast<std::size_t>(code);
    if (const auto drawn = own.find(code); drawn != own.end()) {
      glyphs[c] = drawn->second;
      source[c] = ownPath.substr(ownPath.find_last_of('/') + 1);
      continue;
    }
    for (const Font& font : fonts) {
      const auto found = font.glyphOf.find(platform::cp437::kToUnicode[c]);
      if (code == 0 || found == font.glyphOf.end()) continue;
      glyphs[c] = font.glyphs[found->second];
      source[c] = font.name;
      break;
    }
    if (source[c].empty()) {
      char hex[8];
      std::snprintf(hex, sizeof hex, " %02X", code);
      missing += hex;
    }
  }
  if (!missing.empty()) fail("no glyph for the codes" + missing + "; draw them in " + ownPath);

  std::ostringstream out;
  out << "// Generated at build time by quorvane_vgafont from Debian's VGA console fonts and our\n"
         "// own glyphs (platform/font/own_glyphs.txt). Edit those, not this file.\n"
         "#include \"platform/vga_font.h\"\n\n"
         "namespace platform {\n\n"
         "const std::array<Glyph, 256> kVgaFont = {{\n";
  for (int code = 0; code < 256; ++code) {
    const auto c = static_cast<std::size_t>(code);
    out << "    {{";
    for (int row = 0; row < kRows; ++row) {
      char hex[8];
      std::snprintf(hex, sizeof hex, "0x%02X", glyphs[c][static_cast<std::size_t>(row)]);
      out << (row == 0 ? "" : ", ") << hex;
    }
    char comment[16];
    std::snprintf(comment, sizeof comment, "%02X", code);
    out << "}},  // " << comment << " from " << source[c] << "\n";
  }
  out << "}};\n\n}  // namespace platform\n";

  std::ofstream file(outputPath, std::ios::binary | std::ios::trunc);
  file << out.str();
  if (!file) fail("cannot write " + outputPath);
  return 0;
}
