// The front-panel scene, driven headless: its prompts and the question in order with their
// countdowns, the ticks between them with the pauses and in Fast Mode, the question in Fast Mode
// and with wrong keys, the panel it leaves under the office in colour and monochrome, and every
// caption within its box.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "scenes/conventions.h"
#include "scenes/panel.h"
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

// clang-format off
const std::vector<Prompt> kPrompts = {
    {kDark, 15}, {kDark, 14}, {kDark, 5}, {kDark, 12}, {kDark, 12}, {kDark, 6},  {kDark, 12},
    {kDark, 8},  {kDark, 4},  {kDark, 14}, {kDark, 3}, {kDark, 10}, {kDark, 12}, {kDark, 6},
    {WaitKind::Question, 180},
    {kDark, 12}, {kDark, 8}};
// clang-format on
constexpr std::size_t kQuestion = 14;  // the index of the question among the waits

TEST(QrvPart1, PromptsAndTheQuestionInOrderWithTheirCountdownsInAutoDemo) {
  harness::ShowHarness machine;
  harness::startShow({.autoDemo = 1});
  harness::runOfficeScenes();
  const std::size_t first = machine.waits().size();
  scenes::QRVPART1();
  EXPECT_EQ(promptsFrom(machine, first), kPrompts);
}

// The ticks of each stretch between the waits, with the pauses and in Fast Mode: a box opens in
// as many ticks as it has rows from its middle up, a key press waits 8 ticks twice unless fast, a
// side panel scrolls in 8 lines a tick apart; the labels' pause, the digits' notes and the
// congratulations' pause are always waited.
// clang-format off
const std::vector<harness::Stretch> kStretches = {
    {76,  4},  // 1-5: a second, a second, the first box (4 rows), two seconds
    { 4,  4},  // 7: the side panel's box
    {72,  8},  // 9-10: four key presses, the labels' 6 ticks, the hint (2 rows)
    { 8,  8},  // 11
    { 8,  8},  // 12
    {20,  4},  // 13-14: a press, the thought (4 rows)
    { 8,  8},  // 15-16
    { 8,  8},  // 18
    {18, 18},  // 19: the digits, 6 ticks between their notes
    { 8,  8},  // 20
    {40, 24},  // 21: ALT pressed, 6 ticks, the IDs 6 ticks apart
    { 8,  8},  // 22
    { 4,  4},  // 23: the feature box
    {20,  4},  //     a press, the thought
    { 8,  8},  // 24: the question's side panel
    {71, 19},  // 25-26: a press, 8 ticks, the congratulations (3 rows), two seconds
    { 8,  8},  // 27
    { 0,  0},  // the end
};
// clang-format on

TEST(QrvPart1, EachStretchTakesItsTicksWithThePausesAndInFastMode) {
  harness::expectStretches(scenes::QRVPART1, kStretches);
}

TEST(QrvPart1, FastModeAnswersTheQuestionAtOnce) {
  harness::ShowHarness machine;
  harness::startShow({.fast = 1, .silent = 1});
  scenes::QRVPART1();
  EXPECT_EQ(promptsFrom(machine, 0), kPrompts);
  // After the question: the music's pause (always), the box's three steps, the side panel's 8.
  EXPECT_EQ(machine.waits()[kQuestion + 1].tick - machine.waits()[kQuestion].tick, 8u + 3u + 8u)
      << "the question is answered at once";
  EXPECT_EQ(rowText(21, 44, 44), "☻");
}

// The viewer answers the question with a wrong digit, then a letter, then 3.
TEST(QrvPart1, AWrongDigitPressesItsKeyBeforeTheAnswerALetterOnlyGetsTheAnswer) {
  std::string keys;
  for (std::size_t i = 0; i < kQuestion; ++i)
    keys += "x ";
  keys += "1 a 3 x x";
  harness::ShowHarness machine(keys);
  harness::startShow({});
  harness::SpeakerCapture speaker;
  scenes::QRVPART1();

  const std::vector<harness::Wait>& waits = machine.waits();
  ASSERT_EQ(waits.size(), kPrompts.size() + 2);
  for (std::size_t i = kQuestion; i < kQuestion + 3; ++i)
    EXPECT_EQ(waits[i].kind, WaitKind::Question) << "asked again after each wrong key";
  // Between one question and the next, the chirp of a key press and the buzz, in that order.
  const auto sounds = [&](std::size_t question) {
    return harness::panelSounds(speaker.changes, waits[question].t, waits[question + 1].t);
  };
  EXPECT_EQ(sounds(kQuestion), "cb") << "the wrong digit is pressed, then the answer";
  EXPECT_EQ(sounds(kQuestion + 1), "b") << "a letter gets the answer only";
  EXPECT_EQ(rowText(waits[kQuestion + 1].screen, 20, 14, 23), "    1     ")
      << "the wrongly pressed key is back with its label";
}

void paintCells(harness::Screen& screen, int row, int col, int count, std::uint8_t attr) {
  for (int i = 0; i < count; ++i)
    screen[static_cast<std::size_t>((row - 1) * 160 + (col - 1 + i) * 2 + 1)] = attr;
}

harness::Screen freshPanel(std::int16_t color) {
  harness::ShowHarness machine;
  harness::startShow({.color = color, .autoDemo = 1});
  scenes::drawFrontPanel();
  return harness::visibleScreen();
}

// What the scene leaves on the drawn panel: in colour the labels it does not teach stay dim (ALT,
// taught later, comes back with its key press); button 3's light is on.
struct PanelEdit {
  int row = 0;
  int col = 0;
  int count = 0;
  std::uint8_t colour = 0;
  std::uint8_t mono = 0;  // 0: as drawn
};
// clang-format off
constexpr PanelEdit kLeftOnThePanel[] = {
    {15,  3, 8, 0x78, 0}, {15, 14, 8, 0x78, 0}, {15, 25, 8, 0x78, 0}, {15, 36, 8, 0x78, 0},
    {15, 47, 8, 0x78, 0}, {15, 58, 8, 0x78, 0},
    {19,  3, 8, 0x78, 0}, {20,  3, 8, 0x78, 0}, {21,  3, 8, 0x78, 0},
    {21, 44, 1, 0x7C, 0x70},
};
// clang-format on

// The office as the scenes before leave it, the front panel drawn under it and the question
// answered: what the scene leaves for the next.
TEST(QrvPart1, LeavesThePanelUnderTheOfficeWithTheLightOfButton3) {
  for (const std::int16_t color : {1, 0}) {
    harness::Screen expected = freshPanel(color);
    for (const PanelEdit& edit : kLeftOnThePanel) {
      const std::uint8_t attr = color == 1 ? edit.colour : edit.mono;
      if (attr != 0) paintCells(expected, edit.row, edit.col, edit.count, attr);
    }
    expected[(21 - 1) * 160 + (44 - 1) * 2] = 0x02;  // the light's face

    harness::ShowHarness machine;
    harness::startShow({.color = color, .autoDemo = 1});
    harness::runOfficeScenes();
    const harness::Screen office = harness::visibleScreen();
    scenes::QRVPART1();
    const std::string context = color == 1 ? "colour, row " : "mono, row ";
    for (int row = 12; row <= 24; ++row) {
      EXPECT_EQ(rowText(row), rowText(expected, row)) << context << row;
      EXPECT_EQ(rowAttrs(row), rowAttrs(expected, row)) << context << row;
    }
    // Above the panel the office stays; in colour grey on blue, in monochrome in its own
    // attributes but for the line printer, no longer highlighted.
    for (int row = 1; row <= 11; ++row) {
      EXPECT_EQ(rowText(row), rowText(office, row)) << context << row;
      std::string attrs = rowAttrs(office, row);
      if (color == 1) {
        attrs.clear();
        for (int col = 1; col <= 80; ++col)
          attrs += "17";
      } else if (row == 3 || row == 4) {
        attrs.replace(34 * 2, 16, "0707070707070707");
      }
      EXPECT_EQ(rowAttrs(row), attrs) << context << row;
    }
  }
}

TEST(QrvPart1, EveryCaptionFitsItsBoxAndTheSidePanelKeepsItsMargins) {
  harness::CaptionWidths widths;
  harness::ShowHarness machine;
  harness::startShow({.autoDemo = 1});
  scenes::QRVPART1();
  EXPECT_GT(widths.lines, 100);
  // From its box's first prompt on, the side panel's text keeps a blank column at each side.
  for (std::size_t i = 1; i < machine.waits().size(); ++i) {
    for (int row = 2; row <= 9; ++row) {
      EXPECT_EQ(rowText(machine.waits()[i].screen, row, 45, 45), " ") << i << " row " << row;
      EXPECT_EQ(rowText(machine.waits()[i].screen, row, 79, 79), " ") << i << " row " << row;
    }
  }
}

}  // namespace
