// The shared scene routines.
#include "scenes/conventions.h"

#include "effects/explbox.h"
#include "effects/kbclear.h"
#include "effects/music.h"
#include "effects/tickdely.h"
#include "show/show_state.h"
#include "toolkit/platform/ascii.h"
#include "toolkit/platform/keyboard.h"
#include "toolkit/platform/machine.h"
#include "toolkit/regions.h"
#include "toolkit/services.h"
#include "toolkit/video.h"

namespace scenes {
namespace {

using show::captionLines;
using show::showState;

constexpr std::int16_t kStoreSlots = 8;
constexpr std::int16_t kStoreBytes = 16384;
constexpr std::int16_t kSaveFrameAttr = 7;  // saving draws no frame, so this is never seen
constexpr std::int16_t kExpectedKeyTicks = 180;

void storeOperation(std::int16_t op, std::int16_t slot, std::int16_t top, std::int16_t left,
                    std::int16_t bottom, std::int16_t right) {
  std::int16_t result = 0;
  toolkit::windowStore(kSaveFrameAttr, show::windowStoreSegment(), op, 0, top, left, bottom, right,
                       slot, 0, result);
}

CaptionWidthCheck captionWidthCheck;  // the tests' check of the caption widths, if any

void printCaptionLine(std::int16_t line, const ScrollIn& scroll, std::int16_t row) {
  if (captionWidthCheck) {
    captionWidthCheck(captionLines[static_cast<std::size_t>(line)],
                      scroll.left + scroll.width - scroll.printColumn);
  }
  toolkit::printAt(captionLines[static_cast<std::size_t>(line)], 0, row, scroll.printColumn,
                   scroll.textAttr);
  if (scroll.waitTicks) effects::TICKDELY(1.0);
}

}  // namespace

void initWindowStore() {
  std::int16_t result = 0;
  toolkit::windowStore(kSaveFrameAttr, show::windowStoreSegment(), toolkit::kStoreInit, 0, 0, 0, 0,
                       0, kStoreSlots, kStoreBytes, result);
}

void saveRect(std::int16_t slot, std::int16_t top, std::int16_t left, std::int16_t bottom,
              std::int16_t right) {
  storeOperation(toolkit::kStoreSave, slot, top, left, bottom, right);
}

void restoreRect(std::int16_t slot, std::int16_t top, std::int16_t left, std::int16_t bottom,
                 std::int16_t right) {
  storeOperation(toolkit::kStoreRestore, slot, top, left, bottom, right);
}

void setCaptions(std::int16_t firstRow, std::initializer_list<std::string_view> lines) {
  std::size_t row = static_cast<std::size_t>(firstRow);
  for (const std::string_view line : lines) {
    if (row < captionLines.size()) captionLines[row] = std::string(line);
    ++row;
  }
}

void openCaptionBox(std::int16_t top, std::int16_t left, std::int16_t bottom, std::int16_t right,
                    std::int16_t borderAttr, std::int16_t textAttr, std::int16_t lastCaptionRow,
                    std::int16_t soundSwitch, const std::string& title, std::int16_t titleAttr) {
  if (captionWidthCheck) {
    // A line shows after one blank, inside the borders.
    for (std::int16_t row = top + 1; row < bottom && row <= lastCaptionRow; ++row) {
      captionWidthCheck(captionLines[static_cast<std::size_t>(row)], right - left - 2);
    }
  }
  effects::EXPLBOX(top, left, bottom, right, 1.0, toolkit::kDoubleFrame, borderAttr, textAttr, 0, 7,
                   title, titleAttr, soundSwitch, captionLines, lastCaptionRow);
}

void setCaptionWidthCheck(CaptionWidthCheck check) {
  captionWidthCheck = std::move(check);
}

void scrollCaptionsIn(std::int16_t firstLine, std::int16_t lastLine, const ScrollIn& scroll) {
  for (std::int16_t line = firstLine; line <= lastLine; ++line) {
    toolkit::slideBlock(0, scroll.top, scroll.left, scroll.width, scroll.height, toolkit::kSlideUp,
                        1, ' ', scroll.textAttr);
    printCaptionLine(line, scroll, scroll.printRow);
  }
}

void scrollCaptionsDown(std::int16_t firstLine, std::int16_t lastLine, const ScrollIn& scroll) {
  for (std::int16_t line = lastLine; line >= firstLine; --line) {
    toolkit::slideBlock(0, scroll.top, scroll.left, scroll.width, scroll.height,
                        toolkit::kSlideDown, 1, ' ', scroll.textAttr);
    printCaptionLine(line, scroll, scroll.printRow);
  }
}

void pause(double ticks) {
  if (showState.fastMode != 1) effects::TICKDELY(ticks);
}

void waitUnlessFast(std::int16_t seconds) {
  if (showState.fastMode != 1) toolkit::waitSeconds(seconds);
}

void play(std::string_view music) {
  if (showState.silentMode != 1) effects::playMusic(music);
}

void chime(std::string_view text, std::int16_t row, std::int16_t col, std::int16_t attr,
           std::string_view music, double pauseTicks) {
  toolkit::printAt(text, 0, row, col, attr);
  play(music);
  pause(pauseTicks);
}

void printDown(std::string_view text, std::int16_t firstRow, std::int16_t lastRow, std::int16_t col,
               std::int16_t attr) {
  for (std::int16_t row = firstRow; row <= lastRow; ++row)
    toolkit::printAt(text, 0, row, col, attr);
}

void expectedKeyQuestion(std::string_view expected, bool upperCase,
                         const std::function<void(const std::string& answer)>& wrongKey) {
  std::string answer;
  std::int16_t countdown = kExpectedKeyTicks;
  effects::KBCLEAR();
  while (answer != expected) {
    platform::viewerWait(platform::WaitKind::Question, countdown);
    do {
      answer = platform::inkey();
      if (upperCase) answer = platform::asciiUpper(answer);
      if (showState.fastMode == 1) answer = std::string(expected);
      if (showState.autoDemo == 1) {
        --countdown;
        effects::TICKDELY(1.0);
      }
      if (countdown == 0) answer = std::string(expected);
    } while (answer.empty());
    effects::KBCLEAR();
    if (answer != expected) wrongKey(answer);
  }
}

}  // namespace scenes
