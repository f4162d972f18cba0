// The routines the summary scenes and their side passages share.
#include "scenes/passages.h"

#include "animation/tick_animation.h"
#include "effects/kbclear.h"
#include "show_state/prompts.h"
#include "show_state/show_state.h"
#include "toolkit/console.h"
#include "platform/ascii.h"
#include "platform/keyboard.h"
#include "toolkit/transitions.h"
#include "toolkit/video.h"

namespace scenes {
namespace {

using show::showState;

constexpr std::uint16_t kScreenBytes = 4000;  // page 0: 80 × 25 cells of two bytes
constexpr double kAfterPassageTicks = 9;
constexpr std::int16_t kRequestRow = 25;
constexpr std::int16_t kRequestColumn = 20;
// A request's row is cleared as the dark prompts clear it: what a Fast Mode prompt left there
// would otherwise show round the request's text.
constexpr std::int16_t kStatusRowAttr = 7;

// Only the ASCII letters change. An empty string, meaning no key yet, has to stay empty here,
// since the wait loops test the result of this call.
std::string withCase(std::string key, KeyCase keyCase) {
  return keyCase == KeyCase::UpperCased ? platform::asciiUpper(key) : key;
}

// Copies page 0, as the viewer sees it now, into the screen buffer of `segment`.
void copyScreenTo(platform::Segment segment) {
  std::int16_t delayCount = 0;
  std::uint16_t videoSegment = 0;
  std::uint16_t retracePort = 0;
  // All three values come back through references, but only the video segment is used here.
  toolkit::getSpeedFactor(delayCount, videoSegment, retracePort);
  // Both offsets are 0, so the copy overwrites the first 4000 bytes of the target, characters and
  // attributes alike.
  toolkit::moveBytes(videoSegment, 0, kScreenBytes, segment, 0);
}

}  // namespace

void scrollTeaserIn(std::int16_t textAttr) {
  scrollCaptionsIn(0, kTeaserLastLine, kTeaserWindow, textAttr);
}

void offerPassage(show::Chapter chapter, const std::function<void()>& passage) {
  show::morePrompt(15, chapter);
  // The viewer's answer is read from showState.moreWanted once the prompt returns. Only the value
  // 1 runs the passage; with any other value nothing is changed here.
  if (showState.moreWanted == 1) {
    show::chapterBegins(chapter);
    passage();
    // The chapter ends before the pause, so the 9 ticks don't fall inside it.
    show::chapterEnds(chapter);
    pauseTicksAlways(kAfterPassageTicks);
    showState.moreWanted = 0;
  }
}

void scrollPassageCaptionIn(const CaptionWindow& window, std::int16_t textAttr) {
  const ScrollIn scroll{.block = window.block,
                        .printRow = window.printRow,
                        .printColumn = window.block.left,
                        .tickBetweenLines = false};
  scrollCaptionsIn(0, window.lastLine, scroll, textAttr);
}

std::int16_t passageTransitionDelay(TransitionSpeed speed) {
  std::int16_t delayCount = 0;
  std::uint16_t videoSegment = 0;
  std::uint16_t retracePort = 0;
  toolkit::getSpeedFactor(delayCount, videoSegment, retracePort);
  if (speed == TransitionSpeed::WholeDelayCount) return delayCount;
  // Half of an odd count lies between two integers: the even one is taken.
  int half = delayCount / 2;
  // A count of 7 halves to 3, which is odd, and goes up to 4; 5 halves to 2 and stays. An even
  // count such as 6 gives exactly 3 and is not touched.
  if (delayCount % 2 != 0 && half % 2 != 0) ++half;
  return static_cast<std::int16_t>(half);
}

void saveScreenForPassage() {
  copyScreenTo(show::savedScreenSegment());
}

void copyScreenIntoPictureBuffer() {
  copyScreenTo(show::pictureBufferSegment());
}

void drawIntoPictureBuffer(const toolkit::ScreenImage& picture) {
  toolkit::setScreenTarget(show::pictureBufferSegment());
  toolkit::drawImage(picture, 0, 0);
  // Target 0 is the screen again. Without this, everything drawn later would go on landing in the
  // buffer.
  toolkit::setScreenTarget(0);
}

void revealPictureBuffer(Transition transition, std::int16_t delay) {
  toolkit::locate(1, 1);
  transition(show::pictureBufferSegment(), delay);
}

void revealPicture(const toolkit::ScreenImage& picture, Transition transition, std::int16_t delay) {
  drawIntoPictureBuffer(picture);
  revealPictureBuffer(transition, delay);
}

void openPassage(const toolkit::ScreenImage& picture, Transition transition, std::int16_t delay) {
  // The screen has to be kept before the reveal replaces it. There is one saved screen, so opening
  // another passage before endPassage would overwrite the first one's copy.
  saveScreenForPassage();
  revealPicture(picture, transition, delay);
}

void endPassage(Transition transition, std::int16_t delay) {
  toolkit::shadowOff();
  transition(show::savedScreenSegment(), delay);
}

void shadowOn() {
  toolkit::setShadow(0, kBoxShadowAttr);
}

void drawPicture(const toolkit::ScreenImage& picture) {
  toolkit::drawImage(picture, 0, 0);
}

// The shadow is switched off at the end whatever it was before, so a caller that had shadows on
// must call shadowOn again.
void drawWithShadow(const toolkit::ScreenImage& picture) {
  shadowOn();
  drawPicture(picture);
  toolkit::shadowOff();
}

Rect bubbleSave(const toolkit::ScreenImage& picture, std::int16_t slot, SaveMargin margin) {
  Rect rect;
  // The first drawImage is there to find the picture's rectangle, which saveRect needs before
  // anything is covered; the second one puts the picture on the screen.
  toolkit::measureNextImage();
  toolkit::drawImage(picture, 0, 0);
  toolkit::getImageRect(rect.top, rect.left, rect.bottom, rect.right);
  if (margin == SaveMargin::Shadow) {
    // A picture on rows 5 to 9 and columns 10 to 40 is saved as rows 5 to 10 and columns 10 to 42.
    rect.bottom = static_cast<std::int16_t>(rect.bottom + 1);
    rect.right = static_cast<std::int16_t>(rect.right + 2);
  }
  saveRect(slot, rect);
  toolkit::drawImage(picture, 0, 0);
  return rect;
}

void boxedNote(const toolkit::ScreenImage& picture, std::int16_t countdown, NoteShadow shadow) {
  // The shadow's margin is saved for either NoteShadow value, because the caller's shadow may be
  // on while the note is drawn.
  const Rect saved = bubbleSave(picture, kNoteSlot, SaveMargin::Shadow);
  if (shadow == NoteShadow::OffAfterDrawing) toolkit::shadowOff();
  show::continuePromptDark(countdown);
  restoreRect(kNoteSlot, saved);
}

void startFlow(const Flow& flow, std::int16_t attr) {
  const Rect& path = flow.path;
  if (flow.run == MarkRun::Chase) {
    animation::chaseStart(flow.instance, path.top, path.left, path.bottom, path.right, flow.mark,
                          attr, flow.spacing, flow.ticksPerStep);
  } else {
    animation::marqueeStart(flow.instance, path.top, path.left, path.bottom, path.right, flow.mark,
                            attr, flow.spacing, flow.ticksPerStep);
  }
}

// The run and the instance number alone pick what is stopped, so both must match those given to
// startFlow.
void stopFlow(const Flow& flow) {
  if (flow.run == MarkRun::Chase) {
    animation::chaseStop(flow.instance);
  } else {
    animation::marqueeStop(flow.instance);
  }
}

std::string waitForViewerKey(KeyCase keyCase, platform::WaitKind kind,
                             platform::StraightAnswer straight) {
  // Nothing but a key ends it: no countdown, no Fast Mode or AutoDemo answer.
  platform::viewerWait(kind, platform::WaitEnd::ViewerOnly, std::nullopt, straight);
  std::string key;
  // An empty string from inkey means that no key is waiting, so this polls until one arrives.
  while (key.empty())
    key = withCase(platform::inkey(), keyCase);
  return key;
}

std::string waitForKeyOrAutoAnswer(KeyCase keyCase, platform::WaitKind kind,
                                   const AutoAnswer& autoAnswer,
                                   platform::StraightAnswer straight) {
  if (showState.autoDemo != 1) return waitForViewerKey(keyCase, kind, straight);
  std::int16_t countdown = autoAnswer.seconds;
  platform::viewerWait(kind, platform::WaitEnd::ByItself, countdown, straight);
  std::string answer;
  // With 10 seconds there are up to ten looks at the keyboard. A key is returned only after the
  // second of its pass is over, and in the last pass the automatic answer replaces it. That answer
  // must not be empty, or the loop would run on.
  do {
    answer = withCase(platform::inkey(), keyCase);
    show::waitSecondsSub(1);
    --countdown;
    // A countdown given as 0 or less answers after its first second.
    if (countdown <= 0) answer = std::string(autoAnswer.answer);
  } while (answer.empty());
  return answer;
}

void readKeystroke(std::string& pressedKey, const AutoAnswer& autoAnswer,
                   platform::StraightAnswer straight) {
  pressedKey = waitForKeyOrAutoAnswer(KeyCase::AsTyped, platform::WaitKind::KeyRequest, autoAnswer,
                                      straight);
}

void showRequest(std::string_view text, std::int16_t attr) {
  // The clearing starts at the cursor, so the cursor goes to column 1 first to cover the whole
  // row.
  toolkit::locate(kRequestRow, 1);
  toolkit::clearToLineEnd(kStatusRowAttr, ' ');
  toolkit::printAt(text, 0, kRequestRow, kRequestColumn, attr);
}

void keyRequest(std::string& pressedKey, std::string_view text, std::int16_t attr,
                std::string_view key) {
  showRequest(text, attr);
  // Only pressedKey is upper-cased, so a small letter in `key` would never match. Each wrong key
  // starts a new wait with the full countdown.
  while (platform::asciiUpper(pressedKey) != key)
    readKeystroke(pressedKey, AutoAnswer{kAutoAnswerSeconds, key}, {.key = key});
}

std::string keyWait(KeyCase keyCase, std::optional<AutoAnswer> autoAnswer,
                    platform::StraightAnswer straight) {
  // Keys typed ahead would otherwise answer the wait at once, as they can in keyRequest, which
  // doesn't empty the buffer.
  effects::KBCLEAR();
  if (!autoAnswer) return waitForViewerKey(keyCase, platform::WaitKind::KeyWait, straight);
  return waitForKeyOrAutoAnswer(keyCase, platform::WaitKind::KeyWait, *autoAnswer, straight);
}

}  // namespace scenes
