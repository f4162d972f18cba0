// Keeps the libraries' own log lines off the viewer's terminal: what the audio and display
// libraries print on stderr while a device or the display is looked for (a machine without a
// sound card, a session without a display), where the program's own message says what matters.
#pragma once

#include <fcntl.h>
#include <unistd.h>

namespace platform {

// While it lives, whatever anything in the process writes on stderr goes nowhere.
class QuietStderr {
 public:
  QuietStderr() : saved_(dup(STDERR_FILENO)) {
    const int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (saved_ >= 0 && null >= 0) dup2(null, STDERR_FILENO);
    if (null >= 0) close(null);
  }
  ~QuietStderr() {
    if (saved_ < 0) return;
    dup2(saved_, STDERR_FILENO);
    close(saved_);
  }
  QuietStderr(const QuietStderr&) = delete;
  QuietStderr& operator=(const QuietStderr&) = delete;

 private:
  int saved_;
};

// SDL's own log (SDL_Log and its warnings) goes nowhere. Call it before any SDL subsystem starts.
void silenceSdlLog();

}  // namespace platform
