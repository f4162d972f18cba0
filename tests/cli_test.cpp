// The program as its users meet it: the command line, the command tail's letters, the elapsed
// time at the end, and headless runs that are the same to the byte every time.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "show/driver.h"
#include "show/options.h"
#include "show_state/show_state.h"
#include "tests/harness.h"
#include "platform/cp437.h"
#include "platform/png.h"
#include "platform/storyboard.h"
#include "platform/terminal.h"

namespace {

using harness::ProgramRun;
using harness::readFile;
using harness::runProgram;

std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> result;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);)
    result.push_back(line);
  return result;
}

TEST(CommandLine, HelpAndVersion) {
  const ProgramRun help = runProgram("--help");
  EXPECT_EQ(help.status, 0);
  EXPECT_EQ(help.out.rfind("Usage: quorvane", 0), 0u);
  EXPECT_NE(help.out.find("--display=terminal|window|headless"), std::string::npos);
  const ProgramRun version = runProgram("--version");
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.out, "quorvane 1.0\n");
}

TEST(CommandLine, DashHAndDashQuestionMarkShowTheHelp) {
  const std::string help = runProgram("--help").out;
  for (const char* ask : {"-h", "'-?'", "--display=headless -h D"}) {
    const ProgramRun run = runProgram(ask);
    EXPECT_EQ(run.status, 0) << ask;
    EXPECT_EQ(run.out, help) << ask;
  }
}

std::string readFileOrEmpty(const char* path) {
  std::ifstream in(path);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// The text of a man page line: its macro and font changes gone, "\-" a dash, no quotes.
std::string manText(std::string line) {
  if (!line.empty() && line[0] == '.') line = line.substr(std::min(line.find(' '), line.size()));
  line = std::regex_replace(line, std::regex(R"(\\f[BIRP])"), "");
  line = std::regex_replace(line, std::regex(R"(\\-)"), "-");
  line = std::regex_replace(line, std::regex(R"(\\\(mu)"), "x");
  line.erase(std::remove(line.begin(), line.end(), '"'), line.end());
  return line;
}

// The options an entry's tag names: "--display=terminal|..." is --display; "-h, -?, --help" three.
void addOptionNames(const std::string& tag, std::set<std::string>& names) {
  std::istringstream words(std::regex_replace(tag, std::regex("[,{]"), " "));
  for (std::string word; words >> word;) {
    if (word.size() < 2 || word[0] != '-') continue;
    names.insert(word.substr(0, word.find('=')));
  }
}

struct Documented {
  std::set<std::string> options;
  std::set<std::string> statuses;
  std::set<std::string> letters;
};

Documented fromHelp(const std::string& help) {
  Documented d;
  std::string part;
  for (const std::string& line : lines(help)) {
    if (!line.empty() && line[0] != ' ') part = line;
    if (line.rfind("  ", 0) != 0 || line.size() < 3 || line[2] == ' ') continue;
    const std::string tag = line.substr(2, line.find("  ", 2) - 2);
    if (part == "Exit status:") d.statuses.insert(tag.substr(0, tag.find(' ')));
    if (part.rfind("The command tail", 0) == 0) {
      static const std::regex letter("(?:^  |, )([A-Z])  ");
      for (auto m = std::sregex_iterator(line.begin(), line.end(), letter);
           m != std::sregex_iterator(); ++m)
        d.letters.insert((*m)[1]);
    }
    if (tag[0] == '-') addOptionNames(tag, d.options);
  }
  return d;
}

Documented fromManPage(const std::string& page) {
  Documented d;
  std::string section;
  bool tag = false;
  for (const std::string& line : lines(page)) {
    if (line.rfind(".SH ", 0) == 0) section = line.substr(4);
    if (line == ".TP") {
      tag = true;
      continue;
    }
    if (!tag) continue;
    tag = false;
    const std::string text = manText(line);
    std::istringstream first(text);
    std::string word;
    first >> word;
    if (section == "OPTIONS") addOptionNames(text, d.options);
    if (section == "EXIT STATUS") d.statuses.insert(word);
    if (section == "COMMAND TAIL") d.letters.insert(word);
  }
  return d;
}

// --help and the man page name the same options, command tail letters and exit statuses.
TEST(CommandLine, TheHelpAndTheManPageSayTheSameThings) {
  const std::string helpText = runProgram("--help").out;
  const Documented help = fromHelp(helpText);
  const Documented page = fromManPage(readFileOrEmpty(QUORVANE_MAN_PAGE));
  EXPECT_GE(help.options.size(), 20u);
  EXPECT_EQ(help.options, page.options);
  EXPECT_EQ(help.statuses, (std::set<std::string>{"0", "2", "3", "4", "141", "128+N"}));
  EXPECT_EQ(help.statuses, page.statuses);
  EXPECT_EQ(help.letters, (std::set<std::string>{"C", "D", "M", "S"}));
  EXPECT_EQ(help.letters, page.letters);
  // --clock is one entry with both of its meanings.
  const std::vector<std::string> helpLines = lines(helpText);
  EXPECT_EQ(std::count_if(helpLines.begin(), helpLines.end(),
                          [](const std::string& line) { return line.rfind("  --clock", 0) == 0; }),
            1);
}

// The help ends with the terminals the show takes and the way to its manual, which lists the
// same terminals.
TEST(CommandLine, TheHelpAndTheManPageNameTheTerminalsTheShowTakes) {
  const std::string help = runProgram("--help").out;
  EXPECT_TRUE(help.ends_with("The whole manual: man quorvane\n")) << help;
  const std::string page = readFileOrEmpty(QUORVANE_MAN_PAGE);
  const std::size_t section = page.find("\n.SH TERMINALS\n");
  ASSERT_NE(section, std::string::npos);
  const std::string terminals = page.substr(section, page.find("\n.SH ", section + 1) - section);
  std::string helpEnd = help.substr(help.rfind("\n\n"));
  std::replace(helpEnd.begin(), helpEnd.end(), '\n', ' ');
  for (const std::string_view family : platform::kKnownTerminals) {
    const std::string entry = "\n.BR " + std::string(family) + " ";
    EXPECT_NE(terminals.find(entry), std::string::npos) << family;
    EXPECT_NE(helpEnd.find(" " + std::string(family) + ","), std::string::npos) << family;
  }
}

TEST(CommandLine, BadOptionsAreClearMessagesWithStatusTwo) {
  struct Case {
    const char* args;
    const char* message;
  };
  const Case cases[] = {
      {"--bogus", "unknown option --bogus"},
      {"--display=tv", "--display must be terminal, window or headless"},
      {"--sound=loud", "--sound must be on or off"},
      {"--clock=25:00:00", "--clock must be real, virtual or a time of day HH:MM:SS"},
      {"--keys=x", "--keys is for --display=headless only"},
      {"--display=headless --keys={Nope}", "unknown key name"},
      {"--display=headless --max-seconds=0", "--max-seconds must be a whole number"},
      {"--display=headless --max-seconds=1000000000", "from 1 to 999999999"},
      {"--display=headless --screen-log=/nonexistent/dir/log", "cannot write /nonexistent/dir/log"},
      {"--help=yes", "--help takes no value"},
      {"--storyboard", "--storyboard needs a value"},
      // What the viewer typed is shown back without its control bytes.
      {"--display=headless --keys=\"$(printf 'a\\033[2Jb')\"", "in token \"a?[2Jb\""},
      {"\"--$(printf '\\033]0;x\\007')\"", "unknown option --?]0;x?"},
  };
  for (const Case& c : cases) {
    const ProgramRun run = runProgram(c.args);
    EXPECT_EQ(run.status, 2) << c.args;
    EXPECT_NE(run.err.find(c.message), std::string::npos) << c.args << ": " << run.err;
    EXPECT_EQ(run.err.find_first_of("\x1b\x07"), std::string::npos) << c.args;
    EXPECT_TRUE(run.out.empty()) << c.args;
  }
}

TEST(CommandLine, TheTerminalNeedsATerminal) {
  const ProgramRun run = runProgram("");
  EXPECT_EQ(run.status, 2);
  EXPECT_NE(run.err.find("--display=headless"), std::string::npos) << run.err;
  EXPECT_TRUE(run.out.empty());
}

TEST(CommandLine, OptionsAndTheTailAreTakenApart) {
  show::Options options;
  EXPECT_EQ(
      show::parseOptions({"d", "--display=headless", "s", "--clock=10:30:00", "x y"}, options), "");
  EXPECT_EQ(options.display, show::Display::Headless);
  EXPECT_EQ(options.commandTail, "d s x y");
  EXPECT_EQ(options.startSecondOfDay, 10 * 3600 + 30 * 60);

  // After "--" every argument is the tail's, even one that looks like an option.
  show::Options ended;
  EXPECT_EQ(show::parseOptions({"--display=headless", "--", "--help", "-h", "d"}, ended), "");
  EXPECT_FALSE(ended.help);
  EXPECT_EQ(ended.commandTail, "--help -h d");
}

// The fuzz target's dictionary knows every option, with its "=" where it takes a value.
TEST(CommandLine, TheFuzzDictionaryNamesEveryOption) {
  const std::string dictionary = readFileOrEmpty(QUORVANE_FUZZ_DICTIONARY);
  ASSERT_FALSE(dictionary.empty());
  for (const show::OptionRow& row : show::optionTable()) {
    const std::string entry = "\"" + std::string(row.name) +
                              (row.value == show::OptionValue::None ? "" : "=") + "\"";
    EXPECT_NE(dictionary.find(entry + "\n"), std::string::npos) << entry;
  }
}

struct TailCase {
  const char* name;
  const char* tail;
  std::int16_t autoDemo, silent, sound, color;
};

class CommandTail : public ::testing::TestWithParam<TailCase> {};

TEST_P(CommandTail, LettersAnywhereInAnyCase) {
  const TailCase& c = GetParam();
  show::showState = show::ShowState{};
  show::showState.soundLevel = 2;
  show::showState.colorMode = 1;  // as a colour adapter sets it before the letters
  show::applyCommandLetters(show::commandLettersOf(c.tail));
  EXPECT_EQ(show::showState.autoDemo, c.autoDemo) << c.tail;
  EXPECT_EQ(show::showState.silentMode, c.silent) << c.tail;
  EXPECT_EQ(show::showState.soundLevel, c.sound) << c.tail;
  EXPECT_EQ(show::showState.colorMode, c.color) << c.tail;
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Table, CommandTail,
                         ::testing::Values(TailCase{"None",          "",     0, 0, 2, 1},
                                           TailCase{"ColourThenMono", "cm",  0, 0, 2, 0},
                                           TailCase{"SlashS",        "/s",   0, 1, 0, 1},
                                           TailCase{"Demo",          "DEMO", 1, 0, 2, 0},
                                           TailCase{"LeadingBlanks", "  c",  0, 0, 2, 1},
                                           TailCase{"OtherLetters",  "xyz",  0, 0, 2, 1},
                                           TailCase{"Comma",         "d,S",  1, 1, 0, 1}),
                         [](const auto& info) { return std::string(info.param.name); });
// clang-format on

TEST(CommandTail, KeepsTheTailWithoutItsLeadingBlanksInCapitals) {
  EXPECT_EQ(show::commandLettersOf("   a/b c"), "A/B C");
  EXPECT_EQ(show::commandLettersOf("\xE9z"), "\xE9Z");
}

TEST(ElapsedTime, FillsTheFieldAsTheFormattedPrintDoes) {
  struct Case {
    double minutes;
    const char* text;
  };
  for (const Case& c : {Case{754.3 / 60, " 12.57"}, Case{0.0, "  0.00"}, Case{0.004, "  0.00"},
                        Case{0.005, "  0.01"}, Case{999.994, "999.99"}, Case{999.996, "%1000.00"},
                        Case{1234.5, "%1234.50"}}) {
    EXPECT_EQ(show::formatMinutes(c.minutes), c.text) << c.minutes;
  }
}

TEST(HeadlessRun, EndsWithTheElapsedTimeOnStdoutAndAnExitRecord) {
  const std::string log =
      ::testing::TempDir() + "cli_screen_" + std::to_string(getpid()) + ".jsonl";
  const ProgramRun run = runProgram("--display=headless --keys=x --screen-log=" + log + " cm d");
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.out.find("Elapsed time: "), std::string::npos);
  const std::vector<std::string> records = lines(readFile(log));
  ASSERT_FALSE(records.empty());
  const std::string& last = records.back();
  EXPECT_EQ(last.rfind("{\"t\":", 0), 0u);
  EXPECT_NE(last.find("\"wait\":\"exit\",\"countdown\":null"), std::string::npos);
  EXPECT_NE(last.find("\"modes\":{\"color\":0,\"fast\":0,\"silent\":0,\"auto\":1}"),
            std::string::npos);
  EXPECT_NE(last.find("\"text\":[\"Elapsed time: "), std::string::npos);
}

TEST(HeadlessRun, AShowThatGoesOnIsStoppedAfterMaxSeconds) {
  const std::string log = harness::tempPath("cli_stopped.jsonl");
  // AutoDemo goes on by itself: only the length stops it.
  const ProgramRun run =
      runProgram("--display=headless --keys=x --max-seconds=100 --screen-log=" + log + " D");
  EXPECT_EQ(run.status, 3);
  EXPECT_NE(run.err.find("stopped after 100 virtual seconds; the show was waiting at prompt-"),
            std::string::npos)
      << run.err;
  const std::vector<std::string> records = lines(readFile(log));
  ASSERT_FALSE(records.empty());
  EXPECT_EQ(records.back().rfind("{\"t\":100.000,", 0), 0u) << records.back().substr(0, 40);
  EXPECT_NE(records.back().find("\"wait\":\"exit\""), std::string::npos);
  EXPECT_NE(
      runProgram("--display=headless --keys=x --max-seconds=1 D").err.find("1 virtual second;"),
      std::string::npos);
  // On the real clock too, after a second of it.
  const ProgramRun real = runProgram("--display=headless --clock=real --keys=x --max-seconds=1 D");
  EXPECT_EQ(real.status, 3);
  EXPECT_NE(real.err.find("stopped after 1 real second; the show was waiting at "),
            std::string::npos)
      << real.err;
}

// A run whose key script is used up stops where only the viewer could go on, with the screen of
// that wait as its exit record; a key still to come at its time, or AutoDemo, keeps it going.
TEST(HeadlessRun, StopsWhereTheKeysRunOutAndOnlyTheViewerCanGoOn) {
  struct Case {
    const char* args;
    int status;
    const char* wait;  // where it stops, or "" for a run that ends by itself
  };
  const Case cases[] = {
      {"", 3, "display-check"},
      {"--keys=x", 3, "prompt-light"},
      {"--keys=x D", 0, ""},
      {"--keys='x @30:{Esc}'", 0, ""},
      {"--keys='{F1} x x x x' M", 3, "prompt-light"},
  };
  for (const Case& c : cases) {
    const std::string log = harness::tempPath("cli_used_up.jsonl");
    const std::string wav = harness::tempPath("cli_used_up.wav");
    const ProgramRun run = runProgram(std::string("--display=headless --screen-log=") + log +
                                      " --wav=" + wav + " " + c.args);
    EXPECT_EQ(run.status, c.status) << c.args << ": " << run.err;
    // The sound of the show at most, not of the hours up to the run's length.
    EXPECT_LT(std::filesystem::file_size(wav), 20u * 60 * 48000 * 2) << c.args;
    if (c.status != 3) continue;
    EXPECT_NE(run.err.find(std::string("the key script is used up, and the show waits at ") +
                           c.wait + " for a key only the viewer can give"),
              std::string::npos)
        << c.args << ": " << run.err;
    const std::vector<std::string> records = lines(readFile(log));
    ASSERT_GE(records.size(), 2u) << c.args;
    const std::string& wait = records[records.size() - 2];
    const std::string& exit = records.back();
    EXPECT_NE(wait.find(std::string("\"wait\":\"") + c.wait + "\""), std::string::npos) << c.args;
    // The same moment and the same screen.
    EXPECT_EQ(exit.substr(0, exit.find(",\"wait\"")), wait.substr(0, wait.find(",\"wait\"")));
    EXPECT_EQ(exit.substr(exit.find("\"text\"")), wait.substr(wait.find("\"text\"")));
    EXPECT_NE(run.err.find("stopped at " + wait.substr(5, wait.find(',') - 5) + " s:"),
              std::string::npos)
        << run.err;
  }
}

// The 25 rows of a screen log record's text, as UTF-8.
std::vector<std::string> screenRows(const std::string& record) {
  std::vector<std::string> rows;
  std::size_t at = record.find("\"text\":[");
  if (at == std::string::npos) return rows;
  at += 8;
  while (at < record.size() && record[at] == '"') {
    std::string row;
    for (++at; at < record.size() && record[at] != '"'; ++at) {
      if (record[at] == '\\') ++at;  // an escaped quote or backslash
      row += record[at];
    }
    rows.push_back(row);
    at += 2;  // the closing quote and the comma (or the bracket)
  }
  return rows;
}

// The 25 rows of a screen log record's attributes, 160 hex digits each.
std::vector<std::string> screenAttrRows(const std::string& record) {
  std::vector<std::string> rows;
  std::size_t at = record.find("\"attr\":[");
  if (at == std::string::npos) return rows;
  for (at += 8; at + 162 <= record.size() && record[at] == '"'; at += 163)
    rows.push_back(record.substr(at + 1, 160));
  return rows;
}

// The screen of a screen log record as the window draws it, the cursor hidden.
platform::ScreenView viewOfRecord(const std::string& record, bool blinkEnabled, bool blinkVisible) {
  platform::ScreenView view;
  view.blinkEnabled = blinkEnabled;
  view.blinkVisible = blinkVisible;
  const std::vector<std::string> text = screenRows(record);
  const std::vector<std::string> attrs = screenAttrRows(record);
  for (std::size_t row = 0; row < 25 && row < text.size() && row < attrs.size(); ++row) {
    const std::string codes = platform::cp437::fromUtf8(text[row]);
    for (std::size_t col = 0; col < 80 && col < codes.size(); ++col) {
      view.cells[(row * 80 + col) * 2] = static_cast<std::uint8_t>(codes[col]);
      view.cells[(row * 80 + col) * 2 + 1] =
          static_cast<std::uint8_t>(std::stoi(attrs[row].substr(col * 2, 2), nullptr, 16));
    }
  }
  return view;
}

bool anyRecordShows(const std::vector<std::string>& records, const std::string& wait,
                    const std::string& text) {
  return std::any_of(records.begin(), records.end(), [&](const std::string& record) {
    return record.find("\"wait\":\"" + wait + "\"") != std::string::npos &&
           record.find(text) != std::string::npos;
  });
}

// The program ends on the farewell with the elapsed time over its first row, as the screen log's
// exit record and stdout show it.
void expectFarewellWithElapsedTime(const ProgramRun& run, const std::vector<std::string>& records) {
  ASSERT_FALSE(records.empty());
  const std::vector<std::string> rows = screenRows(records.back());
  ASSERT_EQ(rows.size(), 25u);
  EXPECT_TRUE(std::regex_match(rows[0], std::regex("Elapsed time: +[0-9]+\\.[0-9][0-9] +")))
      << rows[0];
  EXPECT_NE(rows[12].find("Thanks for watching!"), std::string::npos) << rows[12];
  const std::string elapsed = rows[0].substr(0, rows[0].find_last_not_of(' ') + 1);
  EXPECT_NE(run.out.find(elapsed + "\n"), std::string::npos) << run.out;
}

// The whole show in AutoDemo, unattended from the display check on, to its farewell.
TEST(WholeShow, AutoDemoEndsOnTheFarewellWithTheElapsedTime) {
  const std::string log = harness::tempPath("cli_whole_autodemo.jsonl");
  const ProgramRun run = runProgram("--display=headless --keys=x --screen-log=" + log + " D");
  EXPECT_EQ(run.status, 0) << run.err;
  const std::vector<std::string> records = lines(readFile(log));
  expectFarewellWithElapsedTime(run, records);
  EXPECT_FALSE(anyRecordShows(records, "key-wait", "(Y)es or (N)o")) << "no LAN passage";
}

std::string times(int count, const std::string& key) {
  std::string keys;
  for (int i = 0; i < count; ++i)
    keys += " " + key;
  return keys;
}

// The keys of the whole show with every side passage (M at every teaser and More box) and the
// right key at every question and request, on to the farewell: one key a wait. A scene that adds
// a wait adds its key here.
std::string everyPassageKeys() {
  return std::string("x") +                       // the display check
      times(2 + 8 + 6 + 7 + 12, "x") +         // the title, ADDCPU, ADDPRT, ADDQRV, ADDUSERS
      times(14, "x") + " 3" + times(2, "x") +  // QRVPART1: the printer button
      " 3" + times(3, "x") + " 2 N" +          // QRVPART2: two buttons and a no
      times(14, "x") +                         //
      " x M" + times(17, "x") +                // QRVSUM1: the closing box, the modem passage,
      " M" + times(12, "x") + " N" +           // the plotter passage and its question
      times(7, "x") +                          //
      " M" + times(8, "x") + " N" +            // QRVSUM2: the mail passage and its N, M, G
      times(2, "x") + " M" + times(7, "x") +   // and R,
      " G x R" + times(5, "x") +               //
      " M" + times(3, "x") + " H x" +          // the file transfer, its help, and C as the
      " a b c d C" + times(4, "x") +           // fifth file chosen
      " x M" + times(8, "x") +                 // QRVSUM3: the customers' passage,
      " x M" + times(28, "x") +                // the switchbox story
      " M Y" + times(12, "x") +                // QRVSUM4: the LAN passage with all its pictures,
      times(3, "x") +                          // the summary, the notices, the maker,
      " Y" + times(5, "x") + " M" +            // yes at the question, the ways to buy,
      times(6, "x") + " M" +                   // the offer's pictures, and the catalogue:
      times(8 + 8 + 2, "x") +                  // the family, the MultiBuffer and its uses,
      times(7 + 6 + 1 + 1 + 1, "x");           // PortBridge, SoloBuffer, MiniBuffer, SerialBoost
                                               // and the contact page
}

TEST(WholeShow, EveryPassageLeadsToTheFarewell) {
  const std::string keys = everyPassageKeys();
  const std::string log = harness::tempPath("cli_whole_passages.jsonl");
  const ProgramRun run =
      runProgram("--display=headless --screen-log=" + log + " --keys='" + keys + "'");
  EXPECT_EQ(run.status, 0) << run.err;
  const std::vector<std::string> records = lines(readFile(log));
  expectFarewellWithElapsedTime(run, records);
  EXPECT_TRUE(anyRecordShows(records, "prompt-dark", "9600 baud")) << "the modem passage";
  EXPECT_TRUE(anyRecordShows(records, "question", "(Y or N)")) << "the plotter passage";
  EXPECT_TRUE(anyRecordShows(records, "prompt-dark", "MAIL SENT SUCCESSFULLY!")) << "the mail";
  EXPECT_TRUE(anyRecordShows(records, "prompt-dark", "COPYING COMPLETED")) << "the file transfer";
  EXPECT_TRUE(anyRecordShows(records, "prompt-dark", "Every one of them wanted"))
      << "the customers' passage";
  EXPECT_TRUE(anyRecordShows(records, "prompt-dark", "With QRV+ sharing units, on the other hand"))
      << "the switchbox story to its summary";
  EXPECT_TRUE(anyRecordShows(records, "key-wait", "(Y)es or (N)o")) << "the LAN passage";
  EXPECT_TRUE(anyRecordShows(records, "prompt-dark", "WHAT A LAN TAKES"));
  EXPECT_TRUE(anyRecordShows(records, "prompt-dark", "ONLY FROM KESTREL & WYNN"))
      << "the offer to its end";
  EXPECT_TRUE(anyRecordShows(records, "prompt-dark", "Two PortBridges carry parallel data"))
      << "the catalogue";
  EXPECT_TRUE(anyRecordShows(records, "prompt-dark", "F O R   M O R E   I N F O R M A T I O N"))
      << "the catalogue to its contact page";
}

// The screens where one picture, note or scroll met another, in the whole show with every
// passage, in both looks: the cells that show each seam is mended (a note no longer hides text it
// covered, a row no longer keeps what the screen before left on it).
TEST(WholeShow, TheSeamsBetweenPicturesStayClean) {
  struct Cells {
    const char* seam;
    const char* shownWith;  // a text of the one record where the seam shows
    int row;
    int col;
    const char* text;         // what the cells show from there, or
    const char* attrsOfEach;  // ... the attribute each of `count` cells has
    int count;
  };
  // clang-format off
  const Cells cases[] = {
      {"plotter caption under the buffer note", "the K&W SoloBuffer.",
       7, 20, "Only QUORVANE PLUS, with its HP-GL ", nullptr, 0},
      {"user-name note beside the banner note", "be printed on a banner",
       10, 43, "Each QRV+ unit can hold the", nullptr, 0},
      {"caption above the laptop in-box note", "Back from a trip?",
       7, 26, "all: the mail still arrives.", nullptr, 0},
      {"time field below the stamp note's shadow", "The time and date are filled",
       12, 36, nullptr, "1f", 23},
      {"top row beside the rename note", "Files can be deleted or",
       1, 78, "   ", nullptr, 0},
      {"no town line under the credits", "Copyright (C) 1992. All rights reserved.",
       23, 1, "                                                                                ",
       nullptr, 0},
      {"no patent line above the other firms' notice", "Corvex is a trademark",
       9, 9, "                                                              ", nullptr, 0},
  };
  // clang-format on
  for (const char* look : {"C", "M"}) {
    const std::string log = harness::tempPath(std::string("cli_seams_") + look + ".jsonl");
    runProgram("--display=headless --screen-log=" + log + " --keys='" + everyPassageKeys() +
               "' " + look);
    const std::vector<std::string> records = lines(readFile(log));
    for (const Cells& c : cases) {
      SCOPED_TRACE(std::string(c.seam) + ", look " + look);
      std::vector<std::size_t> shown;
      for (std::size_t i = 0; i < records.size(); ++i) {
        if (records[i].find(c.shownWith) != std::string::npos) shown.push_back(i);
      }
      ASSERT_EQ(shown.size(), 1u);
      const std::string& record = records[shown[0]];
      const auto first = static_cast<std::size_t>(c.col - 1);
      if (c.text != nullptr) {
        const std::string codes = platform::cp437::fromUtf8(screenRows(record)[c.row - 1]);
        EXPECT_EQ(platform::cp437::toUtf8(codes.substr(first, std::strlen(c.text))), c.text);
      } else if (std::string(look) == "C") {
        const std::string attrs = screenAttrRows(record)[c.row - 1];
        std::string expected;
        for (int i = 0; i < c.count; ++i)
          expected += c.attrsOfEach;
        EXPECT_EQ(attrs.substr(first * 2, expected.size()), expected);
      }
    }
  }
  // The product by one name on every screen, and every program of the show in the notice.
  const std::string log = harness::tempPath("cli_seams_C.jsonl");
  const std::string all = readFile(log);
  for (const char* old :
       {"The QRV is proven", "thousands of QRVs", "chose the QRV over", "  to the QRV. ",
        "what the QRV can"})
    EXPECT_EQ(all.find(old), std::string::npos) << old;
  EXPECT_NE(all.find("QRV Mail Resident, QRV Link,"), std::string::npos);
  EXPECT_NE(all.find("QRV Setup, TRIAD"), std::string::npos);
}

// Shift+D at the first prompt inside each side passage: AutoDemo from there on, and every later
// wait of the passage (its key requests, its question, the LAN's first picture) and of the show
// goes on by itself, to the farewell.
TEST(WholeShow, AutoDemoSwitchedOnInsideEachPassageRunsToTheFarewell) {
  struct Case {
    const char* passage;
    std::size_t keysBefore;  // the keys of everyPassageKeys() up to the passage's first prompt
    const char* shows;       // a text that the passage shows after the D
  };
  // clang-format off
  const Case cases[] = {
      {"modem",     75,  "9600 baud"},
      {"plotter",   93,  "(Y or N)"},
      {"mail",      114, "MAIL SENT SUCCESSFULLY!"},
      {"transfer",  142, "COPYING COMPLETED"},
      {"customers", 158, "Every one of them wanted"},
      {"switchbox", 168, "With QRV+ sharing units, on the other hand"},
      {"LAN",       198, "QRV+ units take the"},
  };
  // clang-format on
  std::vector<std::string> tokens;
  std::istringstream words(everyPassageKeys());
  for (std::string word; words >> word;)
    tokens.push_back(word);
  for (const Case& c : cases) {
    std::string keys;
    for (std::size_t i = 0; i < c.keysBefore; ++i)
      keys += tokens[i] + " ";
    const std::string log = harness::tempPath(std::string("cli_auto_in_") + c.passage + ".jsonl");
    const ProgramRun run =
        runProgram("--display=headless --screen-log=" + log + " --keys='" + keys + "D'");
    EXPECT_EQ(run.status, 0) << c.passage << ": " << run.err;
    const std::vector<std::string> records = lines(readFile(log));
    expectFarewellWithElapsedTime(run, records);
    const auto autoDemoShows = [&](const std::string& text) {
      return std::any_of(records.begin(), records.end(), [&](const std::string& record) {
        return record.find("\"auto\":1") != std::string::npos &&
               record.find(text) != std::string::npos;
      });
    };
    EXPECT_TRUE(autoDemoShows(c.shows)) << c.passage;
  }
}

// The storyboard of the whole AutoDemo show: a picture of every record of the screen log of the
// same run, the exit's last, each the screen as the window shows it with blinking text lit, and
// a page that lists them in order with the wait's kind, countdown, time and module.
TEST(Storyboard, ShowsEveryScreenOfTheScreenLogInOrder) {
  const std::string board = harness::tempPath("cli_storyboard");
  const std::string log = board + ".jsonl";
  std::filesystem::remove_all(board);
  const ProgramRun run = runProgram("--display=headless --keys=x --screen-log=" + log +
                                    " --storyboard=" + board + " D");
  ASSERT_EQ(run.status, 0) << run.err;
  const std::vector<std::string> records = lines(readFile(log));
  ASSERT_GT(records.size(), 50u);
  const std::string page = readFile(board + "/index.html");
  EXPECT_NE(page.find("</html>"), std::string::npos);
  std::size_t figureAt = 0;
  std::size_t blinkShown = 0;
  std::string modules;  // the modules in the order their screens come, each once
  for (std::size_t i = 0; i < records.size(); ++i) {
    const std::string& record = records[i];
    const std::string name = platform::storyboardPictureName(static_cast<int>(i + 1));
    const std::string picture = readFile(board + "/" + name);
    const std::string lit = platform::screenPng(viewOfRecord(record, true, true));
    // Where the show has switched blink off, bit 7 is a bright background.
    EXPECT_TRUE(picture == lit ||
                picture == platform::screenPng(viewOfRecord(record, false, true)))
        << name << " is not the screen of record " << i + 1;
    blinkShown += picture == lit && lit != platform::screenPng(viewOfRecord(record, true, false));

    figureAt = page.find("<figure><img src=\"" + name + "\"", figureAt);
    ASSERT_NE(figureAt, std::string::npos) << name;
    const std::string figure = page.substr(figureAt, page.find("</figure>", figureAt) - figureAt);
    const std::string kind = record.substr(record.find("\"wait\":\"") + 8);
    EXPECT_NE(figure.find(". " + kind.substr(0, kind.find('"')) + ", "), std::string::npos)
        << figure;
    const std::string countdown = record.substr(record.find("\"countdown\":") + 12);
    const std::string seconds = countdown.substr(0, countdown.find(','));
    EXPECT_NE(figure.find("countdown " + (seconds == "null" ? "none" : seconds + " s")),
              std::string::npos)
        << figure;
    const std::string t = record.substr(5, record.find(',') - 5);
    EXPECT_NE(figure.find("at " + t + " s, "), std::string::npos) << figure;
    const std::string caption = figure.substr(0, figure.rfind("</figcaption>"));
    const std::string module = caption.substr(caption.rfind(", ") + 2);
    if (modules.rfind(module) == std::string::npos) modules += module + " ";
  }
  EXPECT_GT(blinkShown, 0u) << "no screen where the blink phase shows";
  EXPECT_EQ(modules,
            "QUORVANE ADDCPU ADDPRT ADDQRV ADDUSERS QRVPART1 QRVPART2 QRVSUM1 QRVSUM2 QRVSUM3 "
            "QRVSUM4 ");
  EXPECT_FALSE(std::filesystem::exists(board + "/" +
                                       platform::storyboardPictureName(
                                           static_cast<int>(records.size() + 1))));
}

// A storyboard directory that cannot be made is a bad command line; a picture that cannot be
// written is told at the end with status 4, and the page still ends.
TEST(Storyboard, ABadDirectoryIsStatusTwoAndAFailedPictureStatusFour) {
  const ProgramRun missing =
      runProgram("--display=headless --keys=x --storyboard=/nonexistent/dir/board D");
  EXPECT_EQ(missing.status, 2);
  EXPECT_NE(missing.err.find("cannot make the storyboard directory /nonexistent/dir/board"),
            std::string::npos)
      << missing.err;
  const std::string board = harness::tempPath("cli_storyboard_blocked");
  std::filesystem::remove_all(board);
  std::filesystem::create_directories(board + "/0002.png");  // a directory where a picture goes
  const ProgramRun blocked =
      runProgram("--display=headless --keys=x --storyboard=" + board + " D");
  EXPECT_EQ(blocked.status, 4);
  EXPECT_EQ(blocked.err, "quorvane: cannot write " + board + "/0002.png: Is a directory\n");
  EXPECT_TRUE(std::filesystem::exists(board + "/0001.png"));
  EXPECT_FALSE(std::filesystem::exists(board + "/0003.png"));
  EXPECT_NE(readFile(board + "/index.html").find("</html>"), std::string::npos);
}

TEST(Storyboard, EscapesTheTextOfItsPage) {
  EXPECT_EQ(platform::escapeHtml("<a href=\"x\">Tom & Jerry's</a>"),
            "&lt;a href=&quot;x&quot;&gt;Tom &amp; Jerry&#39;s&lt;/a&gt;");
}

// Row 25 in whole runs, in each mode and combination: every text on it stands whole, two blanks
// or more from the next, with nothing of another text over it or left beside it.
TEST(WholeShow, TheTextsOfRow25StandWholeInEveryMode) {
  const std::set<std::string> kRowTexts = {
      "Press any other key to start the show, or Esc to quit.",
      "(AutoDemo Mode)",
      "Silent Mode",
      "(Fast Mode - press space bar to return to normal speed.)",
      "Press any key to continue...",
      "Press M for More or any other key to continue...",
      "(ESC quits)",
      "Press the N key to create a New document ...",
      "Press the M key to Mail your message...",
      "Press the G key to Get your mail...",
      "Press the R key to Read your mail...",
      "Press the H key to see Help screen...",
      "Press the Enter key to select the files...",
      "Press the C key to begin simulated copying...",
  };
  std::vector<std::string> tokens;
  std::istringstream words(everyPassageKeys());
  for (std::string word; words >> word;)
    tokens.push_back(word);
  // Every passage's keys with `key` put in before the key of wait `at`, or in its place.
  const auto passagesWith = [&](std::size_t at, const std::string& key, bool replace) {
    std::string keys;
    for (std::size_t i = 0; i < tokens.size(); ++i) {
      if (i == at) keys += key + " ";
      if (i != at || !replace) keys += tokens[i] + " ";
    }
    return "--keys='" + keys + "'";
  };
  struct Run {
    std::string name;
    std::string args;
  };
  const Run runs[] = {
      {"AutoDemo", "--keys=x D"},
      {"AutoDemoSilentMono", "--keys=x D S M"},
      {"Passages", "--keys='" + everyPassageKeys() + "'"},
      {"PassagesMono", "--keys='" + everyPassageKeys() + "' M"},
      {"FastInOffice", passagesWith(20, "F", true)},
      {"FastInMail", passagesWith(114, "F", true)},
      {"FastInTransfer", passagesWith(142, "F", true)},
      {"SilentInPlotter", passagesWith(93, "S", false)},
      {"SilentInMailMono", passagesWith(114, "S", false) + " M"},
      {"AutoDemoInTransfer", passagesWith(142, "D", true)},
  };
  for (const Run& run : runs) {
    const std::string log = harness::tempPath("cli_row25_" + run.name + ".jsonl");
    runProgram("--display=headless --screen-log=" + log + " " + run.args);
    const std::vector<std::string> records = lines(readFile(log));
    EXPECT_GT(records.size(), 40u) << run.name;
    for (std::size_t i = 0; i < records.size(); ++i) {
      const std::vector<std::string> rows = screenRows(records[i]);
      if (rows.size() != 25 || records[i].find("\"wait\":\"exit\"") != std::string::npos) continue;
      const std::regex text("\\S+( \\S+)*");
      for (auto match = std::sregex_iterator(rows[24].begin(), rows[24].end(), text);
           match != std::sregex_iterator(); ++match) {
        EXPECT_TRUE(kRowTexts.contains(match->str()))
            << run.name << ", record " << i + 1 << ": \"" << match->str() << "\"";
      }
    }
  }
}

// The fields of a screen log record, from "wait" on (the time and tick left out).
std::string withoutTime(const std::string& record) {
  return record.substr(record.find("\"wait\""));
}

// Unattended, the display check goes on by itself, and after each show's end the last screen stays
// for ten seconds before the show starts again from the title, the same every time, until Esc.
TEST(UnattendedShow, RunsAgainAndAgainFromTheTitleUntilEsc) {
  const std::string log = harness::tempPath("cli_unattended.jsonl");
  // One show in AutoDemo, for its length; three unattended ones, each with 10 s more, fit in.
  ASSERT_EQ(runProgram("--display=headless --keys=x --screen-log=" + log + " D").status, 0);
  double showSeconds = 0.0;
  ASSERT_EQ(std::sscanf(lines(readFile(log)).back().c_str(), "{\"t\":%lf", &showSeconds), 1);
  const long long maxSeconds = std::llround(3 * (showSeconds + 10.0)) + 5;
  const ProgramRun run =
      runProgram("--display=headless --unattended --max-seconds=" + std::to_string(maxSeconds) +
                 " --screen-log=" + log);
  EXPECT_EQ(run.status, 3) << run.err;
  const std::vector<std::string> records = lines(readFile(log));
  ASSERT_FALSE(records.empty());
  EXPECT_NE(records.front().find("\"wait\":\"display-check\",\"countdown\":10,"
                                 "\"modes\":{\"color\":1,\"fast\":0,\"silent\":0,\"auto\":1}"),
            std::string::npos);
  std::vector<std::size_t> ends;  // the pause after each show
  for (std::size_t i = 0; i < records.size(); ++i) {
    if (records[i].find("\"wait\":\"key-wait\",\"countdown\":10,") == std::string::npos ||
        records[i].find("\"text\":[\"Elapsed time: ") == std::string::npos)
      continue;
    ends.push_back(i);
  }
  ASSERT_EQ(ends.size(), 3u) << "three shows in " << maxSeconds << " virtual seconds";
  // The second and the third show wait at the same places with the same screens.
  ASSERT_EQ(ends[1] - ends[0], ends[2] - ends[1]);
  for (std::size_t i = 1; i < ends[1] - ends[0]; ++i)
    EXPECT_EQ(withoutTime(records[ends[0] + i]), withoutTime(records[ends[1] + i])) << i;
  // Ten seconds after the end the title starts again.
  double pause = 0.0;
  double title = 0.0;
  ASSERT_EQ(std::sscanf(records[ends[0]].c_str(), "{\"t\":%lf", &pause), 1);
  ASSERT_EQ(std::sscanf(records[ends[0] + 1].c_str(), "{\"t\":%lf", &title), 1);
  EXPECT_GT(title - pause, 10.0);

  // Esc in the pause ends the program, on the last show's screen.
  const ProgramRun quit = runProgram("--display=headless --unattended --screen-log=" + log +
                                     " --keys=@" + std::to_string(pause + 1.0) + ":{Esc}");
  EXPECT_EQ(quit.status, 0) << quit.err;
  const std::vector<std::string> quitRecords = lines(readFile(log));
  ASSERT_FALSE(quitRecords.empty());
  EXPECT_NE(quitRecords.back().find("\"wait\":\"exit\""), std::string::npos);
  EXPECT_NE(quitRecords.back().find("\"text\":[\"Elapsed time: "), std::string::npos);
}

// Each output file on a full disk: one line on stderr, the show still ends in order (the other
// files whole), and the status says a file was lost.
TEST(HeadlessRun, AFileThatCannotBeWrittenIsToldOnceAndEndsTheRunWithStatusFour) {
  const std::string log = harness::tempPath("cli_full.jsonl");
  const std::string full = "quorvane: cannot write /dev/full: No space left on device\n";
  for (const char* option : {"--screen-log", "--speaker-log", "--wav", "--png"}) {
    const std::string other =
        std::string(option) == "--screen-log" ? "--wav=" + log + ".wav" : "--screen-log=" + log;
    const ProgramRun run =
        runProgram(std::string("--display=headless --keys=x D ") + option + "=/dev/full " + other);
    EXPECT_EQ(run.status, 4) << option;
    EXPECT_EQ(run.err, full) << option;
    EXPECT_NE(run.out.find("Elapsed time: "), std::string::npos) << option;
    if (other.starts_with("--screen-log")) {
      const std::vector<std::string> records = lines(readFile(log));
      ASSERT_FALSE(records.empty()) << option;
      EXPECT_NE(records.back().find("\"wait\":\"exit\""), std::string::npos) << option;
    }
  }
  // A run stopped for its length says so too, after the file it lost.
  const ProgramRun stopped =
      runProgram("--display=headless --keys=x --max-seconds=5 --wav=/dev/full D");
  EXPECT_EQ(stopped.status, 4);
  EXPECT_EQ(stopped.err.rfind(full + "quorvane: stopped after 5 virtual seconds", 0), 0u)
      << stopped.err;
}

TEST(HeadlessRun, IsTheSameToTheByteEveryTime) {
  const std::string stem = ::testing::TempDir() + "cli_" + std::to_string(getpid());
  const std::string first = stem + "_a.jsonl";
  const std::string second = stem + "_b.jsonl";
  const std::string args = " --keys=\"x {Enter} @3:y\" D";
  const ProgramRun a = runProgram("--display=headless --screen-log=" + first +
                                  " --speaker-log=" + first + ".spk" + args);
  const ProgramRun b = runProgram("--display=headless --screen-log=" + second +
                                  " --speaker-log=" + second + ".spk" + args);
  EXPECT_EQ(a.status, 0);
  EXPECT_EQ(a.out, b.out);
  EXPECT_EQ(readFile(first), readFile(second));
  EXPECT_EQ(readFile(first + ".spk"), readFile(second + ".spk"));
}

// A picture source is read straight from its file and drawn over the picture before it, as a
// popup over its screen; a faulty source is a message with the file's line and column.
TEST(PictureViewer, DrawsSourcesFromTheirFilesOverEachOther) {
  const std::string folder = harness::tempPath("viewer");
  std::filesystem::create_directories(folder);
  const std::string source = folder + "/popup.pic";  // the file's name is the picture's
  std::ofstream(source) << "name popup\nposition 2 3\nsize 4 1\nlegend\n  w 1Fh\n"
                           "cells\n|Note|  |wwww|\n";
  const std::string log = harness::tempPath("viewer.jsonl");
  const ProgramRun run =
      runProgram("--display=headless --picture=logo --picture=" + source + " --screen-log=" + log);
  EXPECT_EQ(run.status, 0) << run.err;
  const std::string record = readFile(log);
  // Row 2 of the logo is all grey background; the popup's four cells are drawn over it.
  EXPECT_NE(record.find("\"  Note    "), std::string::npos) << record.substr(0, 300);
  EXPECT_NE(record.find("\"70701f1f1f1f7070"), std::string::npos);

  std::ofstream(source) << "name popup\nposition 2 3\nsize 4 1\nlegend\n  w 1Fh\n"
                           "cells\n|Not|  |www|\n";
  const ProgramRun faulty = runProgram("--display=headless --picture=" + source);
  EXPECT_EQ(faulty.status, 2);
  EXPECT_NE(faulty.err.find(source + ":7:"), std::string::npos) << faulty.err;
}

}  // namespace
