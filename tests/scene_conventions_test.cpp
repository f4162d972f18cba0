// The routines the scenes share: the expected-key question in each mode, the caption scroll-in,
// and the waits, music and tones as Fast and Silent Mode change them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "effects/sound.h"
#include "scenes/conventions.h"
#include "show_state/show_state.h"
#include "tests/harness.h"
#include "tests/speaker_capture.h"
#include "toolkit/console.h"
#include "platform/machine.h"
#include "platform/speaker.h"
#include "toolkit/video.h"

namespace {

using harness::rowAttrs;
using harness::rowText;
using scenes::KeyCase;
using show::showState;

struct Asked {
  std::vector<std::string> wrongAnswers;
  std::uint32_t ticks = 0;
  // Counts waits for a key, not calls: a question asked again after a wrong key adds one more.
  std::size_t questions = 0;
};

Asked ask(const std::string& keys, std::string_view expected, scenes::KeyCase keyCase,
          std::int16_t fast = 0, std::int16_t autoDemo = 0) {
  // The harness comes before the modes and the clock reading, so the ticks cover only the question
  // itself.
  harness::ShowHarness machine(keys);
  showState.fastMode = fast;
  showState.autoDemo = autoDemo;
  Asked asked;
  const std::uint32_t start = platform::readTicks();
  scenes::expectedKeyQuestion(
      expected, keyCase, [&](const std::string& answer) { asked.wrongAnswers.push_back(answer); });
  asked.ticks = platform::readTicks() - start;
  asked.questions = machine.waits().size();
  // A wait of another kind would make the size of waits() useless as a count of questions, so the
  // kinds are checked here.
  for (const harness::Wait& wait : machine.waits())
    EXPECT_EQ(wait.kind, platform::WaitKind::Question);
  return asked;
}

TEST(ExpectedKeyQuestion, AsksAgainAfterEachWrongKey) {
  // Three wrong keys and then the right one make four waits, one for each key in the script.
  const Asked asked = ask("x 1 {F1} 3", "3", KeyCase::AsTyped);
  // F1 has no character code, so its answer is two characters long: a zero byte, then ';' (3Bh,
  // the scan code). The explicit length 2 is needed because a plain literal would end at the zero
  // byte.
  EXPECT_EQ(asked.wrongAnswers, (std::vector<std::string>{"x", "1", std::string("\0;", 2)}));
  EXPECT_EQ(asked.questions, 4u);
}

TEST(ExpectedKeyQuestion, UpperCasesTheAnswerOfAYesOrNoQuestion) {
  EXPECT_TRUE(ask("n", "N", KeyCase::UpperCased).wrongAnswers.empty());
  // The callback is given the answer after the upper-casing, so a typed y is reported as "Y".
  EXPECT_EQ(ask("y n", "N", KeyCase::UpperCased).wrongAnswers, std::vector<std::string>{"Y"});
  EXPECT_EQ(ask("n N", "N", KeyCase::AsTyped).wrongAnswers, std::vector<std::string>{"n"});
}

TEST(ExpectedKeyQuestion, FastModeAnswersAtOnce) {
  // The key script is empty, so the answer has to come from Fast Mode and not from a key.
  const Asked asked = ask("", "3", KeyCase::AsTyped, 1);
  EXPECT_TRUE(asked.wrongAnswers.empty());
  EXPECT_EQ(asked.ticks, 0u);
}

TEST(ExpectedKeyQuestion, AutoDemoAnswersAfter180TicksInAllAlsoAfterWrongKeys) {
  const Asked alone = ask("", "3", KeyCase::AsTyped, 0, 1);
  EXPECT_EQ(alone.ticks, 180u);
  // The wrong x arrives while the countdown is running. If it started the countdown afresh, the
  // total would come out above 180.
  const Asked wrong = ask("@2:x", "3", KeyCase::AsTyped, 0, 1);
  EXPECT_EQ(wrong.wrongAnswers, std::vector<std::string>{"x"});
  EXPECT_EQ(wrong.ticks, 180u) << "the countdown is not reset by a wrong key";
}

TEST(ExpectedKeyQuestion, QuestionsSharingACountdownAnswerAfter180TicksInAll) {
  harness::ShowHarness machine("@3:x");
  showState.autoDemo = 1;
  // The caller owns the countdown and the question reduces it in place. The first question uses
  // all 180 ticks, the wrong x included, which leaves 0 for the two that follow.
  std::int16_t countdown = scenes::kExpectedKeyTicks;
  std::vector<std::uint32_t> ticks;
  int wrong = 0;
  for (const char* expected : {"3", "2", "N"}) {
    const std::uint32_t start = platform::readTicks();
    scenes::expectedKeyQuestion(expected, KeyCase::UpperCased, countdown,
                                [&](const std::string&) { ++wrong; });
    ticks.push_back(platform::readTicks() - start);
  }
  EXPECT_EQ(wrong, 1);
  EXPECT_EQ(ticks, (std::vector<std::uint32_t>{180, 0, 0}))
      << "a used-up countdown answers at once";
  EXPECT_EQ(countdown, 0);
  for (const harness::Wait& wait : machine.waits())
    EXPECT_EQ(wait.kind, platform::WaitKind::Question);
  // A question that starts with nothing left still goes through a wait, recorded with a countdown
  // of 0.
  EXPECT_EQ(machine.waits().back().countdown, 0);
}

TEST(CaptionScrollIn, SlidesTheRectangleUpAndPrintsEachLineATickApart) {
  harness::ShowHarness machine;
  showState.fastMode = 1;  // the scroll-in's ticks are not skipped
  toolkit::clearScreen();
  scenes::setCaptions(1, {"one", "two", "three"});
  const std::uint32_t start = platform::readTicks();
  // The three captions enter at the bottom row, one per tick, so "one" is pushed from row 5 up to
  // row 3 by the two after it. Printing starts at column 11, one to the right of the block's edge,
  // which leaves the blank at column 10.
  scenes::scrollCaptionsIn(1, 3, {.block = {3, 10, 5, 19}, .printRow = 5, .printColumn = 11}, 0x1E);
  EXPECT_EQ(platform::readTicks() - start, 3u);
  EXPECT_EQ(rowText(3, 10, 16), " one   ");
  EXPECT_EQ(rowText(4, 10, 16), " two   ");
  EXPECT_EQ(rowText(5, 10, 16), " three ");
  // Two hex digits per cell: the blank margin at column 10 has the colour 1Eh as well as the text.
  EXPECT_EQ(rowAttrs(5, 10, 11), "1e1e");
  // Going down, the captions are printed from the last to the first. Rows 3 to 5 hold one, two,
  // three; printing "two" at the top gives two, one, two; printing "one" then gives one, two, one.
  // So the "one" left on row 5 comes from the earlier scroll-in.
  scenes::scrollCaptionsDown(1, 2, {.block = {3, 10, 5, 19}, .printRow = 3, .printColumn = 11},
                             0x1E);
  EXPECT_EQ(rowText(3, 10, 16), " one   ");
  EXPECT_EQ(rowText(4, 10, 16), " two   ");
  EXPECT_EQ(rowText(5, 10, 16), " one   ");
}

TEST(ModeWaits, FastModeSkipsPausesUnlessAlwaysAndSilentModeSkipsMusicAndTones) {
  harness::ShowHarness machine;
  harness::SpeakerCapture speaker;
  const auto waitsAndSounds = [] {
    const std::uint32_t start = platform::readTicks();
    scenes::pauseTicks(5);
    scenes::waitSecondsUnlessFast(1);  // 18 ticks
    scenes::pauseTicksAlways(2);
    scenes::waitSecondsAlways(1);
    scenes::playUnlessSilent("L64 C");
    scenes::speakerOnUnlessSilent();
    scenes::setToneUnlessSilent(440.0f);
    effects::speakerOff();
    return platform::readTicks() - start;
  };
  EXPECT_EQ(waitsAndSounds(), 5u + 18u + 2u + 18u);
  EXPECT_FALSE(speaker.changes.empty());
  showState.fastMode = 1;
  showState.silentMode = 1;
  // The capture keeps adding to its list, so it is emptied here for the second run to be judged
  // alone.
  speaker.changes.clear();
  // Only the two "Always" waits are left, 2 + 18 ticks. speakerOff is still called directly, and
  // with no tone sounding it adds no change to the list.
  EXPECT_EQ(waitsAndSounds(), 2u + 18u);
  EXPECT_TRUE(speaker.changes.empty());
}

TEST(FallingTone, SoundsEachStepATickApartEvenInFastModeAndNothingAtAllInSilentMode) {
  harness::ShowHarness machine;
  harness::SpeakerCapture speaker;
  const auto fall = [] {
    const std::uint32_t start = platform::readTicks();
    scenes::fallingToneUnlessSilent(500.0f, 50.0f, 20.0f, 1.0);
    return platform::readTicks() - start;
  };
  showState.fastMode = 1;
  // Steps of 20 Hz from 500 to 60 make (500 - 60) / 20 + 1 = 23 tones of one tick each; the next,
  // 40 Hz, would lie below the limit of 50.
  EXPECT_EQ(fall(), 23u);  // 500 Hz down to 60 Hz
  // The 23 tones are followed by one change to 0 Hz that ends the sound. ASSERT stops the test
  // here on a wrong count, before index 22 is read below.
  ASSERT_EQ(speaker.changes.size(), 24u);
  EXPECT_NEAR(speaker.changes.front().hz, 500.0, 1.0);
  EXPECT_NEAR(speaker.changes[22].hz, 60.0, 1.0);
  EXPECT_EQ(speaker.changes.back().hz, 0.0);
  // The bound i + 1 leaves out the last change, the switch-off, so only tones are compared.
  for (std::size_t i = 1; i + 1 < speaker.changes.size(); ++i)
    EXPECT_LT(speaker.changes[i].hz, speaker.changes[i - 1].hz) << "step " << i;
  showState.silentMode = 1;
  speaker.changes.clear();
  // Silent Mode drops the ticks along with the tones, while Fast Mode above kept both.
  EXPECT_EQ(fall(), 0u);
  EXPECT_TRUE(speaker.changes.empty());
}

}  // namespace
