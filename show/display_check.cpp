// The display check: the colour or the monochrome check picture with its version line, then one
// key from the viewer. C and M switch to the other picture and ask again; Esc ends the show; F, S
// and D switch on Fast Mode, Silent Mode or AutoDemo; every other key starts the show.
#include "show/display_check.h"

#include <string>

#include "effects/kbclear.h"
#include "screens/library.h"
#include "show_state/show_state.h"
#include "toolkit/console.h"
#include "toolkit/images.h"
#include "platform/keyboard.h"
#include "platform/machine.h"
#include "toolkit/services.h"
#include "toolkit/video.h"

namespace show {
namespace {

using effects::KBCLEAR;
using toolkit::printAt;

constexpr char kEscText[] = "\x1B";

// The note for S on the check's black bottom row: yellow, or bright white in monochrome.
constexpr std::int16_t kSilentNoteColourAttr = 14;
constexpr std::int16_t kSilentNoteMonoAttr = 15;

// Unattended, the check goes on by itself after this long, as a key would start the show.
constexpr std::int16_t kUnattendedWaitSeconds = 10;

// The test line of the monochrome check: blue only on a colour display.
constexpr std::int16_t kTestLineRow = 2;
constexpr std::int16_t kTestLineAttr = 0x79;

// The early quit of the display check, in its own words.
[[noreturn]] void quitFromDisplayCheck() {
  KBCLEAR();
  toolkit::clearScreen();
  toolkit::printText(
      "Quitting so early??\n"
      "\n"
      "Be sure to come back later then, and rerun this program,\n"
      "because you won't want to miss a moment of it.\n");
  platform::endProgram(0);
}

// The key's text in capitals; an extended key (two characters) stays as it is.
std::string capitals(std::string text) {
  if (text.size() == 1 && text[0] >= 'a' && text[0] <= 'z')
    text[0] = static_cast<char>(text[0] - 32);
  return text;
}

}  // namespace

void displayCheck() {
  for (;;) {
    // 1. The picture for the mode, and its version line over row 1.
    if (showState.colorMode == 1) {
      toolkit::monoMapOff();
      toolkit::drawImage(screens::colorCheck, 0, 0);
      printAt("K&W Version - Color", 0, 1, 1, 12);
    } else {
      toolkit::monoMapOn();
      toolkit::drawImage(screens::monoCheck, 0, 0);
      // The mapping turns the test line grey on grey; it must stay light blue on grey, or it
      // could never show the viewer a colour display that was taken for a monochrome one.
      toolkit::paintAttr(0, kTestLineRow, 1, kTestLineAttr, 80);
      printAt("K&W Version - Mono", 0, 1, 1, 15);
    }
    // 2. No key typed before the picture counts.
    KBCLEAR();
    const bool unattended = showState.unattended == 1;
    platform::viewerWait(platform::WaitKind::DisplayCheck, platform::waitEndsByItselfIf(unattended),
                         unattended ? std::optional<int>(kUnattendedWaitSeconds) : std::nullopt);
    // 3. A busy wait for one key, without cursor or timeout, also in AutoDemo; an unattended show
    // goes on by itself.
    std::string key;
    const std::uint32_t since = unattended ? platform::readTicks() : 0;
    const std::uint32_t waitTicks = toolkit::ticksOfSeconds(kUnattendedWaitSeconds);
    do {
      key = platform::inkey();
      if (unattended && toolkit::ticksSince(since) >= waitTicks) break;
    } while (key.empty());
    key = capitals(key);
    // 4. The key's effect.
    if (key == kEscText) quitFromDisplayCheck();
    if (key == "C") {
      showState.colorMode = 1;
      continue;
    }
    if (key == "M") {
      showState.colorMode = 0;
      continue;
    }
    if (key == "F") {
      showState.fastMode = 1;
      showState.silentMode = 1;
      showState.soundLevel = 0;
    }
    if (key == "S") {
      showState.silentMode = 1;
      showState.soundLevel = 0;
      printAt("Silent Mode", 0, 25, 1,
              showState.colorMode == 1 ? kSilentNoteColourAttr : kSilentNoteMonoAttr);
    }
    if (key == "D") showState.autoDemo = 1;
    // 5. Any key but Esc, C and M starts the show.
    return;
  }
}

}  // namespace show
