// The sound outputs of the run.
#include "platform/sound.h"

#include <cstdio>
#include <cstdlib>
#include <memory>

#include "platform/audio/sound_device.h"
#include "platform/audio/speaker_recorder.h"
#include "platform/audio/wav_file.h"
#include "platform/machine.h"

namespace platform {
namespace {

struct SoundOutputs {
  std::unique_ptr<audio::WavFile> wav;
  std::unique_ptr<audio::SpeakerRecorder> recorder;
  std::unique_ptr<audio::SoundDevice> device;
  bool deviceLookedFor = false;  // openSoundDevice has looked (a device or none)
  bool started = false;          // startSound has run: a device opened now plays at once
  std::string noticeAtExit;      // what to say on stderr when the program has ended
};

// Built on first use. openSoundDevice calls this before it registers sayNoticeAtExit, so at exit
// the handler runs before these outputs are destroyed and can still read the notice.
SoundOutputs& outputs() {
  static SoundOutputs o;
  return o;
}

void sayNoticeAtExit() {
  const std::string& notice = outputs().noticeAtExit;
  if (!notice.empty()) std::fputs(notice.c_str(), stderr);
}

}  // namespace

void openSoundDevice(const SoundOptions& options) {
  SoundOutputs& o = outputs();
  if (!options.device || o.deviceLookedFor) return;
  // Set before the attempt, so a failed open also counts as looked for and is not repeated until
  // stopSound clears the flag.
  o.deviceLookedFor = true;
  std::string why;
  o.device = audio::SoundDevice::open(why);
  if (o.device || !options.deviceAsked) return;
  if (!options.noticeAtExit) {
    std::fprintf(stderr, "quorvane: no sound device (%s); the show runs silent\n", why.c_str());
    return;
  }
  // The terminal shows the show: a line on stderr would land in its picture.
  if (o.noticeAtExit.empty()) std::atexit(sayNoticeAtExit);
  o.noticeAtExit = "quorvane: no sound device (" + why + "); the show ran silent\n";
}

void openSoundDeviceWhenIdle(const SoundOptions& options) {
  if (!options.device) return;
  // The options are captured by copy because the callback can run after the caller's object is
  // gone.
  whenFirstIdle([options] {
    openSoundDevice(options);
    SoundOutputs& o = outputs();
    // If startSound has not run yet, the device stays paused here and startSound starts it.
    if (o.device && o.started) o.device->start();
  });
}

bool prepareSound(const SoundOptions& options, std::string& error) {
  SoundOutputs& o = outputs();
  openSoundDevice(options);
  if (!options.wavPath.empty()) {
    o.wav = audio::WavFile::create(options.wavPath, error);
    if (!o.wav) return false;
  }
  return true;
}

void startSound() {
  SoundOutputs& o = outputs();
  if (o.wav) {
    // The recorder's callback writes through outputs().wav, so the WAV file must stay open for as
    // long as the recorder can deliver samples.
    o.recorder = std::make_unique<audio::SpeakerRecorder>(
        [](std::span<const float> samples) { outputs().wav->write(samples); });
    addSpeakerListener(o.recorder.get());
  }
  if (o.device) o.device->start();
  // Set even without a device, so that one opened later at the first idle wait starts at once.
  o.started = true;
  atProgramEnd(stopSound);
}

void stopSound() {
  SoundOutputs& o = outputs();
  if (o.recorder) {
    // Finish comes first, while the WAV file is still open to take the remaining samples up to
    // now.
    o.recorder->finish(now());
    removeSpeakerListener(o.recorder.get());
    o.recorder.reset();
  }
  if (o.wav) o.wav->close();
  o.wav.reset();
  o.device.reset();
  o.deviceLookedFor = false;
  o.started = false;
}

bool soundDevicePlaying() {
  return outputs().device != nullptr;
}

audio::DeviceStats soundDeviceStats() {
  // Without a device the caller gets default statistics, so no check is needed beforehand.
  return outputs().device ? outputs().device->stats() : audio::DeviceStats{};
}

}  // namespace platform
