// The sound device end to end: SDL's disk audio driver stands in for a sound card and writes what
// the device is given to a file, at the pace of a real one. The show plays a few notes on the real
// clock; the file must hold them at their pitches and lengths, soon after they were played.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "effects/music.h"
#include "effects/sound.h"
#include "tests/audio_analysis.h"
#include "platform/audio/sound_device.h"
#include "platform/audio/speaker_renderer.h"
#include "platform/headless.h"
#include "platform/machine.h"
#include "platform/sound.h"

namespace {

using platform::Nanos;

std::vector<float> readFloats(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::vector<float> samples(bytes.size() / sizeof(float));
  std::memcpy(samples.data(), bytes.data(), samples.size() * sizeof(float));
  return samples;
}

TEST(SoundDevice, PlaysTheSpeakerThroughSdlsDiskDriver) {
  if (!platform::audio::SoundDevice::built()) GTEST_SKIP() << "this build has no SDL2";
  const std::string path =
      testing::TempDir() + "quorvane-disk-audio-" + std::to_string(getpid()) + ".raw";
  std::remove(path.c_str());
  setenv("SDL_AUDIODRIVER", "disk", 1);
  setenv("SDL_DISKAUDIOFILE", path.c_str(), 1);

  platform::SoundOptions options;
  options.device = true;
  std::string error;
  ASSERT_TRUE(platform::prepareSound(options, error)) << error;
  ASSERT_TRUE(platform::soundDevicePlaying());
  platform::HeadlessOptions headless;
  headless.consoleToStdout = false;
  platform::MachineConfig config;
  config.clock = platform::ClockMode::Real;
  platform::startMachine(config, platform::makeHeadlessBackend(headless, error));
  effects::resetMusic();
  platform::startSound();

  // Let the device settle into its pace, then play three staccato eighths in the background and
  // watch the file for the first one.
  platform::spendTime(200'000'000);
  const std::int64_t slewsBefore = platform::soundDeviceStats().slews;
  const Nanos played = platform::now();
  effects::playMusic("MB T120 L8 MS O3 C E G");
  Nanos heard = -1;
  long checked = 0;  // bytes of the file looked at so far
  while (heard < 0 && platform::now() - played < 500'000'000) {
    if (std::FILE* file = std::fopen(path.c_str(), "rb")) {
      std::fseek(file, checked, SEEK_SET);
      float sample = 0.0f;
      while (heard < 0 && std::fread(&sample, sizeof sample, 1, file) == 1) {
        checked += sizeof sample;
        if (std::abs(sample) > 0.5f * platform::audio::kSquareLevel)
          heard = platform::now() - played;
      }
      std::fclose(file);
    }
    platform::spendTime(200'000);
  }
  effects::waitUntilQueueEmpty();
  platform::spendTime(100'000'000);
  const platform::audio::DeviceStats stats = platform::soundDeviceStats();
  platform::stopSound();
  std::printf(
      "callbacks %lld, %.3f ms of callback CPU, %lld nudges, %lld slews, %lld resyncs, %lld "
      "dropped,"
      " %lld late (by %.3f ms at most)\n",
      static_cast<long long>(stats.callbacks), double(stats.callbackCpuNs) / 1e6,
      static_cast<long long>(stats.nudges), static_cast<long long>(stats.slews),
      static_cast<long long>(stats.resyncs), static_cast<long long>(stats.droppedEvents),
      static_cast<long long>(stats.lateEvents), double(stats.latestEventNs) / 1e6);
  unsetenv("SDL_AUDIODRIVER");
  unsetenv("SDL_DISKAUDIOFILE");

  std::printf("event to sound in the device's file: %.1f ms\n", double(heard) / 1e6);
  EXPECT_GE(heard, 0);
  EXPECT_LT(heard, 50'000'000);

  // The disk driver keeps the pace of a sound card only to a few percent (it sleeps whole
  // milliseconds), and the device follows the machine's clock a quarter of a millisecond at a
  // time (12 samples): what it writes is as much shorter. On the machine's time the lengths are
  // exact, as the recordings of the other tests show.
  const double slack = std::min(2.0 + 12.0 * double(stats.slews - slewsBefore), 0.04 * 12000);
  // A change comes too late for its sample only where a correction skipped a quarter millisecond
  // (or a busy machine held the show back); never by much.
  EXPECT_LT(stats.latestEventNs, 5'000'000);
  EXPECT_EQ(stats.droppedEvents, 0);
  const std::vector<float> x = readFloats(path);
  const auto stretches = analysis::soundingStretches(x, 0.5f * platform::audio::kSquareLevel, 16);
  ASSERT_EQ(stretches.size(), 3u);
  const int notes[] = {36, 40, 43};  // C, E and G of octave 3
  for (std::size_t i = 0; i < 3; ++i) {
    const double hz = 1193180.0 / effects::toneDivisor(effects::noteHz(notes[i]));
    // 100 units a note, 75 of them sounding: 9000 samples of 12000.
    EXPECT_NEAR(double(stretches[i].end - stretches[i].first), 9000.0, slack) << i;
    if (i > 0) {
      EXPECT_NEAR(double(stretches[i].first - stretches[i - 1].first), 12000.0, slack) << i;
    }
    const auto steady =
        std::span<const float>(x).subspan(static_cast<std::size_t>(stretches[i].first) + 480, 8000);
    EXPECT_NEAR(analysis::pitchHz(steady), hz, hz * 0.0005) << i;
  }
  std::remove(path.c_str());
}

}  // namespace
