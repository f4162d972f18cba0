// The terminal as the program found it, and putting it back on every way out: the normal end,
// std::exit from anywhere, a signal that ends the program (with the signal then re-raised, so the
// parent sees the real cause), and a stop (Ctrl-Z). What runs inside a signal handler uses only
// async-signal-safe calls on state prepared beforehand.
#pragma once

#include <termios.h>

#include <string_view>

namespace platform::terminal::tty {

// What the restore does: give `termiosFd` (-1: none) back the settings `saved`, put the file
// status flags `stdinFlags` (-1: leave them) back on standard input, and write `restoreBytes` to
// `outFd` first. The bytes are copied; at most kMaxRestoreBytes of them.
inline constexpr std::size_t kMaxRestoreBytes = 240;
void prepareRestore(int termiosFd, const termios& saved, int stdinFlags, int outFd,
                    std::string_view restoreBytes);

// From now on every way out restores the terminal (until it has been restored once).
void arm();
bool armed();

// Restores the terminal now if armed, and disarms. `drain`: let the output drain before the
// terminal settings change (the orderly end); a signal handler changes them at once.
void restoreNow(bool drain);

// Installs the handlers: the crash signals restore and re-raise; SIGINT, SIGTERM, SIGHUP and
// SIGQUIT end the program in order (ending_signals.h), and a second one restores and re-raises;
// SIGTSTP restores and stops; SIGCONT and SIGWINCH are noted for the main loop. Also restores at
// std::exit.
void installHandlers();

// The read end of the pipe that the handlers write to, to wake a poll(2).
int wakeFd();
// Empties the wake pipe.
void drainWake();
// Whether the program was continued (after a stop) or the terminal resized since the last call.
bool takeContinued();
bool takeResized();

}  // namespace platform::terminal::tty
