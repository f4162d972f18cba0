// The sound device (SDL2 audio, the default device): the speaker's changes pass to the device's
// callback through a lock-free queue, and the callback renders them about 20 ms after they
// happened, keeping its timeline on the machine's real clock.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/speaker.h"

namespace platform::audio {

// How far behind the machine's clock the device plays: room for a change to be delivered late
// by a busy show and still sound at its exact time.
inline constexpr Nanos kDeviceLagNs = 15'000'000;
// Samples the device asks for at a time (10 ms).
inline constexpr int kDeviceBufferSamples = 480;

struct DeviceStats {
  std::int64_t callbacks = 0;
  Nanos callbackCpuNs = 0;         // thread CPU time spent in the callback
  Nanos audioThreadCpuNs = 0;      // CPU time of the whole audio thread since the first callback
  std::int64_t droppedEvents = 0;  // changes lost to a full queue
  std::int64_t resyncs = 0;        // jumps of the timeline after a stall
  std::int64_t nudges = 0;         // small corrections made during silence
  std::int64_t slews = 0;          // quarter-millisecond corrections made while sounding
  std::int64_t lateEvents = 0;     // changes that came after their time had been played
  Nanos latestEventNs = 0;         // the latest of them, by how much
};

class SoundDevice {
 public:
  // Opens the default device, paused; nothing (and the reason in `why`) when there is none.
  static std::unique_ptr<SoundDevice> open(std::string& why);
  // Whether this build has the sound device at all (it needs SDL2).
  static bool built();
  virtual ~SoundDevice() = default;
  // Listens to the speaker and starts playing.
  virtual void start() = 0;
  virtual DeviceStats stats() const = 0;
};

}  // namespace platform::audio
