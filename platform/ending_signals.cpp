// The handlers of the ending signals. A handler only writes a flag and a byte to a pipe (and, for
// a second signal, restores the terminal and dies), all async-signal-safe.
#include "platform/ending_signals.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

namespace platform {
namespace {

constexpr int kEndingSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};
// The orderly end takes milliseconds; one that has not come by then is stuck (a write to a
// terminal that reads nothing any more), and the program dies of the signal as it is.
constexpr unsigned kOrderlyEndSeconds = 5;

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
  alarm(kOrderlyEndSeconds);
  if (wakePipe[1] >= 0) {
    const char c = 1;
    [[maybe_unused]] const ssize_t n = ::write(wakePipe[1], &c, 1);
  }
  errno = savedErrno;
}

void onOrderlyEndTooLate(int) {
  if (urgentRestore != nullptr) urgentRestore();
  dieOfSignal(pending != 0 ? pending : SIGTERM);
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
  action.sa_handler = onOrderlyEndTooLate;
  sigaction(SIGALRM, &action, nullptr);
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
  if (pending != 0) return;
  pending = signal;
  alarm(kOrderlyEndSeconds);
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
