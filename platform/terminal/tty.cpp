// The terminal restore and the signal handlers.
//
// Everything a handler touches is prepared before it is armed: the restore bytes in a fixed
// array, the saved termios, the flags of standard input. A handler then only calls write(2),
// tcsetattr, fcntl, sigaction, sigprocmask and raise.
#include "platform/terminal/tty.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "platform/ending_signals.h"

namespace platform::terminal::tty {
namespace {

struct RestoreState {
  int termiosFd = -1;
  termios saved{};
  int stdinFlags = -1;
  int outFd = -1;
  char bytes[kMaxRestoreBytes]{};
  std::size_t length = 0;
};

RestoreState state;
volatile sig_atomic_t armedFlag = 0;
volatile sig_atomic_t continuedFlag = 0;
volatile sig_atomic_t resizedFlag = 0;
int wakePipe[2] = {-1, -1};
bool handlersInstalled = false;

// The crashes, which end the program at once. The signals a viewer or the system sends end it in
// order, through the machine (ending_signals.h), and come back here only as a second signal.
constexpr int kEndingSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL,
                                  SIGABRT, SIGTRAP, SIGSYS, SIGXCPU};

void writeAll(int fd, const char* data, std::size_t length) {
  while (length > 0) {
    const ssize_t n = ::write(fd, data, length);
    if (n < 0) {
      if (errno == EINTR) continue;
      return;  // nothing to be done about a terminal that is gone
    }
    data += n;
    length -= static_cast<std::size_t>(n);
  }
}

void wake() {
  if (wakePipe[1] >= 0) {
    const char c = 1;
    [[maybe_unused]] const ssize_t n = ::write(wakePipe[1], &c, 1);
  }
}

void setDefaultAndRaise(int signal) {
  struct sigaction action {};
  action.sa_handler = SIG_DFL;
  sigemptyset(&action.sa_mask);
  sigaction(signal, &action, nullptr);
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, signal);
  raise(signal);                            // pending while the handler blocks it ...
  sigprocmask(SIG_UNBLOCK, &set, nullptr);  // ... and delivered here
}

void onEndingSignal(int signal) {
  restoreNow(false);
  setDefaultAndRaise(signal);
}

void install(int signal, void (*handler)(int));

void onStop(int signal) {
  const int savedErrno = errno;
  const bool wasArmed = armedFlag != 0;
  restoreNow(false);
  setDefaultAndRaise(signal);  // stops here until continued
  install(SIGTSTP, onStop);
  if (wasArmed) continuedFlag = 1;
  wake();
  errno = savedErrno;
}

void onContinue(int) {
  const int savedErrno = errno;
  continuedFlag = 1;
  wake();
  errno = savedErrno;
}

void onResize(int) {
  const int savedErrno = errno;
  resizedFlag = 1;
  wake();
  errno = savedErrno;
}

void install(int signal, void (*handler)(int)) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  for (const int s : kEndingSignals)
    sigaddset(&action.sa_mask, s);
  sigaddset(&action.sa_mask, SIGTSTP);
  action.sa_flags = SA_RESTART;
  sigaction(signal, &action, nullptr);
}

void restoreAtExit() {
  restoreNow(true);
}

}  // namespace

void prepareRestore(int termiosFd, const termios& saved, int stdinFlags, int outFd,
                    std::string_view restoreBytes) {
  const sig_atomic_t wasArmed = armedFlag;
  armedFlag = 0;  // no handler reads the state while it changes
  state.termiosFd = termiosFd;
  state.saved = saved;
  state.stdinFlags = stdinFlags;
  state.outFd = outFd;
  state.length = std::min(restoreBytes.size(), kMaxRestoreBytes);
  std::memcpy(state.bytes, restoreBytes.data(), state.length);
  armedFlag = wasArmed;
}

void arm() {
  armedFlag = 1;
}

bool armed() {
  return armedFlag != 0;
}

void restoreNow(bool drain) {
  if (armedFlag == 0) return;
  armedFlag = 0;
  const int savedErrno = errno;
  if (state.outFd >= 0) writeAll(state.outFd, state.bytes, state.length);
  if (state.termiosFd >= 0) tcsetattr(state.termiosFd, drain ? TCSADRAIN : TCSANOW, &state.saved);
  if (state.stdinFlags >= 0) fcntl(STDIN_FILENO, F_SETFL, state.stdinFlags);
  errno = savedErrno;
}

void installHandlers() {
  if (handlersInstalled) return;
  handlersInstalled = true;
  if (pipe(wakePipe) == 0) {
    for (const int fd : wakePipe) {
      fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
      fcntl(fd, F_SETFD, FD_CLOEXEC);
    }
  }
  for (const int s : kEndingSignals)
    install(s, onEndingSignal);
  catchEndingSignals();
  setUrgentRestore([] { restoreNow(false); });
  install(SIGTSTP, onStop);
  install(SIGCONT, onContinue);
  install(SIGWINCH, onResize);
  std::atexit(restoreAtExit);
}

int wakeFd() {
  return wakePipe[0];
}

void drainWake() {
  if (wakePipe[0] < 0) return;
  char buffer[64];
  while (::read(wakePipe[0], buffer, sizeof buffer) > 0) {
  }
}

bool takeContinued() {
  if (continuedFlag == 0) return false;
  continuedFlag = 0;
  return true;
}

bool takeResized() {
  if (resizedFlag == 0) return false;
  resizedFlag = 0;
  return true;
}

}  // namespace platform::terminal::tty
