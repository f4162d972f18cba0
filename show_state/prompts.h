// The viewer's prompts on the bottom row: continue in a light or a dark look, or the More prompt
// that also offers a side passage. Here the viewer's keys change the show's modes; Esc ends the
// show from inside the prompt. Each prompt counts its AutoDemo countdown (seconds) down in the
// caller's variable.
#pragma once

#include <cstdint>

#include "show_state/chapters.h"

namespace show {

void continuePromptLight(std::int16_t& countdown);
void continuePromptDark(std::int16_t& countdown);
void morePrompt(std::int16_t& countdown);

// For a countdown the caller does not keep.
inline void continuePromptLight(std::int16_t&& countdown) {
  continuePromptLight(countdown);
}
inline void continuePromptDark(std::int16_t&& countdown) {
  continuePromptDark(countdown);
}
inline void morePrompt(std::int16_t&& countdown) {
  morePrompt(countdown);
}
// The More prompt that offers the side passage `passage` (what a viewer going straight on to it
// asks for with M).
void morePrompt(std::int16_t& countdown, Chapter passage);
inline void morePrompt(std::int16_t&& countdown, Chapter passage) {
  morePrompt(countdown, passage);
}

// Ends the show early with the farewell text; never returns.
[[noreturn]] void quitEarly();

// Passes its argument on to waitSeconds.
void waitSecondsSub(std::int16_t& seconds);
inline void waitSecondsSub(std::int16_t&& seconds) {
  waitSecondsSub(seconds);
}

}  // namespace show
