// The narrow interface between the machine and what shows it: a backend presents page 0 of the
// text memory, turns the viewer's input into keys, sleeps while the show waits, and puts
// everything back when the program ends. Backends are chosen by name (backends.h).
#pragma once

#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <span>
#include <string_view>

#include "platform/machine.h"
#include "platform/memory.h"

namespace platform {

// What the viewer should see now.
struct Frame {
  std::span<const std::uint8_t, kScreenBytes> cells;  // page 0: character, attribute, ...
  bool blinkEnabled = true;  // attribute bit 7 blinks; when false it is a bright background
  bool blinkVisible = true;  // the blink phase in which blinking characters are shown
  bool cursorVisible = false;
  int cursorRow = 0;     // 0-based
  int cursorColumn = 0;  // 0-based
  Nanos now = 0;
};

enum class RefreshReason {
  Poll,        // the show polled the machine; present at the backend's own frame rate
  Idle,        // the show is about to sleep; present what changed now
  ViewerWait,  // the show waits for the viewer; present now
};

// The timeout of a wait that only the viewer or the display can end.
inline constexpr Nanos kUntilInput = std::numeric_limits<Nanos>::max();

struct WaitRecord {
  WaitKind kind = WaitKind::Exit;
  std::optional<int> countdown;
  ShowModes modes;
  Nanos t = 0;              // machine time
  std::uint32_t tick = 0;   // TickCount
  std::string_view module;  // the show's module that waits (setCurrentModule), for this call only
  StraightAnswer answer;    // what a viewer going straight on answers (for this call only)
};

class Backend {
 public:
  virtual ~Backend() = default;
  // The machine has started: the backend may schedule events and take the display.
  virtual void started() {}
  // Called at every poll point with the screen as it is, and before the show sleeps or waits for
  // the viewer (where wantsFrame).
  virtual void refresh(const Frame& frame, RefreshReason reason) = 0;
  // Asked before the machine makes the frame for a refresh at a poll point or before a sleep:
  // false when the backend can tell without it that refresh would do nothing with it (it has then
  // done what that refresh would have done).
  virtual bool wantsFrame(RefreshReason) { return true; }
  // Reads pending input without waiting and types it as keys.
  virtual void pumpInput() {}
  // Real clock only: sleeps until input arrives or `timeout` has passed; kUntilInput: until
  // input arrives, a signal comes or the display changes, as nothing else is due. A backend
  // that can be woken by nothing sleeps a second at most (the default).
  virtual void waitForInput(Nanos timeout);
  // Real clock only: sleeps for `duration` while the show spends time (a pause, a busy loop).
  virtual void sleepFor(Nanos duration);
  // The show seeks a key and the buffer is empty: the moment a scripted key is typed.
  virtual void keyboardLook() {}
  // No key will ever come again (a headless key script that is used up).
  virtual bool keysUsedUp() const { return false; }
  virtual void viewerWait(const WaitRecord& record, const Frame& frame);
  // Text the show prints on the DOS console (code page 437), in the order printed.
  virtual void consoleText(std::string_view text);
  // The show is over and `frame` is its last screen: a display that closes with the program
  // shows it for a while and answers true to be asked again, until the viewer is done with it
  // (it may then change `status`, as for a signal). Displays whose last screen stays anyway
  // answer false at once.
  virtual bool holdLastScreen(const Frame& frame, int& status);
  // The program ends with `status`; `record` is its exit record, `frame` the screen it leaves.
  virtual void shutdown(const Frame& frame, const WaitRecord& record, int status);
};

// A backend that adds something to another (a recording, a last screenshot): every call goes on
// to the one it wraps, so what it does not override works as that one's does.
class WrappingBackend : public Backend {
 public:
  explicit WrappingBackend(std::unique_ptr<Backend> inner) : inner_(std::move(inner)) {}
  void started() override { inner_->started(); }
  void refresh(const Frame& frame, RefreshReason reason) override {
    inner_->refresh(frame, reason);
  }
  void pumpInput() override { inner_->pumpInput(); }
  void waitForInput(Nanos timeout) override { inner_->waitForInput(timeout); }
  void sleepFor(Nanos duration) override { inner_->sleepFor(duration); }
  void keyboardLook() override { inner_->keyboardLook(); }
  bool keysUsedUp() const override { return inner_->keysUsedUp(); }
  void viewerWait(const WaitRecord& record, const Frame& frame) override {
    inner_->viewerWait(record, frame);
  }
  void consoleText(std::string_view text) override { inner_->consoleText(text); }
  bool holdLastScreen(const Frame& frame, int& status) override {
    return inner_->holdLastScreen(frame, status);
  }
  void shutdown(const Frame& frame, const WaitRecord& record, int status) override {
    inner_->shutdown(frame, record, status);
  }

 protected:
  Backend& inner() { return *inner_; }

 private:
  std::unique_ptr<Backend> inner_;
};

}  // namespace platform
