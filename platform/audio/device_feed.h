// What a sound device plays: the speaker's changes, stamped with their machine time, rendered
// into the buffers the device asks for, a fixed lag behind the machine's real clock. The SDL2
// device calls it from its audio thread, the web page's audio from the page's own thread; the
// changes pass through a lock-free queue either way.
#pragma once

#include <atomic>
#include <cstdint>
#include <span>

#include "platform/audio/event_queue.h"
#include "platform/audio/sound_device.h"
#include "platform/audio/speaker_renderer.h"
#include "platform/speaker.h"

namespace platform::audio {

// The feed places each buffer at the machine time "now minus the lag" on the real clock. Its own
// sample count and the machine's clock drift apart slowly (and jump after a stall), so the
// distance is measured at every buffer and smoothed; it is made up while the speaker has been
// quiet for a while (nothing sounds and nothing is due), so no note or pause changes length. A
// device clock far off the machine's (over 5 ms behind or ahead while music plays on) is followed
// a quarter of a millisecond a buffer; only a stall of more than 100 ms makes the timeline jump.
class DeviceFeed final : public SpeakerListener {
 public:
  // `lag`: how far behind the machine's clock the device plays, room for a change to be delivered
  // late by a busy show (and for the device's buffer) and still sound at its exact time.
  explicit DeviceFeed(Nanos lag) : lagNs_(lag) {}

  // The show's side: a change of the speaker.
  void speakerChanged(Nanos when, const SpeakerState& state) override;

  // The device's side: renders the next out.size() samples.
  void fill(std::span<float> out);

  DeviceStats stats() const;

 private:
  struct Change {
    Nanos when = 0;
    SpeakerState state;
  };
  static constexpr std::size_t kQueueEvents = 8192;

  // The machine time of output sample n.
  Nanos machineTimeOf(std::int64_t n) const;
  void keepInStep(std::size_t samples);

  Nanos lagNs_;
  EventQueue<Change, kQueueEvents> queue_;
  // The device's own.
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

}  // namespace platform::audio
