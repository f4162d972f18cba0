// The four office scenes, driven headless: their prompts in order with their countdowns, the
// office diagram at chosen prompts, Fast Mode, Silent Mode, AutoDemo and monochrome, and every
// caption within its box.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "scenes/conventions.h"
#include "scenes/scenes.h"
#include "tests/harness.h"
#include "tests/scene_start.h"
#include "platform/machine.h"
#include "platform/speaker.h"

namespace {

using harness::repeated;
using harness::rowAttrs;
using harness::rowText;
using harness::runOfficeScenes;
using harness::startShow;
using platform::WaitKind;

// Gives one entry for each recorded wait, in order, so the result's size is also the number of
// prompts. It checks each wait's kind on the way, so a test that compares countdowns, or just
// counts them, also fails if a scene stopped for anything but a prompt light.
std::vector<int> countdowns(const harness::ShowHarness& machine) {
  std::vector<int> result;
  for (const harness::Wait& wait : machine.waits()) {
    EXPECT_EQ(wait.kind, WaitKind::PromptLight);
    // A wait without a countdown goes in as -1 instead of being dropped. That keeps later entries
    // at their own prompt's index and cannot match a value in the lists below.
    result.push_back(wait.countdown.value_or(-1));
  }
  return result;
}

// One number for each prompt of the scene, in the order they come. The sizes matter too: 8, 6, 7
// and 12 prompts make 33 in all, and the summary box test adds up the first three sizes to find
// its prompts.
const std::vector<int> kAddCpuCountdowns = {4, 3, 4, 4, 4, 4, 4, 4};
const std::vector<int> kAddPrtCountdowns = {4, 4, 5, 5, 15, 5};
const std::vector<int> kAddQrvCountdowns = {15, 15, 15, 15, 15, 3, 6};
const std::vector<int> kAddUsersCountdowns = {18, 7, 7, 10, 3, 10, 3, 3, 3, 3, 3, 5};

// Joins the lists in the order the scenes run. The result is compared element by element with the
// recorded waits, so changing the order here breaks the comparison.
std::vector<int> allCountdowns() {
  std::vector<int> all;
  for (const auto* scene :
       {&kAddCpuCountdowns, &kAddPrtCountdowns, &kAddQrvCountdowns, &kAddUsersCountdowns}) {
    all.insert(all.end(), scene->begin(), scene->end());
  }
  return all;
}

TEST(OfficeScenes, PromptInOrderWithTheirCountdownsInAutoDemo) {
  harness::ShowHarness machine;
  startShow({.autoDemo = 1});
  runOfficeScenes();
  EXPECT_EQ(countdowns(machine), allCountdowns());
  for (const harness::Wait& wait : machine.waits())
    EXPECT_EQ(wait.modes.autoDemo, 1);
}

TEST(OfficeScenes, AnswerEveryPromptWithAKeyWhenNotInAutoDemo) {
  std::string keys;  // one key a prompt
  // Appends one keystroke and its separating space for each expected prompt, 33 in all. A prompt
  // added to a scene therefore needs its countdown in the lists above, which also supplies its key
  // here.
  for (std::size_t i = 0; i < allCountdowns().size(); ++i)
    keys += "x ";
  harness::ShowHarness keyed(keys);
  startShow({});
  runOfficeScenes();
  // Only the number of prompts is compared in this mode, not the countdown values.
  EXPECT_EQ(countdowns(keyed).size(), allCountdowns().size());
}

// The office diagram as the first scene leaves it: the plan, the six labels and computers.
const char* const kOfficeAfterAddCpu[] = {
    "┌──────────────────────┬───────────────────────────────────────────────────────┐",
    "│            ┌───────┐ │                                                       │",
    "│            │▄▄ ▄▄▄▄│ │                                                       │",
    "│      Helen │██ ████│ │                                                       │",
    "│            │▀▀ ▀▀▀▀│ │                                                       │",
    "│            │       │ │                                                       │",
    "│            └───────┘ │                   ┌───────┐                 ┌───────┐ │",
    "│                      │                   │▄▄ ▄▄▄▄│                 │▄▄ ▄▄▄▄│ │",
    "│                                    Irene │██ ████│          Walter │██ ████│ │",
    "│                                          │▀▀ ▀▀▀▀│                 │▀▀ ▀▀▀▀│ │",
    "│                                          │       │                 │       │ │",
    "├──────────────────────┤                   └───────┘                 └───────┘ │",
    "│                                                                              │",
    "│                                                                              │",
    "│                                                                              │",
    "│                      ├      ────────────────────┬      ──────────────────────┤",
    "│            ┌───────┐ │                ┌───────┐ │                  ┌───────┐ │",
    "│            │       │ │                │       │ │                  │▄▄▄▄   │ │",
    "│     Marcus │████   │ │           Nora │█ ███  │ │            Felix │████   │ │",
    "│            │▀▀▀▀   │ │                │▀ ▀▀▀  │ │                  │▀▀▀▀   │ │",
    "│            │       │ │                │       │ │                  │       │ │",
    "│            └───────┘ │                └───────┘ │                  └───────┘ │",
    "└──────────────────────┴──────────────────────────┴────────────────────────────┘",
};

TEST(OfficeScenes, TheFirstSceneLeavesThePlanWithLabelsAndComputers) {
  harness::ShowHarness machine;
  startShow({.autoDemo = 1});
  scenes::ADDCPU();
  // The picture starts at screen row 2, so row r is string r - 2: Helen's label on row 5 is string
  // 3. Rows 1 and 25 lie outside the picture and are checked by attribute below.
  for (int row = 2; row <= 24; ++row)
    EXPECT_EQ(rowText(row), kOfficeAfterAddCpu[row - 2]) << row;
  EXPECT_EQ(rowAttrs(1), repeated("78", 80));
  EXPECT_EQ(rowAttrs(25), repeated("78", 80));
  // An attribute string has two hex digits for each cell, so these eight characters are the first
  // four cells of the row.
  EXPECT_EQ(rowAttrs(2).substr(0, 8), "78787878") << "the plan";
  EXPECT_EQ(rowAttrs(5, 8, 12), repeated("70", 5)) << "a label, back to normal";
  EXPECT_EQ(rowAttrs(5, 15, 21), repeated("79", 7)) << "a computer icon";
}

TEST(OfficeScenes, ThePrintersJoinThePlan) {
  harness::ShowHarness machine;
  startShow({.autoDemo = 1});
  scenes::ADDCPU();
  scenes::ADDPRT();
  EXPECT_EQ(rowText(3, 28, 41), "▄▄▄▄   ▄▄▄▄▄▄▄");
  EXPECT_EQ(rowText(4, 28, 41), "▀▀▀▀   ▀▀▀▀▀▀▀");
  EXPECT_EQ(rowText(22, 27, 33), "█▄▄▄▄▄█");
  EXPECT_EQ(rowText(23, 27, 33), "▀     ▀");
  EXPECT_EQ(rowText(20, 52, 54), "▄▄▄");
  EXPECT_EQ(rowText(23, 52, 54), "▀▀▀");
  EXPECT_EQ(rowAttrs(3, 28, 31), repeated("72", 4));
  // Rows 2 and 5 to 19 must still match the first scene's picture. Rows 3 and 4 and the rows from
  // 20 down are passed over because the printers checked above stand there.
  for (int row = 2; row <= 24; ++row) {
    if (row == 3 || row == 4 || row >= 20) continue;
    EXPECT_EQ(rowText(row), kOfficeAfterAddCpu[row - 2]) << "boxes leave nothing behind: " << row;
  }
}

TEST(OfficeScenes, CablesAreShownWhileExplainedAndGoneAfter) {
  harness::ShowHarness machine;
  startShow({.autoDemo = 1});
  scenes::ADDCPU();
  scenes::ADDPRT();
  // Kept before the cables scene runs, because the screen that scene leaves is judged against this
  // one.
  const harness::Screen printers = harness::visibleScreen();
  // The number of waits so far is the index of the next scene's first prompt: 8 + 6 = 14 here, so
  // before + 1 is index 15, its second prompt.
  const std::size_t before = machine.waits().size();
  scenes::ADDQRV();
  const std::vector<harness::Wait>& waits = machine.waits();
  // At the second prompt of the scene the computer cables and the protocol converter are there.
  const harness::Screen& cabled = waits[before + 1].screen;
  // The cable leaves the two-cell unit at columns 17 and 18 and crosses column 22, the right side
  // of Helen's computer box. Removing it must therefore put the box's edge back, which the row
  // comparison at the end verifies.
  EXPECT_EQ(rowText(cabled, 7, 17, 23), "▄▄────┘");
  EXPECT_EQ(rowText(cabled, 20, 75, 79), "─██─┐");
  EXPECT_EQ(rowText(cabled, 22, 73, 79), "▄▄────┘");
  // At the end the diagram is the one with the printers plus the six units: no cable, no
  // converter, no box.
  harness::Screen expected = printers;
  for (const auto& [row, col] :
       {std::pair{7, 17}, {12, 47}, {12, 73}, {22, 17}, {22, 44}, {22, 73}}) {
    for (int i = 0; i < 2; ++i) {
      // A screen is stored row by row, 80 cells to a row and two bytes to a cell, character first
      // and attribute second. For row 7, column 17 the cell is 6 * 80 + 16 = 496, so its character
      // is byte 992 and its attribute byte 993.
      const std::size_t cell = static_cast<std::size_t>((row - 1) * 80 + col - 1 + i) * 2;
      expected[cell] = 0xDC;  // ▄
      expected[cell + 1] = 0x7C;
    }
  }
  // Row 25 is left out because it is the prompt's row. Attributes are compared as well as text, so
  // a cable erased with blanks in the wrong colour still fails.
  for (int row = 1; row <= 24; ++row) {
    EXPECT_EQ(rowText(row), rowText(expected, row)) << row;
    EXPECT_EQ(rowAttrs(row), rowAttrs(expected, row)) << row;
  }
}

// The office as the last office scene leaves it: eight workplaces, eight units, no cables.
const char* const kOfficeAfterAddUsers[] = {
    "┌──────────────────────┬───────────────────────────────────────────────────────┐",
    "│            ┌───────┐ │   ▄▄▄▄   ▄▄▄▄▄▄▄                                      │",
    "│            │▄▄ ▄▄▄▄│ │   ▀▀▀▀   ▀▀▀▀▀▀▀  ┌───────┐                 ┌───────┐ │",
    "│      Helen │██ ████│ │                   │▄▄ ▄▄▄▄│                 │▄▄ ▄▄▄▄│ │",
    "│            │▀▀ ▀▀▀▀│ │             Grace │██ ████│             Tom │██ ████│ │",
    "│            │  ▄▄   │ │                   │▀▀ ▀▀▀▀│                 │▀▀ ▀▀▀▀│ │",
    "│            └───────┘ │                   │  ▄▄   │                 │  ▄▄   │ │",
    "│                      │                   └───────┘                 └───────┘ │",
    "│                                                                              │",
    "│                                          ┌───────┐                 ┌───────┐ │",
    "│                                          │▄▄ ▄▄▄▄│                 │▄▄ ▄▄▄▄│ │",
    "├──────────────────────┤             Irene │██ ████│          Walter │██ ████│ │",
    "│                                          │▀▀ ▀▀▀▀│                 │▀▀ ▀▀▀▀│ │",
    "│                                          │  ▄▄   │                 │  ▄▄   │ │",
    "│                                          └───────┘                 └───────┘ │",
    "│                      ├      ────────────────────┬      ──────────────────────┤",
    "│            ┌───────┐ │                ┌───────┐ │                  ┌───────┐ │",
    "│            │       │ │                │       │ │                  │▄▄▄▄   │ │",
    "│     Marcus │████   │ │           Nora │█ ███  │ │▄▄▄         Felix │████   │ │",
    "│            │▀▀▀▀   │ │                │▀ ▀▀▀  │ │███               │▀▀▀▀   │ │",
    "│            │  ▄▄   │ │  █▄▄▄▄▄█       │  ▄▄   │ │███               │  ▄▄   │ │",
    "│            └───────┘ │  ▀     ▀       └───────┘ │▀▀▀               └───────┘ │",
    "└──────────────────────┴──────────────────────────┴────────────────────────────┘",
};

TEST(OfficeScenes, TheOfficeChangeLeavesEightWorkplacesAndNoCables) {
  // Both looks must give the same characters; attributes are not compared here. Each pass builds
  // its own harness and starts the show afresh, so the second does not begin on the first one's
  // screen.
  for (const std::int16_t color : {1, 0}) {
    harness::ShowHarness machine;
    startShow({.color = color, .autoDemo = 1});
    runOfficeScenes();
    // Compared with the first scene's picture, Irene's and Walter's computers stand three rows
    // lower, their tops on row 11 instead of 8, with Grace and Tom above them. Remains at the old
    // places would show up as wrong text.
    for (int row = 2; row <= 24; ++row) {
      EXPECT_EQ(rowText(row), kOfficeAfterAddUsers[row - 2])
          << "colour " << color << " row " << row;
    }
  }
}

// The summary box's text slides out to the right before the next text comes in; nothing of it may
// stay behind in the box (its columns 11 to 69), beside the next text or under the next boxes.
TEST(OfficeScenes, TheSummaryBoxIsEmptyAfterItsTextSlidesOut) {
  harness::ShowHarness machine;
  startShow({.autoDemo = 1});
  runOfficeScenes();
  // Index of the last scene's first prompt: 8 + 6 + 7 = 21. The prompts looked at below are
  // therefore 24 and 26, the scene's fourth and sixth. A prompt added to an earlier scene moves
  // them along once its countdown is in the lists.
  const std::size_t addUsers =
      kAddCpuCountdowns.size() + kAddPrtCountdowns.size() + kAddQrvCountdowns.size();
  const std::string blanks(11, ' ');
  // At the prompt after the slide only the four lines at column 18 (rows 11 to 14) are in the
  // box; at the prompt after the next scroll-in, that one's lines.
  for (const std::size_t prompt : {addUsers + 3, addUsers + 5}) {
    const harness::Screen& screen = machine.waits()[prompt].screen;
    // Only the columns to the left and right of the current text are checked, 11 to 17 and 59 to
    // 69. Columns 18 to 58 may hold the new lines.
    for (int row = 9; row <= 17; ++row) {
      EXPECT_EQ(rowText(screen, row, 59, 69), blanks) << "prompt " << prompt << " row " << row;
      EXPECT_EQ(rowText(screen, row, 11, 17), blanks.substr(0, 7)) << "row " << row;
    }
  }
}

TEST(OfficeScenes, FastModeSkipsThePausesButNotTheBoxesOrScrollIns) {
  harness::ShowHarness machine;
  startShow({.fast = 1, .silent = 1});  // F at a prompt: Fast and Silent Mode
  // Read after the show has started, so only the scene's own ticks count. The box steps add up to
  // 26 and the four scrolled lines bring the total to 30.
  const std::uint32_t start = platform::readTicks();
  scenes::ADDCPU();
  // Eight exploding boxes of 4, 3, 3, 4, 3, 3, 3 and 3 steps and a scroll-in of 4 lines, a tick
  // each; every prompt returns at once and no pause is waited.
  EXPECT_EQ(platform::readTicks() - start, 30u);
  // The prompts still come, with their usual countdowns on record, although no key is supplied and
  // AutoDemo is off.
  EXPECT_EQ(countdowns(machine), kAddCpuCountdowns);
  EXPECT_EQ(rowText(25, 12, 20), "(Fast Mod");
}

// Counts the reports in which the speaker is sounding, not separate tones: each change of pitch
// adds one, and a change to silence adds nothing.
struct SpeakerRecorder : platform::SpeakerListener {
  int soundingChanges = 0;
  void speakerChanged(platform::Nanos, const platform::SpeakerState& state) override {
    if (state.sounding()) ++soundingChanges;
  }
};

TEST(OfficeScenes, SilentModeSoundsNothing) {
  harness::ShowHarness machine;
  SpeakerRecorder speaker;
  // Listening begins before the show starts, so a sound made during the start would count as well.
  platform::addSpeakerListener(&speaker);
  startShow({.silent = 1, .autoDemo = 1});
  runOfficeScenes();
  // The listener was registered by address and is a local object, so it is taken off before it
  // goes out of scope.
  platform::removeSpeakerListener(&speaker);
  EXPECT_EQ(speaker.soundingChanges, 0);
  EXPECT_EQ(countdowns(machine), allCountdowns());
}

// Counterpart of the silent test: it shows that the recorder does hear the scenes. Otherwise a
// count of zero could just mean that the listener was never called.
TEST(OfficeScenes, SoundWhenNotSilent) {
  harness::ShowHarness machine;
  SpeakerRecorder speaker;
  platform::addSpeakerListener(&speaker);
  startShow({.autoDemo = 1});
  scenes::ADDCPU();
  platform::removeSpeakerListener(&speaker);
  EXPECT_GT(speaker.soundingChanges, 10);
}

TEST(OfficeScenes, MonochromeUsesOnlyTheMonochromeAttributes) {
  harness::ShowHarness machine;
  startShow({.color = 0, .autoDemo = 1});
  runOfficeScenes();
  const std::set<std::uint8_t> mono = {0x07, 0x0F, 0xF8};
  std::set<std::uint8_t> seen;
  // Looks at the screens recorded at the prompts, so an attribute that comes and goes between two
  // prompts is not seen.
  for (const harness::Wait& wait : machine.waits()) {
    // Starts at 1 and steps by 2 to visit the attribute bytes only, since each cell's character
    // byte comes first.
    for (std::size_t i = 1; i < wait.screen.size(); i += 2)
      seen.insert(wait.screen[i]);
  }
  // Going through the set reports a wrong attribute once for each value instead of once for each
  // cell that has it.
  for (const std::uint8_t attr : seen)
    EXPECT_TRUE(mono.count(attr)) << std::hex << int(attr);
  EXPECT_TRUE(seen.count(0xF8)) << "the converter blinks in monochrome too";
}

TEST(OfficeScenes, EveryCaptionFitsItsBox) {
  int lines = 0;
  // The check is set before the show starts and is called with each caption line and the columns
  // it has. It holds a reference to the local counter, so it must be cleared before this test
  // returns.
  scenes::setCaptionWidthCheck([&](std::string_view line, int columns) {
    ++lines;
    // The size is in bytes, which equals columns as long as each character of a caption is a
    // single byte.
    EXPECT_LE(static_cast<int>(line.size()), columns) << "\"" << line << "\"";
  });
  harness::ShowHarness machine;
  startShow({.autoDemo = 1});
  runOfficeScenes();
  scenes::setCaptionWidthCheck(nullptr);
  // Without this lower bound the test would pass even if the check were never called.
  EXPECT_GT(lines, 200);
}

}  // namespace
