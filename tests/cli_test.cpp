// The program as its users meet it: the command line, the command tail's letters, the elapsed
// time at the end, and headless runs that are the same to the byte every time.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "show/driver.h"
#include "show/options.h"
#include "show/show_state.h"
#include "tests/harness.h"

namespace {

struct ProgramRun {
  int status = -1;
  std::string out;
  std::string err;
};

std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Runs the program with `args` (a shell word list) and stdin from /dev/null.
ProgramRun runProgram(const std::string& args) {
  // ctest runs the tests side by side: every run gets files of its own.
  static int runs = 0;
  const std::string errPath = ::testing::TempDir() + "cli_stderr_" + std::to_string(getpid()) +
                              "_" + std::to_string(++runs) + ".txt";
  const std::string command =
      std::string(QUORVANE_BINARY) + " " + args + " </dev/null 2>" + errPath;
  ProgramRun run;
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return run;
  std::array<char, 4096> buffer;
  std::size_t n = 0;
  while ((n = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0)
    run.out.append(buffer.data(), n);
  const int status = pclose(pipe);
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  run.err = readFile(errPath);
  return run;
}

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
      {"--display=headless --screen-log=/nonexistent/dir/log", "cannot write /nonexistent/dir/log"},
      {"--help=yes", "--help takes no value"},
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
  EXPECT_EQ(options.display, "headless");
  EXPECT_EQ(options.commandTail, "d s x y");
  EXPECT_EQ(options.startSecondOfDay, 10 * 3600 + 30 * 60);
}

struct TailCase {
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

INSTANTIATE_TEST_SUITE_P(Table, CommandTail,
                         ::testing::Values(TailCase{"", 0, 0, 2, 1}, TailCase{"cm", 0, 0, 2, 0},
                                           TailCase{"/s", 0, 1, 0, 1}, TailCase{"DEMO", 1, 0, 2, 0},
                                           TailCase{"  c", 0, 0, 2, 1}, TailCase{"xyz", 0, 0, 2, 1},
                                           TailCase{"d,S", 1, 1, 0, 1}));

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

TEST(HeadlessRun, AShowThatWaitsOnIsStoppedAfterItsVirtualSeconds) {
  const std::string log = harness::tempPath("cli_stopped.jsonl");
  const ProgramRun run = runProgram("--display=headless --max-seconds=100 --screen-log=" + log);
  EXPECT_EQ(run.status, 3);
  EXPECT_NE(run.err.find("stopped after 100 virtual seconds; the show was waiting at "),
            std::string::npos)
      << run.err;
  const std::vector<std::string> records = lines(readFile(log));
  ASSERT_FALSE(records.empty());
  EXPECT_EQ(records.back().rfind("{\"t\":100.000,", 0), 0u) << records.back().substr(0, 40);
  EXPECT_NE(records.back().find("\"wait\":\"exit\""), std::string::npos);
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
  const ProgramRun stopped = runProgram("--display=headless --max-seconds=5 --wav=/dev/full");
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
  const ProgramRun run = runProgram("--display=headless --picture=logo --picture=" + source +
                                    " --screen-log=" + log);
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
