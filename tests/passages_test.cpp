// The routines the side passages share, where they do more than call the toolkit: the caption
// window's scroll, the screen kept and given back around a passage, boxes saved with and without
// their shadow's margin, and the waits for one key in each mode.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "scenes/passages.h"
#include "screens/library.h"
#include "show_state/show_state.h"
#include "tests/harness.h"
#include "toolkit/images.h"
#include "platform/keyboard.h"
#include "platform/machine.h"
#include "toolkit/transitions.h"
#include "toolkit/video.h"

namespace {

using harness::changedCells;
using harness::rowAttrs;
using harness::rowText;
using harness::Screen;
using platform::WaitKind;
using scenes::KeyCase;
using show::showState;

std::uint32_t ticksOf(int seconds) {
  return static_cast<std::uint32_t>(seconds * 18 + seconds / 5);
}

// The window's top row moves one row up: after lines 0 to 8 in a window of 7 rows, rows 6 to 13
// show lines 1 to 8, at once, and nothing outside the window's columns changes.
TEST(PassageScrollIn, ShowsTheLastLinesFromTheRowAboveTheWindow) {
  harness::ShowHarness machine;
  harness::fillLetterPattern();
  const Screen before = harness::visibleScreen();
  for (int line = 0; line <= 8; ++line)
    show::captionLines[static_cast<std::size_t>(line)] = "line " + std::to_string(line);
  const std::uint32_t start = platform::readTicks();
  scenes::scrollPassageCaptionIn(scenes::captionWindow(7, 23, 36, 7, 13, 8), 0x3F);
  EXPECT_EQ(platform::readTicks(), start);
  for (int row = 6; row <= 13; ++row) {
    const std::string line = "line " + std::to_string(row - 5);
    EXPECT_EQ(rowText(row, 23, 58), line + std::string(36 - line.size(), ' ')) << row;
    std::string attrs;
    for (int i = 0; i < 36; ++i)
      attrs += "3f";
    EXPECT_EQ(rowAttrs(row, 23, 58), attrs) << row;
  }
  for (const auto& [row, col] : changedCells(before, harness::visibleScreen())) {
    EXPECT_TRUE(row >= 6 && row <= 13 && col >= 23 && col <= 58) << row << "," << col;
  }
}

// A passage opens on its picture and ends on the screen it started from, every cell and
// attribute of it, with drop shadows off.
TEST(Passage, EndsOnTheScreenItOpenedOn) {
  harness::ShowHarness machine;
  harness::fillLetterPattern();
  const Screen before = harness::visibleScreen();
  toolkit::setShadow(0, 8);
  scenes::openPassage(screens::plotterOffice, toolkit::revealSlideSides,
                      scenes::passageTransitionDelay(scenes::TransitionSpeed::HalfDelayCount));
  EXPECT_NE(rowText(7).find("thing to share with"), std::string::npos);
  EXPECT_EQ(rowText(25), std::string(80, ' '));
  toolkit::drawImage(screens::plotterWrongAnswer, 0, 0);
  scenes::endPassage(toolkit::revealColumnsOut, 500);
  EXPECT_TRUE(changedCells(before, harness::visibleScreen()).empty());
  EXPECT_EQ(toolkit::rendererSettings().shadowOn, 0);
}

// A window drawn into the buffer after the screen was copied there comes in over the screen as it
// is, whatever the buffer held before.
TEST(Passage, AWindowComesInOverTheScreenAsItIs) {
  harness::ShowHarness machine;
  scenes::drawIntoPictureBuffer(screens::plotterOffice);
  harness::fillLetterPattern();
  const Screen before = harness::visibleScreen();
  scenes::copyScreenIntoPictureBuffer();
  scenes::drawIntoPictureBuffer(screens::plotterWrongAnswer);
  scenes::revealPictureBuffer(toolkit::revealFromMiddle, 0);
  toolkit::DecodedImage box;
  ASSERT_TRUE(toolkit::readImageHeader(screens::plotterWrongAnswer, box));
  for (const auto& [row, col] : changedCells(before, harness::visibleScreen())) {
    EXPECT_TRUE(row >= box.row && row < box.row + box.height && col >= box.col &&
                col < box.col + box.width)
        << row << "," << col;
  }
}

TEST(Passage, TransitionsGoAtHalfOrTheWholeDelayCount) {
  harness::ShowHarness machine;
  EXPECT_EQ(scenes::passageTransitionDelay(scenes::TransitionSpeed::HalfDelayCount), 500);
  EXPECT_EQ(scenes::passageTransitionDelay(scenes::TransitionSpeed::WholeDelayCount), 1000);
}

// Saved with its shadow's margin, a box's shadow goes with it; saved bare, the shadow's
// attributes stay behind (characters kept) in the column pair to its right and the row below.
TEST(BubbleSave, TheMarginDecidesWhetherTheShadowGoesWithTheBox) {
  for (const scenes::SaveMargin margin : {scenes::SaveMargin::Shadow, scenes::SaveMargin::Bare}) {
    harness::ShowHarness machine;
    scenes::initWindowStore();
    harness::fillLetterPattern();
    const Screen before = harness::visibleScreen();
    toolkit::setShadow(0, 8);
    const scenes::Rect saved = scenes::bubbleSave(screens::plotterQuestion1, 1, margin);
    EXPECT_NE(rowText(17, 51, 67).find("What kind of"), std::string::npos) << "the box";
    EXPECT_EQ(rowAttrs(18, 68, 69), "0808") << "the shadow";
    scenes::restoreRect(1, saved);
    const std::vector<std::pair<int, int>> left = changedCells(before, harness::visibleScreen());
    if (margin == scenes::SaveMargin::Shadow) {
      EXPECT_EQ(saved.bottom, 21);
      EXPECT_EQ(saved.right, 69);
      EXPECT_TRUE(left.empty());
    } else {
      EXPECT_EQ(saved.bottom, 20);
      EXPECT_EQ(saved.right, 67);
      EXPECT_EQ(left.size(), 4u * 2u + 17u);
      for (const auto& [row, col] : left) {
        EXPECT_TRUE((col >= 68 && row >= 17 && row <= 20) || row == 21) << row << "," << col;
        EXPECT_EQ(rowText(row, col, col), rowText(before, row, col, col));
      }
    }
  }
}

// A boxed note waits for the viewer over the screen and then gives it back; the shadow setting
// is the caller's unless the note switches it off once drawn.
TEST(BoxedNote, ShowsTheNoteUntilTheViewerGoesOnAndGivesTheScreenBack) {
  for (const scenes::NoteShadow shadow :
       {scenes::NoteShadow::Kept, scenes::NoteShadow::OffAfterDrawing}) {
    harness::ShowHarness machine("x");
    scenes::initWindowStore();
    harness::fillLetterPattern();
    const Screen before = harness::visibleScreen();
    toolkit::setShadow(0, 8);
    scenes::boxedNote(screens::plotterBufferNote, 15, shadow);
    ASSERT_EQ(machine.waits().size(), 1u);
    const Screen& note = machine.waits()[0].screen;
    EXPECT_EQ(rowText(note, 5, 54, 72), "the K&W SoloBuffer.");
    EXPECT_EQ(rowAttrs(note, 7).substr(54 * 2, 2), "08") << "its shadow";
    for (const auto& [row, col] : changedCells(before, harness::visibleScreen()))
      EXPECT_EQ(row, 25) << "only the prompt's row differs, at column " << col;
    EXPECT_EQ(toolkit::rendererSettings().shadowOn, shadow == scenes::NoteShadow::Kept ? 1 : 0);
  }
}

// --- waits for one key ---------------------------------------------------------------------------

struct RequestCase {
  const char* name;
  std::string pressedBefore;
  std::string keys;
  std::int16_t fast;
  std::int16_t autoDemo;
  std::size_t reads;  // the request's waits, one for each keystroke read
  std::string pressedAfter;
  std::optional<std::uint32_t> ticks;  // how long it waits, where the test holds it
};

void PrintTo(const RequestCase& c, std::ostream* out) {
  *out << c.name;
}

class KeyRequest : public ::testing::TestWithParam<RequestCase> {};

// The request reads keystrokes until one is its key in either case; the last key read passes it
// before any read; Fast Mode does not answer it, AutoDemo answers it with its key after 10 s.
TEST_P(KeyRequest, ReadsUntilItsKey) {
  const RequestCase& c = GetParam();
  harness::ShowHarness machine(c.keys);
  showState.fastMode = c.fast;
  showState.autoDemo = c.autoDemo;
  std::string pressedKey = c.pressedBefore;
  const std::uint32_t start = platform::readTicks();
  scenes::keyRequest(pressedKey, "Press the N key to create a New document ...", 14, "N");
  EXPECT_EQ(pressedKey, c.pressedAfter);
  EXPECT_EQ(machine.waits().size(), c.reads);
  for (const harness::Wait& wait : machine.waits()) {
    EXPECT_EQ(wait.kind, WaitKind::KeyRequest);
    EXPECT_EQ(wait.countdown, c.autoDemo == 1 ? std::optional<int>(10) : std::nullopt);
  }
  if (c.ticks) {
    EXPECT_EQ(platform::readTicks() - start, *c.ticks);
  }
  EXPECT_EQ(rowText(25, 20, 31), "Press the N ");
  EXPECT_EQ(rowAttrs(25, 20, 20), "0e");
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Passages, KeyRequest,
    ::testing::Values(
        RequestCase{"AlreadyPressed",   "n", "",          0, 0, 0, "n", {}},
        RequestCase{"OtherKeysFirst",   "",  "x {F1} n",  0, 0, 3, "n", {}},
        RequestCase{"NotInFastMode",    "",  "@40:N",     1, 0, 1, "N", {}},
        // In AutoDemo a second at a time: 18 ticks each.
        RequestCase{"AutoDemoAnswers",  "",  "",          0, 1, 1, "N", 10 * 18},
        RequestCase{"AutoDemoTakesKey", "",  "@3.5:n",    0, 1, 1, "n", 5 * 18}),
    [](const auto& info) { return std::string(info.param.name); });
// clang-format on

struct KeyWaitCase {
  const char* name;
  std::int16_t autoDemo;
  std::optional<scenes::AutoAnswer> autoAnswer;
  KeyCase keyCase;
  std::string keys;
  std::string answer;
  std::uint32_t ticks;  // how long it waits
};

void PrintTo(const KeyWaitCase& c, std::ostream* out) {
  *out << c.name;
}

class KeyWait : public ::testing::TestWithParam<KeyWaitCase> {};

// A key waiting before the key wait does not answer it; Esc is a key like any other.
TEST_P(KeyWait, AnswersWithTheKeyOrByItselfInAutoDemo) {
  const KeyWaitCase& c = GetParam();
  harness::ShowHarness machine(c.keys);
  showState.autoDemo = c.autoDemo;
  platform::typeKey({'z', 0x2C});
  const std::uint32_t start = platform::readTicks();
  EXPECT_EQ(scenes::keyWait(c.keyCase, c.autoAnswer), c.answer);
  EXPECT_EQ(platform::readTicks() - start, c.ticks);
  ASSERT_EQ(machine.waits().size(), 1u);
  EXPECT_EQ(machine.waits()[0].kind, WaitKind::KeyWait);
  const bool countsDown = c.autoDemo == 1 && c.autoAnswer.has_value();
  EXPECT_EQ(machine.waits()[0].countdown,
            countsDown ? std::optional<int>(c.autoAnswer->seconds) : std::nullopt);
}

constexpr scenes::AutoAnswer kAfter3SecondsG{3, "G"};

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Passages, KeyWait,
    ::testing::Values(
        KeyWaitCase{"AutoDemoAnswersItself", 1, kAfter3SecondsG, KeyCase::UpperCased, "",
                    "G", ticksOf(3)},
        KeyWaitCase{"AutoDemoTakesAKey",     1, kAfter3SecondsG, KeyCase::UpperCased, "y",
                    "Y", ticksOf(1)},
        KeyWaitCase{"EscIsAKey",             1, kAfter3SecondsG, KeyCase::AsTyped,    "{Esc}",
                    "\x1b", ticksOf(1)},
        KeyWaitCase{"AsTyped",               0, kAfter3SecondsG, KeyCase::AsTyped,    "@10:m",
                    "m", ticksOf(10)},
        KeyWaitCase{"NoAutoAnswer",          1, std::nullopt,    KeyCase::UpperCased, "@10:n",
                    "N", ticksOf(10)}),
    [](const auto& info) { return std::string(info.param.name); });
// clang-format on

// A request, and a key wait without an automatic answer, cannot end by themselves: a headless run
// whose keys are used up stops there.
TEST(KeyWaitsDeathTest, OnlyTheViewerEndsThem) {
  EXPECT_EXIT(
      {
        harness::ShowHarness machine;
        std::string pressedKey;
        scenes::keyRequest(pressedKey, "Press the G key to Get your mail...", 14, "G");
      },
      ::testing::ExitedWithCode(3), "waits at key-request for a key only the viewer can give");
  EXPECT_EXIT(
      {
        harness::ShowHarness machine;
        showState.autoDemo = 1;
        scenes::keyWait(KeyCase::UpperCased);
      },
      ::testing::ExitedWithCode(3), "waits at key-wait for a key only the viewer can give");
}

// The plain wait for the viewer's key does not empty the buffer: a key already there answers it.
TEST(WaitForViewerKey, TakesAKeyAlreadyWaiting) {
  harness::ShowHarness machine;
  platform::typeKey({'y', 0x15});
  EXPECT_EQ(scenes::waitForViewerKey(KeyCase::UpperCased, WaitKind::Question), "Y");
  ASSERT_EQ(machine.waits().size(), 1u);
  EXPECT_EQ(machine.waits()[0].kind, WaitKind::Question);
}

}  // namespace
