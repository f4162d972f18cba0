// The sound figures: how fast the renderer renders the worst case offline; how exactly the title
// tune and the background string keep their notes, in the speaker log and in the WAV file,
// against the lengths the player's rules give; and how much CPU the sound device's path takes
// while music plays in real time.
//
// bench_sound [--realtime]   (--realtime also plays 10 s on the sound device; SDL_AUDIODRIVER=disk
//                             with SDL_DISKAUDIOFILE=FILE stands in for a sound card)
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "effects/music.h"
#include "effects/sound.h"
#include "platform/audio/speaker_recorder.h"
#include "platform/headless.h"
#include "platform/machine.h"
#include "platform/sound.h"
#include "platform/speaker.h"

namespace {

using platform::Nanos;
using Clock = std::chrono::steady_clock;

void startMachine(platform::ClockMode clock, const std::string& speakerLog = "") {
  platform::HeadlessOptions headless;
  headless.consoleToStdout = false;
  headless.speakerLogPath = speakerLog;
  std::string error;
  platform::MachineConfig config;
  config.clock = clock;
  platform::startMachine(config, platform::makeHeadlessBackend(headless, error));
  effects::resetMusic();
}

// --- offline rendering ---------------------------------------------------------------------------

void offlineSpeed() {
  startMachine(platform::ClockMode::Virtual);
  std::int64_t samples = 0;
  double checksum = 0.0;
  platform::audio::SpeakerRecorder recorder([&](std::span<const float> block) {
    samples += static_cast<std::int64_t>(block.size());
    for (float v : block)
      checksum += v;
  });
  platform::addSpeakerListener(&recorder);
  const auto start = Clock::now();
  // 60 s: the highest note (7.9 kHz) for 0.9 s, then the two chirps without waits and a tone
  // above hearing, over and over.
  const Nanos end = 60 * platform::kNanosPerSecond;
  while (platform::now() < end) {
    effects::playMusic("T250 L4 ML O6 B B B B");
    effects::speakerOn();
    for (float hz = 1000.0f; hz <= 3000.0f; hz += 50.0f)
      effects::setTone(hz);
    for (float hz = 1000.0f; hz <= 5000.0f; hz += 50.0f)
      effects::setTone(hz);
    effects::speakerOff();
    effects::queueTone(std::int16_t{32767}, 0.3);
  }
  recorder.finish(platform::now());
  const double wall = std::chrono::duration<double>(Clock::now() - start).count();
  platform::removeSpeakerListener(&recorder);
  const double rendered = double(samples) / platform::audio::kSampleRateHz;
  std::printf(
      "offline: %.1f s of the worst case rendered in %.3f s: %.0f times real time "
      "(checksum %.3g)\n",
      rendered, wall, rendered / wall, checksum);
}

// --- timing
// ---------------------------------------------------------------------------------------

// The notes of a string by the player's rules, written out here from the rules themselves: the
// plain length 96000 / (T × n) units rounded down, each dot adding half the last addition rounded
// down, and staccato 3/4 sounding (1/4 silent) or normal 7/8 (1/8), each rounded down on its own.
struct Expected {
  double startMs;
  double soundMs;
};

void addNote(std::vector<Expected>& notes, double& t, int tempo, int length, int dots,
             bool staccato, bool pause) {
  int units = 96000 / (tempo * length);
  int add = units / 2;
  for (int d = 0; d < dots; ++d) {
    units += add;
    add /= 2;
  }
  const int sound = pause ? 0 : std::max(1, staccato ? units * 3 / 4 : units * 7 / 8);
  const int silence = pause ? units : (staccato ? units / 4 : units / 8);
  if (!pause) notes.push_back({t, sound * 2.5});
  t += (sound + silence) * 2.5;
}

std::vector<Expected> titleTuneNotes() {
  std::vector<Expected> n;
  double t = 0.0;
  const int T = 180;
  // "MF o2 MS T180 C4", "L8 >C", "o2 AA+AG8", "D4.", then twice more with E4. and G9 / F1.
  addNote(n, t, T, 4, 0, true, false);
  for (int phrase = 0; phrase < 3; ++phrase) {
    addNote(n, t, T, 8, 0, true, false);  // >C
    for (int i = 0; i < 3; ++i)
      addNote(n, t, T, 8, 0, true, false);                  // A A+ A
    addNote(n, t, T, phrase == 2 ? 9 : 8, 0, true, false);  // G8 or G9
    if (phrase < 2) addNote(n, t, T, 4, 1, true, false);    // D4. or E4.
  }
  addNote(n, t, T, 6, 0, true, true);   // P6
  addNote(n, t, T, 1, 0, true, false);  // F1
  return n;
}

std::vector<Expected> backgroundNotes() {
  std::vector<Expected> n;
  double t = 0.0;
  const int T = 120;
  // "MB L32 T120 o1 C6 P6 C6 P10 C12 C4 P10 D+6 P10 D9 D9 P10 C5 C5 P12 <B6.. >C2", normal.
  const struct {
    int length, dots;
    bool pause;
  } items[] = {{6, 0, false}, {6, 0, true},  {6, 0, false}, {10, 0, true}, {12, 0, false},
               {4, 0, false}, {10, 0, true}, {6, 0, false}, {10, 0, true}, {9, 0, false},
               {9, 0, false}, {10, 0, true}, {5, 0, false}, {5, 0, false}, {12, 0, true},
               {6, 2, false}, {2, 0, false}};
  for (const auto& item : items)
    addNote(n, t, T, item.length, item.dots, false, item.pause);
  return n;
}

struct Heard {
  double startMs;
  double soundMs;
};

std::vector<Heard> fromSpeakerLog(const std::string& path) {
  std::vector<Heard> heard;
  std::ifstream in(path);
  std::string line;
  double onAt = -1.0;
  while (std::getline(in, line)) {
    double t = 0.0;
    double hz = 0.0;
    if (std::sscanf(line.c_str(), "{\"t\":%lf,\"hz\":%lf}", &t, &hz) != 2) continue;
    if (onAt >= 0.0) heard.push_back({onAt * 1000.0, (t - onAt) * 1000.0});
    onAt = hz > 0.0 ? t : -1.0;
  }
  return heard;
}

std::vector<Heard> fromSamples(const std::vector<float>& x) {
  std::vector<Heard> heard;
  const float threshold = 0.5f * platform::audio::kSquareLevel;
  std::int64_t first = -1;
  std::int64_t last = -1;
  for (std::size_t i = 0; i < x.size(); ++i) {
    if (std::abs(x[i]) <= threshold) continue;
    const auto n = static_cast<std::int64_t>(i);
    if (first >= 0 && n - last > 24) {
      heard.push_back({first / 48.0, (last + 1 - first) / 48.0});
      first = -1;
    }
    if (first < 0) first = n;
    last = n;
  }
  if (first >= 0) heard.push_back({first / 48.0, (last + 1 - first) / 48.0});
  return heard;
}

std::vector<float> readWav(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::vector<float> x;
  for (std::size_t i = 44; i + 1 < bytes.size(); i += 2) {
    std::int16_t v;
    std::memcpy(&v, &bytes[i], 2);
    x.push_back(float(v) / 32767.0f);
  }
  return x;
}

void compare(const char* what, const std::vector<Expected>& expected,
             const std::vector<Heard>& heard, double originMs) {
  if (heard.size() != expected.size()) {
    std::printf("  %s: %zu notes heard, %zu expected\n", what, heard.size(), expected.size());
    return;
  }
  double worstStart = 0.0;
  double worstLength = 0.0;
  for (std::size_t i = 0; i < expected.size(); ++i) {
    worstStart = std::max(worstStart, std::abs(heard[i].startMs - heard[0].startMs + originMs -
                                               (expected[i].startMs + originMs)));
    worstLength = std::max(worstLength, std::abs(heard[i].soundMs - expected[i].soundMs));
  }
  std::printf(
      "  %-12s %2zu notes, the first at %.4f ms (played at %.4f ms), worst start error"
      " %.4f ms, worst length error %.4f ms\n",
      what, expected.size(), heard[0].startMs, originMs, worstStart, worstLength);
}

void timing(const char* name, const std::vector<std::string>& strings,
            const std::vector<Expected>& expected) {
  const std::string log = "/tmp/quorvane-bench-" + std::to_string(getpid()) + ".jsonl";
  const std::string wav = "/tmp/quorvane-bench-" + std::to_string(getpid()) + ".wav";
  platform::SoundOptions sound;
  sound.wavPath = wav;
  std::string error;
  platform::prepareSound(sound, error);
  startMachine(platform::ClockMode::Virtual, log);
  platform::startSound();
  platform::spendTime(100'000'000);
  for (const std::string& s : strings)
    effects::playMusic(s);
  effects::waitUntilQueueEmpty();
  platform::spendTime(100'000'000);
  platform::stopSound();
  // The headless log is closed at the end of the program; flush it by ending its backend.
  startMachine(platform::ClockMode::Virtual);
  std::printf("%s:\n", name);
  compare("speaker log", expected, fromSpeakerLog(log), 100.0);
  compare("WAV file", expected, fromSamples(readWav(wav)), 100.0);
  std::remove(log.c_str());
  std::remove(wav.c_str());
}

// --- real time
// ------------------------------------------------------------------------------------

double processCpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
         double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

void realTime() {
  platform::SoundOptions sound;
  sound.device = true;
  sound.deviceAsked = true;
  std::string error;
  platform::prepareSound(sound, error);
  if (!platform::soundDevicePlaying()) {
    std::printf("real time: no sound device\n");
    return;
  }
  startMachine(platform::ClockMode::Real);
  platform::startSound();
  platform::spendTime(300'000'000);
  const double cpuStart = processCpuSeconds();
  const auto wallStart = Clock::now();
  const auto statsStart = platform::soundDeviceStats();
  // The background string while the foreground plays the title tune, for 10 s and more.
  effects::playMusic(
      "MB L32 T120 o1 C6 P6 C6 P10 C12 C4 P10 D+6 P10 D9 D9 P10 C5 C5 P12 <B6.. >C2");
  while (std::chrono::duration<double>(Clock::now() - wallStart).count() < 10.0) {
    for (const char* part : {"MF o2 MS T180 C4", "L8 >C", "o2 AA+AG8", "D4.", "L8 >C", "o2 AA+AG8",
                             "E4.", "L8 >C", "o2 AA+AG9", "P6F1"})
      effects::playMusic(part);
  }
  const double wall = std::chrono::duration<double>(Clock::now() - wallStart).count();
  const double cpu = processCpuSeconds() - cpuStart;
  const auto stats = platform::soundDeviceStats();
  platform::stopSound();
  const double callbackCpu = double(stats.callbackCpuNs - statsStart.callbackCpuNs) / 1e9;
  const double threadCpu = double(stats.audioThreadCpuNs - statsStart.audioThreadCpuNs) / 1e9;
  std::printf(
      "real time: %.1f s of music on the device: the callback used %.3f%% of a core, SDL's"
      " whole audio thread %.3f%%, the whole process %.3f%%\n",
      wall, 100.0 * callbackCpu / wall, 100.0 * threadCpu / wall, 100.0 * cpu / wall);
  std::printf(
      "  callbacks %lld, late changes %lld (latest %.3f ms), dropped %lld, nudges %lld, "
      "slews %lld, resyncs %lld\n",
      static_cast<long long>(stats.callbacks - statsStart.callbacks),
      static_cast<long long>(stats.lateEvents), double(stats.latestEventNs) / 1e6,
      static_cast<long long>(stats.droppedEvents), static_cast<long long>(stats.nudges),
      static_cast<long long>(stats.slews), static_cast<long long>(stats.resyncs));
}

}  // namespace

int main(int argc, char** argv) {
  offlineSpeed();
  timing("The title tune",
         {"MF o2 MS T180 C4", "L8 >C", "o2 AA+AG8", "D4.", "L8 >C", "o2 AA+AG8", "E4.", "L8 >C",
          "o2 AA+AG9", "P6F1"},
         titleTuneNotes());
  timing("The background string",
         {"MB L32 T120 o1 C6 P6 C6 P10 C12 C4 P10 D+6 P10 D9 D9 P10 C5 C5 P12 <B6.. >C2"},
         backgroundNotes());
  if (argc > 1 && std::strcmp(argv[1], "--realtime") == 0) realTime();
  return 0;
}
