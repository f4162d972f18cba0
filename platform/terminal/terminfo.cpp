// The terminfo look-up, kept in a file of its own: term.h defines macros named like ordinary
// words (columns, lines), which must not reach the backend's code.
#include "platform/terminal/terminfo.h"

#if defined(QUORVANE_HAVE_TERMINFO)
#include <curses.h>
#include <term.h>
#include <unistd.h>
#endif

namespace platform::terminal {

bool terminalRepeatsCharacters() {
#if defined(QUORVANE_HAVE_TERMINFO)
  int status = 0;
  if (setupterm(nullptr, STDOUT_FILENO, &status) != OK) return false;
  char name[] = "rep";
  const char* rep = tigetstr(name);
  const bool repeats = rep != nullptr && rep != reinterpret_cast<char*>(-1);
  del_curterm(cur_term);
  return repeats;
#else
  return false;
#endif
}

}  // namespace platform::terminal
