// The speaker driven directly: the divisors setTone loads, the port bits the switches keep, the
// length of a sweep without waits, and queueTone through the music queue.
#include <gtest/gtest.h>

#include "effects/music.h"
#include "effects/sound.h"
#include "tests/harness.h"
#include "tests/speaker_capture.h"
#include "platform/bios.h"
#include "platform/machine.h"

namespace {

using harness::ShowHarness;
using harness::SpeakerCapture;
using platform::Nanos;

TEST(SetTone, LoadsTheRoundedDivisorLowByteFirst) {
  struct Case {
    float hz;
    std::uint32_t divisor;
  };
  const Case cases[] = {
      {440.0f, 0x0A98},   // 2711.77: low byte 98h, then high byte 0Ah
      {1000.0f, 0x04A9},  // 1193
      {50.0f, 23864},     // the lowest the show uses
      {5000.0f, 239},     // the highest: 238.64
      {40.0f, 29830},     // 29829.5, a half: to the even neighbour
      {477272.0f, 2},     // 2.5, a half: to the even neighbour, not up
      {10.0f, 65536},     // too low for the counter: its lowest tone (a count of 0)
  };
  for (const Case& c : cases) {
    ShowHarness machine;
    effects::speakerOn();
    effects::setTone(c.hz);
    EXPECT_EQ(platform::speakerState().divisor, c.divisor) << c.hz;
  }
}

TEST(SetTone, ZeroKeepsTheToneAndTheSwitchesKeepTheOtherBits) {
  ShowHarness machine;
  platform::outPort(0x61, 0xF0);
  effects::speakerOn();
  EXPECT_EQ(platform::inPort(0x61), 0xF3);
  effects::setTone(440.0f);
  effects::setTone(0.0f);
  EXPECT_EQ(platform::speakerState().divisor, 2712u);
  EXPECT_TRUE(platform::speakerState().sounding());
  effects::speakerOff();
  EXPECT_EQ(platform::inPort(0x61), 0xF0);
  EXPECT_FALSE(platform::speakerState().sounding());
}

TEST(SetTone, ASweepWithoutWaitsIsHeardAsAChirpOfEveryStep) {
  ShowHarness machine;
  SpeakerCapture speaker;
  effects::speakerOn();
  for (float hz = 1000.0f; hz <= 3000.0f; hz += 50.0f)
    effects::setTone(hz);
  effects::speakerOff();

  ASSERT_EQ(speaker.changes.size(), 42u);  // 41 pitches, then silence
  for (std::size_t i = 0; i < 41; ++i) {
    const double hz = 1000.0 + 50.0 * double(i);
    EXPECT_DOUBLE_EQ(speaker.changes[i].hz, 1193180.0 / effects::toneDivisor(hz));
    if (i > 0) {
      EXPECT_EQ(speaker.changes[i].t - speaker.changes[i - 1].t, effects::kSetToneCostNs);
    }
  }
  EXPECT_EQ(speaker.changes.back().hz, 0.0);
  EXPECT_EQ(speaker.changes.back().t - speaker.changes.front().t, 41 * effects::kSetToneCostNs);
}

TEST(QueueTone, ForegroundTonesFollowOneAnotherAtTheirLengths) {
  ShowHarness machine;
  SpeakerCapture speaker;
  const Nanos start = platform::now();
  const Nanos toneNs = 16'477'648;  // 0.3 ticks of 65536 / 1193180 s
  for (std::int16_t hz : {400, 32767, 680})
    effects::queueTone(hz, 0.3);
  // Each call waited for the tones before it to finish, and returns while its own sounds.
  EXPECT_EQ(platform::now() - start, 2 * toneNs);
  effects::waitUntilQueueEmpty();
  // One tone follows the next without a break; the last falls silent as it ends.
  const harness::SpeakerChange expected[] = {
      {start, 400.0},
      {start + toneNs, 1193180.0 / 36},  // above hearing: the scenes' pause between tones
      {start + 2 * toneNs, 1193180.0 / 1755},
      {start + 3 * toneNs + 1, 0.0},
  };
  ASSERT_EQ(speaker.changes.size(), std::size(expected));
  for (std::size_t i = 0; i < std::size(expected); ++i) {
    EXPECT_EQ(speaker.changes[i].t, expected[i].t) << i;
    EXPECT_NEAR(speaker.changes[i].hz, expected[i].hz, 0.01) << i;
  }
}

TEST(QueueTone, ALengthOfZeroStopsTheToneAndAnImpossiblePitchIsSilence) {
  ShowHarness machine;
  SpeakerCapture speaker;
  effects::musicState().background = true;
  effects::queueTone(std::int16_t{880}, 10.0);
  effects::queueTone(std::int16_t{20}, 10.0);  // below the range: its time passes silently
  effects::queueTone(std::int16_t{880}, 0.0);
  EXPECT_FALSE(effects::musicPlaying());
  EXPECT_FALSE(platform::speakerState().sounding());

  const Nanos start = platform::now();
  effects::queueTone(std::int16_t{20}, 9.1);
  effects::queueTone(std::int16_t{440}, 1.0);
  effects::waitUntilQueueEmpty();
  ASSERT_GE(speaker.changes.size(), 2u);
  const harness::SpeakerChange& tone = speaker.changes[speaker.changes.size() - 2];
  EXPECT_NEAR(tone.hz, 440.0, 0.1);
  EXPECT_EQ(tone.t - start, 499'821'988);  // 9.1 ticks of silence first
}

}  // namespace
