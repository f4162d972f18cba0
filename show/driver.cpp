// The show driver: the program's entry into the show.
#include "show/driver.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "scenes/scenes.h"
#include "show/display_check.h"
#include "show/show_state.h"
#include "show/title.h"
#include "toolkit/console.h"
#include "toolkit/platform/ascii.h"
#include "toolkit/platform/machine.h"
#include "toolkit/video.h"

namespace show {

std::string commandLettersOf(std::string_view commandTail) {
  const std::size_t first = commandTail.find_first_not_of(' ');
  return platform::asciiUpper(first == std::string_view::npos ? "" : commandTail.substr(first));
}

void applyCommandLetters(const std::string& letters) {
  const auto has = [&](char letter) { return letters.find(letter) != std::string::npos; };
  if (has('D')) showState.autoDemo = 1;
  if (has('S')) {
    showState.silentMode = 1;
    showState.soundLevel = 0;
  }
  if (has('C')) showState.colorMode = 1;
  if (has('M')) showState.colorMode = 0;
}

std::string formatMinutes(double minutes) {
  // The show's clock counts on past midnight, so the minutes are never negative.
  const long long hundredths = std::llround(std::max(0.0, minutes) * 100.0);
  char text[48];
  if (hundredths >= 100000) {
    std::snprintf(text, sizeof text, "%%%lld.%02lld", hundredths / 100, hundredths % 100);
  } else {
    std::snprintf(text, sizeof text, "%3lld.%02lld", hundredths / 100, hundredths % 100);
  }
  return text;
}

void runShow(std::string_view commandTail) {
  // 1. The show-wide arrays.
  createShowArrays();
  // 2. The start time.
  showState.startTime = static_cast<float>(platform::clockSeconds());
  // 3. A clear screen, the cursor home and off.
  toolkit::clearScreen();
  toolkit::locate(1, 1);
  toolkit::cursorOff();
  // 4. Sound on.
  showState.soundLevel = 2;
  // 5. Colour when the equipment word names a colour adapter.
  toolkit::detectDisplay(showState.videoMode, showState.screenColumns, showState.screenRows,
                         showState.videoKB, showState.adapterBits);
  if ((showState.adapterBits & 0x80) != 0) showState.colorMode = 1;
  // 6. The command letters.
  showState.commandLetters = commandLettersOf(commandTail);
  applyCommandLetters(showState.commandLetters);
  // 7. The show, once.
  displayCheck();
  titleAndCredits();
  scenes::ADDCPU();
  scenes::ADDPRT();
  scenes::ADDQRV();
  scenes::ADDUSERS();
  scenes::QRVPART1();
  scenes::QRVPART2();
  scenes::QRVSUM1();
  scenes::QRVSUM2();
  scenes::QRVSUM3();
  scenes::QRVSUM4();
  // The end: the minutes since the start on the screen the last scene left.
  showState.endTime = static_cast<float>(platform::clockSeconds());
  toolkit::locate(1, 1);
  toolkit::printText(
      "Elapsed time: " + formatMinutes((showState.endTime - showState.startTime) / 60.0) + "\n");
  platform::endProgram(0);
}

}  // namespace show
