// QRVSUM3 driven headless: the four teasers and their prompts, the customers' passage and the
// switchbox story entered with M, the storage corner, the flows' pace during the congestion,
// the eye rolls, the speaker in normal and Silent Mode, the pauses Fast Mode skips, and every
// caption within its window.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "animation/tick_animation.h"
#include "scenes/conventions.h"
#include "scenes/scenes.h"
#include "show_state/show_state.h"
#include "tests/harness.h"
#include "tests/speaker_capture.h"
#include "tests/summary_scenes.h"
#include "platform/machine.h"

namespace {

using harness::repeated;
using harness::rowAttrs;
using harness::rowText;
using harness::Screen;
using platform::WaitKind;
using show::showState;

// The keys that reach the switchbox story: past the first three teasers, M at the fourth.
constexpr const char* kToTheStory = "x x x M ";

std::string keys(const std::string& first, int thenKeys) {
  std::string result = first;
  for (int i = 0; i < thenKeys; ++i)
    result += " x";
  return result;
}

// The story's prompts, in order: the wait index within the story of each, and its countdown.
enum StoryPrompt {
  kOpening,
  kFirstSwitch,
  kLaser,
  kAbBlink,
  kPrinterMaker,
  kBackInBusiness,
  kTwoByTwoBlink,
  kFirmGrows,
  kFourByTwoBlink,
  kWalking,
  kCheques,
  kSoftwareOnly,
  kRetraining,
  kComputersBlink,
  kJackhammer,
  kAdapters,
  kPlotter,
  kSoftwareBlink,
  kSettled,
  kOfficeLater,
  kBigDay,
  kCables,
  kFirstPlot,
  kItWorks,
  kNoSpeedKnob,
  kBottleneck,
  kBreakdown,
  kSummary,
  kStoryPrompts,
};
const std::vector<int> kStoryCountdowns = {5,  5,  10, 5,  10, 10, 10, 10, 10, 5,  10, 10, 5, 10,
                                           10, 10, 10, 10, 10, 5,  10, 10, 10, 10, 10, 5,  5, 5};
constexpr int kTeasers = 4;

// The wait of a story prompt among all the scene's waits.
const harness::Wait& storyWait(const harness::ShowHarness& machine, StoryPrompt prompt) {
  return machine.waits().at(static_cast<std::size_t>(kTeasers + prompt));
}

// Every caption line is held to its window; the first story window keeps its last column blank
// before the frame of its picture.
class Qrvsum3 : public ::testing::Test {
 protected:
  void SetUp() override {
    scenes::setCaptionWidthCheck([this](std::string_view line, int columns) {
      const int limit = columns == kFirstStoryWindowColumns ? columns - 1 : columns;
      if (static_cast<int>(line.size()) > limit) tooLong.emplace_back(line);
    });
  }
  void TearDown() override {
    scenes::setCaptionWidthCheck(nullptr);
    for (const std::string& line : tooLong)
      ADD_FAILURE() << "too long for its window: \"" << line << "\"";
  }

  static constexpr int kFirstStoryWindowColumns = 44;
  std::vector<std::string> tooLong;
};

std::vector<WaitKind> kindsOf(const std::vector<harness::Wait>& waits) {
  std::vector<WaitKind> kinds;
  for (const harness::Wait& wait : waits)
    kinds.push_back(wait.kind);
  return kinds;
}

const std::vector<WaitKind> kTeaserKinds = {WaitKind::PromptDark, WaitKind::PromptMore,
                                            WaitKind::PromptDark, WaitKind::PromptMore};

TEST_F(Qrvsum3, AutoDemoShowsTheFourTeasersOnly) {
  harness::ShowHarness machine;
  harness::startScene({.autoDemo = 1});
  // Line 0 belongs to the scenes before: it scrolls in first and ends on row 3.
  show::captionLines[0] = "    (left by the scene before)";
  scenes::QRVSUM3();
  ASSERT_EQ(kindsOf(machine.waits()), kTeaserKinds);
  for (const harness::Wait& wait : machine.waits())
    EXPECT_EQ(wait.countdown, 15);
  const Screen& second = machine.waits()[1].screen;
  EXPECT_EQ(rowText(second, 3, 15, 65),
            std::string("    (left by the scene before)") + std::string(21, ' '));
  EXPECT_EQ(rowText(second, 9, 15, 62), "    (Press M for more information about this...)");
  EXPECT_EQ(rowAttrs(second, 9, 15, 16), "0e0e") << "the teaser's colour";
  EXPECT_EQ(rowText(second, 2), rowText(machine.waits()[0].screen, 2)) << "above the window";
  EXPECT_FALSE(animation::anyRunning());
}

TEST_F(Qrvsum3, MAtAPlainTeaserOnlyGoesOn) {
  harness::ShowHarness machine("M x M x");
  harness::startScene({});
  scenes::QRVSUM3();
  EXPECT_EQ(kindsOf(machine.waits()), kTeaserKinds);
  EXPECT_EQ(showState.moreWanted, 0);
}

TEST_F(Qrvsum3, TheCustomersPassagePilesUpItsBoxesAndBringsTheScreenBack) {
  harness::ShowHarness plain("x x x x");
  harness::startScene({});
  scenes::QRVSUM3();
  const Screen withoutPassage = plain.waits()[2].screen;

  harness::ShowHarness machine(keys("x M", 8) + " x x");
  harness::SpeakerCapture speaker;
  harness::startScene({});
  scenes::QRVSUM3();
  const std::vector<harness::Wait>& waits = machine.waits();
  ASSERT_EQ(waits.size(), 12u);
  for (std::size_t i = 2; i < 10; ++i)
    EXPECT_EQ(waits[i].countdown, 5) << i;
  // The fanfare before the names come in.
  ASSERT_FALSE(speaker.changes.empty());
  EXPECT_LT(speaker.changes.front().t, waits[2].t);

  // The first box over the names, its shadow on them.
  const Screen& first = waits[2].screen;
  EXPECT_EQ(rowText(first, 1, 3, 34), "╔══════════════════════════════╗");
  EXPECT_EQ(rowText(first, 2, 5, 28), "Every one of them wanted");
  EXPECT_EQ(rowAttrs(first, 3, 35, 36), "0808") << "the shadow at the right";
  EXPECT_EQ(rowAttrs(first, 7, 5, 36), repeated("08", 32)) << "the shadow below";
  EXPECT_EQ(rowAttrs(first, 24, 1, 3), "060606") << "the names in brown";
  EXPECT_EQ(rowText(first, 25), std::string(25, ' ') + "Press any key to continue..." +
                                    std::string(15, ' ') + "(ESC quits) ");

  // None is taken away: the last box lies over the ones before it.
  const Screen& last = waits[9].screen;
  EXPECT_EQ(rowText(last, 1, 3, 34), rowText(first, 1, 3, 34)) << "the first box is still there";
  EXPECT_EQ(rowText(last, 2, 18, 62), "╔═══════════════════════════════════════════╗");

  // The screen comes back as it was: the next teaser looks the same as without the passage.
  for (int row = 1; row <= 25; ++row) {
    EXPECT_EQ(rowText(waits[10].screen, row), rowText(withoutPassage, row)) << row;
    EXPECT_EQ(rowAttrs(waits[10].screen, row), rowAttrs(withoutPassage, row)) << row;
  }
}

TEST_F(Qrvsum3, TheStoryRunsItsPromptsAndLeavesTheScreenAsItFoundIt) {
  harness::ShowHarness plain("x x x x");
  harness::startScene({});
  scenes::QRVSUM3();
  const Screen withoutStory = harness::visibleScreen();

  harness::ShowHarness machine(keys(kToTheStory, kStoryPrompts));
  harness::startScene({});
  scenes::QRVSUM3();
  std::vector<int> countdowns;
  for (std::size_t i = kTeasers; i < machine.waits().size(); ++i) {
    EXPECT_EQ(machine.waits()[i].kind, WaitKind::PromptDark) << i;
    countdowns.push_back(machine.waits()[i].countdown.value_or(-1));
  }
  EXPECT_EQ(countdowns, kStoryCountdowns);
  EXPECT_FALSE(animation::anyRunning()) << "every flow has stopped";
  const Screen after = harness::visibleScreen();
  for (int row = 1; row <= 25; ++row) {
    EXPECT_EQ(rowText(after, row), rowText(withoutStory, row)) << row;
    EXPECT_EQ(rowAttrs(after, row), rowAttrs(withoutStory, row)) << row;
  }
}

TEST_F(Qrvsum3, TheFiveOutgrownSwitchesEndUpStackedInTheCorner) {
  harness::ShowHarness machine(keys(kToTheStory, kStoryPrompts));
  harness::startScene({});
  scenes::QRVSUM3();
  const Screen& corner = storyWait(machine, kSettled).screen;
  struct Stored {
    int row;
    const char* cells;  // columns 65 to 79
  };
  const Stored stored[] = {{23, "   $100  ▀▀▀▀▀ "},
                           {21, "   $200 ▐████▌ "},
                           {19, "   $300 ▐█████▌"},
                           {17, "   $450 ▀█▀█▀█▀"},
                           {10, "   $500 ▐█▓▓▓█▌"}};
  for (const Stored& s : stored) {
    EXPECT_EQ(rowText(corner, s.row, 65, 79), s.cells) << s.row;
    EXPECT_EQ(rowAttrs(corner, s.row, 68, 71), "0c0c0c0c") << "the price, " << s.row;
  }
  // Row 7 holds the new switch and nothing that slid out before it.
  EXPECT_EQ(rowText(corner, 7, 36, 49), "▐███████▌ $900");
  EXPECT_EQ(rowText(corner, 7, 50, 80).find_first_not_of(' '), std::string::npos);
}

// Records the screen after every clock tick, with the tick count it came at.
struct TickRecorder {
  std::vector<std::uint32_t> ticks;
  std::vector<Screen> screens;

  // The screens from tick `first` on, for `count` ticks.
  std::vector<std::pair<std::uint32_t, std::string>> cells(std::uint32_t first, int count, int row,
                                                           int left, int right) const {
    std::vector<std::pair<std::uint32_t, std::string>> result;
    for (std::size_t i = 0; i < ticks.size(); ++i) {
      if (ticks[i] >= first && ticks[i] < first + static_cast<std::uint32_t>(count))
        result.emplace_back(ticks[i], rowText(screens[i], row, left, right));
    }
    return result;
  }
};

std::shared_ptr<TickRecorder> recordEveryTick() {
  auto recorder = std::make_shared<TickRecorder>();
  platform::hookTick([recorder] {
    recorder->ticks.push_back(platform::readTicks());
    recorder->screens.push_back(harness::visibleScreen());
  });
  return recorder;
}

// The ticks between one change of the cells and the next.
std::vector<std::uint32_t> stepIntervals(
    const std::vector<std::pair<std::uint32_t, std::string>>& cells) {
  std::vector<std::uint32_t> changes;
  for (std::size_t i = 1; i < cells.size(); ++i) {
    if (cells[i].second != cells[i - 1].second) changes.push_back(cells[i].first);
  }
  std::vector<std::uint32_t> intervals;
  for (std::size_t i = 1; i < changes.size(); ++i)
    intervals.push_back(changes[i] - changes[i - 1]);
  return intervals;
}

// The story in AutoDemo (D at its first prompt), in colour and sound or in Silent Mode.
struct StoryRun {
  explicit StoryRun(std::int16_t silent) : machine(std::string(kToTheStory) + "D") {
    recorder = recordEveryTick();
    harness::startScene({.silent = silent});
    scenes::QRVSUM3();
  }
  harness::ShowHarness machine;
  harness::SpeakerCapture speaker;
  std::shared_ptr<TickRecorder> recorder;
};

class Congestion : public Qrvsum3, public ::testing::WithParamInterface<std::int16_t> {};

TEST_P(Congestion, EveryFlowStepsAtThePaceOfTheLatestStep) {
  const StoryRun run(GetParam());
  // The first flow (row 4 from the top left computer) and the last (row 12 to the bottom right
  // one), each without the cell it shares with a flow down a column.
  struct Case {
    StoryPrompt prompt;
    int row, left, right;
    std::uint32_t stepTicks;
  };
  const Case cases[] = {
      {kItWorks, 4, 19, 37, 1}, {kNoSpeedKnob, 4, 19, 37, 12}, {kNoSpeedKnob, 12, 43, 61, 12}};
  for (const Case& c : cases) {
    const std::uint32_t from = storyWait(run.machine, c.prompt).tick;
    const std::vector<std::uint32_t> intervals =
        stepIntervals(run.recorder->cells(from, 150, c.row, c.left, c.right));
    ASSERT_GE(intervals.size(), 8u) << c.prompt;
    for (const std::uint32_t interval : intervals)
      EXPECT_EQ(interval, c.stepTicks) << "prompt " << c.prompt << ", row " << c.row;
  }
}

TEST_P(Congestion, SilentModeSilencesTheFanfaresTheFallingToneAndTheMusic) {
  const StoryRun run(GetParam());
  const std::vector<harness::SpeakerChange>& changes = run.speaker.changes;
  if (GetParam() == 1) {
    EXPECT_TRUE(changes.empty());
    return;
  }
  // The falling tone: 31 tones from 200 down to 50 Hz, a tick each, then silence.
  std::size_t first = 0;
  while (first < changes.size() && std::abs(changes[first].hz - 200.0) > 0.5)
    ++first;
  ASSERT_LT(first + 31, changes.size());
  for (int i = 0; i < 31; ++i) {
    EXPECT_NEAR(changes[first + i].hz, 200.0 - 5 * i, 0.5) << i;
    if (i > 0) {
      EXPECT_NEAR(static_cast<double>(changes[first + i].t - changes[first + i - 1].t),
                  platform::kNanosPerSecond / 18.2065, platform::kNanosPerSecond / 100.0);
    }
  }
  EXPECT_EQ(changes[first + 31].hz, 0.0);
  // The six fanfares come before it, the music plays on behind the next prompt.
  EXPECT_GT(storyWait(run.machine, kBreakdown).t, changes[first].t);
  int fanfareNotes = 0;
  for (std::size_t i = 0; i < first; ++i)
    fanfareNotes += changes[i].t > storyWait(run.machine, kFirstPlot).t && changes[i].hz > 0;
  EXPECT_GE(fanfareNotes, 6 * 4) << "four notes or more in each fanfare";
  EXPECT_GT(changes.back().t, storyWait(run.machine, kBreakdown).t) << "the background music";
}

std::string silenceName(const ::testing::TestParamInfo<std::int16_t>& info) {
  return info.param == 1 ? "Silent" : "Sound";
}
INSTANTIATE_TEST_SUITE_P(Qrvsum3, Congestion, ::testing::Values(0, 1), silenceName);

TEST_F(Qrvsum3, TheAdviserRollsHisEyesOnTheRowOfHisBubble) {
  const StoryRun run(0);
  struct Case {
    StoryPrompt before;  // the prompt just before the bubble
    int faceRow;
  };
  for (const Case& c : {Case{kAbBlink, 6}, Case{kWalking, 7}, Case{kBigDay, 23}}) {
    const std::vector<std::pair<std::uint32_t, std::string>> eyes =
        run.recorder->cells(storyWait(run.machine, c.before).tick, 400, c.faceRow, 6, 8);
    // The runs of what the eyes show, and how many ticks each lasts.
    std::vector<std::pair<std::string, int>> runs;
    for (const auto& [tick, text] : eyes) {
      if (runs.empty() || runs.back().first != text) {
        runs.emplace_back(text, 1);
      } else {
        ++runs.back().second;
      }
    }
    std::size_t closed = 0;
    while (closed < runs.size() && runs[closed].first != "≡ ≡")
      ++closed;
    ASSERT_LT(closed + 3, runs.size()) << c.faceRow;
    EXPECT_EQ(runs[closed - 1].first, "ô ô") << c.faceRow;
    EXPECT_EQ(runs[closed + 1].first, "Φ Φ") << c.faceRow;
    EXPECT_EQ(runs[closed + 2].first, "≡ ≡") << c.faceRow;
    EXPECT_EQ(runs[closed + 3].first, "ô ô") << c.faceRow;
    for (std::size_t i = closed; i < closed + 3; ++i)
      EXPECT_EQ(runs[i].second, 11) << c.faceRow << ", look " << i - closed;
  }
}

// The ticks between two prompts of the story: what Fast Mode skips and what it keeps.
TEST_F(Qrvsum3, FastModeSkipsOnlyTheBlinksThePauseBeforeTheEyesAndTheCongestionWaits) {
  struct Case {
    const char* what;
    StoryPrompt from;
    std::uint32_t normalTicks, fastTicks;
  };
  // clang-format off
  const Case cases[] = {
      {"the computer slides aside",                kFirstSwitch,   6,  6},
      {"the printer goes up, the A/B box blinks",  kLaser,        45,  9},
      {"a second, then the eyes roll",             kAbBlink,      51, 33},
      {"the switch slides out and drops",          kPrinterMaker, 12, 12},
      {"the four computers blink",                 kRetraining,   36,  0},
      {"steps 2 to 6 wait 2 seconds each",         kItWorks,     180,  0},
      {"the falling tone, the computers go idle",  kBottleneck,   71, 40},
  };
  // clang-format on
  constexpr std::uint32_t kFlashTicks = 9;
  harness::ShowHarness normal(keys(kToTheStory, kStoryPrompts));
  harness::startScene({});
  scenes::QRVSUM3();
  // F at the story's first prompt: the rest runs in Fast Mode, which also silences it.
  harness::ShowHarness fast(std::string(kToTheStory) + "F");
  harness::startScene({});
  scenes::QRVSUM3();
  ASSERT_EQ(normal.waits().size(), fast.waits().size());
  for (const Case& c : cases) {
    // A prompt's record is written after its flash, which Fast Mode leaves out.
    const auto between = [&](const harness::ShowHarness& machine) {
      return storyWait(machine, static_cast<StoryPrompt>(c.from + 1)).tick -
             storyWait(machine, c.from).tick;
    };
    if (c.from == kItWorks) {
      EXPECT_GE(between(normal), c.normalTicks + kFlashTicks) << c.what << ", and the fanfares";
    } else {
      EXPECT_EQ(between(normal), c.normalTicks + kFlashTicks) << c.what;
    }
    EXPECT_EQ(between(fast), c.fastTicks) << c.what << " in Fast Mode";
  }
}

// A caption that gives text to only some of its window's lines shows the others blank, not the
// words an earlier caption left on them.
TEST_F(Qrvsum3, ACaptionLeavesNoEarlierWordsOnTheLinesItGivesNoText) {
  harness::ShowHarness machine(keys(kToTheStory, kStoryPrompts));
  harness::startScene({});
  scenes::QRVSUM3();
  struct Case {
    StoryPrompt prompt;
    std::vector<int> blankLines;  // line n shows on row 16 + n, columns 20 to 63
  };
  const Case cases[] = {
      {kBackInBusiness, {2, 6}},  // line 6 of the caption before ends "mail-order catalogue."
      {kFirmGrows, {1, 4, 6}},    // line 4 before: "goes, and a two-to-two switch is ordered."
      {kPlotter, {2, 6}},         // line 2 before: "a parallel cable reaches only 10 feet,"
  };
  for (const Case& c : cases) {
    const Screen& screen = storyWait(machine, c.prompt).screen;
    for (const int line : c.blankLines) {
      EXPECT_EQ(rowText(screen, 16 + line, 20, 63), std::string(44, ' '))
          << "prompt " << c.prompt << ", line " << line;
    }
  }
}

// The story's pictures come in at the whole delay count of the speed factor (1000 loops on this
// machine), not at half of it. In Fast Mode nothing else passes the time between those prompts.
TEST_F(Qrvsum3, TheStoryPicturesComeInAtTheWholeDelayCount) {
  harness::ShowHarness fast(std::string(kToTheStory) + "F");
  harness::startScene({});
  scenes::QRVSUM3();
  constexpr platform::Nanos kUnit = 1000 * platform::kBusyLoopIterationNs;
  struct Case {
    const char* transition;
    StoryPrompt from;
    platform::Nanos expected;
  };
  const Case cases[] = {
      {"the clock sweep: a unit after each of 4 × 520 cells", kSettled, 4 * 520 * kUnit},
      {"the scroll down: 8 units after each of 25 rows", kBreakdown, 25 * 8 * kUnit},
  };
  for (const Case& c : cases) {
    const platform::Nanos between =
        storyWait(fast, static_cast<StoryPrompt>(c.from + 1)).t - storyWait(fast, c.from).t;
    EXPECT_NEAR(static_cast<double>(between), static_cast<double>(c.expected),
                static_cast<double>(platform::kNanosPerSecond) / 1000.0)
        << c.transition;
  }
}

TEST_F(Qrvsum3, TheBlinksAndCaptionsFollowTheColourSet) {
  struct Case {
    std::int16_t color;
    const char* blink;    // the central box after the breakdown
    const char* caption;  // the story's caption text
  };
  for (const Case& c : {Case{1, "8c", "3f"}, Case{0, "8f", "0f"}}) {
    harness::ShowHarness machine(keys(kToTheStory, kStoryPrompts));
    harness::startScene({.color = c.color});
    scenes::QRVSUM3();
    const Screen& broken = storyWait(machine, kBreakdown).screen;
    for (int row = 7; row <= 8; ++row) {
      EXPECT_EQ(rowAttrs(broken, row, 37, 43), repeated(c.blink, 7)) << "colour " << c.color;
    }
    EXPECT_EQ(rowAttrs(broken, 18, 24, 24), c.caption) << "colour " << c.color;
    // The six computers idle again: the busy screens and lamps are gone.
    EXPECT_EQ(rowText(broken, 3, 10, 18), "  █████  ");
    EXPECT_EQ(rowText(broken, 12, 62, 70), "█████████");
  }
}

}  // namespace
