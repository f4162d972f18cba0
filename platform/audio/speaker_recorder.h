// Renders what the speaker sounds as the machine makes it, sample for sample on the machine's
// time: sample n of the recording is the sound at n / 48000 s after the machine started. Feeds a
// WAV file, and the tests.
#pragma once

#include <functional>
#include <span>
#include <vector>

#include "platform/audio/speaker_renderer.h"
#include "platform/speaker.h"

namespace platform::audio {

// The most samples the sink is given at once (a tenth of a second).
inline constexpr std::int64_t kRecorderBlockSamples = kSampleRateHz / 10;

class SpeakerRecorder final : public SpeakerListener {
 public:
  // Rendered samples go to `sink` in order, a block of at most kRecorderBlockSamples at a time.
  explicit SpeakerRecorder(std::function<void(std::span<const float>)> sink);

  void speakerChanged(Nanos when, const SpeakerState& state) override;

  // Renders what the speaker has sounded before machine time `t`, for an output that keeps
  // pace with the machine; the samples are the same as without it.
  void renderUpTo(Nanos t);

  // Renders everything up to machine time `end`, so the recording is that long.
  void finish(Nanos end);

 private:
  void renderTo(std::int64_t sample);

  std::function<void(std::span<const float>)> sink_;
  SpeakerRenderer renderer_;
  std::vector<float> block_;
};

// A recorder that keeps its samples, for tests and measurements.
struct Recording {
  std::vector<float> samples;
  SpeakerRecorder recorder{[this](std::span<const float> block) {
    samples.insert(samples.end(), block.begin(), block.end());
  }};
};

}  // namespace platform::audio
