// How the scene tests start a scene: the show's modes set as the scene finds them, on a clear
// screen (as the show has it before its first scene) or on a screen of letters (which a side
// passage must give back), and the four office scenes that leave the office on the screen.
#pragma once

#include <cstdint>

#include "scenes/scenes.h"
#include "show_state/show_state.h"
#include "tests/harness.h"
#include "toolkit/console.h"

namespace harness {

// The modes, set with designated initializers: colour, and neither Fast Mode, Silent Mode nor
// AutoDemo unless they are named.
struct Modes {
  std::int16_t color = 1;
  std::int16_t fast = 0;
  std::int16_t silent = 0;
  std::int16_t autoDemo = 0;
};

// Sets the modes in the show-wide state, with the sound level that goes with them.
inline void setModes(const Modes& modes) {
  show::ShowState& state = show::showState;
  state.colorMode = modes.color;
  state.fastMode = modes.fast;
  state.silentMode = modes.silent;
  state.autoDemo = modes.autoDemo;
  state.soundLevel = modes.silent == 1 ? 0 : 2;
}

// The modes on a clear screen, as the show has them when its first scene begins.
inline void startShow(const Modes& modes) {
  setModes(modes);
  toolkit::clearScreen();
}

// The modes on a screen of letters (fillLetterPattern), which a side passage must give back.
inline void startScene(const Modes& modes) {
  setModes(modes);
  fillLetterPattern();
}

// The four office scenes, which leave the office that the front panel is drawn under.
inline void runOfficeScenes() {
  scenes::ADDCPU();
  scenes::ADDPRT();
  scenes::ADDQRV();
  scenes::ADDUSERS();
}

}  // namespace harness
