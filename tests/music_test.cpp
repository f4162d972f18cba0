// The music player: what each string's commands make of notes and pauses, the whole-run state,
// what a malformed string does, and the timing of the show's strings in the speaker's changes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "effects/music.h"
#include "tests/harness.h"
#include "tests/speaker_capture.h"
#include "platform/machine.h"
#include "toolkit/services.h"

namespace {

using effects::MusicSound;
using effects::MusicState;
using harness::ShowHarness;
using harness::SpeakerCapture;
using platform::Nanos;

constexpr Nanos kUnit = effects::kMusicUnitNs;

std::vector<MusicSound> soundsOf(const std::string& text, MusicState& state,
                                 int* skipped = nullptr) {
  std::vector<MusicSound> sounds;
  const int bad =
      effects::readMusicString(text, state, [&](const MusicSound& s) { sounds.push_back(s); });
  if (skipped != nullptr) *skipped = bad;
  return sounds;
}

std::string describe(const std::vector<MusicSound>& sounds) {
  std::string text;
  for (const MusicSound& s : sounds) {
    text += "{" + std::to_string(s.toneHz) + "," + std::to_string(s.soundUnits) + "," +
            std::to_string(s.silenceUnits) + "} ";
  }
  return text;
}

TEST(MusicString, GivesTheNotesAndPausesOfItsCommands) {
  struct Case {
    const char* text;
    std::vector<MusicSound> sounds;  // from the start values: T120, L4, O4, MN
  };
  const Case cases[] = {
      // A quarter note at 180 is 1/3 s, 133 units: staccato sounds 99 and keeps 33 silent.
      {"MF o2 MS T180 C4", {{262, 99, 33}}},
      {"o2 A", {{440, 175, 25}}},
      {"C", {{1047, 175, 25}}},
      {"C.", {{1047, 262, 37}}},         // 300 units: 3/2
      {"C..", {{1047, 306, 43}}},        // 350 units: 7/4
      {"L2 T40 N1", {{65, 1050, 150}}},  // a half note of 3 s: 4186 / 64, rounded
      {"N0 N84", {{0, 0, 200}, {7902, 175, 25}}},
      {"p20", {{0, 0, 40}}},
      {"P20", {{0, 0, 40}}},
      {"P4.", {{0, 0, 300}}},
      {"ML C MN C", {{1047, 200, 0}, {1047, 175, 25}}},
      {"c#d-E-e+", {{1109, 175, 25}, {1109, 175, 25}, {1245, 175, 25}, {1397, 175, 25}}},
      {"O6 B O0 C", {{7902, 175, 25}, {65, 175, 25}}},
      {"O6 > C O0 < C", {{4186, 175, 25}, {65, 175, 25}}},  // octaves stay within 0 to 6
      {"L8 C C16 C", {{1047, 87, 12}, {1047, 43, 6}, {1047, 87, 12}}},
      {"T255 L64 C", {{1047, 4, 0}}},       // 5 units: the floors leave one unit out
      {"t 60 l 2  c", {{1047, 700, 100}}},  // blanks and case do not matter
      {"MB C MF", {{1047, 175, 25}}},
  };
  for (const Case& c : cases) {
    MusicState state;
    EXPECT_EQ(describe(soundsOf(c.text, state)), describe(c.sounds)) << c.text;
  }
}

TEST(MusicString, KeepsItsStateForTheNextString) {
  MusicState state;
  soundsOf("T60 L8 O2 MS MB", state);
  EXPECT_EQ(state.tempo, 60);
  EXPECT_EQ(state.defaultLength, 8);
  EXPECT_EQ(state.octave, 2);
  EXPECT_EQ(state.articulation, effects::Articulation::Staccato);
  EXPECT_TRUE(state.background);
  EXPECT_EQ(describe(soundsOf("C", state)), describe({{262, 150, 50}}));
}

TEST(MusicString, SkipsEachMalformedCommandAndGoesOn) {
  struct Case {
    const char* text;
    int skipped;
  };
  // Each is followed by " C", which must still play at the unchanged start values.
  const Case cases[] = {
      {"X", 1},     {"T999", 1},  {"T31", 1},      {"L0", 1},
      {"L65", 1},   {"O7", 1},    {"O", 1},        {"P0", 1},
      {"P", 1},     {"P65", 1},   {"N85", 1},      {"N", 1},
      {"MZ", 2},    {"M", 1},     {"C65", 1},      {"C0", 1},
      {"#", 1},     {"..", 2},    {"5", 1},        {";", 1},
      {"O0 C-", 1}, {"O6 B#", 1}, {"\x01\xff", 2}, {"T99999999999999999999", 1},
  };
  for (const Case& c : cases) {
    MusicState state;
    int skipped = 0;
    const auto sounds = soundsOf(std::string(c.text) + " O4 C", state, &skipped);
    EXPECT_EQ(skipped, c.skipped) << c.text;
    EXPECT_EQ(describe(sounds), describe({{1047, 175, 25}})) << c.text;
    EXPECT_EQ(state.tempo, 120) << c.text;
    EXPECT_EQ(state.defaultLength, 4) << c.text;
  }
}

TEST(MusicString, AnyNumberOfDotsStaysBelowTwiceTheNote) {
  MusicState state;
  const auto sounds = soundsOf("T32 L1 ML C" + std::string(100000, '.'), state);
  ASSERT_EQ(sounds.size(), 1u);
  EXPECT_EQ(sounds[0].soundUnits, 5993);  // 3000 + 1500 + 750 + ... + 1
}

// Plays `text` and returns the speaker's changes, with times from the call.
std::vector<harness::SpeakerChange> played(const std::string& text, Nanos* returnedAfter) {
  SpeakerCapture speaker;
  const Nanos start = platform::now();
  effects::playMusic(text);
  *returnedAfter = platform::now() - start;
  effects::waitUntilQueueEmpty();
  for (auto& change : speaker.changes)
    change.t -= start;
  return speaker.changes;
}

TEST(PlayMusic, SoundsTheNoteForItsUnitsAndReturnsAfterItsSilence) {
  ShowHarness machine;
  Nanos returned = 0;
  const auto changes = played("MF o2 MS T180 C4", &returned);
  ASSERT_EQ(changes.size(), 2u);
  EXPECT_EQ(changes[0].t, 0);
  EXPECT_NEAR(changes[0].hz, 262.0, 0.02);
  EXPECT_EQ(changes[1].t, 99 * kUnit);
  EXPECT_EQ(changes[1].hz, 0.0);
  EXPECT_EQ(returned, 132 * kUnit);
}

TEST(PlayMusic, TheTitleTuneKeepsEveryNoteOnItsUnitBoundary) {
  ShowHarness machine;
  const char* tune[] = {"MF o2 MS T180 C4", "L8 >C", "o2 AA+AG8", "D4.",       "L8 >C",
                        "o2 AA+AG8",        "E4.",   "L8 >C",     "o2 AA+AG9", "P6F1"};
  SpeakerCapture speaker;
  const Nanos start = platform::now();
  MusicState expected;
  std::vector<Nanos> starts;  // each note's start from the sounds the strings give
  Nanos t = 0;
  for (const char* part : tune) {
    for (const MusicSound& s : soundsOf(part, expected)) {
      if (s.toneHz > 0) starts.push_back(t);
      t += (s.soundUnits + s.silenceUnits) * kUnit;
    }
    effects::playMusic(part);
  }
  EXPECT_EQ(platform::now() - start, t);
  std::vector<Nanos> heard;
  for (const auto& change : speaker.changes) {
    if (change.hz > 0) heard.push_back(change.t - start);
  }
  EXPECT_EQ(heard, starts);
  EXPECT_EQ(starts.size(), 19u);
}

TEST(PlayMusic, TheBackgroundStringReturnsAtOnceAndPlaysWhileTheShowGoesOn) {
  ShowHarness machine;
  const std::string text =
      "MB L32 T120 o1 C6 P6 C6 P10 C12 C4 P10 D+6 P10 D9 D9 P10 C5 C5 P12 <B6.. >C2";
  MusicState expected;
  const auto sounds = soundsOf(text, expected);
  ASSERT_EQ(sounds.size(), 17u);

  Nanos returned = -1;
  SpeakerCapture speaker;
  const Nanos start = platform::now();
  effects::playMusic(text);
  returned = platform::now() - start;
  EXPECT_EQ(returned, 0);
  EXPECT_TRUE(effects::musicPlaying());
  toolkit::waitSeconds(1);  // the show goes on meanwhile
  EXPECT_TRUE(effects::musicPlaying());

  // A foreground string waits for the background notes first.
  effects::playMusic("MF");
  EXPECT_FALSE(effects::musicPlaying());
  Nanos t = 0;
  std::size_t change = 0;
  for (const MusicSound& s : sounds) {
    if (s.toneHz > 0) {
      ASSERT_LT(change + 1, speaker.changes.size());
      EXPECT_EQ(speaker.changes[change].t - start, t);
      EXPECT_EQ(speaker.changes[change + 1].t - start, t + s.soundUnits * kUnit);
      change += 2;
    }
    t += (s.soundUnits + s.silenceUnits) * kUnit;
  }
  EXPECT_EQ(change, speaker.changes.size());
  EXPECT_EQ(platform::now() - start, t);
}

TEST(PlayMusic, AFullQueueMakesABackgroundStringWaitForRoom) {
  ShowHarness machine;
  const Nanos start = platform::now();
  effects::playMusic("MB T255 L64 ML " + std::string(40, 'C'));
  // One note sounds and 32 wait; the call waited until 7 more had sounded, 5 units each.
  EXPECT_EQ(platform::now() - start, 7 * 5 * kUnit);
  effects::waitUntilQueueEmpty();
  // The last legato note ends the queue: the speaker goes off a nanosecond after it.
  EXPECT_EQ(platform::now() - start, 40 * 5 * kUnit + 1);
}

}  // namespace
