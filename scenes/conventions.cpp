// The shared scene routines: each does what its name says, in the modes its name gives.
#include "scenes/conventions.h"

#include "effects/explbox.h"
#include "effects/kbclear.h"
#include "effects/music.h"
#include "effects/sound.h"
#include "effects/tickdely.h"
#include "show_state/show_state.h"
#include "platform/ascii.h"
#include "platform/keyboard.h"
#include "platform/machine.h"
#include "toolkit/regions.h"
#include "toolkit/services.h"
#include "toolkit/video.h"

namespace scenes {
namespace {

using show::captionLines;
using show::showState;

// These two size the store in initWindowStore; saves and restores pass 0 in both places, so a
// change here takes effect at the next initWindowStore.
constexpr std::int16_t kStoreSlots = 8;
constexpr std::int16_t kStoreBytes = 16384;
constexpr std::int16_t kSaveFrameAttr = 7;  // saving draws no frame, so this is never seen

// The buzz: for k from 60 down to 2, a tone of 200 - k/2 Hz and a gap, each k/60 ticks long.
constexpr int kBuzzFirstK = 60;
constexpr int kBuzzLastK = 2;
constexpr std::int16_t kInaudibleHz = 32767;  // the gaps: a tone far above hearing

// Saving and restoring pass the same argument list and differ just in `op`. The windowStore call
// needs `result` as an argument, but it goes no further: callers get no status back.
void storeOperation(std::int16_t op, std::int16_t slot, const Rect& rect) {
  std::int16_t result = 0;
  toolkit::windowStore(kSaveFrameAttr, show::windowStoreSegment(), op, 0, rect.top, rect.left,
                       rect.bottom, rect.right, slot, 0, result);
}

// An empty function tests false, so with no check set the captions are shown without one.
CaptionWidthCheck captionWidthCheck;  // the tests' check of the caption widths, if any

// `line` indexes captionLines unchecked, so callers must stay inside the array. The room reported
// runs from the print column through the block's right edge: right 78 and column 3 give 78 + 1 - 3
// = 76 columns.
void printCaptionLine(std::int16_t line, const ScrollIn& scroll, std::int16_t textAttr) {
  const std::string& text = captionLines[static_cast<std::size_t>(line)];
  if (captionWidthCheck) captionWidthCheck(text, scroll.block.right + 1 - scroll.printColumn);
  toolkit::printAt(text, 0, scroll.printRow, scroll.printColumn, textAttr);
  if (scroll.tickBetweenLines) effects::TICKDELY(1.0);
}

}  // namespace

void initWindowStore() {
  std::int16_t result = 0;
  toolkit::windowStore(kSaveFrameAttr, show::windowStoreSegment(), toolkit::kStoreInit, 0, 0, 0, 0,
                       0, kStoreSlots, kStoreBytes, result);
}

void saveRect(std::int16_t slot, const Rect& rect) {
  storeOperation(toolkit::kStoreSave, slot, rect);
}

void restoreRect(std::int16_t slot, const Rect& rect) {
  storeOperation(toolkit::kStoreRestore, slot, rect);
}

// slideBlock takes a corner and a size, not two corners: rows 8 to 13 and columns 44 to 52 go in
// as 8, 44, width 9, height 6.
void slideRect(const Rect& rect, std::int16_t direction, std::int16_t distance,
               std::int16_t fillAttr) {
  toolkit::slideBlock(0, rect.top, rect.left, rect.width(), rect.height(), direction, distance, ' ',
                      fillAttr);
}

void Pen::print(std::string_view text, std::int16_t row, std::int16_t col) const {
  toolkit::printAt(text, 0, row, col, attr);
}

// Both end rows are printed; a lastRow above firstRow prints nothing.
void Pen::printDown(std::string_view text, std::int16_t firstRow, std::int16_t lastRow,
                    std::int16_t col) const {
  for (std::int16_t row = firstRow; row <= lastRow; ++row)
    print(text, row, col);
}

// The two modes act separately: Silent Mode still pauses, and Fast Mode still plays the note.
void Pen::chime(std::string_view text, std::int16_t row, std::int16_t col,
                std::string_view music) const {
  print(text, row, col);
  playUnlessSilent(music);
  pauseTicks(chimePauseTicks);
}

// Rows not named keep their old text, and lines past the end of captionLines are dropped. A
// negative row becomes a huge index and is dropped too, until the count wraps: from -1 the first
// line is lost and the second lands in row 0.
void setCaptions(std::int16_t firstRow, std::initializer_list<std::string_view> lines) {
  std::size_t row = static_cast<std::size_t>(firstRow);
  for (const std::string_view line : lines) {
    if (row < captionLines.size()) captionLines[row] = std::string(line);
    ++row;
  }
}

void openCaptionBox(const CaptionBox& box) {
  const Rect& rect = box.box;
  if (captionWidthCheck) {
    // A line shows after one blank, inside the borders.
    for (std::int16_t row = rect.top + 1; row < rect.bottom && row <= box.lastCaptionRow; ++row) {
      // captionLines is indexed by screen row here. Two borders and the leading blank take 3
      // columns: left 10 to right 50 is 41 wide and leaves 50 - 10 - 2 = 38.
      captionWidthCheck(captionLines[static_cast<std::size_t>(row)], rect.right - rect.left - 2);
    }
  }
  effects::EXPLBOX(rect.top, rect.left, rect.bottom, rect.right, 1.0, box.borderStyle,
                   box.borderAttr, box.textAttr, box.shadowChar, box.shadowAttr,
                   std::string(box.title), box.titleAttr, box.soundSwitch, captionLines,
                   box.lastCaptionRow);
}

// Replaces the check for all later boxes and scroll-ins; an empty function turns it off.
void setCaptionWidthCheck(CaptionWidthCheck check) {
  captionWidthCheck = std::move(check);
}

void scrollCaptionsIn(std::int16_t firstLine, std::int16_t lastLine, const ScrollIn& scroll,
                      std::int16_t textAttr) {
  scrollCaptionsIn(firstLine, lastLine, scroll, textAttr, textAttr);
}

void scrollCaptionsIn(std::int16_t firstLine, std::int16_t lastLine, const ScrollIn& scroll,
                      std::int16_t textAttr, std::int16_t fillAttr) {
  for (std::int16_t line = firstLine; line <= lastLine; ++line) {
    // The slide must come first: it frees the row for the new line, whereas a line printed before
    // it inside the block would be moved along with the rest.
    slideRect(scroll.block, toolkit::kSlideUp, 1, fillAttr);
    printCaptionLine(line, scroll, textAttr);
  }
}

void scrollCaptionsDown(std::int16_t firstLine, std::int16_t lastLine, const ScrollIn& scroll,
                        std::int16_t textAttr) {
  for (std::int16_t line = lastLine; line >= firstLine; --line) {
    slideRect(scroll.block, toolkit::kSlideDown, 1, textAttr);
    printCaptionLine(line, scroll, textAttr);
  }
}

// Just the value 1 counts as Fast Mode; any other value waits.
void pauseTicks(double ticks) {
  if (showState.fastMode != 1) effects::TICKDELY(ticks);
}

void pauseTicksAlways(double ticks) {
  effects::TICKDELY(ticks);
}

void waitSecondsUnlessFast(std::int16_t seconds) {
  if (showState.fastMode != 1) toolkit::waitSeconds(seconds);
}

void waitSecondsAlways(std::int16_t seconds) {
  toolkit::waitSeconds(seconds);
}

void playUnlessSilent(std::string_view music) {
  if (showState.silentMode != 1) effects::playMusic(music);
}

void speakerOnUnlessSilent() {
  if (showState.silentMode != 1) effects::speakerOn();
}

void setToneUnlessSilent(float toneHz) {
  if (showState.silentMode != 1) effects::setTone(toneHz);
}

void sweepUnlessSilent(float fromHz, float toHz, float stepHz) {
  if (showState.silentMode == 1) return;
  effects::speakerOn();
  // toHz itself is played when the steps meet it: 100 to 200 by 50 gives 100, 150, 200. stepHz
  // must be above 0 or the loop does not end; a fromHz above toHz plays no tone.
  for (float hz = fromHz; hz <= toHz; hz += stepHz)
    effects::setTone(hz);
  effects::speakerOff();
}

void fallingToneUnlessSilent(float fromHz, float toHz, float stepHz, double ticksPerTone) {
  if (showState.silentMode == 1) return;
  effects::speakerOn();
  // stepHz is given as a positive amount and subtracted; zero would hold the loop on fromHz
  // forever.
  for (float hz = fromHz; hz >= toHz; hz -= stepHz) {
    effects::setTone(hz);
    effects::TICKDELY(ticksPerTone);
  }
  effects::speakerOff();
}

void wrongAnswerBuzz() {
  if (showState.silentMode == 1) {
    waitSecondsAlways(1);
    return;
  }
  // Stepping k by 2 keeps k / 2 whole, so each tone is 1 Hz above the last. Tones and gaps
  // together add up to 31 ticks.
  for (int k = kBuzzFirstK; k >= kBuzzLastK; k -= 2) {
    // The 60.0 matters: integer division would make every length after the first 0.
    const double ticks = k / 60.0;
    effects::queueTone(static_cast<std::int16_t>(200 - k / 2), ticks);
    effects::queueTone(kInaudibleHz, ticks);
  }
}

// Each call starts a fresh countdown, which then covers all retries of this one question.
void expectedKeyQuestion(std::string_view expected, KeyCase keyCase,
                         const std::function<void(const std::string& answer)>& wrongKey) {
  std::int16_t countdown = kExpectedKeyTicks;
  expectedKeyQuestion(expected, keyCase, countdown, wrongKey);
}

// The outer loop repeats the question until the answer matches; the inner one polls for a single
// answer. With UpperCased, `expected` must itself be upper case, since a typed "y" is compared as
// "Y". An empty `expected` returns without asking, and `wrongKey` must hold a function, as calling
// an empty one throws. Wrong answers do not reset `countdown`.
void expectedKeyQuestion(std::string_view expected, KeyCase keyCase, std::int16_t& countdown,
                         const std::function<void(const std::string& answer)>& wrongKey) {
  std::string answer;
  effects::KBCLEAR();
  while (answer != expected) {
    // Fast Mode, AutoDemo and a countdown already used up answer for the viewer.
    platform::viewerWait(platform::WaitKind::Question,
                         platform::waitEndsByItselfIf(showState.fastMode == 1 ||
                                                      showState.autoDemo == 1 || countdown <= 0),
                         countdown, {.key = expected});
    do {
      answer = platform::inkey();
      if (keyCase == KeyCase::UpperCased) answer = platform::asciiUpper(answer);
      // Set after the poll, so in Fast Mode a key that was really pressed is overridden and
      // wrongKey does not run.
      if (showState.fastMode == 1) answer = std::string(expected);
      // A countdown shared with an earlier question may be used up already: it is not counted
      // below 0, where it would only come back to 0 after 65536 ticks.
      if (showState.autoDemo == 1 && countdown > 0) {
        --countdown;
        effects::TICKDELY(1.0);
      }
      // Tested in every mode, so a caller's countdown of 0 answers even without AutoDemo. When the
      // last tick runs out, this also replaces a wrong key read in the same pass.
      if (countdown <= 0) answer = std::string(expected);
    } while (answer.empty());
    effects::KBCLEAR();
    if (answer != expected) wrongKey(answer);
  }
}

}  // namespace scenes
