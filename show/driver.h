// The show driver: start-up, the one straight run of the show (or, unattended, one run after
// another), and the elapsed time at its end.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "show_state/chapters.h"

namespace show {

// Where a run starts and ends: from the display check it runs unseen up to `start`, and it ends
// where `stop` ends.
struct ChapterRange {
  std::optional<Chapter> start;
  std::optional<Chapter> stop;
};

// Runs the show once with the given command tail and ends the program. Unattended, the display
// check goes on by itself and the show runs in AutoDemo again and again, until the viewer quits
// (the first show starting at `chapters.start`).
[[noreturn]] void runShow(std::string_view commandTail, bool unattended = false,
                          const ChapterRange& chapters = {});

// Runs the whole show unseen, as a viewer who goes on at once at every prompt and asks for every
// passage, and prints each chapter with the time it begins at (m:ss) and its title; then ends
// the program. The machine runs on the virtual clock.
[[noreturn]] void listChapters();

// The upper-cased command tail without its leading blanks.
std::string commandLettersOf(std::string_view commandTail);
// Applies the letters D, S, C and M (in that order) to the show state.
void applyCommandLetters(const std::string& letters);

// The minutes in the field "###.##": three digit positions filled from the right, two decimals,
// rounded; a value that does not fit gets a "%" in front, as the language's formatted print does.
std::string formatMinutes(double minutes);

}  // namespace show
