// The window's own thread: it owns everything SDL (the window, its renderer, its events), draws
// the newest picture the show handed over at most once per display frame with vsync, and
// collects the viewer's keys for the show's thread. The show never waits for the display, and
// the thread sleeps in SDL's event wait whenever nothing changes. A third thread waits for the
// interrupt signals (Ctrl-C in the terminal, SIGTERM, SIGHUP), which end the show as closing the
// window does.
#pragma once

#include <chrono>
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/keys.h"
#include "platform/screen_pixels.h"
#include "platform/window.h"

namespace platform::window {

// What the viewer did, in order: the shift byte after an event, and the key it typed, if any.
struct ViewerInput {
  std::uint8_t shift = 0;
  std::optional<Key> key;
  std::chrono::steady_clock::time_point received;  // when the window thread had the event
};

class WindowThread {
 public:
  // Opens the window and returns once its first frame is up; nothing (and why) on failure.
  static std::unique_ptr<WindowThread> open(const WindowOptions& options, std::string& error);
  ~WindowThread();  // closes the window and ends the thread

  WindowThread(const WindowThread&) = delete;
  WindowThread& operator=(const WindowThread&) = delete;

  // Hands over the picture to show; a newer one replaces one not yet drawn.
  void show(const ScreenView& view);
  // Takes what the viewer did since the last call.
  std::deque<ViewerInput> takeInput();
  // The status the program should end with, once the viewer has closed the window (0) or an
  // interrupt signal came (128 + its number); nothing before.
  std::optional<int> endStatus();
  // Sleeps until the viewer does something or the window ends, or until `timeout` has passed
  // (its largest value: no timeout).
  void waitForInput(std::chrono::nanoseconds timeout);

  struct Impl;

 private:
  explicit WindowThread(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

}  // namespace platform::window
