// Records what the speaker sounds while a test runs, as the speaker log has it: the machine time
// of every change of pitch (0 when it falls silent), and the last state of the ports.
#pragma once

#include <vector>

#include "platform/speaker.h"

namespace harness {

struct SpeakerChange {
  platform::Nanos t = 0;
  double hz = 0.0;
};

class SpeakerCapture final : public platform::SpeakerListener {
 public:
  SpeakerCapture() { platform::addSpeakerListener(this); }
  ~SpeakerCapture() override { platform::removeSpeakerListener(this); }
  SpeakerCapture(const SpeakerCapture&) = delete;
  SpeakerCapture& operator=(const SpeakerCapture&) = delete;

  void speakerChanged(platform::Nanos when, const platform::SpeakerState& state) override {
    last = state;
    const double hz = state.hz();
    if (hz == lastHz_) return;
    lastHz_ = hz;
    changes.push_back({when, hz});
  }

  std::vector<SpeakerChange> changes;
  platform::SpeakerState last;

 private:
  double lastHz_ = 0.0;
};

}  // namespace harness
