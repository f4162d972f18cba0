// The chapters: a run started at a chapter shows, from the chapter's first screen on, exactly what
// a whole run with the same viewer shows from there (screen log and speaker log, with the times
// shifted by the time not watched); a run stopped at a chapter ends where the next would begin;
// the list of chapters and its times; the names on the command line.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "show_state/chapters.h"
#include "show/driver.h"
#include "show/options.h"
#include "show_state/show_state.h"
#include "tests/harness.h"
#include "platform/headless.h"
#include "platform/machine.h"
#include "platform/straight_viewer.h"

namespace {

using harness::ProgramRun;
using harness::readFile;
using harness::runProgram;

using show::Chapter;
using show::ChapterRange;

std::vector<std::string> fileLines(const std::string& path) {
  std::ifstream in(path);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);)
    lines.push_back(line);
  return lines;
}

struct Logs {
  int status = -1;
  std::vector<std::string> screen;   // screen log records
  std::vector<std::string> speaker;  // speaker log records
};

// The show run in a child process, as the program runs it headless, by a viewer who goes straight
// on and asks for every passage from `from` on; the chapters as `range` says.
Logs runShow(const std::string& name, Chapter from, const ChapterRange& range,
             const std::string& tail = "") {
  const std::string screenPath = harness::tempPath(name + "_screen.jsonl");
  const std::string speakerPath = harness::tempPath(name + "_speaker.jsonl");
  std::fflush(nullptr);
  const pid_t child = fork();
  if (child == 0) {
    const harness::ShowHarness reset;  // the show's own state as at a program's start
    platform::HeadlessOptions headless;
    headless.screenLogPath = screenPath;
    headless.speakerLogPath = speakerPath;
    headless.consoleToStdout = false;
    std::string error;
    auto logs = platform::makeHeadlessBackend(headless, error);
    auto viewer = platform::makeStraightViewer(
        [from](std::string_view passage) {
          const auto chapter = show::findChapter(passage);
          return chapter && *chapter >= from;
        },
        std::move(logs));
    platform::MachineConfig config;
    config.clock = platform::ClockMode::Virtual;
    platform::startMachine(config, std::move(viewer));
    platform::setModesSource(show::showModes);
    platform::setProgramExit(+[](int status) { _exit(status); });
    show::runShow(tail, false, range);
  }
  int status = 0;
  waitpid(child, &status, 0);
  Logs logs;
  logs.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  logs.screen = fileLines(screenPath);
  logs.speaker = fileLines(speakerPath);
  return logs;
}

// A screen log record's time in milliseconds, and the record from its tick on.
long long recordMs(const std::string& record) {
  long long seconds = 0;
  long long millis = 0;
  std::sscanf(record.c_str(), "{\"t\":%lld.%lld", &seconds, &millis);
  return seconds * 1000 + millis;
}
std::string fromTick(const std::string& record) {
  return record.substr(record.find("\"tick\""));
}

// The elapsed minutes that the end of the show prints over the farewell's top row, or -1.
double elapsedMinutes(std::string& record) {
  const std::string label = "Elapsed time: ";
  const std::size_t at = record.find(label);
  if (at == std::string::npos) return -1;
  const std::size_t field = at + label.size();
  const double minutes = std::atof(record.substr(field, 6).c_str());
  record.replace(field, 6, "###.##");
  return minutes;
}

struct Sound {
  long long us = 0;
  std::string hz;
};
Sound sound(const std::string& record) {
  long long seconds = 0;
  long long micros = 0;
  char hz[32] = "";
  std::sscanf(record.c_str(), "{\"t\":%lld.%lld,\"hz\":%31[0-9.]", &seconds, &micros, hz);
  return {seconds * 1'000'000 + micros, hz};
}

// The records of `whole` from `first` on equal `part`'s, the times shifted by one amount (within
// the logs' own rounding). Returns the shift in milliseconds.
long long expectSameFrom(const std::vector<std::string>& whole, std::size_t first,
                         const std::vector<std::string>& part, std::size_t partFirst) {
  EXPECT_EQ(whole.size() - first, part.size() - partFirst);
  const long long shiftMs = recordMs(whole[first]) - recordMs(part[partFirst]);
  for (std::size_t i = 0; first + i < whole.size() && partFirst + i < part.size(); ++i) {
    std::string a = whole[first + i];
    std::string b = part[partFirst + i];
    // The elapsed time counts only what was watched.
    const double wholeMinutes = elapsedMinutes(a);
    const double partMinutes = elapsedMinutes(b);
    if (wholeMinutes >= 0 || partMinutes >= 0) {
      EXPECT_NEAR(wholeMinutes - partMinutes, shiftMs / 60000.0, 0.011) << "record " << i;
    }
    EXPECT_EQ(fromTick(a), fromTick(b)) << "record " << i << " from the chapter on";
    EXPECT_NEAR(recordMs(a) - recordMs(b), shiftMs, 1) << "record " << i;
    if (fromTick(a) != fromTick(b)) break;
  }
  return shiftMs;
}

// The speaker from the moment the chapter is shown: `part`'s changes are the last of `whole`'s,
// shifted by `shiftMs`. Its first may be the state the speaker was in when the chapter began.
void expectSameSound(const std::vector<std::string>& whole, const std::vector<std::string>& part,
                     long long shiftMs) {
  ASSERT_LE(part.size(), whole.size());
  const std::size_t first = whole.size() - part.size();
  for (std::size_t i = 0; i < part.size(); ++i) {
    const Sound a = sound(whole[first + i]);
    const Sound b = sound(part[i]);
    EXPECT_EQ(a.hz, b.hz) << "speaker change " << i << " from the chapter on";
    if (i == 0 && a.us < b.us + shiftMs * 1000 - 1000) continue;  // the state it began in
    EXPECT_NEAR(static_cast<double>(a.us - b.us), static_cast<double>(shiftMs * 1000), 1001.0)
        << "speaker change " << i;
  }
}

class EveryChapter : public ::testing::TestWithParam<show::ChapterRow> {};

// Started at the chapter, the show from its first screen on is the whole show's from there.
// Stopped where the chapter before it ends, a whole run ends exactly where the chapter begins:
// that is the first screen a run started at the chapter shows.
void expectStartedLikeWhole(Chapter chapter, const std::string& tail) {
  const std::string name = std::string(show::chapterRow(chapter).name) + "_" +
                           std::to_string(std::hash<std::string>{}(tail) % 1000);
  const Logs whole = runShow(name + "_whole", chapter, {}, tail);
  const Logs started = runShow(name + "_started", chapter, {.start = chapter, .stop = {}}, tail);
  ASSERT_EQ(whole.status, 0);
  ASSERT_EQ(started.status, 0);
  std::size_t first = 1;  // the display check, the one screen both runs show before
  std::size_t soundsBefore = 0;
  if (chapter != Chapter::Title) {
    const auto previous = static_cast<Chapter>(static_cast<int>(chapter) - 1);
    const Logs before = runShow(name + "_before", chapter, {.start = {}, .stop = previous}, tail);
    ASSERT_EQ(before.status, 0);
    first = before.screen.size() - 1;  // up to its exit record, where the chapter begins
    // The one chapter that the one before it does not lead straight into: the offer ends at the
    // closing, and the catalogue begins after its question.
    if (chapter == Chapter::Catalogue) ++first;
    soundsBefore = before.speaker.size();
  }
  ASSERT_LT(first, whole.screen.size());
  const long long shiftMs = expectSameFrom(whole.screen, first, started.screen, 1);
  expectSameSound(whole.speaker, started.speaker, shiftMs);
  // Every change after the chapter began is heard (the run that stopped there may add the
  // speaker's state at the start and its silence at the end).
  EXPECT_GE(started.speaker.size() + soundsBefore, whole.speaker.size());
  EXPECT_LE(started.speaker.size() + soundsBefore, whole.speaker.size() + 2);
}

TEST_P(EveryChapter, StartedThereShowsWhatAWholeRunShowsFromThere) {
  expectStartedLikeWhole(GetParam().chapter, "");
}

// The modes of the command tail hold in the run up to the chapter as after it: monochrome and
// Silent Mode, and AutoDemo with the chapters it does not leave out.
TEST(ChaptersWithModes, StartedThereShowsWhatAWholeRunShowsFromThere) {
  const std::pair<const char*, Chapter> cases[] = {
      {"M S", Chapter::Mail}, {"M S", Chapter::Catalogue}, {"D", Chapter::Units},
      {"D", Chapter::Ending}, {"D M", Chapter::Offer},     {"D", Chapter::Catalogue},
  };
  for (const auto& [tail, chapter] : cases) {
    SCOPED_TRACE(std::string(tail) + " " + std::string(show::chapterRow(chapter).name));
    expectStartedLikeWhole(chapter, tail);
  }
}

// Stopped where it ends, the chapter alone: its screens are those of a run started there, up to
// the chapter's end. A chapter that ends where the next begins (the title, a scene) leaves off
// exactly before the first screen that a run started at the next chapter shows.
TEST_P(EveryChapter, StoppedThereEndsWhereItEnds) {
  const show::ChapterRow& row = GetParam();
  const std::string name(row.name);
  const Logs alone =
      runShow(name + "_alone", row.chapter, {.start = row.chapter, .stop = row.chapter});
  const Logs started = runShow(name + "_on", row.chapter, {.start = row.chapter, .stop = {}});
  ASSERT_EQ(alone.status, 0);
  ASSERT_GE(alone.screen.size(), 2u);
  ASSERT_LE(alone.screen.size(), started.screen.size());
  EXPECT_NE(alone.screen.back().find("\"wait\":\"exit\""), std::string::npos);
  const std::size_t shown = alone.screen.size() - 1;
  for (std::size_t i = 1; i < shown; ++i)
    EXPECT_EQ(fromTick(alone.screen[i]), fromTick(started.screen[i])) << "record " << i;
  const bool endsWhereTheNextBegins = row.module != show::chapterRow(show::Chapter::Ending).module
                                          ? !row.atMorePrompt
                                          : row.chapter == show::Chapter::Ending;
  if (!endsWhereTheNextBegins) return;
  const auto next = static_cast<Chapter>(static_cast<int>(row.chapter) + 1);
  const Logs nextStarted = runShow(name + "_next", row.chapter, {.start = next, .stop = {}});
  ASSERT_GE(nextStarted.screen.size(), 2u);
  EXPECT_EQ(fromTick(started.screen[shown]), fromTick(nextStarted.screen[1]));
}

INSTANTIATE_TEST_SUITE_P(Chapters, EveryChapter, ::testing::ValuesIn(show::chapterTable()),
                         [](const auto& info) { return std::string(info.param.name); });

// --- the program's command line -----------------------------------------------------------------

// Every chapter, in the show's order, with the time it begins at and its title; the times rise.
TEST(ChapterList, EveryChapterInTheShowsOrderWithItsTime) {
  const ProgramRun run = runProgram("--list-chapters");
  ASSERT_EQ(run.status, 0) << run.err;
  std::istringstream lines(run.out);
  const std::regex line(R"(([a-z]+) +([0-9]+):([0-5][0-9])  (.+))");
  int lastSeconds = 0;
  int firstSeconds = -1;
  for (const show::ChapterRow& row : show::chapterTable()) {
    std::string text;
    ASSERT_TRUE(std::getline(lines, text)) << row.name;
    std::smatch m;
    ASSERT_TRUE(std::regex_match(text, m, line)) << text;
    EXPECT_EQ(m[1].str(), row.name);
    EXPECT_EQ(m[4].str(), row.title);
    const int seconds = std::stoi(m[2].str()) * 60 + std::stoi(m[3].str());
    EXPECT_GE(seconds, lastSeconds) << text;
    lastSeconds = seconds;
    if (firstSeconds < 0) firstSeconds = seconds;
  }
  EXPECT_EQ(firstSeconds, 0) << "the title begins once the display check is confirmed";
  EXPECT_GT(lastSeconds, 5 * 60) << "the catalogue comes after every passage";
}

// What --start and --stop take, and what they refuse before the screen is touched.
TEST(ChapterNames, ChapterOrModuleInAnyCaseAndTheErrors) {
  struct Case {
    const char* args;
    int status;          // 2: refused; else the run goes on (and stops when its keys run out)
    const char* saying;  // in the message of a refusal
  };
  const std::string names = show::chapterNames();
  // clang-format off
  const Case cases[] = {
    {"--start=bogus",                 2, "--start: no chapter bogus; the chapters are: title office"},
    {"--stop=QRVSUM9",                2, "--stop: no chapter QRVSUM9; the chapters are:"},
    {"--start=mail --stop=office",    2, "--stop=office ends before --start=mail begins"},
    {"--start=mail D",                2, "--start=mail: AutoDemo leaves out the side passages"},
    {"--start=Switchbox --unattended",2, "AutoDemo leaves out"},
    {"--start=",                      2, "--start: no chapter ; the chapters are:"},
    {"--start=MAIL --stop=mail",      0, ""},
    {"--start=offer D",               0, ""},
  };
  // clang-format on
  for (const Case& c : cases) {
    const ProgramRun run = runProgram(std::string("--display=headless --keys=x ") + c.args);
    if (c.status == 2) {
      EXPECT_EQ(run.status, 2) << c.args;
      EXPECT_NE(run.err.find(c.saying), std::string::npos) << c.args << ": " << run.err;
      if (std::string_view(c.saying).find("no chapter") != std::string_view::npos) {
        EXPECT_NE(run.err.find(names), std::string::npos) << run.err;
      }
    } else {
      EXPECT_NE(run.status, 2) << c.args << ": " << run.err;
    }
  }
  // A module's name starts at its first chapter.
  const std::string byModule = harness::tempPath("chapters_by_module.jsonl");
  const std::string byName = harness::tempPath("chapters_by_name.jsonl");
  runProgram("--display=headless --keys=x --start=qrvsum2 --screen-log=" + byModule);
  runProgram("--display=headless --keys=x --start=messages --screen-log=" + byName);
  EXPECT_EQ(readFile(byModule), readFile(byName));
  EXPECT_GT(readFile(byName).size(), 0u);
}

// The outputs of a run started and stopped at a chapter hold the chapter alone: the recording's
// times, the WAV's length, the storyboard's pictures and the logs' times count only what was
// watched.
TEST(ChapterOutputs, HoldOnlyWhatWasWatched) {
  const std::string cast = harness::tempPath("chapters_catalogue.cast");
  const std::string wav = harness::tempPath("chapters_catalogue.wav");
  const std::string log = harness::tempPath("chapters_catalogue.jsonl");
  const std::string storyboard = harness::tempPath("chapters_catalogue_storyboard");
  std::filesystem::remove_all(storyboard);
  const ProgramRun run = runProgram(
      "--display=headless --keys=x --start=catalogue --stop=catalogue" + (" --record=" + cast) +
      " --wav=" + wav + " --screen-log=" + log + " --storyboard=" + storyboard + " D");
  ASSERT_EQ(run.status, 0) << run.err;
  const std::string lastRecord = fileLines(log).back();
  const double watchedSeconds = recordMs(lastRecord) / 1000.0;
  const std::vector<std::string> events = fileLines(cast);
  ASSERT_GE(events.size(), 3u);
  const double lastEvent = std::atof(events.back().c_str() + 1);
  EXPECT_NEAR(lastEvent, watchedSeconds, 0.05);
  const std::string wavBytes = readFile(wav);
  ASSERT_GT(wavBytes.size(), 44u);
  const double wavSeconds = static_cast<double>(wavBytes.size() - 44) / (48000 * 2);
  EXPECT_NEAR(wavSeconds, watchedSeconds, 0.1);
  // The storyboard has a picture for every wait of the log, none of the run up to the chapter.
  std::size_t pictures = 0;
  for (const auto& entry : std::filesystem::directory_iterator(storyboard))
    pictures += entry.path().extension() == ".png" ? 1 : 0;
  EXPECT_EQ(pictures, fileLines(log).size());
  // The whole show in AutoDemo up to there is many times longer.
  const std::string whole = harness::tempPath("chapters_whole.jsonl");
  ASSERT_EQ(runProgram("--display=headless --keys=x --screen-log=" + whole + " D").status, 0);
  EXPECT_GT(recordMs(fileLines(whole).back()) / 1000.0, 4 * watchedSeconds);
}

// The figure of the closing note: the processor time from the program's start to the first wait of
// the first chapter and of the last (the median of several runs), and the cost of the run up to
// the last, which must stay under 50 ms in an optimised build.
TEST(ChapterFigures, StartingAtTheLastChapterCostsLittle) {
  const auto medianMs = [](const std::string& chapter) {
    std::vector<double> ms;
    for (int i = 0; i < 9; ++i) {
      rusage before{};
      rusage after{};
      getrusage(RUSAGE_CHILDREN, &before);
      runProgram("--display=headless --keys=x --start=" + chapter);
      getrusage(RUSAGE_CHILDREN, &after);
      const auto seconds = [](const rusage& u) {
        return u.ru_utime.tv_sec + u.ru_stime.tv_sec +
               (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
      };
      ms.push_back((seconds(after) - seconds(before)) * 1000.0);
    }
    std::sort(ms.begin(), ms.end());
    return ms[ms.size() / 2];
  };
  const std::string first(show::chapterTable().front().name);
  const std::string last(show::chapterTable().back().name);
  const double firstMs = medianMs(first);
  const double lastMs = medianMs(last);
  RecordProperty("first_chapter_ms", std::to_string(firstMs));
  RecordProperty("last_chapter_ms", std::to_string(lastMs));
  std::printf("to the first wait of %s: %.1f ms, of %s: %.1f ms\n", first.c_str(), firstMs,
              last.c_str(), lastMs);
  // A build with sanitizers or without optimisation is some times slower.
#if defined(NDEBUG) && !defined(__SANITIZE_ADDRESS__)
  constexpr double kMostExtraMs = 50.0;
#else
  constexpr double kMostExtraMs = 250.0;
#endif
  EXPECT_LT(lastMs - firstMs, kMostExtraMs);
}

}  // namespace
