// The renderer's output lags its input by the edges' half width; the recorder drops that many
// samples at the start, so that its samples fall on the machine's time.
#include "platform/audio/speaker_recorder.h"

#include <algorithm>

namespace platform::audio {

SpeakerRecorder::SpeakerRecorder(std::function<void(std::span<const float>)> sink)
    : sink_(std::move(sink)) {}

// The gap since the last change may be hours of silence: it goes out a block at a time, so the
// recorder's memory is the same however long the gap.
void SpeakerRecorder::renderTo(std::int64_t sample) {
  while (renderer_.position() < sample) {
    const std::int64_t first = renderer_.position();
    block_.clear();
    renderer_.renderTo(std::min(sample, first + kRecorderBlockSamples), block_);
    std::span<const float> out(block_);
    const std::int64_t lag = std::clamp<std::int64_t>(kEdgeHalfWidthSamples - first, 0,
                                                      static_cast<std::int64_t>(out.size()));
    out = out.subspan(static_cast<std::size_t>(lag));
    if (!out.empty()) sink_(out);
  }
}

void SpeakerRecorder::speakerChanged(Nanos when, const SpeakerState& state) {
  renderTo(SpeakerRenderer::sampleOf(when));
  renderer_.change(when, state);
}

void SpeakerRecorder::renderUpTo(Nanos t) {
  renderTo(SpeakerRenderer::sampleOf(t));
}

void SpeakerRecorder::finish(Nanos end) {
  renderTo(SpeakerRenderer::sampleOf(end) + kEdgeHalfWidthSamples);
}

}  // namespace platform::audio
