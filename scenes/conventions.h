// What the scenes share: the window store as every scene sets it up, the caption box beat, the
// caption scroll-in, the chime that grows a cable segment by segment, label highlights, the waits
// that Fast Mode skips and the music that Silent Mode leaves out, and the expected-key question.
//
// A scene keeps its own ColorSet (a small struct of attributes chosen from colorMode at its
// start) and its own print routine; everything here takes the attributes it needs as arguments.
#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>

namespace scenes {

// --- the window store -------------------------------------------------------------------------

// A fresh store of 8 slots in 16384 bytes, discarding what the scene before saved.
void initWindowStore();
// Saves rows top-bottom, columns left-right of page 0 into slot (no frame).
void saveRect(std::int16_t slot, std::int16_t top, std::int16_t left, std::int16_t bottom,
              std::int16_t right);
// Puts slot back onto rows top-bottom, columns left-right (which may lie elsewhere than the rows
// it was saved from).
void restoreRect(std::int16_t slot, std::int16_t top, std::int16_t left, std::int16_t bottom,
                 std::int16_t right);

// --- captions ---------------------------------------------------------------------------------

// Sets captionLines[firstRow], [firstRow + 1], ... to the lines given ("" for a blank row).
void setCaptions(std::int16_t firstRow, std::initializer_list<std::string_view> lines);

// The standard caption box: an exploding box of rows top-bottom, columns left-right with a
// double-line border and no shadow, growing one step a tick and showing captionLines up to
// lastCaptionRow. The sound switch is soundLevel for the first box of a passage and 0 for the
// boxes that follow it at once.
void openCaptionBox(std::int16_t top, std::int16_t left, std::int16_t bottom, std::int16_t right,
                    std::int16_t borderAttr, std::int16_t textAttr, std::int16_t lastCaptionRow,
                    std::int16_t soundSwitch, const std::string& title = "",
                    std::int16_t titleAttr = 7);

// The caption scroll-in: for each caption line from first to last, the rectangle slides up one
// row (blanks in textAttr), the line is printed at (printRow, printColumn), and one tick passes
// (also in Fast Mode).
struct ScrollIn {
  std::int16_t top = 0, left = 0, width = 0, height = 0;
  std::int16_t printRow = 0, printColumn = 0;
  std::int16_t textAttr = 0;
  bool waitTicks = true;  // one tick between lines; false where the scene slides without waits
};
void scrollCaptionsIn(std::int16_t firstLine, std::int16_t lastLine, const ScrollIn& scroll);
// The same downwards: the lines come in falling order and are printed on the top row.
void scrollCaptionsDown(std::int16_t firstLine, std::int16_t lastLine, const ScrollIn& scroll);

// --- waits and music, as the modes change them ------------------------------------------------

// TICKDELY of `ticks`, skipped in Fast Mode.
void pause(double ticks);
// waitSeconds, skipped in Fast Mode.
void waitUnlessFast(std::int16_t seconds);
// playMusic, skipped in Silent Mode.
void play(std::string_view music);
// Prints a cable segment (or an icon) and gives it its note: the note unless Silent Mode, then the
// pause unless Fast Mode.
void chime(std::string_view text, std::int16_t row, std::int16_t col, std::int16_t attr,
           std::string_view music, double pauseTicks);

// Prints `text` on every row from firstRow to lastRow at column col: a vertical cable run.
void printDown(std::string_view text, std::int16_t firstRow, std::int16_t lastRow, std::int16_t col,
               std::int16_t attr);

// --- the expected-key question ----------------------------------------------------------------

// Asks for one particular key: reads keys without waiting until one comes (upper-cased when
// `upperCase`); Fast Mode answers with the expected key at once, AutoDemo after 180 ticks in all.
// A different key runs `wrongKey` with the answer given and the question is asked again.
void expectedKeyQuestion(std::string_view expected, bool upperCase,
                         const std::function<void(const std::string& answer)>& wrongKey);

// Told of every caption line a box or a scroll-in shows, with the columns it has there (for the
// tests, which hold every caption to its box).
using CaptionWidthCheck = std::function<void(std::string_view line, int columns)>;
void setCaptionWidthCheck(CaptionWidthCheck check);

}  // namespace scenes
