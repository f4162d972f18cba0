// The SDL2 sound device. The show's thread pushes every change of the speaker, stamped with its
// machine time, into the device's feed (device_feed.h); SDL's audio thread renders them in its
// callback, kDeviceLagNs behind the machine's real clock.
#include "platform/audio/sound_device.h"

#if QUORVANE_HAVE_SDL2
#include <SDL.h>

#include <span>

#include "platform/audio/device_feed.h"
#include "platform/library_loader.h"
#include "platform/quiet_libraries.h"
#endif

namespace platform::audio {

#if QUORVANE_HAVE_SDL2
namespace {

class SdlSoundDevice final : public SoundDevice {
 public:
  // Made once the audio subsystem is up, which it closes again.
  SdlSoundDevice() = default;

  ~SdlSoundDevice() override {
    if (listening_) removeSpeakerListener(&feed_);
    if (device_ != 0) SDL_CloseAudioDevice(device_);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }

  void attach(SDL_AudioDeviceID device) { device_ = device; }

  void start() override {
    addSpeakerListener(&feed_);
    listening_ = true;
    SDL_PauseAudioDevice(device_, 0);
  }

  DeviceStats stats() const override { return feed_.stats(); }

  static void callback(void* self, Uint8* stream, int bytes) {
    auto* device = static_cast<SdlSoundDevice*>(self);
    device->feed_.fill(std::span<float>(reinterpret_cast<float*>(stream),
                                        static_cast<std::size_t>(bytes) / sizeof(float)));
  }

 private:
  SDL_AudioDeviceID device_ = 0;
  bool listening_ = false;
  DeviceFeed feed_{kDeviceLagNs};
};

}  // namespace

std::unique_ptr<SoundDevice> SoundDevice::open(std::string& why) {
  if (!sdlLoaded()) {
    why = sdlLoadError();
    return nullptr;
  }
  // A machine without a sound card makes the audio libraries list every card they tried; SDL's
  // own error says why.
  silenceSdlLog();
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
