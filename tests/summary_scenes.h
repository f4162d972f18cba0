// What the tests of the summary scenes and their side passages share: the modes a scene starts
// in, on a screen of letters that every passage must give back, and the screen at every note the
// speaker starts.
#pragma once

#include <cstdint>
#include <vector>

#include "show/show_state.h"
#include "tests/harness.h"
#include "toolkit/platform/speaker.h"

namespace harness {

struct SceneModes {
  std::int16_t color = 1;
  std::int16_t fast = 0;
  std::int16_t silent = 0;
  std::int16_t autoDemo = 0;
};

// Sets the modes as a scene finds them and fills the screen with letters.
inline void startScene(const SceneModes& modes) {
  show::ShowState& state = show::showState;
  state.colorMode = modes.color;
  state.fastMode = modes.fast;
  state.silentMode = modes.silent;
  state.autoDemo = modes.autoDemo;
  state.soundLevel = modes.silent == 1 ? 0 : 2;
  fillLetterPattern();
}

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
