// Where the speaker is heard: on the sound device (with the real clock, when there is one) and in
// a WAV file (in any backend, with either clock). Both render the same timeline of the speaker's
// changes; a machine without a sound device simply runs silent.
#pragma once

#include <string>

#include "platform/audio/sound_device.h"

namespace platform {

struct SoundOptions {
  bool device = false;        // play on the sound device
  bool deviceAsked = false;   // it was asked for by name: say so when there is none
  bool noticeAtExit = false;  // say so only when the program ends (the terminal shows the show)
  std::string wavPath;        // also write a WAV file; empty: none
};

// Opens the sound device, paused, when asked for and there is one. Only the first call looks
// for it (and says so once when there is none).
void openSoundDevice(const SoundOptions& options);

// After startSound: opens the sound device the first time the show waits, once its first frame
// is out (looking for a device takes a while), and starts it playing.
void openSoundDeviceWhenIdle(const SoundOptions& options);

// Before the machine starts: creates the WAV file. Fails (with the reason in `error`) when it
// cannot be written.
bool prepareSound(const SoundOptions& options, std::string& error);

// Once the machine has started: the outputs listen to the speaker and the device plays. They are
// closed when the program ends.
void startSound();

// Closes the outputs: the WAV file gets the rest of its samples and its sizes.
void stopSound();

// Whether the sound device plays, and how its callback has fared so far.
bool soundDevicePlaying();
audio::DeviceStats soundDeviceStats();

}  // namespace platform
