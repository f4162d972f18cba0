// What the terminal's own entry in the terminfo database says it can do, for the sequences that
// not every terminal has.
#pragma once

namespace platform::terminal {

// Whether the terminal that TERM names repeats the character before (REP, "CSI n b"): its
// terminfo entry has the rep capability. False when there is no entry, or no terminfo library
// in this build.
bool terminalRepeatsCharacters();

}  // namespace platform::terminal
