// The continue and More prompts and the early quit.
#include "show_state/prompts.h"

#include "effects/kbclear.h"
#include "effects/tickdely.h"
#include "show_state/show_state.h"
#include "toolkit/console.h"
#include "platform/machine.h"
#include "toolkit/services.h"
#include "toolkit/video.h"

namespace show {
namespace {

using effects::KBCLEAR;
using effects::TICKDELY;
using toolkit::printAt;

enum class Look { Light, Dark, More };

struct LookAttributes {
  std::int16_t statusAttr = 0;      // the cleared status row
  std::int16_t promptAttr = 0;      // the prompt text as first printed
  std::int16_t normalAttr = 0;      // the prompt after the flash, and the other notes
  std::int16_t silentNoteAttr = 0;  // "Silent Mode"
};

// One row a look, in the order of Look: in colour, and in monochrome.
// clang-format off
constexpr LookAttributes kColourAttributes[] = {
    // status  prompt  normal  silent note
    {120,      116,    127,    126},  // light
    {  7,       12,      7,     14},  // dark
    {  8,       14,      8,     14},  // more
};
constexpr LookAttributes kMonoAttributes[] = {
    {  7,       15,      7,     15},  // light
    {  7,       15,      7,     15},  // dark
    {  7,       15,      7,     15},  // more
};
// The light look's monochrome colours during the title: black on grey.
constexpr LookAttributes kMonoTitleAttributes =
    {112,      112,    112,     15};
// clang-format on

constexpr double kFlashTicks = 9.0;       // before the prompt dims
constexpr std::int16_t kFlashCells = 28;  // the length of the prompt text
constexpr std::uint16_t kHiddenCursor = 0x2000;
// The More prompt stands two blanks clear of "(AutoDemo Mode)" (columns 1 to 15) and well
// clear of "(ESC quits)" (from column 69).
constexpr std::int16_t kMoreColumn = 18;

constexpr char kContinueText[] = "Press any key to continue...";
constexpr char kMoreText[] = "Press M for More or any other key to continue...";
constexpr char kFastText[] = "(Fast Mode - press space bar to return to normal speed.)";

constexpr std::int16_t kEsc = 27;
constexpr std::int16_t kSpace = 32;

LookAttributes attributesFor(Look look) {
  const auto index = static_cast<std::size_t>(look);
  if (showState.colorMode == 1) return kColourAttributes[index];
  if (look == Look::Light && showState.inTitle == 1) return kMonoTitleAttributes;
  return kMonoAttributes[index];
}

platform::WaitKind waitKindFor(Look look) {
  switch (look) {
    case Look::Light:
      return platform::WaitKind::PromptLight;
    case Look::Dark:
      return platform::WaitKind::PromptDark;
    case Look::More:
      return platform::WaitKind::PromptMore;
  }
  return platform::WaitKind::PromptLight;
}

void clearStatusRow(const LookAttributes& attrs) {
  toolkit::locate(25, 1);
  toolkit::clearToLineEnd(attrs.statusAttr, 32);
}

void runPrompt(Look look, std::int16_t& countdown, platform::StraightAnswer answer = {}) {
  // 1. The status row.
  const LookAttributes attrs = attributesFor(look);
  clearStatusRow(attrs);

  std::int16_t shiftFlags = 0;
  std::int16_t scanCode = 0;
  std::int16_t asciiCode = 0;

  // 2. Fast Mode: a look at the first waiting key, and back at once; the key stays waiting.
  if (showState.fastMode == 1) {
    printAt(kFastText, 0, 25, 12, attrs.normalAttr);
    platform::viewerWait(waitKindFor(look), platform::WaitEnd::ByItself, countdown, answer);
    toolkit::peekKey(shiftFlags, scanCode, asciiCode);
    if (asciiCode == kEsc && look != Look::More) quitEarly();
    if (asciiCode == kSpace) {
      showState.fastMode = 0;
      showState.silentMode = 0;
      showState.soundLevel = 2;
    }
    return;
  }

  // 3. The prompt, flashed in the light and dark looks.
  if (showState.autoDemo == 1) printAt("(AutoDemo Mode)", 0, 25, 1, attrs.normalAttr);
  if (look == Look::More) {
    printAt(kMoreText, 0, 25, kMoreColumn, attrs.promptAttr);
  } else {
    printAt(kContinueText, 0, 25, 26, attrs.promptAttr);
    TICKDELY(kFlashTicks);
    toolkit::paintAttr(0, 25, 26, attrs.normalAttr, kFlashCells);
  }
  printAt("(ESC quits)", 0, 25, 69, attrs.normalAttr);

  if (showState.autoDemo == 1) {
    // 4. AutoDemo: a second at a time until the countdown runs out or a key waits.
    platform::viewerWait(waitKindFor(look), platform::WaitEnd::ByItself, countdown, answer);
    do {
      KBCLEAR();
      waitSecondsSub(1);
      --countdown;
      toolkit::peekKey(shiftFlags, scanCode, asciiCode);
      if (asciiCode == kEsc) quitEarly();
      if (asciiCode == 'S') {
        showState.silentMode = 1;
        showState.soundLevel = 0;
      }
      if (asciiCode == 'F' || asciiCode == 'T') showState.fastMode = 1;
    } while (countdown > 0 && scanCode == 0);
  } else {
    // 5. A normal wait: every key but Esc and S goes on with the show.
    for (;;) {
      platform::viewerWait(waitKindFor(look), platform::WaitEnd::ViewerOnly, countdown, answer);
      toolkit::waitKeyAt(kHiddenCursor, 0, 25, 55, shiftFlags, scanCode, asciiCode);
      if (asciiCode == kEsc) quitEarly();
      if (asciiCode == 'F' || asciiCode == 'T') {
        showState.fastMode = 1;
        showState.silentMode = 1;
        showState.soundLevel = 0;
      }
      if (asciiCode == 'S') {
        showState.silentMode = 1;
        showState.soundLevel = 0;
        printAt("Silent Mode", 0, 25, 1, attrs.silentNoteAttr);
        continue;
      }
      if (asciiCode == 'D') showState.autoDemo = 1;
      if (look == Look::More && (asciiCode == 'M' || asciiCode == 'm')) showState.moreWanted = 1;
      break;
    }
  }

  // 6. The status row cleared again, and no key left over.
  clearStatusRow(attrs);
  KBCLEAR();
}

}  // namespace

void continuePromptLight(std::int16_t& countdown) {
  runPrompt(Look::Light, countdown);
}
void continuePromptDark(std::int16_t& countdown) {
  runPrompt(Look::Dark, countdown);
}
void morePrompt(std::int16_t& countdown) {
  runPrompt(Look::More, countdown);
}
void morePrompt(std::int16_t& countdown, Chapter passage) {
  runPrompt(Look::More, countdown, {.passage = chapterRow(passage).name, .passageKey = "M"});
}

void quitEarly() {
  KBCLEAR();
  toolkit::clearScreen();
  toolkit::printText(
      "Quitting early?\n"
      "\n"
      "Be sure to come back later then, and rerun this program,\n"
      "because you won't want to miss a moment of it.\n");
  platform::endProgram(0);
}

void waitSecondsSub(std::int16_t& seconds) {
  toolkit::waitSeconds(seconds);
}

}  // namespace show
