// The signals that end the program from outside (SIGINT, SIGTERM, SIGHUP, SIGQUIT): their handler
// only notes the signal, and the machine ends the program in order at its next poll point, every
// output finished, before the program dies of the signal (status 128 + N). A second signal
// before then, or an orderly end stuck for 5 seconds, ends it at once. SIGXFSZ and SIGPIPE are
// ignored, so a file grown past its limit or a pipe nobody reads is a failed write that the
// program tells of.
#pragma once

namespace platform {

// Installs the handlers, once.
void catchEndingSignals();

// The signal that came and has not ended the program yet, or 0.
int pendingEndingSignal();

// Asks for the end as if `signal` had come (a closed pipe on standard output: SIGPIPE).
void requestEndingBySignal(int signal);

// A descriptor that becomes readable when an ending signal comes, for a wait to watch (-1: none).
int endingSignalWakeFd();

// What a second signal does before the program dies at once: put the terminal back. It must be
// async-signal-safe.
void setUrgentRestore(void (*restore)());

// Runs what setUrgentRestore gave, if anything: for an end that cannot go through the machine.
void runUrgentRestore();

// Dies of `signal` as if it had come from outside, with its default action.
[[noreturn]] void dieOfSignal(int signal);

}  // namespace platform
