// The show driver: start-up, the one straight run of the show (or, unattended, one run after
// another), and the elapsed time at its end.
#pragma once

#include <string>
#include <string_view>

namespace show {

// Runs the show once with the given command tail and ends the program. Unattended, the display
// check goes on by itself and the show runs in AutoDemo again and again, until the viewer quits.
[[noreturn]] void runShow(std::string_view commandTail, bool unattended = false);

// The upper-cased command tail without its leading blanks.
std::string commandLettersOf(std::string_view commandTail);
// Applies the letters D, S, C and M (in that order) to the show state.
void applyCommandLetters(const std::string& letters);

// The minutes in the field "###.##": three digit positions filled from the right, two decimals,
// rounded; a value that does not fit gets a "%" in front, as the language's formatted print does.
std::string formatMinutes(double minutes);

}  // namespace show
