// The SDL2 sound device. The show's thread pushes every change of the speaker, stamped with its
// machine time, into a lock-free queue; SDL's audio thread renders them in its callback.
//
// The callback places its buffer at the machine time "now minus kDeviceLagNs" on the real clock.
// Its own sample count and the machine's clock drift apart slowly (and jump after a stall), so the
// distance is measured at every callback and smoothed; it is made up while the speaker has been
// quiet for a while (nothing sounds and nothing is due), so no note or pause changes length. A
// device clock far off the machine's (over 5 ms behind or ahead while music plays on) is followed
// a quarter of a millisecond a buffer; only a stall of more than 100 ms makes the timeline jump.
#include "toolkit/platform/audio/sound_device.h"

#if QUORVANE_HAVE_SDL2
#include <SDL.h>
#include <fcntl.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <span>

#include "toolkit/platform/audio/event_queue.h"
#include "toolkit/platform/audio/speaker_renderer.h"
#endif

namespace platform::audio {

#if QUORVANE_HAVE_SDL2
namespace {

constexpr std::size_t kQueueEvents = 8192;
constexpr Nanos kStallNs = 100'000'000;  // a gap this large is a stall: jump at once
constexpr Nanos kNudgeNs = 1'000'000;    // drift worth making up
constexpr Nanos kQuietBeforeNudgeNs = 100'000'000;
constexpr Nanos kSlewThresholdNs = 5'000'000;  // drift made up even while the speaker sounds
constexpr Nanos kSlewStepNs = 250'000;         // by at most this much a buffer

struct Change {
  Nanos when = 0;
  SpeakerState state;
};

Nanos threadCpuNs() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<Nanos>(t.tv_sec) * kNanosPerSecond + t.tv_nsec;
}

// Samples to nanoseconds: 1e9 / 48000 = 62500 / 3.
Nanos nanosOfSamples(std::int64_t samples) {
  return samples * 62'500 / 3;
}

class SdlSoundDevice final : public SoundDevice, public SpeakerListener {
 public:
  // Made once the audio subsystem is up, which it closes again.
  SdlSoundDevice() = default;

  ~SdlSoundDevice() override {
    if (listening_) removeSpeakerListener(this);
    if (device_ != 0) SDL_CloseAudioDevice(device_);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }

  void attach(SDL_AudioDeviceID device) { device_ = device; }

  void start() override {
    addSpeakerListener(this);
    listening_ = true;
    SDL_PauseAudioDevice(device_, 0);
  }

  DeviceStats stats() const override {
    DeviceStats s;
    s.callbacks = callbacks_.load();
    s.callbackCpuNs = callbackCpuNs_.load();
    s.audioThreadCpuNs = threadCpuAtLast_.load() - threadCpuAtFirst_.load();
    s.droppedEvents = dropped_.load();
    s.resyncs = resyncs_.load();
    s.nudges = nudges_.load();
    s.slews = slews_.load();
    s.lateEvents = late_.load();
    s.latestEventNs = latest_.load();
    return s;
  }

  void speakerChanged(Nanos when, const SpeakerState& state) override {
    if (!queue_.push(Change{when, state})) dropped_.fetch_add(1, std::memory_order_relaxed);
  }

  static void callback(void* self, Uint8* stream, int bytes) {
    auto* device = static_cast<SdlSoundDevice*>(self);
    device->fill(std::span<float>(reinterpret_cast<float*>(stream),
                                  static_cast<std::size_t>(bytes) / sizeof(float)));
  }

 private:
  // The machine time of output sample n.
  Nanos machineTimeOf(std::int64_t n) const { return nanosOfSamples(n) + offsetNs_; }

  void keepInStep(std::size_t samples) {
    const Nanos target = realClockFromAnyThread() - kDeviceLagNs;
    const Nanos start = machineTimeOf(renderer_.position());
    if (!inStep_) {
      offsetNs_ = target - nanosOfSamples(renderer_.position());
      inStep_ = true;
      return;
    }
    const Nanos error = target - start;
    driftNs_ += (error - driftNs_) / 16;
    if (error > kStallNs || error < -kStallNs) {
      offsetNs_ += error;
      driftNs_ = 0;
      resyncs_.fetch_add(1, std::memory_order_relaxed);
      return;
    }
    const bool drifted = driftNs_ > kNudgeNs || driftNs_ < -kNudgeNs;
    if (!drifted) return;
    const Change* next = queue_.front();
    const Nanos bufferEnd = start + driftNs_ + nanosOfSamples(static_cast<std::int64_t>(samples));
    // Made up at once while the speaker has been quiet and nothing is due in this buffer.
    if (renderer_.quiet() && quietNs_ >= kQuietBeforeNudgeNs &&
        (next == nullptr || next->when >= bufferEnd)) {
      offsetNs_ += driftNs_;
      driftNs_ = 0;
      nudges_.fetch_add(1, std::memory_order_relaxed);
      return;
    }
    // A device whose clock runs apart from the machine's while the music goes on: a little at a
    // time, so that no note changes by more than a fraction of a millisecond.
    if (driftNs_ > kSlewThresholdNs || driftNs_ < -kSlewThresholdNs) {
      const Nanos step = std::clamp(driftNs_, -kSlewStepNs, kSlewStepNs);
      offsetNs_ += step;
      driftNs_ -= step;
      slews_.fetch_add(1, std::memory_order_relaxed);
    }
  }

  void fill(std::span<float> out) {
    const Nanos cpuStart = threadCpuNs();
    keepInStep(out.size());
    const std::int64_t end = renderer_.position() + static_cast<std::int64_t>(out.size());
    std::size_t done = 0;
    bool changed = false;
    while (const Change* next = queue_.front()) {
      const Nanos t = next->when - offsetNs_;
      const std::int64_t at = SpeakerRenderer::sampleOf(t);
      if (at >= end) break;
      if (at > renderer_.position()) {
        const auto n = static_cast<std::size_t>(at - renderer_.position());
        renderer_.render(out.subspan(done, n));
        done += n;
      } else if (at < renderer_.position()) {
        late_.fetch_add(1, std::memory_order_relaxed);
        const Nanos by = machineTimeOf(renderer_.position()) - next->when;
        if (by > latest_.load(std::memory_order_relaxed)) latest_.store(by);
      }
      renderer_.change(t, next->state);
      queue_.pop();
      changed = true;
    }
    renderer_.render(out.subspan(done));
    const Nanos length = nanosOfSamples(static_cast<std::int64_t>(out.size()));
    quietNs_ = (renderer_.quiet() && !changed) ? quietNs_ + length : 0;
    const Nanos cpuEnd = threadCpuNs();
    if (callbacks_.fetch_add(1, std::memory_order_relaxed) == 0) threadCpuAtFirst_.store(cpuStart);
    threadCpuAtLast_.store(cpuEnd, std::memory_order_relaxed);
    callbackCpuNs_.fetch_add(cpuEnd - cpuStart, std::memory_order_relaxed);
  }

  SDL_AudioDeviceID device_ = 0;
  bool listening_ = false;
  EventQueue<Change, kQueueEvents> queue_;
  // The audio thread's own.
  SpeakerRenderer renderer_;
  bool inStep_ = false;
  Nanos offsetNs_ = 0;  // machine time of output sample 0
  Nanos driftNs_ = 0;   // the smoothed distance from where the buffers should be
  Nanos quietNs_ = 0;   // how long the speaker has been quiet
  // For anyone.
  std::atomic<std::int64_t> callbacks_{0};
  std::atomic<Nanos> callbackCpuNs_{0};
  std::atomic<Nanos> threadCpuAtFirst_{0};
  std::atomic<Nanos> threadCpuAtLast_{0};
  std::atomic<std::int64_t> dropped_{0};
  std::atomic<std::int64_t> resyncs_{0};
  std::atomic<std::int64_t> nudges_{0};
  std::atomic<std::int64_t> slews_{0};
  std::atomic<std::int64_t> late_{0};
  std::atomic<Nanos> latest_{0};
};

// Keeps what the audio libraries print on stderr while a device is looked for out of sight (a
// machine without a sound card makes them list every card they tried); SDL's own error says why.
class QuietStderr {
 public:
  QuietStderr() : saved_(dup(STDERR_FILENO)) {
    const int null = ::open("/dev/null", O_WRONLY);
    if (saved_ >= 0 && null >= 0) dup2(null, STDERR_FILENO);
    if (null >= 0) close(null);
  }
  ~QuietStderr() {
    if (saved_ < 0) return;
    dup2(saved_, STDERR_FILENO);
    close(saved_);
  }
  QuietStderr(const QuietStderr&) = delete;
  QuietStderr& operator=(const QuietStderr&) = delete;

 private:
  int saved_;
};

}  // namespace

std::unique_ptr<SoundDevice> SoundDevice::open(std::string& why) {
  const QuietStderr quiet;
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    why = SDL_GetError();
    return nullptr;
  }
  // The callback's object comes first: the device may call it as soon as it plays.
  auto self = std::make_unique<SdlSoundDevice>();
  SDL_AudioSpec want{};
  want.freq = kSampleRateHz;
  want.format = AUDIO_F32SYS;
  want.channels = 1;
  want.samples = kDeviceBufferSamples;
  want.callback = &SdlSoundDevice::callback;
  want.userdata = self.get();
  SDL_AudioSpec have{};
  // No changes allowed: SDL converts to whatever the device wants.
  const SDL_AudioDeviceID id = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  if (id == 0) {
    why = SDL_GetError();
    return nullptr;
  }
  self->attach(id);
  return self;
}

bool SoundDevice::built() {
  return true;
}
#else
std::unique_ptr<SoundDevice> SoundDevice::open(std::string& why) {
  why = "this build has no sound device (SDL2 was not found)";
  return nullptr;
}

bool SoundDevice::built() {
  return false;
}
#endif

}  // namespace platform::audio
