// What the scenes share: rectangles of the screen and the window store as every scene sets it up,
// the pen that draws icons, labels and cables, the caption box, the caption scroll-in, the waits
// and sounds named for what Fast Mode and Silent Mode do to them, and the expected-key question.
//
// A scene chooses its colour set where it starts, from two constexpr values (kColour and kMono),
// and hands the attributes it needs to these routines; nothing here keeps a colour of its own.
#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>

#include "toolkit/regions.h"

namespace scenes {

// --- rectangles and the window store ----------------------------------------------------------

// Rows top to bottom and columns left to right of the screen, 1-based and inclusive.
struct Rect {
  std::int16_t top = 0;
  std::int16_t left = 0;
  std::int16_t bottom = 0;
  std::int16_t right = 0;

  constexpr std::int16_t width() const { return static_cast<std::int16_t>(right - left + 1); }
  constexpr std::int16_t height() const { return static_cast<std::int16_t>(bottom - top + 1); }
};

// A fresh store of 8 slots in 16384 bytes, discarding what the scene before saved.
void initWindowStore();
// Saves `rect` of page 0 into `slot` (no frame).
void saveRect(std::int16_t slot, const Rect& rect);
// Puts `slot` back onto `rect`, which may lie elsewhere than the rows it was saved from.
void restoreRect(std::int16_t slot, const Rect& rect);

// Slides the cells of `rect` by `distance` in `direction` (toolkit::kSlideUp, kSlideDown,
// kSlideRight, kSlideLeft), leaving blanks in `fillAttr` behind.
void slideRect(const Rect& rect, std::int16_t direction, std::int16_t distance,
               std::int16_t fillAttr);

// --- the pen ----------------------------------------------------------------------------------

// What a scene draws its icons, labels and cables with: an attribute, and the pause after each
// chime's note.
struct Pen {
  std::int16_t attr = 7;
  double chimePauseTicks = 8;  // skipped in Fast Mode

  // Prints `text` at (row, col) of page 0.
  void print(std::string_view text, std::int16_t row, std::int16_t col) const;
  // Prints `text` on every row from firstRow to lastRow at column col: a vertical cable run.
  void printDown(std::string_view text, std::int16_t firstRow, std::int16_t lastRow,
                 std::int16_t col) const;
  // Prints a cable segment (or an icon) and gives it its note: the music unless Silent Mode,
  // then the pause unless Fast Mode. A cable so grows segment by segment, a note on each.
  void chime(std::string_view text, std::int16_t row, std::int16_t col,
             std::string_view music) const;
};

// --- captions ---------------------------------------------------------------------------------

// Sets captionLines[firstRow], [firstRow + 1], ... to the lines given ("" for a blank row).
void setCaptions(std::int16_t firstRow, std::initializer_list<std::string_view> lines);

// The sound switch of a box that opens right after another: no whistle. The first box of a
// passage passes showState.soundLevel instead.
inline constexpr std::int16_t kSilentBox = 0;

// An exploding box of captions: it grows over `box` one step a tick (also in Fast Mode) and shows
// captionLines up to lastCaptionRow. The standard box has a double-line border and no shadow; a
// box of another border gives its style (toolkit::kSingleFrame ..., or the character of every
// border cell: 0 shows the border blank), and a box with a drop shadow the shadow's character and
// attribute.
struct CaptionBox {
  Rect box;
  std::int16_t borderAttr = 7;
  std::int16_t textAttr = 7;
  std::int16_t lastCaptionRow = 0;
  std::int16_t soundSwitch = kSilentBox;  // showState.soundLevel for a box that whistles
  std::string_view title = "";            // in the top border; "" for none
  std::int16_t titleAttr = 7;
  std::int16_t borderStyle = toolkit::kDoubleFrame;
  std::int16_t shadowChar = 0;  // 0: no shadow
  std::int16_t shadowAttr = 7;
};
void openCaptionBox(const CaptionBox& box);

// Where a caption scroll-in runs: the block that slides, and where each new line is printed.
struct ScrollIn {
  Rect block;
  std::int16_t printRow = 0;
  std::int16_t printColumn = 0;
  bool tickBetweenLines = true;  // one tick after each line, also in Fast Mode; false: no wait
};
// For each caption line from firstLine to lastLine: the block slides up one row (blanks in
// textAttr) and the line is printed in textAttr.
void scrollCaptionsIn(std::int16_t firstLine, std::int16_t lastLine, const ScrollIn& scroll,
                      std::int16_t textAttr);
// The same with the slide's blanks in fillAttr.
void scrollCaptionsIn(std::int16_t firstLine, std::int16_t lastLine, const ScrollIn& scroll,
                      std::int16_t textAttr, std::int16_t fillAttr);
// The same downwards: the lines come in falling order, the block slides down.
void scrollCaptionsDown(std::int16_t firstLine, std::int16_t lastLine, const ScrollIn& scroll,
                        std::int16_t textAttr);

// --- waits and sounds, named for what the modes do to them ------------------------------------

// TICKDELY of `ticks`: skipped in Fast Mode, or waited always.
void pauseTicks(double ticks);
void pauseTicksAlways(double ticks);
// waitSeconds: skipped in Fast Mode, or waited always.
void waitSecondsUnlessFast(std::int16_t seconds);
void waitSecondsAlways(std::int16_t seconds);
// playMusic, skipped in Silent Mode.
void playUnlessSilent(std::string_view music);
// The speaker for a sweep: on and a new tone unless Silent Mode (speakerOff is always called).
void speakerOnUnlessSilent();
void setToneUnlessSilent(float toneHz);
// A sweep without waits, unless Silent Mode: the speaker on, a tone every stepHz from fromHz up
// to toHz, the speaker off. Each tone costs the time a port write took, so it is heard as a chirp.
void sweepUnlessSilent(float fromHz, float toHz, float stepHz);
// A falling tone with waits, unless Silent Mode: the speaker on, a tone every stepHz from fromHz
// down to toHz, each held for ticksPerTone (also in Fast Mode), the speaker off. Silent Mode
// leaves out the waits as well.
void fallingToneUnlessSilent(float fromHz, float toHz, float stepHz, double ticksPerTone);
// The buzz of a wrong answer, through the music queue: 30 tones rising from 170 to 199 Hz, each
// followed by a silent gap as long as itself, both shorter every time (1 tick down to 1/30). In
// Silent Mode one second without sound instead, waited also in Fast Mode.
void wrongAnswerBuzz();

// --- the expected-key question ----------------------------------------------------------------

enum class KeyCase {
  AsTyped,
  UpperCased,  // for a yes-or-no question: "n" answers "N"
};

// How long AutoDemo lets the viewer think about a question, in ticks.
inline constexpr std::int16_t kExpectedKeyTicks = 180;

// Asks for one particular key: reads keys without waiting until one comes; Fast Mode answers
// with the expected key at once, AutoDemo after 180 ticks in all. A different key runs
// `wrongKey` with the answer given, and the question is asked again.
void expectedKeyQuestion(std::string_view expected, KeyCase keyCase,
                         const std::function<void(const std::string& answer)>& wrongKey);
// The same with the AutoDemo countdown (ticks) kept by the caller, for questions that share
// one: AutoDemo answers once it has run out, and a question that finds it used up is answered
// at its first look for a key.
void expectedKeyQuestion(std::string_view expected, KeyCase keyCase, std::int16_t& countdown,
                         const std::function<void(const std::string& answer)>& wrongKey);

// Told of every caption line a box or a scroll-in shows, with the columns it has there (for the
// tests, which hold every caption to its box).
using CaptionWidthCheck = std::function<void(std::string_view line, int columns)>;
void setCaptionWidthCheck(CaptionWidthCheck check);

}  // namespace scenes
