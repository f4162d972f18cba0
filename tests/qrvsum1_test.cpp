// QRVSUM1 driven headless: the closing box and the teasers in each mode, the side passage chosen
// at each teaser and the screen it leaves, the handshake's words and flows, the plotter's
// yes-or-no question and its wrong-answer box, Silent Mode, monochrome, and every caption within
// its window. And the passages' pictures, held to what the beats draw, scroll and animate over
// them.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "animation/tick_animation.h"
#include "scenes/conventions.h"
#include "scenes/passages.h"
#include "scenes/scenes.h"
#include "screens/library.h"
#include "show_state/show_state.h"
#include "tests/harness.h"
#include "tests/speaker_capture.h"
#include "tests/summary_scenes.h"
#include "toolkit/images.h"
#include "platform/machine.h"
#include "platform/speaker.h"
#include "toolkit/video.h"

namespace {

using harness::attrAt;
using harness::cellText;
using harness::changedCells;
using harness::rowAttrs;
using harness::rowText;
using harness::Screen;
using harness::Wait;
using platform::WaitKind;
using show::showState;

using harness::Modes;
using harness::NoteScreens;
using harness::startScene;

std::string repeated(const std::string& key, int times) {
  std::string keys;
  for (int i = 0; i < times; ++i)
    keys += key + " ";
  return keys;
}

// The continue prompts of each passage; the plotter's question comes after its twelfth.
constexpr int kModemPrompts = 17;
constexpr int kPlotterPromptsBeforeQuestion = 12;
constexpr int kPlotterPromptsAfterQuestion = 7;

const std::string kNoPassage = "x x x";
const std::string kModemOnly = "x M " + repeated("x", kModemPrompts) + "x";
std::string plotterOnly(const std::string& answers) {
  return "x x M " + repeated("x", kPlotterPromptsBeforeQuestion) + answers + " " +
         repeated("x", kPlotterPromptsAfterQuestion);
}

std::vector<WaitKind> kinds(const harness::ShowHarness& machine) {
  std::vector<WaitKind> result;
  for (const Wait& wait : machine.waits())
    result.push_back(wait.kind);
  return result;
}

// The closing box as the scene leaves it, with the plotter teaser in its window.
const char* const kClosingBoxWithPlotterTeaser[] = {
    "╔═══════════════════════════════════════════════════╗",
    "║                                                   ║",
    "║    Plotters make special demands on any           ║",
    "║    sharing system, and QUORVANE PLUS meets        ║",
    "║    them all, for example with its built-in        ║",
    "║    HP-GL emulation.                               ║",
    "║                                                   ║",
    "║    (Press M for more information about this...)   ║",
    "║                                                   ║",
    "╚═══════════════════════════════════════════════════╝",
};

void expectClosingBoxWithPlotterTeaser(const Screen& screen) {
  for (int row = 2; row <= 11; ++row)
    EXPECT_EQ(rowText(screen, row, 14, 66), kClosingBoxWithPlotterTeaser[row - 2]) << row;
  // Yellow text inside a light red frame.
  EXPECT_EQ(rowAttrs(screen, 2).substr(13 * 2, 4), "0c0c");
  EXPECT_EQ(rowAttrs(screen, 4).substr(18 * 2, 4), "0e0e");
}

// --- the closing box and the teasers -------------------------------------------------------------

struct NoPassageCase {
  const char* name;
  Modes modes;
  std::string keys;
};

void PrintTo(const NoPassageCase& c, std::ostream* out) {
  *out << c.name;
}

class NoPassage : public ::testing::TestWithParam<NoPassageCase> {};

// In AutoDemo, and in Fast Mode chosen at the closing box, the More prompts never ask for a
// passage, even with M pressed: the scene is the closing box and the two teasers.
TEST_P(NoPassage, TheMorePromptsNeverOfferAPassage) {
  const NoPassageCase& c = GetParam();
  harness::ShowHarness machine(c.keys);
  startScene(c.modes);
  scenes::QRVSUM1();
  ASSERT_EQ(kinds(machine),
            (std::vector{WaitKind::PromptDark, WaitKind::PromptMore, WaitKind::PromptMore}));
  const std::vector<Wait>& waits = machine.waits();
  EXPECT_EQ(waits[0].countdown, 10);
  EXPECT_EQ(waits[1].countdown, 15);
  EXPECT_EQ(waits[2].countdown, 15);
  EXPECT_EQ(showState.moreWanted, 0);
  expectClosingBoxWithPlotterTeaser(harness::visibleScreen());
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Qrvsum1, NoPassage,
    ::testing::Values(
        NoPassageCase{"AutoDemo",              {.autoDemo = 1},          "M M M"},
        NoPassageCase{"FastModeAtTheClosing",  {},                       "F M M"},
        NoPassageCase{"FastModeAtTheStart",    {.fast = 1, .silent = 1}, "F M M"}),
    [](const auto& info) { return std::string(info.param.name); });
// clang-format on

// Coming in in Fast Mode, the chime is not played but its 10 ticks are; then the show runs at
// normal speed with sound, so the closing box waits for a key.
TEST(Qrvsum1, TheChimeEndsFastMode) {
  harness::ShowHarness machine(kNoPassage);
  harness::SpeakerCapture speaker;
  startScene({.fast = 1, .silent = 1});
  const std::uint32_t start = platform::readTicks();
  scenes::QRVSUM1();
  const Wait& closing = machine.waits().at(0);
  EXPECT_EQ(closing.kind, WaitKind::PromptDark);
  EXPECT_EQ(closing.modes.fast, 0);
  EXPECT_EQ(closing.modes.silent, 0);
  EXPECT_EQ(showState.soundLevel, 2);
  EXPECT_GE(closing.tick - start, 10u + 9u) << "the chime's wait and the prompt's flash";
  ASSERT_FALSE(speaker.changes.empty()) << "the teasers' notes";
  EXPECT_GE(speaker.changes.front().t, closing.t) << "no chime";
}

// --- the passages --------------------------------------------------------------------------------

struct SceneRun {
  std::vector<Wait> waits;
  Screen last{};
  Screen atLastNote{};  // when the plotter teaser's note starts: the screen before it scrolls in
};

SceneRun runScene(const std::string& keys, const Modes& modes = {}) {
  harness::ShowHarness machine(keys);
  NoteScreens notes;
  startScene(modes);
  scenes::QRVSUM1();
  SceneRun run{machine.waits(), harness::visibleScreen(), {}};
  if (!notes.screens.empty()) run.atLastNote = notes.screens.back();
  return run;
}

void expectSameScreen(const Screen& actual, const Screen& expected, const char* what) {
  for (int row = 1; row <= 25; ++row) {
    EXPECT_EQ(rowText(actual, row), rowText(expected, row)) << what << ", row " << row;
    EXPECT_EQ(rowAttrs(actual, row), rowAttrs(expected, row)) << what << ", row " << row;
  }
}

// M at the modem teaser runs the modem passage alone; afterwards the screen is exactly the closing
// box with the modem teaser, as it was before the passage, and the plotter teaser comes in over it.
TEST(Qrvsum1, MAtTheModemTeaserRunsOnlyTheModemPassage) {
  const SceneRun reference = runScene(kNoPassage);
  const SceneRun modem = runScene(kModemOnly);
  ASSERT_EQ(modem.waits.size(), 3u + kModemPrompts);
  EXPECT_EQ(modem.waits[1].kind, WaitKind::PromptMore);
  for (int i = 0; i < kModemPrompts; ++i) {
    EXPECT_EQ(modem.waits[2 + i].kind, WaitKind::PromptDark) << i;
    EXPECT_EQ(modem.waits[2 + i].countdown, 15) << i;
  }
  EXPECT_EQ(rowText(modem.waits[2].screen, 2, 33, 37), "Modem") << "the modem office";
  EXPECT_EQ(modem.waits.back().kind, WaitKind::PromptMore);
  EXPECT_FALSE(animation::anyRunning());
  expectSameScreen(modem.atLastNote, reference.atLastNote, "before the plotter teaser");
  expectSameScreen(modem.last, reference.last, "at the end");
}

// M at the plotter teaser runs the plotter passage alone and gives the closing box back as it was.
TEST(Qrvsum1, MAtThePlotterTeaserRunsOnlyThePlotterPassage) {
  const SceneRun reference = runScene(kNoPassage);
  const SceneRun plotter = runScene(plotterOnly("N"));
  const std::size_t prompts = kPlotterPromptsBeforeQuestion + kPlotterPromptsAfterQuestion;
  ASSERT_EQ(plotter.waits.size(), 3u + prompts + 1);
  EXPECT_EQ(plotter.waits[2].kind, WaitKind::PromptMore);
  EXPECT_NE(rowText(plotter.waits[3].screen, 7).find("thing to share with"), std::string::npos)
      << "the office";
  EXPECT_EQ(plotter.waits[3 + kPlotterPromptsBeforeQuestion].kind, WaitKind::Question);
  expectSameScreen(plotter.last, reference.last, "at the end");
}

// --- the handshake -------------------------------------------------------------------------------

// What the handshake strip shows where its words go (row 10 from column 23, row 11 from column 31,
// right of the computer; trailing blanks dropped) and which chases run, as a tick sees them.
struct HandshakeState {
  std::string wordRow10;
  std::string wordRow11;
  std::vector<int> chases;
  friend bool operator==(const HandshakeState&, const HandshakeState&) = default;
};

void PrintTo(const HandshakeState& s, std::ostream* out) {
  *out << "[" << s.wordRow10 << "|" << s.wordRow11 << "| chases";
  for (const int chase : s.chases)
    *out << " " << chase;
  *out << "]";
}

std::string trimmed(std::string text) {
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

struct Handshake {
  std::vector<HandshakeState> states;
  std::vector<std::uint32_t> firstSeen;  // the tick each state was first seen on
};

// Every state the strip passes through, recorded on the clock tick while the strip is drawn.
Handshake recordHandshake(const std::string& keys) {
  harness::ShowHarness machine(keys);
  startScene({});
  Handshake handshake;
  platform::hookTick([&handshake] {
    if (rowText(13, 39, 42) != "QRV+") return;
    HandshakeState state{trimmed(rowText(10, 23, 57)), trimmed(rowText(11, 31, 57)), {}};
    for (std::int16_t chase = 1; chase <= animation::kChaseInstances; ++chase) {
      if (animation::chaseRunning(chase)) state.chases.push_back(chase);
    }
    if (handshake.states.empty() || !(handshake.states.back() == state)) {
      handshake.states.push_back(state);
      handshake.firstSeen.push_back(platform::readTicks());
    }
  });
  scenes::QRVSUM1();
  return handshake;
}

// Each word goes down its link with its own chase for one second, also in Fast Mode, and the
// spaces that erase it leave nothing of it. (Then data runs both ways on both links: below.)
TEST(Qrvsum1, TheHandshakeTellsItsDialogueOnTheLinks) {
  const std::string blank;
  const std::vector<HandshakeState> expected = {
      {"  READY?", blank, {5}},
      {blank, "     I'll CHECK", {1}},
      {blank, "       READY?", {6}},
      {blank, "                    READY", {2}},
      {blank, "        READY", {1}},
      {" CARRIER?", blank, {5}},
      {blank, "     I'll CHECK", {1}},
      {blank, "       READY?", {6}},
      {blank, "                      CD!", {2}},
      {blank, "      DETECTED!", {1}},
  };
  // Normal speed, and Fast Mode from the passage's first prompt on.
  for (const std::string& keys : {kModemOnly, std::string("x M F")}) {
    SCOPED_TRACE(keys);
    const Handshake handshake = recordHandshake(keys);
    ASSERT_GE(handshake.states.size(), expected.size());
    EXPECT_EQ(std::vector(handshake.states.begin(), handshake.states.begin() + 10), expected);
    for (std::size_t i = 1; i < expected.size(); ++i)
      EXPECT_EQ(handshake.firstSeen[i] - handshake.firstSeen[i - 1], 18u) << "step " << i;
  }
}

// At the last step's prompt the four chases run: "«" leftwards on row 12 and "»" rightwards on row
// 13, three cells apart on both links, and nothing else of the strip is touched.
TEST(Qrvsum1, AtTheHandshakesPromptDataRunsBothWaysOnBothLinks) {
  const SceneRun modem = runScene(kModemOnly);
  const Screen& prompt = modem.waits.at(2 + 11).screen;
  for (const auto& [row, mark, cable] : {std::tuple{12, "«", "─"}, std::tuple{13, "»", " "}}) {
    for (const auto& [left, right] : {std::pair{31, 38}, std::pair{43, 51}}) {
      std::vector<int> marks;
      for (int col = left; col <= right; ++col) {
        const std::string cell = rowText(prompt, row, col, col);
        if (cell == mark) {
          marks.push_back(col);
          EXPECT_EQ(rowAttrs(prompt, row).substr(static_cast<std::size_t>(col - 1) * 2, 2), "0e");
        } else {
          EXPECT_EQ(cell, cable) << row << "," << col;
        }
      }
      ASSERT_GE(marks.size(), 2u) << "row " << row << " from " << left;
      for (std::size_t i = 1; i < marks.size(); ++i)
        EXPECT_EQ(marks[i] - marks[i - 1], 3) << "row " << row;
    }
  }
  EXPECT_EQ(rowText(prompt, 12, 24, 30), "▐█▌▐▄▄▌");
  EXPECT_EQ(rowText(prompt, 13, 39, 42), "QRV+");
  EXPECT_EQ(rowText(prompt, 13, 52, 56), "Modem");
  // The next caption scrolls the strip away with no mark left behind.
  const Screen& next = modem.waits.at(2 + 12).screen;
  for (int row = 1; row <= 24; ++row) {
    EXPECT_EQ(rowText(next, row).find("«"), std::string::npos) << row;
    EXPECT_EQ(rowText(next, row).find("»"), std::string::npos) << row;
  }
}

// --- the CAD program's questions and the plotter's answers ---------------------------------------

// What the plotter office shows where the bubbles go (the questions' second row from column 52,
// the answers' first text row from column 63; trailing blanks dropped) and which marquees run.
struct BubbleState {
  std::string question;
  std::string answer;
  std::vector<int> marquees;
  friend bool operator==(const BubbleState&, const BubbleState&) = default;
};

void PrintTo(const BubbleState& s, std::ostream* out) {
  *out << "[" << s.question << "|" << s.answer << "| marquees";
  for (const int marquee : s.marquees)
    *out << " " << marquee;
  *out << "]";
}

struct Bubbles {
  std::vector<BubbleState> states;
  std::vector<std::uint32_t> firstSeen;
  std::set<std::string> upGlyphs, downGlyphs;  // column 70 while the arrows run up, or down
};

// Every state of the bubbles from the first question on, as the clock tick sees them.
Bubbles recordBubbles(const std::string& keys) {
  harness::ShowHarness machine(keys);
  startScene({});
  Bubbles bubbles;
  platform::hookTick([&bubbles] {
    if (bubbles.states.empty() && !animation::marqueeRunning(5)) return;
    BubbleState state{trimmed(rowText(17, 52, 66)), trimmed(rowText(2, 63, 77)), {}};
    for (std::int16_t marquee = 1; marquee <= animation::kMarqueeInstances; ++marquee) {
      if (animation::marqueeRunning(marquee)) state.marquees.push_back(marquee);
    }
    const bool up = state.marquees == std::vector{5, 6};
    if (up || state.marquees == std::vector{1, 2}) {
      for (int row = 10; row <= 19; ++row) {
        (up ? bubbles.upGlyphs : bubbles.downGlyphs)
            .insert(rowText(row, 70, 70) + (row == 16 ? "@16" : "") + ":" +
                    rowAttrs(row).substr(69 * 2, 2));
      }
    }
    if (bubbles.states.empty() || !(bubbles.states.back() == state)) {
      bubbles.states.push_back(state);
      bubbles.firstSeen.push_back(platform::readTicks());
    }
  });
  scenes::QRVSUM1();
  return bubbles;
}

// Each question goes up the plotter cable with the arrows rising, stays a second after they stop
// and goes; the answer comes down with the arrows falling, and so on three times, a second for
// each, also in Fast Mode. The office shows again under every bubble, and the unit's row is never
// animated.
TEST(Qrvsum1, TheCadProgramAsksThePlotterThreeQuestions) {
  const std::string cable = "      │";  // unit 5's drop cable, under the questions
  const std::vector<int> up{5, 6}, down{1, 2}, none;
  // clang-format off
  const std::vector<BubbleState> expected = {
      {"  What kind of",  "",            up  }, {"  What kind of",  "",            none},
      {cable,             "     I'm a",  down}, {cable,             "     I'm a",  none},
      {" What are your",  "",            up  }, {" What are your",  "",            none},
      {cable,             "     A-Size", down}, {cable,             "     A-Size", none},
      {"   What type",    "",            up  }, {"   What type",    "",            none},
      {cable,             "     I have", down}, {cable,             "     I have", none},
      {cable,             "",            up  },
  };
  // clang-format on
  for (const std::string& keys : {plotterOnly("N"), std::string("x x M F @3000:N")}) {
    SCOPED_TRACE(keys);
    const Bubbles bubbles = recordBubbles(keys);
    ASSERT_GE(bubbles.states.size(), expected.size());
    const auto shown = bubbles.states.begin() + static_cast<std::ptrdiff_t>(expected.size());
    EXPECT_EQ(std::vector(bubbles.states.begin(), shown), expected);
    for (std::size_t i = 1; i < expected.size(); ++i)
      EXPECT_EQ(bubbles.firstSeen[i] - bubbles.firstSeen[i - 1], 18u) << "state " << i;
    EXPECT_EQ(bubbles.upGlyphs, (std::set<std::string>{"│:0c", "▲:09", "▀@16:0b"}));
    EXPECT_EQ(bubbles.downGlyphs, (std::set<std::string>{"│:0c", "▼:0d", "▀@16:0b"}));
  }
}

// --- the plotter's question ----------------------------------------------------------------------

struct QuestionCase {
  const char* name;
  std::string answers;  // typed at the question
  std::size_t questions;
};

void PrintTo(const QuestionCase& c, std::ostream* out) {
  *out << c.name;
}

class PlotterQuestion : public ::testing::TestWithParam<QuestionCase> {};

// Every key but N (either case) brings the wrong-answer box with the buzzer, which then goes and
// leaves the question as it was; N goes on to the right answer.
TEST_P(PlotterQuestion, WaitsForN) {
  const QuestionCase& c = GetParam();
  harness::ShowHarness machine(plotterOnly(c.answers));
  harness::SpeakerCapture speaker;
  NoteScreens notes;
  startScene({});
  scenes::QRVSUM1();
  const std::vector<Wait>& waits = machine.waits();
  const std::size_t first = 3 + kPlotterPromptsBeforeQuestion;
  ASSERT_EQ(waits.size(), first + c.questions + kPlotterPromptsAfterQuestion);
  for (std::size_t i = 0; i < c.questions; ++i) {
    EXPECT_EQ(waits[first + i].kind, WaitKind::Question) << i;
    EXPECT_EQ(waits[first + i].countdown, std::nullopt);
    expectSameScreen(waits[first + i].screen, waits[first].screen, "the question again");
  }
  EXPECT_EQ(rowText(waits[first].screen, 12, 20, 42), "               (Y or N)");
  // The right answer stands at the lower left at the next prompt.
  EXPECT_EQ(rowText(waits[first + c.questions].screen, 18, 3, 16), "Good thinking;");
  if (c.questions == 1) return;
  // The box and the buzzer: a tone climbing from 170 to 199 Hz, pauses above hearing between.
  std::vector<double> buzz;
  for (const harness::SpeakerChange& change : speaker.changes) {
    if (change.t >= waits[first].t && change.t < waits[first + 1].t && change.hz > 0 &&
        change.hz < 1000)
      buzz.push_back(change.hz);
  }
  ASSERT_EQ(buzz.size(), 30u);
  EXPECT_NEAR(buzz.front(), 170.0, 0.5);
  EXPECT_NEAR(buzz.back(), 199.0, 0.5);
  EXPECT_TRUE(std::is_sorted(buzz.begin(), buzz.end()));
  const auto box = std::find_if(notes.screens.begin(), notes.screens.end(), [](const Screen& s) {
    return rowText(s, 8, 27, 53).find("WRONG answer!") != std::string::npos;
  });
  ASSERT_NE(box, notes.screens.end()) << "the wrong-answer box while the buzzer sounds";
  EXPECT_EQ(rowText(*box, 6, 27, 27), "╔");
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Qrvsum1, PlotterQuestion,
    ::testing::Values(
        QuestionCase{"N",         "N",         1},
        QuestionCase{"LowerN",    "n",         1},
        QuestionCase{"YThenN",    "Y N",       2},
        QuestionCase{"EscThenN",  "{Esc} y n", 3}),
    [](const auto& info) { return std::string(info.param.name); });
// clang-format on

// Fast Mode, chosen inside the passage, does not answer the question: it waits for the N typed
// much later. AutoDemo, chosen there, answers it with N after 10 s, as a viewer would.
TEST(Qrvsum1, ThePlotterQuestionWaitsInFastModeAndAnswersItselfInAutoDemo) {
  struct Case {
    const char* mode;
    std::optional<int> countdown;
    platform::Nanos nextWaitFromNs;  // the wait after the question comes no earlier
    platform::Nanos nextWaitBeforeNs;
  };
  const Case cases[] = {
      {"F", std::nullopt, 3000 * platform::kNanosPerSecond, 4000 * platform::kNanosPerSecond},
      {"D", 10, 0, 3000 * platform::kNanosPerSecond},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    harness::ShowHarness machine(std::string("x x M ") + c.mode + " @3000:N");
    startScene({});
    scenes::QRVSUM1();
    const std::vector<Wait>& waits = machine.waits();
    const auto question = std::find_if(waits.begin(), waits.end(),
                                       [](const Wait& w) { return w.kind == WaitKind::Question; });
    ASSERT_NE(question, waits.end());
    EXPECT_EQ(question->countdown, c.countdown);
    EXPECT_LT(question->t, 3000 * platform::kNanosPerSecond);
    ASSERT_NE(question + 1, waits.end());
    EXPECT_GE((question + 1)->t - question->t, c.countdown.value_or(0) * platform::kNanosPerSecond);
    EXPECT_GE((question + 1)->t, c.nextWaitFromNs);
    EXPECT_LT((question + 1)->t, c.nextWaitBeforeNs);
  }
}

// The question cannot end by itself: a headless run whose keys are used up stops there.
TEST(Qrvsum1DeathTest, ARunWithoutKeysLeftStopsAtThePlottersQuestion) {
  EXPECT_EXIT(
      {
        harness::ShowHarness machine("x x M " + repeated("x", kPlotterPromptsBeforeQuestion));
        startScene({});
        scenes::QRVSUM1();
      },
      ::testing::ExitedWithCode(3),
      "the show waits at question for a key only the viewer can give");
}

// --- modes ---------------------------------------------------------------------------------------

// In Silent Mode nothing sounds, also not the buzzer; the wrong-answer box stays 1 + 2 seconds.
TEST(Qrvsum1, SilentModeSoundsNothing) {
  harness::ShowHarness machine("x M " + repeated("x", kModemPrompts) + "M " +
                               repeated("x", kPlotterPromptsBeforeQuestion) + "Y N " +
                               repeated("x", kPlotterPromptsAfterQuestion));
  harness::SpeakerCapture speaker;
  startScene({.silent = 1});
  scenes::QRVSUM1();
  EXPECT_TRUE(speaker.changes.empty());
  std::vector<const Wait*> questions;
  for (const Wait& wait : machine.waits()) {
    if (wait.kind == WaitKind::Question) questions.push_back(&wait);
  }
  ASSERT_EQ(questions.size(), 2u);
  EXPECT_EQ(questions[1]->tick - questions[0]->tick, 18u + 36u);
}

// In monochrome only the monochrome attributes show, and the plot lies black on grey.
TEST(Qrvsum1, MonochromeShowsOnlyMonochromeAttributes) {
  const SceneRun mono = runScene(
      "x M " + repeated("x", kModemPrompts) + "M " + plotterOnly("N").substr(6), {.color = 0});
  const std::set<std::uint8_t> allowed = {0x07, 0x08, 0x0F, 0x70, 0x87, 0x8F};
  std::set<std::uint8_t> seen;
  for (const Wait& wait : mono.waits) {
    for (std::size_t i = 1; i < wait.screen.size(); i += 2)
      seen.insert(wait.screen[i]);
  }
  for (const std::uint8_t attr : seen)
    EXPECT_TRUE(allowed.count(attr)) << std::hex << int(attr);
  // The plot, at the prompt after it is drawn.
  const Screen& plot = mono.waits.at(3 + kModemPrompts + 11).screen;
  for (int row = 6; row <= 9; ++row)
    EXPECT_EQ(rowAttrs(plot, row).substr(65 * 2, 16), "7070707070707070") << row;
}

// Every caption line fits its window, in the closing box, the teasers and both passages.
TEST(Qrvsum1, EveryCaptionFitsItsWindow) {
  int lines = 0;
  scenes::setCaptionWidthCheck([&](std::string_view line, int columns) {
    ++lines;
    EXPECT_LE(static_cast<int>(line.size()), columns) << "\"" << line << "\"";
  });
  runScene("x M " + repeated("x", kModemPrompts) + "M " + plotterOnly("N").substr(6));
  scenes::setCaptionWidthCheck(nullptr);
  EXPECT_GT(lines, 300);
}

// --- the pictures --------------------------------------------------------------------------------

scenes::Rect rectOf(const toolkit::ScreenImage& image) {
  toolkit::DecodedImage decoded;
  EXPECT_TRUE(toolkit::readImageHeader(image, decoded));
  return {decoded.row, decoded.col, static_cast<std::int16_t>(decoded.row + decoded.height - 1),
          static_cast<std::int16_t>(decoded.col + decoded.width - 1)};
}

// A caption window scrolls every line of its frame's own text away, and the frame holds no text
// outside the window's columns: after the passage's blank lines, the whole inside is blank.
TEST(Qrvsum1Pictures, TheFramesTextScrollsAwayWithTheFirstCaption) {
  struct Frame {
    const toolkit::ScreenImage* picture;
    scenes::CaptionWindow window;
    scenes::Rect inside;
  };
  for (const Frame& frame :
       {Frame{&screens::modemOffice, scenes::captionWindow(7, 23, 36, 7, 13, 8), {6, 21, 13, 59}},
        Frame{&screens::plotterOffice,
              scenes::captionWindow(5, 20, 38, 8, 12, 9),
              {4, 19, 12, 58}}}) {
    harness::ShowHarness machine;
    toolkit::drawImage(*frame.picture, 0, 0);
    show::captionLines.fill("");
    scenes::scrollPassageCaptionIn(frame.window, 63);
    for (int row = frame.inside.top; row <= frame.inside.bottom; ++row) {
      EXPECT_EQ(rowText(row, frame.inside.left, frame.inside.right),
                std::string(static_cast<std::size_t>(frame.inside.width()), ' '))
          << "row " << row;
      for (int col = frame.inside.left; col <= frame.inside.right; ++col)
        EXPECT_EQ(attrAt(row, col), 63) << row << "," << col;
    }
  }
}

// The strip lies inside the modem frame under the last caption's four lines; its words go on
// black rows 10 and 11, and the links run between computer, unit and modem.
TEST(Qrvsum1Pictures, TheHandshakeStripHasItsLinksAndRoomForTheWords) {
  harness::ShowHarness machine;
  toolkit::drawImage(screens::modemOffice, 0, 0);
  toolkit::drawImage(screens::modemHandshake, 0, 0);
  EXPECT_EQ(rowText(12, 24, 56), "▐█▌▐▄▄▌────────▄▄▄▄─────────▄▄▄▄ ");
  EXPECT_EQ(rowText(13, 31, 38) + rowText(13, 43, 51), std::string(17, ' '));
  EXPECT_EQ(rowText(10, 23, 57), std::string(35, ' '));
  EXPECT_EQ(rowText(11, 31, 57), std::string(27, ' '));
  for (int col = 23; col <= 57; ++col) {
    EXPECT_EQ(attrAt(10, col), 15) << col;
  }
  for (int row = 10; row <= 13; ++row) {
    EXPECT_EQ(cellText(row, 23) + cellText(row, 57), "  ") << row;
    EXPECT_EQ(attrAt(row, 58), 63) << "the frame's inside beside the strip, row " << row;
  }
}

// The plotter office has the cable, the units, the drop cables and the computers where the
// passage animates and paints them: painting a computer's body lights every cell of it and no
// other, and the unit at the plotter leaves the cable as it was.
TEST(Qrvsum1Pictures, ThePlotterOfficeHasItsCablesUnitsAndComputersWhereThePassageUsesThem) {
  harness::ShowHarness machine;
  toolkit::drawImage(screens::plotterOffice, 0, 0);
  const Screen office = harness::visibleScreen();
  for (int row = 10; row <= 19; ++row) {
    if (row != 16) {
      EXPECT_EQ(cellText(row, 70), "│") << "the plotter cable, row " << row;
    }
  }
  for (int k = 1; k <= 6; ++k) {
    const int unit = 9 + 12 * (k - 1), body = 6 + 12 * (k - 1);
    EXPECT_EQ(rowText(16, unit, unit + 2), "▀▀▀") << k;
    EXPECT_EQ(attrAt(16, unit), 11) << k;
    for (int row = 17; row <= 19; ++row)
      EXPECT_EQ(cellText(row, unit + 1), "│") << k << " row " << row;
    EXPECT_EQ(rowText(20, body, body + 7), "  █████ ") << k;
    EXPECT_EQ(rowText(21, body, body + 7), "  █████ ") << k;
    EXPECT_EQ(rowText(22, body, body + 9), "█████████ ") << k;
  }
  EXPECT_EQ(rowText(16, 9, 71).find(' '), std::string::npos) << "the units are joined";
  // The laser printer stands in the ten cells that blink, and nothing else does.
  EXPECT_EQ(rowText(7, 1, 17), "    ▄▄█▀▀▀█▄▄    ");
  EXPECT_EQ(rowText(8, 1, 17), "    █████████    ");
  for (int col = 5; col <= 14; ++col)
    EXPECT_EQ(attrAt(7, col), 7);
  // The unit at the plotter is put back as " │ " in light red.
  toolkit::printAt(" \xB3 ", 0, 12, 69, 12);
  EXPECT_TRUE(changedCells(office, harness::visibleScreen()).empty());
  // The plot covers the plotter's sheet, and nothing but the sheet.
  EXPECT_EQ(rectOf(screens::plotterPlot).top, 6);
  for (int row = 6; row <= 9; ++row) {
    for (int col = 66; col <= 73; ++col)
      EXPECT_EQ(attrAt(row, col), 0x11) << row << "," << col;
    EXPECT_NE(attrAt(row, 65), 0x11);
    EXPECT_NE(attrAt(row, 74), 0x11);
  }
  // The answers are saved bare; their shadow falls on blank cells only, so it leaves no trace.
  for (int row = 2; row <= 5; ++row)
    EXPECT_EQ(rowText(row, 79, 80), "  ") << row;
  EXPECT_EQ(rowText(5, 64, 80), std::string(17, ' '));
}

// No box, with its shadow, covers a cable whose arrows run while it is shown.
TEST(Qrvsum1Pictures, NoBoxCoversACableWithArrowsRunning) {
  struct Shown {
    const toolkit::ScreenImage* box;
    std::vector<int> columns;  // the arrows' columns, rows 10 to 15 and 17 to 19
  };
  harness::ShowHarness machine;
  for (const Shown& shown :
       {Shown{&screens::plotterQuestion1, {70}}, Shown{&screens::plotterAnswer1, {70}},
        Shown{&screens::plotterWrongAnswer, {70}},
        Shown{&screens::plotterBufferNote, {22, 34, 58, 70}}}) {
    scenes::Rect r = rectOf(*shown.box);
    r.bottom = static_cast<std::int16_t>(r.bottom + 1);
    r.right = static_cast<std::int16_t>(r.right + 2);
    for (const int col : shown.columns) {
      const bool coversColumn = r.left <= col && col <= r.right;
      const bool coversRows = r.top <= 19 && r.bottom >= 10;
      EXPECT_FALSE(coversColumn && coversRows) << r.top << "," << r.left << " over column " << col;
    }
  }
}

struct BoxCase {
  const char* name;
  const toolkit::ScreenImage* picture;
  const char* corners;
  const char* across;
  const char* side;
  std::uint8_t border, text;
};

void PrintTo(const BoxCase& c, std::ostream* out) {
  *out << c.name;
}

class Boxes : public ::testing::TestWithParam<BoxCase> {};

// The bubbles are single-line boxes, the notes double-line ones, each in its colours with its
// text clear of the left frame by a blank column ("0,0,10170,7840" fills the rest of its row).
TEST_P(Boxes, AreFramedInTheirColoursWithAMargin) {
  const BoxCase& c = GetParam();
  harness::ShowHarness machine;
  toolkit::drawImage(*c.picture, 0, 0);
  const scenes::Rect r = rectOf(*c.picture);
  EXPECT_EQ(cellText(r.top, r.left) + cellText(r.top, r.right) + cellText(r.bottom, r.left) +
                cellText(r.bottom, r.right),
            c.corners);
  for (int col = r.left + 1; col < r.right; ++col) {
    EXPECT_EQ(cellText(r.top, col), c.across);
    EXPECT_EQ(cellText(r.bottom, col), c.across);
    EXPECT_EQ(attrAt(r.bottom, col), c.border);
  }
  for (int row = r.top + 1; row < r.bottom; ++row) {
    EXPECT_EQ(cellText(row, r.left) + cellText(row, r.right), std::string(c.side) + c.side);
    EXPECT_EQ(attrAt(row, r.right), c.border);
    EXPECT_EQ(cellText(row, r.left + 1), " ") << "margin on row " << row;
    EXPECT_EQ(attrAt(row, r.left + 1), c.text) << "row " << row;
  }
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Qrvsum1Pictures, Boxes,
    ::testing::Values(
        BoxCase{"Question1",   &screens::plotterQuestion1,   "┌┐└┘", "─", "│", 25, 31},
        BoxCase{"Question2",   &screens::plotterQuestion2,   "┌┐└┘", "─", "│", 25, 31},
        BoxCase{"Question3",   &screens::plotterQuestion3,   "┌┐└┘", "─", "│", 25, 31},
        BoxCase{"Answer1",     &screens::plotterAnswer1,     "┌┐└┘", "─", "│", 93, 95},
        BoxCase{"Answer2",     &screens::plotterAnswer2,     "┌┐└┘", "─", "│", 93, 95},
        BoxCase{"Answer3",     &screens::plotterAnswer3,     "┌┐└┘", "─", "│", 93, 95},
        BoxCase{"WrongAnswer", &screens::plotterWrongAnswer, "╔╗╚╝", "═", "║", 76, 78},
        BoxCase{"RightAnswer", &screens::plotterRightAnswer, "╔╗╚╝", "═", "║", 94, 94},
        BoxCase{"BufferNote",  &screens::plotterBufferNote,  "╔╗╚╝", "═", "║", 76, 78}),
    [](const auto& info) { return std::string(info.param.name); });
// clang-format on

// The plotter buffer note names the maker's single-user buffer on its last text line.
TEST(Qrvsum1Pictures, TheBufferNoteNamesTheSoloBuffer) {
  harness::ShowHarness machine;
  toolkit::drawImage(screens::plotterBufferNote, 0, 0);
  EXPECT_NE(rowText(5, 53, 77).find("K&W SoloBuffer"), std::string::npos);
}

}  // namespace
