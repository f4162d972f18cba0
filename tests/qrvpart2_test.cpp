// The busy-printer and data-flow scene, driven headless: its prompts and three questions in order
// with their shared countdown, the ticks between them with the pauses and in Fast Mode, wrong keys
// and "Y" at the yes-or-no question, the two units and the chosen cells of its beats in both
// looks, the data flow's tones and Silent Mode, the siren, the screen it ends on, and every
// caption within its box.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "effects/sound.h"
#include "scenes/conventions.h"
#include "scenes/scenes.h"
#include "show_state/show_state.h"
#include "tests/front_panel_scenes.h"
#include "tests/harness.h"
#include "tests/speaker_capture.h"
#include "platform/machine.h"

namespace {

using harness::Prompt;
using harness::promptsFrom;
using harness::rowAttrs;
using harness::rowText;
using platform::WaitKind;

constexpr auto kDark = WaitKind::PromptDark;
constexpr auto kQuestion = WaitKind::Question;

// The countdown is shared: the second and third question find it used up in AutoDemo.
// clang-format off
const std::vector<Prompt> kPrompts = {
    {kQuestion, 180}, {kDark, 12}, {kDark, 3}, {kDark, 10},           // printer 3 is busy
    {kQuestion, 0},   {kQuestion, 0}, {kDark, 12},                    // printer 2 is free
    {kDark, 4},       {kDark, 8},  {kDark, 12},                       // the data flow
    {kDark, 10},      {kDark, 10}, {kDark, 10}, {kDark, 10}, {kDark, 10},  // releasing it
    {kDark, 15},      {kDark, 14}, {kDark, 12}, {kDark, 15}, {kDark, 10}}; // logging on
// clang-format on
// Some of the waits, by what they show.
constexpr std::size_t kFirstQuestion = 0;
constexpr std::size_t kBusy = 1;
constexpr std::size_t kYesOrNo = 5;
constexpr std::size_t kComputer = 7;
constexpr std::size_t kDataFlowed = 8;
constexpr std::size_t kGoodNews = 9;
constexpr std::size_t kOops = 13;
constexpr std::size_t kManualLogOff = 14;  // the last with the side panel
constexpr std::size_t kLetter = 18;

// The screen as the front-panel scene leaves it, and the waits of the scene after it.
struct AfterTheFrontPanel {
  harness::Screen start{};
  std::vector<harness::Wait> waits;
};

AfterTheFrontPanel runAfterTheFrontPanel(const harness::Modes& modes) {
  harness::ShowHarness machine;
  harness::startShow(modes);
  harness::runOfficeScenes();
  scenes::QRVPART1();
  AfterTheFrontPanel run;
  run.start = harness::visibleScreen();
  const std::size_t first = machine.waits().size();
  scenes::QRVPART2();
  run.waits.assign(machine.waits().begin() + static_cast<long>(first), machine.waits().end());
  return run;
}

TEST(QrvPart2, PromptsAndQuestionsInOrderWithTheirCountdownsInAutoDemo) {
  harness::ShowHarness machine;
  harness::startShow({.autoDemo = 1});
  scenes::QRVPART2();
  EXPECT_EQ(promptsFrom(machine, 0), kPrompts);
}

// The ticks of each stretch between the waits, with the pauses and in Fast Mode. The data flow's
// fills and moves, the pause before the congratulations and the pauses with button 2's light on
// are always waited.
// clang-format off
const std::vector<harness::Stretch> kStretches = {
    {  4,  4},  // 1-4: the box that stays as the side panel (4 rows)
    { 62, 10},  // 6-7: a press, "Printer 3 is busy!" (2 rows), two seconds, the side panel
    {  2,  2},  // 8: the unit's message
    {  8,  8},  // 9
    {  8,  8},  // 10: the second question's side panel
    { 24,  8},  // 11-12: a press, the third question's side panel
    { 54, 18},  // 13-14: 8 ticks, the congratulations (2 rows), two seconds
    {  7,  7},  // 15: the computer's box (7 rows)
    {123, 69},  // 16-21: a second, five fills of 5 ticks and 6 more, five moves of 6, two seconds
    { 10, 10},  // 22-23: the good news (2 rows)
    {  8,  8},  // 24-26
    {  8,  8},  // 27
    { 34, 18},  // 28-30: the release (2 rows), a press, 8 ticks
    { 10, 10},  // 31-34: "OOPS!" (2 rows)
    {  8,  8},  // 35-36
    { 28, 12},  // 37-39: a press, 8 ticks, the ways of logging on (4 rows)
    {  6,  6},  // 40: Auto Log On (6 rows)
    {  5,  5},  //     Auto Scan (5 rows)
    {  4,  4},  //     Software Command (4 rows), the letter
    {  6,  6},  //     the unit's own interface (6 rows)
    {  0,  0},  // 43
};
// clang-format on

TEST(QrvPart2, EachStretchTakesItsTicksWithThePausesAndInFastMode) {
  harness::expectStretches(scenes::QRVPART2, kStretches);
}

TEST(QrvPart2, FastModeAnswersTheThreeQuestionsAtOnce) {
  harness::ShowHarness machine;
  harness::startShow({.fast = 1, .silent = 1});
  scenes::QRVPART2();
  std::vector<Prompt> prompts = kPrompts;
  for (Prompt& prompt : prompts) {
    if (prompt.first == kQuestion) prompt.second = 180;  // nothing counted down
  }
  EXPECT_EQ(promptsFrom(machine, 0), prompts);
  // The data flow's own pauses are waited also in Fast Mode: five fills of 5 ticks and one of 6,
  // five moves of 6; then the side panel's 8.
  EXPECT_EQ(machine.waits()[kDataFlowed].tick - machine.waits()[kComputer].tick,
            5u * 5u + 6u + 5u * 6u + 8u);
}

// A wrong digit at the first question, then "y" and "n" at the yes-or-no question.
TEST(QrvPart2, AWrongKeyAndYesAtTheYesOrNoQuestionGetTheWrongKeyAnswer) {
  std::string keys = "4 3 x x x 2 y n";
  for (std::size_t i = kYesOrNo + 1; i < kPrompts.size(); ++i)
    keys += " x";
  harness::ShowHarness machine(keys);
  harness::startShow({});
  harness::SpeakerCapture speaker;
  scenes::QRVPART2();
  const std::vector<harness::Wait>& waits = machine.waits();
  ASSERT_EQ(waits.size(), kPrompts.size() + 2);
  const std::vector<WaitKind> questions = {waits[0].kind, waits[1].kind, waits[5].kind,
                                           waits[6].kind, waits[7].kind};
  EXPECT_EQ(questions, std::vector<WaitKind>(5, kQuestion));
  // A wrong digit here presses no key: the answer only.
  EXPECT_EQ(harness::panelSounds(speaker.changes, waits[0].t, waits[1].t), "b");
  EXPECT_EQ(harness::panelSounds(speaker.changes, waits[6].t, waits[7].t), "b") << "Y is wrong";
  EXPECT_EQ(harness::panelSounds(speaker.changes, waits[7].t, waits[8].t), "") << "n answers N";
}

// Cells of the scene's beats, in colour and in monochrome: the wait, the row, the first column,
// the text there and its attributes (one hex pair per cell).
struct Cells {
  std::size_t wait = 0;
  int row = 0;
  int col = 0;
  const char* text = "";
  const char* colour = "";
  const char* mono = "";
};
// clang-format off
const Cells kBeatCells[] = {
    // two units: the upper one still has printer 3, the lower one has none
    {kFirstQuestion,  9, 44, "☻",    "7c",       "70"},
    {kFirstQuestion, 21, 44, " ",    "7c",       "70"},
    {kFirstQuestion, 25, 1,  " ",    "08",       "07"},
    // printer 3 is busy: its light blinks
    {kBusy,          21, 44, "☻",    "fc",       "f8"},
    // printer 2 is free: its light is steady; the request for 3 is gone
    {kYesOrNo,       21, 33, "☻",    "7c",       "70"},
    {kYesOrNo,       21, 44, " ",    "7c",       "70"},
    // the computer, its screen
    {kComputer,       5, 13, "│      PRESS", "0f0f1e1e1e1e1e1e1e1e1e1e", "0f0f78787878787878787878"},
    // the data has gone on to the printer
    {kDataFlowed,     7, 4,  "  └",  "090909",   "0f0f0f"},
    {kDataFlowed,     3, 25, "  ",   "0404",     "0f0f"},
    {kDataFlowed,     5, 25, "  ",   "5c5c",     "7878"},
    {kDataFlowed,     6, 22, "▀▀█",  "0e0e04",   "0f0f0f"},
    {kDataFlowed,     6, 42, "▀▀█",  "050505",   "0f0f0f"},
    {kDataFlowed,    13, 16, "  └",  "525252",   "787878"},
    {kDataFlowed,    12, 32, "▄",    "05",       "0f"},
    // the good news, in a box whose border is blank
    {kGoodNews,       3, 4,  "  ",   "1b1b",     "0f0f"},
    {kGoodNews,       5, 9,  "N E W S", "1f1f1f1f1f1f1f", "0f0f0f0f0f0f0f"},
    // the computer's screen stops blinking where it speaks
    {kOops,           5, 18, "  NOW", "9e1e1e1e1e", "f878787878"},
    // the letter and its printer codes
    {kLetter,        13, 42, "<<PRINTER2>>", "1c1c1c1c1c1c1c1c1c1c1c1c", "0f0f0f0f0f0f0f0f0f0f0f0f"},
    {kLetter,        14, 42, "Dear",  "1f1f1f1f", "07070707"},
    {kLetter,        20, 50, "Helen", "1f1f1f1f1f", "0707070707"},
    {kLetter,        21, 42, "<<LOGOFF>> ", "1c1c1c1c1c1c1c1c1c1c1c", "0f0f0f0f0f0f0f0f0f0f0f"},
};
// clang-format on

TEST(QrvPart2, TheBeatsInColourAndMonochrome) {
  for (const std::int16_t color : {1, 0}) {
    const AfterTheFrontPanel run = runAfterTheFrontPanel({.color = color, .autoDemo = 1});
    ASSERT_EQ(run.waits.size(), kPrompts.size());
    for (const Cells& cells : kBeatCells) {
      const harness::Screen& screen = run.waits[cells.wait].screen;
      const std::string text = cells.text;
      const std::string attrs = color == 1 ? cells.colour : cells.mono;
      const int last = cells.col + static_cast<int>(attrs.size() / 2) - 1;
      EXPECT_EQ(rowText(screen, cells.row, cells.col, last), text)
          << "colour " << color << " wait " << cells.wait << " row " << cells.row;
      EXPECT_EQ(rowAttrs(screen, cells.row)
                    .substr(static_cast<std::size_t>(cells.col - 1) * 2, attrs.size()),
                attrs)
          << "colour " << color << " wait " << cells.wait << " row " << cells.row;
    }
  }
}

// The panel is copied up over the office: the upper unit on rows 1 to 11, from its key tops to
// its name row, beside the side panel; the whole panel again below.
TEST(QrvPart2, ShowsTwoUnits) {
  for (const std::int16_t color : {1, 0}) {
    const AfterTheFrontPanel run = runAfterTheFrontPanel({.color = color, .autoDemo = 1});
    const harness::Screen& screen = run.waits[kFirstQuestion].screen;
    for (int row = 1; row <= 11; ++row) {
      const int last = row == 11 ? 80 : 47;
      EXPECT_EQ(rowText(screen, row, 1, last), rowText(run.start, row + 12, 1, last)) << row;
      EXPECT_EQ(rowAttrs(screen, row).substr(0, static_cast<std::size_t>(last) * 2),
                rowAttrs(run.start, row + 12).substr(0, static_cast<std::size_t>(last) * 2))
          << row;
    }
    // Between them the lower panel's top edge; in colour a dark bar.
    std::string bar;
    std::string barAttrs;
    for (int col = 1; col <= 80; ++col) {
      bar += "█";
      barAttrs += "78";
    }
    EXPECT_EQ(rowText(screen, 12), color == 1 ? bar : rowText(run.start, 12));
    EXPECT_EQ(rowAttrs(screen, 12), color == 1 ? barAttrs : rowAttrs(run.start, 12));
    for (int row = 13; row <= 24; ++row) {
      if (row == 21) continue;  // the light, in the table of cells
      EXPECT_EQ(rowText(screen, row), rowText(run.start, row)) << row;
      EXPECT_EQ(rowAttrs(screen, row), rowAttrs(run.start, row)) << row;
    }
  }
}

// The speaker's changes that last: a speakerOn that a setTone follows at once sounds nothing.
std::vector<double> lastingTones(const std::vector<harness::SpeakerChange>& changes,
                                 platform::Nanos from, platform::Nanos to) {
  std::vector<double> tones;
  for (std::size_t i = 0; i < changes.size(); ++i) {
    if (changes[i].t < from || changes[i].t >= to) continue;
    if (i + 1 < changes.size() && changes[i + 1].t == changes[i].t) continue;
    tones.push_back(changes[i].hz);
  }
  return tones;
}

double heardHz(double toneHz) {
  return 1193180.0 / effects::toneDivisor(toneHz);
}

TEST(QrvPart2, TheDataFlowsWithItsTonesAndInSilentModeWithoutThem) {
  // Into the computer, rising; into the unit's buffer, falling; a sweep on to the printer.
  std::vector<double> expected;
  for (const double hz : {880, 1320, 1760, 2200, 2640})
    expected.push_back(heardHz(hz));
  expected.push_back(0);
  for (const double hz : {2640, 2200, 1760, 1320, 880})
    expected.push_back(heardHz(hz));
  expected.push_back(0);
  for (int hz = 1000; hz <= 5000; hz += 50)
    expected.push_back(heardHz(hz));
  expected.push_back(0);

  std::vector<harness::Screen> flowed;
  std::vector<platform::Nanos> flowLength;
  for (const std::int16_t silent : {0, 1}) {
    harness::ShowHarness machine;
    harness::startShow({.silent = silent, .autoDemo = 1});
    harness::SpeakerCapture speaker;
    scenes::QRVPART2();
    const harness::Wait& computer = machine.waits()[kComputer];
    const harness::Wait& done = machine.waits()[kDataFlowed];
    const std::vector<double> tones = lastingTones(speaker.changes, computer.t, done.t);
    if (silent == 1) {
      EXPECT_TRUE(speaker.changes.empty()) << "the speaker stays off all through the scene";
    } else {
      ASSERT_EQ(tones.size(), expected.size());
      for (std::size_t i = 0; i < tones.size(); ++i)
        EXPECT_NEAR(tones[i], expected[i], 1e-6) << i;
    }
    flowed.push_back(done.screen);
    flowLength.push_back(done.t - computer.t);
  }
  // The fills and the moves run as with sound, with their pauses: only the sweeps' own time
  // (91 tones of half a millisecond) is not spent.
  for (int row = 1; row <= 15; ++row) {
    EXPECT_EQ(rowText(flowed[1], row), rowText(flowed[0], row)) << row;
    EXPECT_EQ(rowAttrs(flowed[1], row), rowAttrs(flowed[0], row)) << row;
  }
  EXPECT_NEAR(static_cast<double>(flowLength[1]) / 1e9, static_cast<double>(flowLength[0]) / 1e9,
              0.06);
  EXPECT_GT(flowLength[1], platform::kNanosPerSecond * 6) << "115 ticks of pauses and more";
}

// The siren of a printer released too soon: three rounds of 16 tones, 400 Hz up to 680 Hz and
// back down, 0.3 ticks each; the two 680s of a round and the 400s where two rounds meet sound as
// one tone.
TEST(QrvPart2, TheSirenRisesAndFallsThreeTimes) {
  std::vector<double> expected;
  for (int round = 0; round < 3; ++round) {
    for (int x = 300; x >= -300; x -= 40) {
      const double hz = heardHz(700 - std::abs(x));
      if (expected.empty() || expected.back() != hz) expected.push_back(hz);
    }
  }
  harness::ShowHarness machine;
  harness::startShow({.autoDemo = 1});
  harness::SpeakerCapture speaker;
  scenes::QRVPART2();
  // Between the prompt before the siren and the one after it, below the box's whistle.
  std::vector<harness::SpeakerChange> siren;
  for (const harness::SpeakerChange& change : speaker.changes) {
    if (change.t >= machine.waits()[kOops - 1].t && change.t < machine.waits()[kOops].t &&
        change.hz > 0 && change.hz < 1000)
      siren.push_back(change);
  }
  ASSERT_EQ(siren.size(), expected.size());
  for (std::size_t i = 0; i < siren.size(); ++i)
    EXPECT_NEAR(siren[i].hz, expected[i], 1e-6) << i;
  // The last tone starts when the 47 before it have sounded.
  const double ticksPerSecond =
      static_cast<double>(platform::kPitInputHz) / static_cast<double>(platform::kPitCountsPerTick);
  EXPECT_NEAR(static_cast<double>(siren.back().t - siren.front().t) / 1e9,
              47 * 0.3 / ticksPerSecond, 1e-4);
}

// Back to the office and one panel, as the scene found them, but with no light on.
TEST(QrvPart2, EndsOnTheScreenItBeganWithItsLightsOut) {
  for (const std::int16_t color : {1, 0}) {
    const AfterTheFrontPanel run = runAfterTheFrontPanel({.color = color, .autoDemo = 1});
    harness::Screen expected = run.start;
    expected[(21 - 1) * 160 + (44 - 1) * 2] = ' ';
    expected[(21 - 1) * 160 + (44 - 1) * 2 + 1] = color == 1 ? 0x7C : 0x70;
    for (int row = 1; row <= 24; ++row) {
      EXPECT_EQ(rowText(row), rowText(expected, row)) << "colour " << color << " row " << row;
      EXPECT_EQ(rowAttrs(row), rowAttrs(expected, row)) << "colour " << color << " row " << row;
    }
  }
}

TEST(QrvPart2, EveryCaptionFitsItsBoxAndTheSidePanelKeepsItsMargins) {
  harness::CaptionWidths widths;
  harness::ShowHarness machine;
  harness::startShow({.autoDemo = 1});
  scenes::QRVPART2();
  EXPECT_GT(widths.lines, 150);
  // The side panel's box stays up to the manual log-off; its text keeps a blank column at each
  // side (the box's own lines start one column left of the side panel's).
  for (std::size_t i = 0; i <= kManualLogOff; ++i) {
    for (int row = 2; row <= 9; ++row) {
      EXPECT_EQ(rowText(machine.waits()[i].screen, row, 49, 50), "  ") << i << " row " << row;
      EXPECT_EQ(rowText(machine.waits()[i].screen, row, 79, 79), " ") << i << " row " << row;
    }
  }
}

}  // namespace
