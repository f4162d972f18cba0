// The screen's new words at each wait (what the page's screen reader and --transcript are given):
// read from small screens drawn here, and the program's transcript held against its screen log.
#include "platform/screen_text.h"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>

#include "tests/harness.h"
#include "platform/cp437.h"

namespace {

using harness::readFile;

using platform::WaitKind;
using Lines = std::vector<std::string>;

// An 80 × 25 screen of blanks on which a test writes rows of UTF-8 text.
struct Screen {
  std::array<std::uint8_t, platform::kScreenBytes> cells{};

  Screen() {
    for (std::size_t i = 0; i < cells.size(); i += 2) {
      cells[i] = ' ';
      cells[i + 1] = 0x07;
    }
  }
  Screen& at(int row, int column, std::string_view utf8) {
    const std::string codes = platform::cp437::fromUtf8(utf8);
    for (std::size_t i = 0; i < codes.size() && column + static_cast<int>(i) < 80; ++i) {
      cells[static_cast<std::size_t>(row * 80 + column + static_cast<int>(i)) * 2] =
          static_cast<std::uint8_t>(codes[i]);
    }
    return *this;
  }
  platform::Frame frame() const { return platform::Frame{cells}; }
};

platform::WaitText read(platform::ScreenReader& reader, const Screen& screen,
                        WaitKind kind = WaitKind::Question) {
  platform::WaitRecord record;
  record.kind = kind;
  return reader.atWait(record, screen.frame());
}

TEST(ScreenText, ABoxIsReadWithoutItsLinesAndTwoBoxesSideBySideOneAfterTheOther) {
  Screen screen;
  screen.at(2, 2, "╔══════════════╗  ┌───────────┐")
      .at(3, 2, "║ The laser is ║  │ Grace     │")
      .at(4, 2, "║ shared.      ║  │ 386 PC    │")
      .at(5, 2, "╚══════════════╝  └───────────┘▄▄▄")
      .at(7, 0, "→→→ ►►")  // a cable's marks say nothing
      .at(9, 4, "Which printer?  (Press 1,");  // a double blank inside one line
  platform::ScreenReader reader;
  EXPECT_EQ(read(reader, screen).lines,
            (Lines{"The laser is", "shared.", "Grace", "386 PC", "Which printer? (Press 1,"}));
}

TEST(ScreenText, OnlyTheBlocksWithNewWordsAreReadAndAPromptIsReadLastEveryTime) {
  Screen first;
  first.at(1, 0, "Helen").at(3, 10, "A laser printer").at(4, 10, "for letters.");
  first.at(24, 25, "Press any key to continue...").at(24, 68, "(ESC quits)");
  platform::ScreenReader reader;
  EXPECT_EQ(read(reader, first, WaitKind::PromptLight).lines,
            (Lines{"Helen", "A laser printer", "for letters.",
                   "Press any key to continue... (ESC quits)"}));

  // A new caption in the same box is read whole, its line that is the same as before too; the
  // name that stayed is not read again, the prompt is.
  Screen second = first;
  second.at(3, 10, "A dot matrix   ").at(5, 10, "for invoices.");
  EXPECT_EQ(read(reader, second, WaitKind::PromptDark).lines,
            (Lines{"A dot matrix", "for letters.", "for invoices.",
                   "Press any key to continue... (ESC quits)"}));

  // The same screen again at a question: nothing new, and its bottom row is no prompt.
  EXPECT_EQ(read(reader, second, WaitKind::Question).lines, Lines{});
}

// A dealer's file may hold any byte: on the screen it is a glyph, and so it is in the words, never
// a control character that would reach the terminal that shows the transcript.
TEST(ScreenText, ControlCodesOnTheScreenAreReadAsTheirGlyphs) {
  Screen screen;
  screen.at(5, 5, "Harbor Lane");
  screen.cells[static_cast<std::size_t>(5 * 80 + 8) * 2] = 0x1B;
  screen.cells[static_cast<std::size_t>(5 * 80 + 10) * 2] = 0x07;
  platform::ScreenReader reader;
  EXPECT_EQ(read(reader, screen).lines, (Lines{"Har←o• Lane"}));
}

TEST(ScreenText, TheKeysTheScreenAsksFor) {
  const struct {
    const char* text;
    Lines keys;
  } kCases[] = {
      {"(Press 1, 2, 3, or 4)", {"1", "2", "3", "4"}},
      {"Press the R key to Read your mail...", {"R"}},
      {"(press Y or N)", {"Y", "N"}},
      {"(Y)es (N)o (M)aybe", {"Y", "N", "M"}},
      {"Press the Enter key to select the files...", {"Enter"}},
      {"Press M for More or any other key to continue...", {"M"}},
      {"Press any key to continue. A B C", {}},
      {"(press 2 on your keyboard)", {"2"}},
      {"(Press 1, 2, or|3)", {"1", "2", "3"}},  // a sentence on two lines of one box
  };
  for (const auto& c : kCases) {
    Screen screen;
    const std::string_view text = c.text;
    const std::size_t split = std::min(text.find('|'), text.size());
    screen.at(10, 5, text.substr(0, split));
    if (split < text.size()) screen.at(11, 5, text.substr(split + 1));
    platform::ScreenReader reader;
    EXPECT_EQ(read(reader, screen).keys, c.keys) << c.text;
  }
}

// --- the program's transcript against its screen log ---

int runProgram(const std::string& args) {
  const std::string command = std::string(QUORVANE_BINARY) + " " + args + " </dev/null >/dev/null 2>&1";
  const int status = std::system(command.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

struct Record {
  std::string header;  // as the transcript heads its block: "[0:09.885] prompt-light"
  std::string text;    // the screen's 25 rows, one after the other
};

// The screen log's records, each with the header its transcript block must have.
std::vector<Record> screenLog(const std::string& path) {
  std::vector<Record> records;
  std::istringstream in(readFile(path));
  for (std::string line; std::getline(in, line);) {
    long long seconds = 0;
    int ms = 0;
    char kind[32] = {};
    if (std::sscanf(line.c_str(), "{\"t\":%lld.%d,\"tick\":%*d,\"wait\":\"%31[a-z-]\"", &seconds,
                    &ms, kind) != 3) {
      continue;
    }
    char header[64];
    std::snprintf(header, sizeof header, "[%lld:%02lld.%03d] %s", seconds / 60, seconds % 60, ms,
                  kind);
    const std::size_t from = line.find("\"text\":[") + 8;
    const std::size_t to = line.find("],\"attr\"");
    std::string text;
    for (std::size_t i = from; i < to; ++i) {
      if (line[i] == '\\') ++i;
      text.push_back(line[i]);
    }
    records.push_back({header, text});
  }
  return records;
}

std::vector<Lines> transcriptBlocks(const std::string& path) {
  std::vector<Lines> blocks;
  std::istringstream in(readFile(path));
  Lines block;
  for (std::string line; std::getline(in, line);) {
    if (!line.empty()) {
      block.push_back(line);
      continue;
    }
    blocks.push_back(block);
    block.clear();
  }
  EXPECT_TRUE(block.empty()) << "the transcript ends with a blank line";
  return blocks;
}

// Every wait of the screen log has its block in the transcript, in the same order and at the
// same show time, and every word of a block stands on that wait's screen.
void expectTranscriptOfScreenLog(const std::string& keys, const std::string& tail) {
  const std::string log = harness::tempPath("transcript_screen.jsonl");
  const std::string transcript = harness::tempPath("transcript.txt");
  runProgram("--display=headless --keys='" + keys + "' --screen-log=" + log +
             " --transcript=" + transcript + " " + tail);
  const std::vector<Record> records = screenLog(log);
  const std::vector<Lines> blocks = transcriptBlocks(transcript);
  ASSERT_EQ(blocks.size(), records.size());
  ASSERT_GT(records.size(), 2u);
  for (std::size_t i = 0; i < records.size(); ++i) {
    ASSERT_FALSE(blocks[i].empty());
    EXPECT_EQ(blocks[i][0], records[i].header);
    for (std::size_t j = 1; j < blocks[i].size(); ++j) {
      std::istringstream words(blocks[i][j]);
      for (std::string word; words >> word;) {
        EXPECT_NE(records[i].text.find(word), std::string::npos)
            << records[i].header << ": " << word;
      }
    }
  }
  std::remove(log.c_str());
  std::remove(transcript.c_str());
}

TEST(Transcript, TheWholeShowInAutoDemoIsItsScreenLogInWords) {
  expectTranscriptOfScreenLog("x", "D");
}

// The keys that answer every prompt and question up to the first More prompt (the modem
// teaser), where M opens the modem passage.
std::string keysToTheFirstMorePrompt() {
  std::string keys;
  for (int i = 0; i < 50; ++i)
    keys += "x ";
  keys += "3 x x 3 x x x 2 N ";
  for (int i = 0; i < 15; ++i)
    keys += "x ";
  return keys;
}

TEST(Transcript, APassageAndAnEarlyQuitAreItsScreenLogInWords) {
  expectTranscriptOfScreenLog(keysToTheFirstMorePrompt() + "M x x {Esc}", "");
}

TEST(Transcript, TheTitleIsReadWithThePromptLastAndTheFarewellAtTheEnd) {
  const std::string transcript = harness::tempPath("transcript_title.txt");
  ASSERT_EQ(runProgram("--display=headless --keys='x {Esc}' --transcript=" + transcript), 0);
  const std::vector<Lines> blocks = transcriptBlocks(transcript);
  ASSERT_EQ(blocks.size(), 3u);
  EXPECT_EQ(blocks[0][0], "[0:00.000] display-check");
  EXPECT_EQ(blocks[1][0].substr(blocks[1][0].find(' ')), " prompt-light");
  EXPECT_EQ(blocks[1][2], "Kestrel & Wynn Peripherals, Inc.");
  EXPECT_EQ(blocks[1].back(), "Press any key to continue... (ESC quits)");
  EXPECT_EQ(blocks[2][0].substr(blocks[2][0].find(' ')), " exit");
  EXPECT_EQ(blocks[2][1], "Quitting early?");
  std::remove(transcript.c_str());
}

TEST(Transcript, AFileThatCannotBeCreatedIsABadCommandLine) {
  EXPECT_EQ(runProgram("--display=headless --keys='{Esc}' --transcript=/nonexistent/dir/t.txt"),
            2);
}

}  // namespace
