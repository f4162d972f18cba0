// The passage routines QRVSUM3 needs (teaser and caption scroll-ins, full-screen pictures in and
// out, a bubble drawn with its background saved), kept with the module until the summary scenes
// share them.
#pragma once

#include <cstdint>
#include <string_view>

#include "scenes/conventions.h"
#include "show/show_state.h"
#include "toolkit/console.h"
#include "toolkit/images.h"
#include "toolkit/platform/memory.h"
#include "toolkit/video.h"

namespace scenes::qrvsum3 {

// The block's seven rows, 4 to 10, match the seven caption lines of a teaser, and each line is
// printed on the bottom row.
inline constexpr ScrollIn kTeaserWindow{
    .block = {4, 15, 10, 65}, .printRow = 10, .printColumn = 15, .tickBetweenLines = true};
inline constexpr std::string_view kPressMForMore =
    "    (Press M for more information about this...)";

inline void scrollTeaserIn(std::int16_t textAttr) {
  scrollCaptionsIn(0, 7, kTeaserWindow, textAttr);
}

// lastLine may exceed the rows in the block: the story's window has five rows but six caption
// lines.
struct CaptionWindow {
  Rect block;
  std::int16_t printRow = 0;
  std::int16_t lastLine = 0;
};

// Both edges are inclusive, hence the - 1: top 18, left 20, width 44 and height 5 give rows 18 to
// 22 and columns 20 to 63.
constexpr CaptionWindow captionWindow(std::int16_t top, std::int16_t left, std::int16_t width,
                                      std::int16_t height, std::int16_t printRow,
                                      std::int16_t lastLine) {
  return {{top, left, static_cast<std::int16_t>(top + height - 1),
           static_cast<std::int16_t>(left + width - 1)},
          printRow,
          lastLine};
}

inline void scrollPassageCaptionIn(const CaptionWindow& window, std::int16_t textAttr) {
  const ScrollIn scroll{.block = window.block,
                        .printRow = window.printRow,
                        .printColumn = window.block.left,
                        .tickBetweenLines = false};
  scrollCaptionsIn(0, window.lastLine, scroll, textAttr);
}

using Transition = void (*)(platform::Segment source, std::int16_t delay);

inline std::int16_t wholeDelayCount() {
  std::int16_t delayCount = 0;
  std::uint16_t videoSegment = 0;
  std::uint16_t retracePort = 0;
  toolkit::getSpeedFactor(delayCount, videoSegment, retracePort);
  return delayCount;
}

inline void saveScreenForPassage() {
  std::int16_t delayCount = 0;
  std::uint16_t videoSegment = 0;
  std::uint16_t retracePort = 0;
  toolkit::getSpeedFactor(delayCount, videoSegment, retracePort);
  // 4000 bytes are 25 rows of 80 cells, a character and an attribute each. endPassage reveals this
  // copy, so saving again in mid-passage would lose the screen to return to.
  toolkit::moveBytes(videoSegment, 0, 4000, show::savedScreenSegment(), 0);
}

inline void drawIntoPictureBuffer(const toolkit::ScreenImage& picture) {
  toolkit::setScreenTarget(show::pictureBufferSegment());
  toolkit::drawImage(picture, 0, 0);
  // Without this reset, later drawing would still go to the buffer.
  toolkit::setScreenTarget(0);
}

// Kept apart from the drawing so that a caller can start a fanfare once the picture is ready.
inline void revealPictureBuffer(Transition transition, std::int16_t delay) {
  toolkit::locate(1, 1);
  transition(show::pictureBufferSegment(), delay);
}

// Saves nothing, so a running passage can change pictures and still end on the screen it began
// with.
inline void revealPicture(const toolkit::ScreenImage& picture, Transition transition,
                          std::int16_t delay) {
  drawIntoPictureBuffer(picture);
  revealPictureBuffer(transition, delay);
}

inline void openPassage(const toolkit::ScreenImage& picture, Transition transition,
                        std::int16_t delay) {
  saveScreenForPassage();
  revealPicture(picture, transition, delay);
}

inline void endPassage(Transition transition, std::int16_t delay) {
  toolkit::shadowOff();
  transition(show::savedScreenSegment(), delay);
}

enum class SaveMargin { Bare, Shadow };

// Returns the saved rectangle, margin included; the caller hands it to restoreRect with the same
// slot.
inline Rect bubbleSave(const toolkit::ScreenImage& picture, std::int16_t slot, SaveMargin margin) {
  Rect rect;
  toolkit::measureNextImage();
  toolkit::drawImage(picture, 0, 0);
  toolkit::getImageRect(rect.top, rect.left, rect.bottom, rect.right);
  if (margin == SaveMargin::Shadow) {
    rect.bottom = static_cast<std::int16_t>(rect.bottom + 1);
    rect.right = static_cast<std::int16_t>(rect.right + 2);
  }
  // The background has to be saved before the second drawImage puts the bubble over it; the first
  // one only serves the measuring.
  saveRect(slot, rect);
  toolkit::drawImage(picture, 0, 0);
  return rect;
}

}  // namespace scenes::qrvsum3
