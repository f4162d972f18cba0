// What the summary scenes and their side passages share: the teasers that scroll through the
// closing box and the More prompt that runs a passage, captions that scroll through a picture's
// caption window, full-screen pictures brought in over the screen and the screen brought back at
// a passage's end, boxes drawn with their shadow or with their background saved, marks running
// along the cables, and the waits for one key (a request for a named key, the key wait with its
// automatic answer in AutoDemo, and the plain wait that only the viewer can end).
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "scenes/conventions.h"
#include "show_state/chapters.h"
#include "toolkit/images.h"
#include "platform/machine.h"
#include "platform/memory.h"

namespace scenes {

// --- the teasers -------------------------------------------------------------------------------

// The window inside the closing box (rows 2 to 11, columns 14 to 66) that the teasers scroll
// through: rows 4 to 10 of columns 15 to 65 slide up, so after eight lines rows 3 to 10 show them.
inline constexpr ScrollIn kTeaserWindow{
    .block = {4, 15, 10, 65}, .printRow = 10, .printColumn = 15, .tickBetweenLines = true};
inline constexpr std::int16_t kTeaserLastLine = 7;

// The last line of every teaser that offers a side passage.
inline constexpr std::string_view kPressMForMore =
    "    (Press M for more information about this...)";

// Scrolls caption lines 0 to 7 into the teaser window in `textAttr`, one tick apart (also in
// Fast Mode). The caller then puts the prompt that goes with the teaser.
void scrollTeaserIn(std::int16_t textAttr);

// The More prompt of a teaser that offers the side passage `chapter`, with its countdown of 15
// seconds: when the viewer asks for more, `passage` runs (the chapter begins and ends with it), a
// pause of 9 ticks follows (also in Fast Mode), and moreWanted is cleared for the next prompt.
void offerPassage(show::Chapter chapter, const std::function<void()>& passage);

// --- captions in a passage's window ------------------------------------------------------------

// Where a passage's captions scroll: the block that slides up one row a line, the row each line
// is printed on (at the block's left column), and the last caption line that comes in.
struct CaptionWindow {
  Rect block;
  std::int16_t printRow = 0;
  std::int16_t lastLine = 0;
};

// A window as the passages give it: top, left, width, height, print row, last line.
constexpr CaptionWindow captionWindow(std::int16_t top, std::int16_t left, std::int16_t width,
                                      std::int16_t height, std::int16_t printRow,
                                      std::int16_t lastLine) {
  return {{top, left, static_cast<std::int16_t>(top + height - 1),
           static_cast<std::int16_t>(left + width - 1)},
          printRow,
          lastLine};
}

// Scrolls caption lines 0 to window.lastLine into the window in `textAttr`, with no wait between
// lines. The block's top row moves one row above it, so the last height + 1 lines end up on the
// rows from top − 1 to the print row.
void scrollPassageCaptionIn(const CaptionWindow& window, std::int16_t textAttr);

// --- full-screen pictures ----------------------------------------------------------------------

// One of the toolkit's full-screen transitions (toolkit/transitions.h).
using Transition = void (*)(platform::Segment source, std::int16_t delay);

enum class TransitionSpeed {
  HalfDelayCount,   // half the speed factor's delay count, a half rounded to even
  WholeDelayCount,  // the delay count itself
};
// The delay a scene passes to its transitions.
std::int16_t passageTransitionDelay(TransitionSpeed speed);

// Copies the screen as it is now (page 0) into savedScreen, for endPassage to bring back.
void saveScreenForPassage();
// Copies the screen as it is now (page 0) into pictureBuffer, so that a window drawn into the
// buffer next is revealed over the screen as it is, not over what the buffer held before.
void copyScreenIntoPictureBuffer();
// Draws `picture` at its stored position into pictureBuffer; later pictures go to the screen
// again. Pictures drawn this way one after another pile up in the buffer.
void drawIntoPictureBuffer(const toolkit::ScreenImage& picture);
// Brings pictureBuffer onto the screen with `transition` at `delay`, the cursor at the top left.
void revealPictureBuffer(Transition transition, std::int16_t delay);
// Both: a full-screen picture replaces the screen.
void revealPicture(const toolkit::ScreenImage& picture, Transition transition, std::int16_t delay);
// The opening of a passage: the screen is kept, then `picture` is revealed.
void openPassage(const toolkit::ScreenImage& picture, Transition transition, std::int16_t delay);
// The end of a passage: drop shadows off, and the screen kept at its opening back with
// `transition`.
void endPassage(Transition transition, std::int16_t delay);

// --- boxes drawn over the screen ---------------------------------------------------------------

// The drop shadow that the passages' notes, bubbles and popups cast: dark grey.
inline constexpr std::int16_t kBoxShadowAttr = 8;
// Drop shadows on, in kBoxShadowAttr, for every picture drawn until toolkit::shadowOff.
void shadowOn();

// Draws `picture` at its stored position, with whatever shadow is set.
void drawPicture(const toolkit::ScreenImage& picture);
// Draws `picture` at its stored position with its drop shadow, which is off again afterwards.
void drawWithShadow(const toolkit::ScreenImage& picture);

enum class SaveMargin {
  Bare,    // the picture's own rectangle
  Shadow,  // with one row below and two columns right, where its drop shadow falls
};

// Draws `picture` at its stored position after saving what it will cover (with the margin) into
// window-store `slot`; returns the rectangle saved, which restoreRect(slot, ...) puts back.
Rect bubbleSave(const toolkit::ScreenImage& picture, std::int16_t slot, SaveMargin margin);

enum class NoteShadow {
  Kept,             // the caller's drop-shadow setting stays as it is
  OffAfterDrawing,  // shadowOff once the note is drawn
};
// The window-store slot that boxedNote saves what the note covers in. A passage may keep its own
// boxes there, as long as none is open while it shows a boxed note.
inline constexpr std::int16_t kNoteSlot = 1;

// A note over the screen until the viewer goes on: the picture drawn with its shadow's margin
// saved into kNoteSlot, the continue prompt with `countdown`, and the screen under it back.
void boxedNote(const toolkit::ScreenImage& picture, std::int16_t countdown, NoteShadow shadow);

// --- marks running along the cables -----------------------------------------------------------

// The two cable animations (animation/tick_animation.h): a marquee walks its rectangle out from the
// middle of the top row, a chase walks the rectangle's border as one loop.
enum class MarkRun { Chase, Marquee };

// Data on one cable: instance `instance` of `run` on `path`, where every `spacing`-th cell shows
// `mark` and the marks move on every `ticksPerStep` ticks.
struct Flow {
  MarkRun run = MarkRun::Chase;
  std::int16_t instance = 0;
  Rect path;
  std::int16_t mark = 0;
  std::int16_t spacing = 0;
  std::int16_t ticksPerStep = 0;
};

// Starts `flow` with its marks in `attr`.
void startFlow(const Flow& flow, std::int16_t attr);
// Stops it, and puts back the cells it started on.
void stopFlow(const Flow& flow);

// --- waits for one key ---------------------------------------------------------------------------

// What a wait for a key answers by itself in AutoDemo: after `seconds` seconds, `answer`.
struct AutoAnswer {
  std::int16_t seconds = 0;
  std::string_view answer;
};

// In AutoDemo a key request, the plotter passage's question and the LAN passage's first picture
// answer themselves after this long, as the passages' own prompts go on.
inline constexpr std::int16_t kAutoAnswerSeconds = 10;

// Waits for the viewer's next key and returns its text, upper-cased for KeyCase::UpperCased (an
// extended key is NUL and its scan code). No countdown, and neither Fast Mode nor AutoDemo
// answers it: only the viewer ends this wait. Keys already waiting answer it at once. The wait is
// logged as `kind`; `straight` is what a viewer going straight on types (as in the waits below).
std::string waitForViewerKey(KeyCase keyCase, platform::WaitKind kind,
                             platform::StraightAnswer straight = {});

// As waitForViewerKey, but in AutoDemo a second passes after each look at the keyboard, and when
// `autoAnswer`'s seconds have run out its answer is given instead; the wait is logged with that
// countdown. Outside AutoDemo only the viewer ends it.
std::string waitForKeyOrAutoAnswer(KeyCase keyCase, platform::WaitKind kind,
                                   const AutoAnswer& autoAnswer,
                                   platform::StraightAnswer straight = {});

// Waits for one keystroke and stores its text in `pressedKey`: a key request's wait. In AutoDemo
// `autoAnswer` answers it.
void readKeystroke(std::string& pressedKey, const AutoAnswer& autoAnswer,
                   platform::StraightAnswer straight = {});

// A key request's text on row 25: the row cleared, then `text` at column 20 in `attr`.
void showRequest(std::string_view text, std::int16_t attr);

// Asks for the key `key` (a capital letter): shows `text` as showRequest does, then
// reads keystrokes into `pressedKey` until it, upper-cased, is `key`. The test comes before the
// first read, so a request for the key read last passes at once. In AutoDemo the request answers
// itself with `key` after kAutoAnswerSeconds. The text stays on row 25.
void keyRequest(std::string& pressedKey, std::string_view text, std::int16_t attr,
                std::string_view key);

// The key wait: empties the keyboard buffer, then waits for a key and returns it. In AutoDemo,
// with an automatic answer, a second passes after each look at the keyboard, and when the
// seconds have run out the automatic answer is given instead. It shows nothing, and Esc, S, F
// and D are keys like any other. Without an automatic answer it waits for the viewer also in
// AutoDemo.
std::string keyWait(KeyCase keyCase, std::optional<AutoAnswer> autoAnswer = std::nullopt,
                    platform::StraightAnswer straight = {});

}  // namespace scenes
