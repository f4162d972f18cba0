// The picture viewer: a cleared screen, the picture, and (in a terminal) a key to end it.
#include "show/picture_viewer.h"

#include "effects/kbclear.h"
#include "toolkit/console.h"
#include "toolkit/platform/keyboard.h"
#include "toolkit/platform/machine.h"

namespace show {

void showPicture(const toolkit::ScreenImage& image, bool mono, bool waitForKey) {
  toolkit::clearScreen();
  toolkit::locate(1, 1);
  toolkit::cursorOff();
  if (mono) {
    toolkit::monoMapOn();
  } else {
    toolkit::monoMapOff();
  }
  toolkit::drawImage(image, 0, 0);
  if (waitForKey) {
    effects::KBCLEAR();
    platform::viewerWait(platform::WaitKind::KeyWait);
    platform::readKey();
  }
  platform::endProgram(0);
}

}  // namespace show
