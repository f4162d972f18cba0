// Reading a picture source: line by line, directives first, then the legend and the grids, with a
// message for every fault that names the file, the line and the column.
#include "tools/picture_source.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <optional>
#include <sstream>

#include "platform/cp437.h"

namespace pictures {
namespace {

// run() stops reading lines at this count and error() drops messages beyond it. It is measured on
// the whole errors vector, so messages already there when parsing starts use up part of the 20.
constexpr std::size_t kMaxErrors = 20;  // after that many, the rest is noise

// What the lines under the last directive mean; a Cells row fills both planes at once.
enum class Section { Header, Legend, Chars, Attrs, Cells };

bool isBlank(char c) {
  return c == ' ' || c == '\t';
}

std::string_view trimLeft(std::string_view s) {
  while (!s.empty() && isBlank(s.front()))
    s.remove_prefix(1);
  return s;
}

// The result is still a view into the caller's line, which column() needs to measure its distance
// from the line's start.
std::string_view trim(std::string_view s) {
  s = trimLeft(s);
  while (!s.empty() && (isBlank(s.back()) || s.back() == '\r'))
    s.remove_suffix(1);
  return s;
}

// The words of a directive line, its comment ("# ...") left out.
std::vector<std::string_view> wordsOf(std::string_view line) {
  // A '#' cuts the line wherever it stands, even inside a word. Grid rows, where '#' may be drawn,
  // therefore go to gridRow() without passing through here.
  const std::size_t hash = line.find('#');
  if (hash != std::string_view::npos) line = line.substr(0, hash);
  std::vector<std::string_view> words;
  std::size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && (isBlank(line[i]) || line[i] == '\r'))
      ++i;
    const std::size_t start = i;
    while (i < line.size() && !isBlank(line[i]) && line[i] != '\r')
      ++i;
    if (i > start) words.push_back(line.substr(start, i - start));
  }
  return words;
}

std::optional<int> parseDecimal(std::string_view s) {
  // Five digits at most keep the value at 99999 or below, within an int. A sign or an empty text
  // gives no value; the callers check the range.
  if (s.empty() || s.size() > 5) return std::nullopt;
  int value = 0;
  for (const char c : s) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
  }
  return value;
}

// An attribute as the show writes it: decimal (112), or hexadecimal as 70h or 0x70.
std::optional<int> parseAttribute(std::string_view s) {
  int base = 10;
  if (s.size() > 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) {
    base = 16;
    s.remove_prefix(2);
  } else if (s.size() > 1 && (s.back() == 'h' || s.back() == 'H')) {
    base = 16;
    s.remove_suffix(1);
  }
  // "70h" and "0x70" both arrive here as "70" in base 16, which gives 7 × 16 + 0 = 112. Three
  // digits reach 4095 at most, so the sum cannot overflow before the test against 255.
  if (s.empty() || s.size() > 3) return std::nullopt;
  int value = 0;
  for (const char c : s) {
    int digit = -1;
    if (c >= '0' && c <= '9') digit = c - '0';
    if (base == 16 && c >= 'a' && c <= 'f') digit = c - 'a' + 10;
    if (base == 16 && c >= 'A' && c <= 'F') digit = c - 'A' + 10;
    if (digit < 0) return std::nullopt;
    value = value * base + digit;
  }
  if (value > 255) return std::nullopt;
  return value;
}

bool isIdentifier(std::string_view s) {
  if (s.empty()) return false;
  for (std::size_t i = 0; i < s.size(); ++i) {
    const char c = s[i];
    const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
    const bool digit = c >= '0' && c <= '9';
    if (!letter && !(digit && i > 0)) return false;
  }
  return true;
}

std::string codePointName(char32_t u) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string s = "U+";
  // Four hex digits up to FFFFh, six above: 2588h starts at shift 12 and gives U+2588, 1F600h
  // starts at shift 20 and gives U+01F600.
  for (int shift = (u > 0xFFFF ? 20 : 12); shift >= 0; shift -= 4)
    s += kHex[(u >> shift) & 0xF];
  return s;
}

// Goes through the text once, line by line. handleLine() sorts a line by its first characters and
// the current section, directive() changes that section, and gridRow() appends finished rows to
// the planes; finish() then checks what only the whole text can show. Order counts in a source:
// the size comes before the grids, and a legend key before the first attribute row that uses it.
// An object serves one run, since its line numbers and legend are not reset.
class Parser {
 public:
  Parser(std::string_view text, std::string_view path, PictureSource& picture,
         std::vector<std::string>& errors)
      : text_(text), path_(path), picture_(picture), errors_(errors) {}

  bool run() {
    picture_ = PictureSource{};
    picture_.path = std::string(path_);
    std::size_t start = 0;
    // The bound is inclusive: a text that ends in a newline yields one more, empty line. "name
    // a\n" therefore leaves lineNumber_ at 2, the line finish() reports missing parts on.
    while (start <= text_.size() && errors_.size() < kMaxErrors) {
      const std::size_t end = text_.find('\n', start);
      std::string_view line =
          text_.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
      if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
      ++lineNumber_;
      handleLine(line);
      if (end == std::string_view::npos) break;
      start = end + 1;
    }
    // Runs even when the loop stopped at the limit; error() then drops the messages but still
    // counts them.
    finish();
    return errorCount_ == 0;
  }

 private:
  void error(int line, int column, const std::string& message) {
    // Counted before the limit is tested, so run() fails even when the message is dropped.
    ++errorCount_;
    if (errors_.size() >= kMaxErrors) return;
    std::ostringstream out;
    out << path_ << ':' << line;
    if (column > 0) out << ':' << column;
    out << ": " << message;
    errors_.push_back(out.str());
  }
  void error(int column, const std::string& message) { error(lineNumber_, column, message); }

  static bool isDirective(std::string_view word) {
    static constexpr std::array<std::string_view, 8> kDirectives = {
        "name", "position", "size", "nul", "legend", "chars", "attrs", "cells"};
    for (const std::string_view d : kDirectives) {
      if (word == d) return true;
    }
    return false;
  }

  void handleLine(std::string_view line) {
    const std::string_view content = trim(line);
    const bool grid =
        section_ == Section::Chars || section_ == Section::Attrs || section_ == Section::Cells;
    if (content.empty() || content.front() == '#') return;
    // Rows are taken before the line is split into words, and get the untrimmed line so that
    // columns count from its real start.
    if (grid && content.front() == '|') {
      gridRow(line);
      return;
    }
    const std::vector<std::string_view> words = wordsOf(line);
    if (words.empty()) return;
    // Tested before the legend, so that a directive ends it. No legend entry is lost that way: a
    // key is one character and the directive names have at least three.
    if (isDirective(words[0])) {
      directive(words);
      return;
    }
    if (section_ == Section::Legend) {
      legendEntry(line);
      return;
    }
    if (grid) {
      error(column(line, content), "expected a grid row between '|' bars, or a directive");
    } else {
      error(column(line, content),
            "unknown directive '" + std::string(words[0]) +
                "' (name, position, size, nul, legend, chars, attrs or cells)");
    }
  }

  // The 1-based column of `part` (a view into `line`), counted in glyphs.
  static int column(std::string_view line, std::string_view part) {
    // The distance is taken by pointer, so part must lie in this same line. Decoding up to it
    // counts a multi-byte glyph once: a bar after one two-byte glyph is at byte 2 and in column 2.
    const std::size_t bytes = static_cast<std::size_t>(part.data() - line.data());
    int glyphs = 1;
    std::size_t pos = 0;
    while (pos < bytes) {
      platform::cp437::decodeUtf8(line, pos);
      ++glyphs;
    }
    return glyphs;
  }

  void directive(const std::vector<std::string_view>& words) {
    const std::string_view name = words[0];
    const auto wantCount = [&](std::size_t n, const char* usage) {
      if (words.size() == n + 1) return true;
      error(0, std::string("usage: ") + usage);
      return false;
    };
    // Any directive closes the section before it. The legend and the grids set theirs only after
    // their checks pass, so a rejected grid directive opens no grid.
    section_ = Section::Header;
    if (name == "name") {
      if (!wantCount(1, "name IDENTIFIER")) return;
      if (!picture_.name.empty()) error(0, "the name is given twice");
      picture_.name = std::string(words[1]);
      nameLine_ = lineNumber_;
      if (!isIdentifier(words[1])) {
        error(0, "the name '" + picture_.name + "' is not a C++ identifier (letters, digits, _)");
      }
    } else if (name == "position") {
      // Noted before the arguments are checked, as is the size line below, so that finish() does
      // not report a faulty line as a missing one.
      positionLine_ = lineNumber_;
      if (!wantCount(2, "position ROW COLUMN")) return;
      const auto row = parseDecimal(words[1]);
      const auto col = parseDecimal(words[2]);
      if (!row || !col || *row < 1 || *row > 25 || *col < 1 || *col > 80) {
        error(0, "the position must be a row 1-25 and a column 1-80");
        return;
      }
      picture_.row = *row;
      picture_.col = *col;
    } else if (name == "size") {
      if (sizeLine_ != 0) error(0, "the size is given twice");
      sizeLine_ = lineNumber_;
      if (!wantCount(2, "size WIDTH HEIGHT")) return;
      const auto width = parseDecimal(words[1]);
      const auto height = parseDecimal(words[2]);
      if (!width || !height || *width < 1 || *width > 80 || *height < 1 || *height > 25) {
        error(0, "the size must be a width 1-80 and a height 1-25");
        return;
      }
      picture_.width = *width;
      picture_.height = *height;
    } else if (name == "nul") {
      if (!wantCount(1, "nul GLYPH (the glyph that stands for character 0 in the chars grid)")) {
        return;
      }
      std::size_t pos = 0;
      const char32_t glyph = platform::cp437::decodeUtf8(words[1], pos);
      // Stopping short of the word's end means more than one glyph. The bar is refused because it
      // closes rows, and U+FFFD because it is the Unicode replacement character for malformed
      // input.
      if (pos != words[1].size() || glyph == U'|' || glyph == 0xFFFD) {
        error(0, "nul takes one glyph other than '|'");
        return;
      }
      nulGlyph_ = glyph;
    } else if (name == "legend") {
      if (!wantCount(0, "legend (then one line a key: KEY ATTRIBUTE description)")) return;
      section_ = Section::Legend;
    } else {
      if (!wantCount(0, "chars, attrs or cells alone on their line, the grid rows below")) return;
      // A width of 0 means no valid size yet. This check is what lets readGridRow() divide by the
      // width.
      if (picture_.width == 0) {
        error(0, "give the size before the grids");
        return;
      }
      if (name == "chars" || name == "cells") startGrid(charsLine_, "chars");
      if (name == "attrs" || name == "cells") startGrid(attrsLine_, "attrs");
      section_ = name == "chars"   ? Section::Chars
                 : name == "attrs" ? Section::Attrs
                                   : Section::Cells;
    }
  }

  void startGrid(int& sectionLine, const char* what) {
    if (sectionLine != 0) {
      error(0, std::string("the ") + what + " grid is given twice (see line " +
                   std::to_string(sectionLine) + ")");
    }
    sectionLine = lineNumber_;
  }

  void legendEntry(std::string_view line) {
    const std::vector<std::string_view> words = wordsOf(line);
    const std::string_view content = trim(line);
    // The description is not looked at, so a key and an attribute are enough. size() counts bytes,
    // so a multi-byte key already fails here.
    if (words.size() < 2 || words[0].size() != 1) {
      error(column(line, content),
            "a legend line is one key character, its attribute (decimal, 70h or 0x70) and a "
            "description");
      return;
    }
    const char key = words[0][0];
    if (key == '|' || static_cast<unsigned char>(key) < 0x21 ||
        static_cast<unsigned char>(key) > 0x7E) {
      error(column(line, content), "a legend key is one printable ASCII character other than '|'");
      return;
    }
    const auto value = parseAttribute(words[1]);
    if (!value) {
      std::string message = "'";  // built up in steps: GCC 12 warns wrongly on "'" + string
      message += words[1];
      message += "' is not an attribute 0-255 (decimal, 70h or 0x70)";
      error(column(line, words[1]), message);
      return;
    }
    auto& slot = legend_[static_cast<unsigned char>(key)];
    if (slot) error(column(line, content), std::string("the key '") + key + "' is given twice");
    slot = static_cast<std::uint8_t>(*value);
  }

  void gridRow(std::string_view line) {
    // errorCount_ also grows for messages over the limit. A faulty row is not stored, so its grid
    // comes out short, and badRows_ keeps finish() from complaining about that as well.
    const std::size_t errorsBefore = errorCount_;
    readGridRow(line);
    if (errorCount_ != errorsBefore) badRows_ = true;
  }

  void readGridRow(std::string_view line) {
    const std::size_t width = static_cast<std::size_t>(picture_.width);
    // handleLine() has seen a bar as the first non-blank character, so find() succeeds and pos is
    // just past it. From here pos counts bytes and glyphColumn counts glyphs, and the two must
    // advance together.
    std::size_t pos = line.find('|') + 1;
    int glyphColumn = column(line, line.substr(pos - 1)) + 1;
    std::vector<std::uint8_t>& target =
        section_ == Section::Attrs ? picture_.attrs : picture_.chars;
    const int rowsSoFar = static_cast<int>(target.size() / width);
    if (rowsSoFar >= picture_.height) {
      error(glyphColumn - 1,
            "more rows than the picture's height of " + std::to_string(picture_.height));
      return;
    }
    // The row is gathered here and reaches the picture only once the whole line is accepted. That
    // keeps partial rows out of the planes, which the row count above depends on.
    std::vector<std::uint8_t> chars;
    std::vector<std::uint8_t> attrs;
    if (section_ == Section::Chars || section_ == Section::Cells) {
      if (!readCells(line, pos, glyphColumn, false, section_ == Section::Chars, chars)) return;
    }
    if (section_ == Section::Cells) {
      // In a picture 2 wide, "|ab| |12|" leaves pos at 4 after the characters; the blank moves it
      // to 5, the second opening bar, and the keys start at 6.
      while (pos < line.size() && isBlank(line[pos])) {
        ++pos;
        ++glyphColumn;
      }
      if (pos >= line.size() || line[pos] != '|') {
        error(glyphColumn, "expected the attribute row, between '|' bars, beside the characters");
        return;
      }
      ++pos;
      ++glyphColumn;
    }
    if (section_ == Section::Attrs || section_ == Section::Cells) {
      if (!readCells(line, pos, glyphColumn, true, true, attrs)) return;
    }
    const std::string_view rest = trim(line.substr(pos));
    if (!rest.empty() && rest.front() != '#') {
      error(glyphColumn, "unexpected text after the row (a comment starts with '#')");
      return;
    }
    picture_.chars.insert(picture_.chars.end(), chars.begin(), chars.end());
    picture_.attrs.insert(picture_.attrs.end(), attrs.begin(), attrs.end());
  }

  // Reads `width` glyphs (or legend keys) and the closing bar from `pos`.
  // A row of the wrong width, told by the glyphs between its opening bar (just before `start`)
  // and the bar that most likely closes it: the last on the line, or for the characters of a
  // side-by-side row the first bar that another bar follows after blanks.
  void wrongWidth(std::string_view line, std::size_t start, int barColumn, bool keys,
                  bool lastPart) {
    std::size_t closing = std::string_view::npos;
    if (lastPart) {
      closing = line.rfind('|');
    } else {
      for (std::size_t q = line.find('|', start); q != std::string_view::npos;
           q = line.find('|', q + 1)) {
        std::size_t next = q + 1;
        while (next < line.size() && isBlank(line[next]))
          ++next;
        if (next < line.size() && line[next] == '|') {
          closing = q;
          break;
        }
      }
    }
    const std::string width = std::to_string(picture_.width);
    // Without a closing bar, rfind() finds the opening one, which lies before start: "|abc" gives
    // closing 0 against start 1.
    if (closing == std::string_view::npos || closing < start) {
      error(barColumn, std::string("the row's closing '|' is missing; it holds ") + width + " " +
                           (keys ? "keys" : "glyphs"));
      return;
    }
    int glyphs = 0;
    for (std::size_t pos = start; pos < closing; ++glyphs)
      platform::cp437::decodeUtf8(line, pos);
    const std::string unit = std::string(keys ? " key" : " glyph") + (glyphs == 1 ? "" : "s");
    error(barColumn, "the row holds " + std::to_string(glyphs) + unit +
                         " between its bars; the picture is " + width + " wide");
  }

  // Takes exactly width glyphs and then demands the closing bar, leaving pos and glyphColumn just
  // past it. keys selects the legend instead of the code page; lastPart only helps wrongWidth()
  // find the closing bar. On false, out may hold part of a row, which the caller drops.
  bool readCells(std::string_view line, std::size_t& pos, int& glyphColumn, bool keys,
                 bool lastPart, std::vector<std::uint8_t>& out) {
    const std::size_t width = static_cast<std::size_t>(picture_.width);
    const std::size_t start = pos;
    const int barColumn = glyphColumn - 1;
    // For characters the count alone ends the row, as '|' can be drawn too. With width 3, "|ab|"
    // takes the bar as its third glyph, finds no bar after it, and wrongWidth() reports 2 glyphs.
    for (std::size_t i = 0; i < width; ++i) {
      if (pos >= line.size()) {
        wrongWidth(line, start, barColumn, keys, lastPart);
        return false;
      }
      const char32_t u = platform::cp437::decodeUtf8(line, pos);
      if (u == U'\t') {
        error(glyphColumn, "a tab in a grid row; draw with blanks");
        return false;
      }
      if (keys && u == U'|') {  // no key: the row closes early
        wrongWidth(line, start, barColumn, keys, lastPart);
        return false;
      }
      if (keys) {
        // The range test keeps u inside the 128 slots of legend_; legend keys are ASCII, so
        // nothing above could match.
        const auto value = u < 0x80 ? legend_[u] : std::nullopt;
        if (!value) {
          std::string message = u < 0x80 ? std::string(1, '\'') : codePointName(u);
          if (u < 0x80) message.append(1, static_cast<char>(u)).append(1, '\'');
          error(glyphColumn, message + " is not a key of the legend");
          return false;
        }
        out.push_back(*value);
      } else if (nulGlyph_ && u == *nulGlyph_) {
        out.push_back(0);
      } else {
        const int code = platform::cp437::fromUnicode(u);
        // A result of 0 is refused too: character 0 enters the grid only by the nul glyph above.
        if (code <= 0) {
          error(glyphColumn, "the glyph " + codePointName(u) + " is not in code page 437");
          return false;
        }
        out.push_back(static_cast<std::uint8_t>(code));
      }
      ++glyphColumn;
    }
    if (pos >= line.size() || line[pos] != '|') {
      wrongWidth(line, start, barColumn, keys, lastPart);
      return false;
    }
    ++pos;
    ++glyphColumn;
    return true;
  }

  void finish() {
    const int last = lineNumber_;
    if (picture_.name.empty()) error(last, 0, "the picture has no name (name IDENTIFIER)");
    if (positionLine_ == 0) error(last, 0, "the picture has no position (position ROW COLUMN)");
    if (sizeLine_ == 0) error(last, 0, "the picture has no size (size WIDTH HEIGHT)");
    // Without a valid size there is nothing to compare with, and checkRows() would divide by zero.
    if (picture_.width == 0) return;
    if (!path_.empty() && !picture_.name.empty() && picture_.name != pictureNameOfPath(path_)) {
      error(nameLine_, 0,
            "the name '" + picture_.name + "' differs from the file's name '" +
                pictureNameOfPath(path_) + "'");
    }
    // Row 0 means no position was accepted. The last row used is row + height - 1: from row 20,
    // height 6 ends on 25 and fits, height 7 ends on 26 and does not.
    if (picture_.row != 0 &&
        (picture_.row + picture_.height - 1 > 25 || picture_.col + picture_.width - 1 > 80)) {
      error(sizeLine_ != 0 ? sizeLine_ : positionLine_, 0,
            "at row " + std::to_string(picture_.row) + ", column " + std::to_string(picture_.col) +
                " a picture " + std::to_string(picture_.width) + " wide and " +
                std::to_string(picture_.height) + " high runs off the 80 × 25 screen");
    }
    const auto checkRows = [&](int sectionLine, const std::vector<std::uint8_t>& cells,
                               const char* what) {
      if (sectionLine == 0) {
        error(last, 0, std::string("the picture has no ") + what + " grid");
        return;
      }
      const std::size_t rows = cells.size() / static_cast<std::size_t>(picture_.width);
      if (rows != static_cast<std::size_t>(picture_.height)) {
        error(sectionLine, 0,
              std::string("the ") + what + " grid has " + std::to_string(rows) +
                  " rows; the picture is " + std::to_string(picture_.height) + " high");
      }
    };
    if (badRows_) return;  // the rows' own messages say it better
    checkRows(charsLine_, picture_.chars, "chars");
    checkRows(attrsLine_, picture_.attrs, "attrs");
  }

  std::string_view text_;
  std::string_view path_;
  PictureSource& picture_;
  std::vector<std::string>& errors_;
  std::size_t errorCount_ = 0;
  int lineNumber_ = 0;
  Section section_ = Section::Header;
  int nameLine_ = 0;
  int positionLine_ = 0;
  int sizeLine_ = 0;
  int charsLine_ = 0;
  int attrsLine_ = 0;
  bool badRows_ = false;  // a grid row had a fault
  std::optional<char32_t> nulGlyph_;
  std::array<std::optional<std::uint8_t>, 128> legend_{};
};

}  // namespace

// Cuts the directory, then everything from the first dot: "art/logo.pic.txt" gives "logo". Without
// a dot, find() returns npos and substr() keeps the whole name.
std::string pictureNameOfPath(std::string_view path) {
  const std::size_t slash = path.find_last_of('/');
  if (slash != std::string_view::npos) path.remove_prefix(slash + 1);
  const std::size_t dot = path.find('.');
  return std::string(path.substr(0, dot));
}

// Messages are added after those already in errors. On false the picture may be partly filled,
// because good lines are stored as they are read.
bool parsePictureSource(std::string_view text, std::string_view path, PictureSource& picture,
                        std::vector<std::string>& errors) {
  return Parser(text, path, picture, errors).run();
}

// On failure, error holds a phrase without the path, which readPictureSource() puts before it, and
// text may hold a partial read.
bool readPictureSourceText(const std::string& path, std::string& text, std::string& error) {
  // O_NONBLOCK lets the open of a FIFO without a writer return at once, so that it can be refused
  // below; O_NOCTTY keeps a terminal from becoming the controlling one.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    error = "cannot be read: " + std::string(std::strerror(errno));
    return false;
  }
  struct stat file {};
  // Asked of the open descriptor, not of the path, so the checks apply to the very file that is
  // read.
  const bool stated = fstat(fd, &file) == 0;
  if (!stated || !S_ISREG(file.st_mode)) {
    ::close(fd);
    error = !stated                     ? "cannot be read: " + std::string(std::strerror(errno))
            : S_ISDIR(file.st_mode)     ? "is a directory, not a picture source file"
            : S_ISFIFO(file.st_mode)    ? "is a FIFO, not a picture source file"
                                        : "is a device, not a picture source file";
    return false;
  }
  if (file.st_size > kMaxPictureSourceBytes) {
    ::close(fd);
    error = "is " + std::to_string(file.st_size) + " bytes, more than a picture source's " +
            "limit of " + std::to_string(kMaxPictureSourceBytes) + " bytes";
    return false;
  }
  // A file that grows while it is read still stops at the limit.
  text.clear();
  char buffer[16384];
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      error = "cannot be read: " + std::string(std::strerror(errno));
      ::close(fd);
      return false;
    }
    if (n == 0) break;
    text.append(buffer, static_cast<std::size_t>(n));
    // Tested after each append, so text passes the limit by at most one buffer, 16384 bytes,
    // before reading is given up.
    if (static_cast<long long>(text.size()) > kMaxPictureSourceBytes) {
      error = "is more than a picture source's limit of " +
              std::to_string(kMaxPictureSourceBytes) + " bytes";
      ::close(fd);
      return false;
    }
  }
  ::close(fd);
  return true;
}

bool readPictureSource(const std::string& path, PictureSource& picture,
                       std::vector<std::string>& errors) {
  std::string text;
  std::string error;
  // A file that cannot be read adds one message and never reaches the parser, so picture keeps
  // what it held.
  if (!readPictureSourceText(path, text, error)) {
    errors.push_back(path + ": " + error);
    return false;
  }
  return parsePictureSource(text, path, picture, errors);
}

}  // namespace pictures
