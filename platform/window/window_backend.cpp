// The window backend, the show's side of it: hands the window thread a new picture whenever the
// text memory, the blink phase or the cursor changes the look of the screen, types the viewer's
// keys into the keyboard buffer at the show's poll points, and sleeps with the window's input
// while the show waits. Closing the window ends the program at once, through endProgram, with
// status 0; an interrupt signal does too, with status 128 + its number.
#include "platform/window.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <deque>

#include "platform/cp437.h"
#include "platform/keyboard.h"
#include "platform/screen_pixels.h"
#include "platform/window/window_thread.h"

namespace platform {

#if QUORVANE_HAVE_SDL2

namespace {

class WindowBackend final : public Backend {
 public:
  WindowBackend(std::unique_ptr<window::WindowThread> thread, const WindowOptions& options)
      : thread_(std::move(thread)), onKeyTyped_(options.onKeyTyped) {}

  void refresh(const Frame& frame, RefreshReason) override {
    if (!thread_) return;
    const ScreenView view = viewOfFrame(frame, cursorShape());
    // The show sleeps only until its next event; a phase that will change the picture must
    // wake it in time, so the blink keeps its beat.
    nextFlipAt_ = nextBlinkChange(view, frame);
    if (sentOnce_ && view == sent_) return;
    sent_ = view;
    sentOnce_ = true;
    thread_->show(view);
  }

  // Types at most one key a poll, so that the shift byte the show reads with a key is the one
  // the key was typed with, even when the viewer let go of Shift long before the show looked.
  void pumpInput() override {
    if (!thread_) return;
    if (const std::optional<int> status = thread_->endStatus()) endProgram(*status);
    if (input_.empty()) input_ = thread_->takeInput();
    while (!input_.empty()) {
      const window::ViewerInput input = input_.front();
      input_.pop_front();
      setShiftFlags(input.shift);
      if (!input.key) continue;
      typeKey(*input.key);
      if (onKeyTyped_) {
        const auto latency = std::chrono::steady_clock::now() - input.received;
        onKeyTyped_(*input.key, input.shift,
                    std::chrono::duration_cast<std::chrono::nanoseconds>(latency).count());
      }
      break;
    }
  }

  void waitForInput(Nanos timeout) override {
    if (!thread_ || !input_.empty()) return;
    if (nextFlipAt_ >= 0) timeout = std::min(timeout, std::max<Nanos>(0, nextFlipAt_ - now()));
    thread_->waitForInput(std::chrono::nanoseconds(timeout));
  }

  // The farewell and the elapsed time also go to the terminal the show was started from, as
  // the window closes when the program ends.
  void consoleText(std::string_view text) override {
    const std::string lines = cp437::consoleTextToUtf8(text);
    std::fwrite(lines.data(), 1, lines.size(), stdout);
  }

  // The window would close with the program: it keeps the show's last screen, the farewell, until
  // the viewer presses a key or closes it.
  bool holdLastScreen(const Frame& frame, int& status) override {
    if (!thread_) return false;
    refresh(frame, RefreshReason::ViewerWait);
    if (const std::optional<int> end = thread_->endStatus()) {
      status = *end;
      return false;
    }
    for (const window::ViewerInput& input : thread_->takeInput()) {
      if (input.key) return false;
    }
    Nanos timeout = kUntilInput;
    if (nextFlipAt_ >= 0) timeout = std::min(timeout, std::max<Nanos>(0, nextFlipAt_ - now()));
    thread_->waitForInput(std::chrono::nanoseconds(timeout));
    return true;
  }

  void shutdown(const Frame&, const WaitRecord&, int) override { thread_.reset(); }

 private:
  std::unique_ptr<window::WindowThread> thread_;
  std::function<void(Key, std::uint8_t, Nanos)> onKeyTyped_;
  std::deque<window::ViewerInput> input_;  // taken from the window, not yet typed
  ScreenView sent_;                        // the picture last handed to the window
  bool sentOnce_ = false;                  // whether any was
  Nanos nextFlipAt_ = -1;  // the next blink or cursor flip that changes the picture, or -1
};

}  // namespace

bool windowAvailable() {
  return true;
}

std::unique_ptr<Backend> makeWindowBackend(const WindowOptions& options, std::string& error) {
  std::unique_ptr<window::WindowThread> thread = window::WindowThread::open(options, error);
  if (!thread) return nullptr;
  return std::make_unique<WindowBackend>(std::move(thread), options);
}

#else  // no SDL2

bool windowAvailable() {
  return false;
}

std::unique_ptr<Backend> makeWindowBackend(const WindowOptions&, std::string& error) {
  error =
      "this build has no window: it was built without SDL2 (install libsdl2-dev, or run "
      "scripts/deps, and build again)";
  return nullptr;
}

#endif

}  // namespace platform
