// The rendered sound of the speaker: each tone at its pitch and length, without aliasing, DC or
// clipping; every step of a sweep; clean starts and ends; the wave kept across a legato change;
// and the notes of the title tune on their boundaries.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <functional>
#include <string>

#include "effects/music.h"
#include "effects/sound.h"
#include "effects/tickdely.h"
#include "tests/audio_analysis.h"
#include "tests/harness.h"
#include "platform/audio/speaker_recorder.h"
#include "platform/audio/wav_file.h"
#include "platform/machine.h"

namespace {

using platform::Nanos;
using platform::audio::kSquareLevel;
using platform::audio::Recording;

constexpr double kSamplesPerUnit = 120.0;  // 1/400 s at 48 kHz

// Runs `play` on a fresh machine and returns what the speaker sounded, from machine time 0.
std::vector<float> record(const std::function<void()>& play) {
  harness::ShowHarness machine;
  Recording recording;
  platform::addSpeakerListener(&recording.recorder);
  play();
  effects::waitUntilQueueEmpty();
  recording.recorder.finish(platform::now() + 50'000'000);
  platform::removeSpeakerListener(&recording.recorder);
  return recording.samples;
}

struct ToneCase {
  const char* music;
  std::uint32_t divisor;  // what the note loads into the counter
};

TEST(RenderedTone, HasItsPitchAndLengthWithoutAliasingDcOrClipping) {
  // Whole notes of 4 s, legato: one unbroken tone each, from the lowest note to the highest.
  const ToneCase cases[] = {
      {"T60 L1 ML O0 C", 18357},  // 65 Hz
      {"T60 L1 ML O2 A", 2712},   // 440 Hz
      {"T60 L1 ML O4 E", 905},    // 1319 Hz
      {"T60 L1 ML O6 B", 151},    // 7902 Hz, the highest note
  };
  for (const ToneCase& c : cases) {
    const auto x = record([&] { effects::playMusic(c.music); });
    const double hz = 1193180.0 / c.divisor;
    const auto stretches = analysis::soundingStretches(x, 0.5f * kSquareLevel, 16);
    ASSERT_EQ(stretches.size(), 1u) << c.music;
    EXPECT_NEAR(double(stretches[0].end - stretches[0].first), 1600 * kSamplesPerUnit, 2.0)
        << c.music;
    EXPECT_NEAR(double(stretches[0].first), 0.0, 2.0) << c.music;

    const std::span<const float> steady = std::span<const float>(x).subspan(
        static_cast<std::size_t>(stretches[0].first) + 9600, 168000);
    EXPECT_NEAR(analysis::pitchHz(steady), hz, hz * 0.0005) << c.music;
    EXPECT_LT(analysis::aliasLevelDb(steady, hz), -60.0) << c.music;
    EXPECT_LT(std::abs(analysis::cycleMean(steady)), 0.001 * kSquareLevel) << c.music;
    EXPECT_LT(std::abs(analysis::mean(x)), 0.001 * kSquareLevel) << c.music;
    EXPECT_LT(analysis::peak(x), 1.3f * kSquareLevel) << c.music;  // far from clipping
  }
}

TEST(RenderedTone, AToneAboveHearingIsSilence) {
  const auto x = record([] { effects::queueTone(std::int16_t{32767}, 18.2); });
  EXPECT_LT(analysis::peak(x), 1e-6f);
}

TEST(RenderedTone, StartsAndEndsWithoutAClick) {
  // Staccato quarter notes: each starts from silence and falls silent again.
  const auto x = record([] { effects::playMusic("MS T120 O3 C D E"); });
  const auto stretches = analysis::soundingStretches(x, 0.5f * kSquareLevel, 16);
  ASSERT_EQ(stretches.size(), 3u);
  for (std::size_t i = 0; i < stretches.size(); ++i) {
    const auto n = static_cast<std::int64_t>(i);
    EXPECT_NEAR(double(stretches[i].first), double(n * 200) * kSamplesPerUnit, 2.0) << i;
    EXPECT_NEAR(double(stretches[i].end - stretches[i].first), 150 * kSamplesPerUnit, 2.0) << i;
    // A millisecond after its end nothing is left but a faint, slow settling: no click.
    const auto after =
        std::span<const float>(x).subspan(static_cast<std::size_t>(stretches[i].end + 48), 48 * 40);
    EXPECT_LT(analysis::peak(after), 0.01f * kSquareLevel) << i;
    EXPECT_LT(analysis::largestStep(after), 1e-5f) << i;
  }
  EXPECT_LT(analysis::peak(x), 1.3f * kSquareLevel);
}

// The lengths of the half-waves between the wave's zero crossings in [from, to), in samples.
std::vector<double> halfWaves(const std::vector<float>& x, std::size_t from, std::size_t to) {
  const auto at =
      analysis::zeroCrossings(std::span<const float>(x).subspan(from, to - from), false);
  std::vector<double> halves;
  for (std::size_t i = 1; i < at.size(); ++i)
    halves.push_back(at[i] - at[i - 1]);
  return halves;
}

double halfWaveSamples(std::uint32_t divisor, bool highHalf) {
  return double(highHalf ? (divisor + 1) / 2 : divisor / 2) * 48000.0 / 1193180.0;
}

TEST(RenderedTone, KeepsTheWaveAcrossALegatoChange) {
  // C then D of octave 3, legato: the count changes while the wave runs, at the end of a half.
  const auto x = record([] { effects::playMusic("ML T120 O3 C D"); });
  const auto c = static_cast<std::uint32_t>(effects::toneDivisor(effects::noteHz(36)));
  const auto d = static_cast<std::uint32_t>(effects::toneDivisor(effects::noteHz(38)));
  const auto halves = halfWaves(x, 2400, 45600);
  ASSERT_GT(halves.size(), 100u);
  for (double half : halves) {
    bool fits = false;
    for (const std::uint32_t divisor : {c, d}) {
      for (const bool high : {true, false})
        // Linear interpolation finds a crossing to about 0.05 samples.
        fits = fits || std::abs(half - halfWaveSamples(divisor, high)) < 0.1;
    }
    EXPECT_TRUE(fits) << half;  // never a broken, shorter half-wave
  }
}

TEST(RenderedSweep, SoundsEveryStepOfAChirpWithoutWaits) {
  // The panel key chirp: 1000 Hz to 3000 Hz in steps of 50 Hz, as fast as setTone goes.
  const auto x = record([] {
    effects::TICKDELY(1.0);
    effects::speakerOn();
    for (float hz = 1000.0f; hz <= 3000.0f; hz += 50.0f)
      effects::setTone(hz);
    effects::speakerOff();
  });
  const auto stretches = analysis::soundingStretches(x, 0.5f * kSquareLevel, 16);
  ASSERT_EQ(stretches.size(), 1u);
  // About 20 ms in all.
  EXPECT_NEAR(double(stretches[0].end - stretches[0].first) / 48.0, 20.5, 0.5);
  // The first half-wave starts from silence, where the wave rises through half its level.
  std::size_t i = static_cast<std::size_t>(stretches[0].first) - 1;
  while (x[i + 1] < 0.5f * kSquareLevel)
    ++i;
  const double onset = double(i) + (0.5f * kSquareLevel - x[i]) / double(x[i + 1] - x[i]);
  const auto from = static_cast<std::size_t>(stretches[0].first);
  const auto crossings = analysis::zeroCrossings(
      std::span<const float>(x).subspan(from, static_cast<std::size_t>(stretches[0].end) - from),
      false);
  ASSERT_FALSE(crossings.empty());
  std::vector<double> halves = {crossings.front() + double(from) - onset};
  for (std::size_t k = 1; k < crossings.size(); ++k)
    halves.push_back(crossings[k] - crossings[k - 1]);
  for (float hz = 1000.0f; hz <= 3000.0f; hz += 50.0f) {
    const auto divisor = static_cast<std::uint32_t>(effects::toneDivisor(hz));
    const bool heard = std::any_of(halves.begin(), halves.end(), [&](double half) {
      return std::abs(half - halfWaveSamples(divisor, true)) < 0.01 * half ||
             std::abs(half - halfWaveSamples(divisor, false)) < 0.01 * half;
    });
    EXPECT_TRUE(heard) << hz << " Hz";
  }
}

TEST(RenderedMusic, TheTitleTuneStartsEveryNoteOnItsBoundary) {
  const char* tune[] = {"MF o2 MS T180 C4", "L8 >C", "o2 AA+AG8", "D4.",       "L8 >C",
                        "o2 AA+AG8",        "E4.",   "L8 >C",     "o2 AA+AG9", "P6F1"};
  effects::MusicState state;
  std::vector<std::pair<double, double>> expected;  // start and length of each note, in samples
  double t = 0.0;
  for (const char* part : tune) {
    effects::readMusicString(part, state, [&](const effects::MusicSound& s) {
      if (s.toneHz > 0) expected.emplace_back(t, s.soundUnits * kSamplesPerUnit);
      t += (s.soundUnits + s.silenceUnits) * kSamplesPerUnit;
    });
  }
  const auto x = record([&] {
    for (const char* part : tune)
      effects::playMusic(part);
  });
  const auto stretches = analysis::soundingStretches(x, 0.5f * kSquareLevel, 16);
  ASSERT_EQ(stretches.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_NEAR(double(stretches[i].first), expected[i].first, 2.0) << i;
    EXPECT_NEAR(double(stretches[i].end - stretches[i].first), expected[i].second, 2.0) << i;
  }
}

}  // namespace

namespace {

// Ten minutes of silence between two tones reaches the sink in blocks of a tenth of a second, every
// sample of it, and the second tone on its own sample.
TEST(SpeakerRecorder, RendersALongSilenceInSmallBlocks) {
  using platform::audio::kSampleRateHz;
  constexpr Nanos kGapNs = 600 * platform::kNanosPerSecond;
  std::size_t largest = 0;
  std::int64_t total = 0;
  std::int64_t loudFrom = -1;  // the first sample of the second tone
  platform::audio::SpeakerRecorder recorder([&](std::span<const float> block) {
    largest = std::max(largest, block.size());
    for (std::size_t i = 0; i < block.size(); ++i) {
      if (loudFrom < 0 && total > kSampleRateHz && std::abs(block[i]) > 0.5f * kSquareLevel) {
        loudFrom = total + static_cast<std::int64_t>(i);
      }
    }
    total += static_cast<std::int64_t>(block.size());
  });
  platform::SpeakerState tone;
  tone.port61 = 0x03;
  tone.divisor = 2712;
  const platform::SpeakerState silence;
  recorder.speakerChanged(0, tone);
  recorder.speakerChanged(platform::kNanosPerSecond / 10, silence);
  recorder.speakerChanged(kGapNs, tone);
  recorder.speakerChanged(kGapNs + platform::kNanosPerSecond / 10, silence);
  recorder.finish(kGapNs + platform::kNanosPerSecond);

  EXPECT_LE(largest, static_cast<std::size_t>(kSampleRateHz / 10));
  EXPECT_EQ(total, 601LL * kSampleRateHz);
  EXPECT_NEAR(double(loudFrom), 600.0 * kSampleRateHz, 2.0);
}

TEST(WavFile, HoldsTheRecordingAsSixteenBitSamplesWithItsSizes) {
  const std::string path = testing::TempDir() + "quorvane-" + std::to_string(getpid()) + ".wav";
  std::string error;
  auto wav = platform::audio::WavFile::create(path, error);
  ASSERT_TRUE(wav) << error;
  const auto x = record([] { effects::playMusic("T240 L16 O4 C"); });
  wav->write(x);
  wav->close();

  std::ifstream in(path, std::ios::binary);
  std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)),
                                   std::istreambuf_iterator<char>());
  ASSERT_EQ(bytes.size(), 44 + 2 * x.size());
  const auto word = [&](std::size_t at) { return bytes[at] | bytes[at + 1] << 8; };
  const auto dword = [&](std::size_t at) { return word(at) | word(at + 2) << 16; };
  EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 4), "RIFF");
  EXPECT_EQ(dword(4), 36 + 2 * x.size());
  EXPECT_EQ(std::string(bytes.begin() + 8, bytes.begin() + 16), "WAVEfmt ");
  EXPECT_EQ(word(20), 1);       // PCM
  EXPECT_EQ(word(22), 1);       // mono
  EXPECT_EQ(dword(24), 48000);  // samples a second
  EXPECT_EQ(word(34), 16);      // bits a sample
  EXPECT_EQ(std::string(bytes.begin() + 36, bytes.begin() + 40), "data");
  EXPECT_EQ(dword(40), 2 * x.size());
  for (std::size_t i = 0; i < x.size(); i += 97) {
    const auto sample = static_cast<std::int16_t>(word(44 + 2 * i));
    EXPECT_NEAR(sample / 32767.0, x[i], 1.0 / 32767) << i;
  }
  std::remove(path.c_str());
}

}  // namespace
