// QUORVANE's show-wide state: the mode flags every module reads and the prompts change, and the
// four show-wide arrays that live for the whole run.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "show_state/chapters.h"
#include "platform/machine.h"
#include "platform/memory.h"

namespace show {

// Chapters not begun yet: every time unset.
constexpr std::array<platform::Nanos, kChapterCount> noChapterTimes() {
  std::array<platform::Nanos, kChapterCount> times{};
  times.fill(-1);
  return times;
}

struct ShowState {
  std::int16_t colorMode = 0;    // 1: the colour attribute sets; 0: the monochrome ones
  std::int16_t fastMode = 0;     // 1: scenes skip their timed pauses, prompts return at once
  std::int16_t silentMode = 0;   // 1: no music strings and no speaker effects
  std::int16_t autoDemo = 0;     // 1: prompts and questions end by themselves
  std::int16_t soundLevel = 0;   // the exploding box's sound switch; 2 normally, 0 silent
  std::int16_t moreWanted = 0;   // 1: the viewer asked for the side passage at a More prompt
  std::int16_t inTitle = 0;      // 1 while the title and credits run
  std::int16_t unattended = 0;   // 1: the display check goes on by itself, the show starts again
  float startTime = 0.0f;        // seconds since midnight when the show started
  float endTime = 0.0f;          // seconds since midnight when the last scene returned
  std::string commandLetters;    // the command tail, leading blanks dropped, a-z in capitals
  std::int16_t adapterBits = 0;  // what the display detection found
  std::int16_t videoMode = 0;    // the BIOS video mode found with it
  std::int16_t screenColumns = 0;
  std::int16_t screenRows = 0;
  std::int16_t videoKB = 0;
  std::int16_t startChapter = -1;   // the chapter the run starts at, run up to unseen; -1: none
  std::int16_t stopChapter = -1;    // the run ends where this chapter ends; -1: none
  std::int16_t timingChapters = 0;  // 1: the unseen run that times the chapters for their list
  // When each chapter first began in the timing run (machine time), -1 until it does.
  std::array<platform::Nanos, kChapterCount> chapterBeginsNs = noChapterTimes();
};

extern ShowState showState;

// The mode flags as the machine logs them with every wait (its modes source).
platform::ShowModes showModes();

inline constexpr std::size_t kCaptionLineCount = 26;     // indices 0 to 25: the screen rows
inline constexpr std::size_t kWindowStoreWords = 8193;   // 0 to 8192
inline constexpr std::size_t kScreenBufferWords = 2001;  // one 80 × 25 screen and a spare word

// Caption lines for the exploding box: line r is shown on screen row r.
extern std::array<std::string, kCaptionLineCount> captionLines;
// The store the scenes save and restore rectangles in.
extern std::array<std::uint16_t, kWindowStoreWords> windowStoreBuffer;
// The off-screen screen that full-screen pictures are drawn into before a transition shows them.
extern std::array<std::uint16_t, kScreenBufferWords> pictureBuffer;
// A copy of the whole screen that a scene keeps and brings back later.
extern std::array<std::uint16_t, kScreenBufferWords> savedScreen;

// The segments through which the toolkit reaches the three word arrays.
platform::Segment windowStoreSegment();
platform::Segment pictureBufferSegment();
platform::Segment savedScreenSegment();

// Creates the arrays (all elements 0 or empty) and registers them with the machine.
void createShowArrays();

}  // namespace show
