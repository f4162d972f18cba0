// The screen's new text at each wait, in reading order, and the keys it asks for.
#include "platform/screen_text.h"

#include <algorithm>
#include <cstdio>
#include <optional>

#include "platform/cp437.h"

namespace platform {
namespace {

constexpr int kRows = 25;
constexpr int kColumns = 80;
constexpr int kStatusRow = kRows - 1;  // 0-based: where the prompts stand
// Two pieces on one row this close together are one line of text (a sentence after a double
// space); farther apart they are columns of their own.
constexpr int kSameLineGapColumns = 4;

// A run of text on one row; blanks of two or more, and the lines and blocks of boxes, shadows
// and pictures, separate runs.
struct Piece {
  int row = 0;
  int firstColumn = 0;
  int lastColumn = 0;
  std::string text;  // UTF-8
};

// Text that reads as one: the lines of a caption or a box, top to bottom.
struct Block {
  std::vector<std::string> lines;
  int lastRow = 0;
  int firstColumn = 0;  // of its last line
  int lastColumn = 0;
  bool fresh = false;  // a piece of it is new on the screen
};

// A piece with its place, as the screen before is remembered.
std::string placeOf(const Piece& piece) {
  return std::to_string(piece.row) + ':' + std::to_string(piece.firstColumn) + ':' + piece.text;
}

// Lines, corners and junctions (B3h to DAh), shades (B0h to B2h) and blocks (DBh to DFh) draw;
// they are not read.
bool drawsOnly(std::uint8_t code) {
  return code == 0 || code == ' ' || code == 0xFF || (code >= 0xB0 && code <= 0xDF);
}

// Letters and digits, also the code page's accented letters.
bool isWordCharacter(std::uint8_t code) {
  return (code >= '0' && code <= '9') || (code >= 'A' && code <= 'Z') ||
         (code >= 'a' && code <= 'z') || (code >= 0x80 && code <= 0xA5);
}

std::vector<Piece> piecesOfRow(const Frame& frame, int row) {
  const auto codeAt = [&](int column) {
    return frame.cells[static_cast<std::size_t>(row * kColumns + column) * 2];
  };
  std::vector<Piece> pieces;
  int column = 0;
  while (column < kColumns) {
    if (drawsOnly(codeAt(column))) {
      ++column;
      continue;
    }
    Piece piece{row, column, column, {}};
    bool hasWord = false;
    int end = column;
    // A single blank between words belongs to the piece.
    while (end < kColumns &&
           (!drawsOnly(codeAt(end)) ||
            (codeAt(end) == ' ' && end + 1 < kColumns && !drawsOnly(codeAt(end + 1))))) {
      hasWord = hasWord || isWordCharacter(codeAt(end));
      piece.text.append(cp437::glyphUtf8(codeAt(end)));
      piece.lastColumn = end;
      ++end;
    }
    // Marks alone (the arrows of a cable, a bullet) say nothing.
    if (hasWord) pieces.push_back(std::move(piece));
    column = end;
  }
  return pieces;
}

bool isPrompt(WaitKind kind) {
  return kind == WaitKind::PromptLight || kind == WaitKind::PromptDark ||
         kind == WaitKind::PromptMore;
}

// Puts each piece into the block it continues, or starts a block of its own; a block is fresh
// when a piece of it is.
std::vector<Block> blocksOf(const std::vector<Piece>& pieces, const std::vector<bool>& fresh) {
  std::vector<Block> blocks;
  // Blocks are taken by their place in `blocks`, which grows.
  std::optional<std::size_t> previousOnRow;
  int previousRow = -1;
  for (std::size_t i = 0; i < pieces.size(); ++i) {
    const Piece& piece = pieces[i];
    if (piece.row != previousRow) previousOnRow.reset();
    previousRow = piece.row;
    if (previousOnRow &&
        piece.firstColumn - blocks[*previousOnRow].lastColumn <= kSameLineGapColumns) {
      Block& block = blocks[*previousOnRow];
      block.lines.back() += ' ' + piece.text;
      block.lastColumn = piece.lastColumn;
      block.fresh = block.fresh || fresh[i];
      continue;
    }
    std::optional<std::size_t> continued;
    for (std::size_t b = 0; b < blocks.size(); ++b) {
      const Block& block = blocks[b];
      if (block.lastRow == piece.row - 1 && piece.firstColumn <= block.lastColumn + 1 &&
          piece.lastColumn >= block.firstColumn - 1) {
        continued = b;
        break;
      }
    }
    if (!continued) {
      continued = blocks.size();
      blocks.push_back(Block{});
    }
    Block& block = blocks[*continued];
    block.lines.push_back(piece.text);
    block.lastRow = piece.row;
    block.firstColumn = piece.firstColumn;
    block.lastColumn = piece.lastColumn;
    block.fresh = block.fresh || fresh[i];
    previousOnRow = continued;
  }
  return blocks;
}

// The words of `text` split at everything but letters and digits.
std::vector<std::string> wordsOf(const std::string& text) {
  std::vector<std::string> words;
  std::string word;
  for (const char c : text) {
    const auto code = static_cast<std::uint8_t>(c);
    if (code < 0x80 && isWordCharacter(code)) {
      word.push_back(c);
    } else if (!word.empty()) {
      words.push_back(word);
      word.clear();
    }
    // A sentence ends what a "press" names.
    if (c == '.' || c == ')' || c == ':' || c == '!' || c == '?' || c == ';') {
      if (!word.empty()) words.push_back(word);
      word.clear();
      words.emplace_back(".");
    }
  }
  if (!word.empty()) words.push_back(word);
  return words;
}

bool isPress(const std::string& word) {
  return word == "press" || word == "Press" || word == "PRESS";
}

bool isKeyLetter(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

void addKey(const std::string& key, std::vector<std::string>& keys) {
  if (std::find(keys.begin(), keys.end(), key) == keys.end()) keys.push_back(key);
}

// The keys named after each "press" up to the end of its sentence ("M", "1", "Enter"), and the
// letters of choices written "(Y)es (N)o".
void addNamedKeys(const std::string& line, std::vector<std::string>& keys) {
  for (std::size_t i = 0; i + 3 < line.size(); ++i) {
    if (line[i] == '(' && isKeyLetter(line[i + 1]) && line[i + 2] == ')' &&
        line[i + 3] >= 'a' && line[i + 3] <= 'z') {
      addKey(std::string(1, line[i + 1]), keys);
    }
  }
  const std::vector<std::string> words = wordsOf(line);
  bool naming = false;
  for (const std::string& word : words) {
    if (word == ".") {
      naming = false;
    } else if (isPress(word)) {
      naming = true;
    } else if (naming) {
      if ((word.size() == 1 && isKeyLetter(word[0])) || word == "Enter") addKey(word, keys);
    }
  }
}

}  // namespace

WaitText ScreenReader::atWait(const WaitRecord& record, const Frame& frame) {
  const bool prompt = isPrompt(record.kind);
  std::vector<Piece> all;
  for (int row = 0; row < kRows; ++row) {
    std::vector<Piece> pieces = piecesOfRow(frame, row);
    all.insert(all.end(), pieces.begin(), pieces.end());
  }

  // A block is read when a piece of it was not on the screen before, at the same place: a new
  // caption in the box of the one before is read whole, even where a line of it is the same.
  std::vector<Piece> body;
  std::vector<std::string> statusRow;
  std::vector<bool> fresh;
  WaitText text;
  for (const Piece& piece : all) {
    if (prompt && piece.row == kStatusRow) {
      statusRow.push_back(piece.text);
      continue;
    }
    body.push_back(piece);
    fresh.push_back(!std::binary_search(seen_.begin(), seen_.end(), placeOf(piece)));
  }
  // The keys asked for anywhere on the screen, also where a sentence runs on to the next line.
  for (Block& block : blocksOf(body, fresh)) {
    std::string words;
    for (const std::string& line : block.lines)
      words += line + ' ';
    addNamedKeys(words, text.keys);
    if (!block.fresh) continue;
    for (std::string& line : block.lines)
      text.lines.push_back(std::move(line));
  }
  if (!statusRow.empty()) {
    std::string line;
    for (const std::string& piece : statusRow)
      line += (line.empty() ? "" : " ") + piece;
    addNamedKeys(line, text.keys);
    text.lines.push_back(line);
  }

  seen_.clear();
  for (const Piece& piece : all)
    seen_.push_back(placeOf(piece));
  std::sort(seen_.begin(), seen_.end());
  return text;
}

std::string transcriptBlock(const WaitRecord& record, const WaitText& text) {
  const long long ms = record.t / 1'000'000;
  char header[64];
  std::snprintf(header, sizeof header, "[%lld:%02lld.%03lld] ", ms / 60'000, ms / 1000 % 60,
                ms % 1000);
  std::string block = header + std::string(waitKindName(record.kind)) + "\n";
  for (const std::string& line : text.lines)
    block += line + "\n";
  return block + "\n";
}

}  // namespace platform
