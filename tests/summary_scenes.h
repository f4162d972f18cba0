// What the tests of the summary scenes and their side passages share beside their start
// (tests/scene_start.h): the screen at every note the speaker starts.
#pragma once

#include <vector>

#include "tests/harness.h"
#include "tests/scene_start.h"
#include "platform/speaker.h"

namespace harness {

// The screen whenever the speaker starts a note, in order, with the moment it starts.
class NoteScreens final : public platform::SpeakerListener {
 public:
  NoteScreens() { platform::addSpeakerListener(this); }
  ~NoteScreens() override { platform::removeSpeakerListener(this); }
  NoteScreens(const NoteScreens&) = delete;
  NoteScreens& operator=(const NoteScreens&) = delete;
  void speakerChanged(platform::Nanos when, const platform::SpeakerState& state) override {
    if (state.sounding() && !sounding_) {
      screens.push_back(visibleScreen());
      times.push_back(when);
    }
    sounding_ = state.sounding();
  }
  std::vector<Screen> screens;
  std::vector<platform::Nanos> times;

 private:
  bool sounding_ = false;
};

}  // namespace harness
