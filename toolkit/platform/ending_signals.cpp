// The handlers of the ending signals. A handler only writes a flag and a byte to a pipe (and, for
// a second signal, restores the terminal and dies), all async-signal-safe.
#include "toolkit/platform/ending_signals.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

namespace platform {
namespace {

constexpr int kEndingSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};

volatile sig_atomic_t pending = 0;
void (*volatile urgentRestore)() = nullptr;
int wakePipe[2] = {-1, -1};
bool installed = false;

void onEndingSignal(int signal) {
  if (pending != 0) {
    if (urgentRestore != nullptr) urgentRestore();
    dieOfSignal(signal);
  }
  pending = signal;
  const int savedErrno = errno;
  if (wakePipe[1] >= 0) {
    const char c = 1;
    [[maybe_unused]] const ssize_t n = ::write(wakePipe[1], &c, 1);
  }
  errno = savedErrno;
}

}  // namespace

void catchEndingSignals() {
  if (installed) return;
  installed = true;
  if (pipe(wakePipe) == 0) {
    for (const int fd : wakePipe) {
      fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
      fcntl(fd, F_SETFD, FD_CLOEXEC);
    }
  }
  struct sigaction action {};
  action.sa_handler = onEndingSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  for (const int signal : kEndingSignals)
    sigaction(signal, &action, nullptr);
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  sigaction(SIGXFSZ, &ignore, nullptr);
  sigaction(SIGPIPE, &ignore, nullptr);
}

int pendingEndingSignal() {
  return pending;
}

void requestEndingBySignal(int signal) {
  if (pending == 0) pending = signal;
}

int endingSignalWakeFd() {
  return wakePipe[0];
}

void setUrgentRestore(void (*restore)()) {
  urgentRestore = restore;
}

void runUrgentRestore() {
  if (urgentRestore != nullptr) urgentRestore();
}

void dieOfSignal(int signal) {
  struct sigaction action {};
  action.sa_handler = SIG_DFL;
  sigemptyset(&action.sa_mask);
  sigaction(signal, &action, nullptr);
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, signal);
  sigprocmask(SIG_UNBLOCK, &set, nullptr);
  raise(signal);
  std::_Exit(128 + signal);  // only if the signal did not end the program
}

}  // namespace platform
