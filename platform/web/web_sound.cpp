// The web page's sound device: Web Audio pulls the speaker's samples from the device feed on the
// page's thread (page.js), a buffer of 1024 samples at a time. Browsers let a page sound only
// after the viewer has pressed a key or clicked, so the device plays from that moment on. While
// the speaker is quiet the page stops its audio, whose buffers would otherwise keep the page's
// thread busy some 47 times a second at a still prompt; the speaker's next change wakes it.
#include <emscripten.h>

#include <algorithm>
#include <span>
#include <vector>

#include "platform/audio/device_feed.h"
#include "platform/audio/sound_device.h"

// The page's side (library.js): the speaker changed while the page's audio was stopped.
extern "C" void quorvane_page_sound_wake();

namespace platform::audio {
namespace {

// Web Audio asks for its buffer (21.3 ms) shortly before it plays, and the show delivers a change
// up to a few milliseconds late, at its next poll point: the feed stays that far behind.
constexpr Nanos kWebLagNs = 40'000'000;
// The most samples the page asks for at a time.
constexpr std::size_t kLargestBuffer = 16'384;
// How long the speaker stays off, past the lag, before the page may stop its audio.
constexpr Nanos kQuietBeforePauseNs = 250'000'000;

class WebSoundDevice;
WebSoundDevice* activeDevice = nullptr;

class WebSoundDevice final : public SoundDevice {
 public:
  WebSoundDevice() : buffer_(kLargestBuffer) { activeDevice = this; }
  ~WebSoundDevice() override {
    if (listening_) removeSpeakerListener(&waker_);
    if (activeDevice == this) activeDevice = nullptr;
  }
  WebSoundDevice(const WebSoundDevice&) = delete;
  WebSoundDevice& operator=(const WebSoundDevice&) = delete;

  // The machine runs: the device plays once the page may sound.
  void start() override {
    started_ = true;
    listenWhenReady();
  }

  DeviceStats stats() const override { return feed_.stats(); }

  // The viewer's first key or click: the page's audio runs.
  void pageMaySound() {
    pageMaySound_ = true;
    listenWhenReady();
  }

  float* fill(std::size_t samples) {
    const std::span<float> out(buffer_.data(), std::min(samples, buffer_.size()));
    if (listening_) {
      feed_.fill(out);
    } else {
      std::fill(out.begin(), out.end(), 0.0f);
    }
    silentBuffer_ = std::all_of(out.begin(), out.end(), [](float x) { return x == 0.0f; });
    return buffer_.data();
  }

  // True when the page may stop its audio now: the speaker has been off for a while and the
  // last buffer was silent. The next change of the speaker then wakes the page.
  bool pauseWhenQuiet() {
    const Nanos quietSince = lastChangeAt_ + kWebLagNs + kQuietBeforePauseNs;
    if (!listening_ || sounding_ || !silentBuffer_ || realClockFromAnyThread() < quietSince) {
      return false;
    }
    paused_ = true;
    return true;
  }

 private:
  // Passes the speaker's changes to the feed, and wakes the page's audio where it was stopped.
  class Waker final : public SpeakerListener {
   public:
    explicit Waker(WebSoundDevice& device) : device_(device) {}
    void speakerChanged(Nanos when, const SpeakerState& state) override {
      device_.feed_.speakerChanged(when, state);
      device_.sounding_ = state.sounding();
      device_.lastChangeAt_ = when;
      if (device_.paused_) {
        device_.paused_ = false;
        quorvane_page_sound_wake();
      }
    }

   private:
    WebSoundDevice& device_;
  };

  void listenWhenReady() {
    if (!started_ || !pageMaySound_ || listening_) return;
    addSpeakerListener(&waker_);
    listening_ = true;
  }

  DeviceFeed feed_{kWebLagNs};
  Waker waker_{*this};
  bool sounding_ = false;     // the speaker's last change left it sounding
  Nanos lastChangeAt_ = 0;    // machine time of the speaker's last change
  bool silentBuffer_ = true;  // the last buffer handed to the page was silence
  bool paused_ = false;       // the page's audio is stopped until the speaker changes
  std::vector<float> buffer_;  // the samples handed to the page
  bool started_ = false;
  bool pageMaySound_ = false;
  bool listening_ = false;
};

}  // namespace

std::unique_ptr<SoundDevice> SoundDevice::open(std::string&) {
  return std::make_unique<WebSoundDevice>();
}

bool SoundDevice::built() {
  return true;
}

}  // namespace platform::audio

extern "C" {

// The page's audio has started (after the viewer's first key or click).
EMSCRIPTEN_KEEPALIVE void quorvane_web_sound_begin() {
  if (platform::audio::activeDevice != nullptr) platform::audio::activeDevice->pageMaySound();
}

// The next `samples` samples of the speaker at 48 kHz (at most 16384), in a buffer that the next
// call reuses; nullptr when there is no device.
EMSCRIPTEN_KEEPALIVE float* quorvane_web_sound_fill(int samples) {
  if (platform::audio::activeDevice == nullptr || samples <= 0) return nullptr;
  return platform::audio::activeDevice->fill(static_cast<std::size_t>(samples));
}

// True when the page may stop its audio until the speaker sounds again (it is told then).
EMSCRIPTEN_KEEPALIVE int quorvane_web_sound_pause() {
  return platform::audio::activeDevice != nullptr && platform::audio::activeDevice->pauseWhenQuiet()
             ? 1
             : 0;
}

// How the feed has fared: changes that came after their time had been played, and the latest of
// them by how many milliseconds; for the page's figures.
EMSCRIPTEN_KEEPALIVE double quorvane_web_sound_late(int latest) {
  if (platform::audio::activeDevice == nullptr) return 0;
  const platform::audio::DeviceStats stats = platform::audio::activeDevice->stats();
  return latest != 0 ? static_cast<double>(stats.latestEventNs) / 1e6
                     : static_cast<double>(stats.lateEvents);
}

}  // extern "C"
