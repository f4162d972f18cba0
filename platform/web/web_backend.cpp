// The web backend, the show's side of the page (page.js): draws the screen into the canvas's
// pixels whenever its look changes (at most once a display frame while the show is busy), types
// the keys of the page's keyboard events at the show's poll points, and sleeps by giving the
// page's thread back to the browser (the show's stack is kept by Asyncify) until the next event
// or key. The show never keeps the browser for longer than a frame.
#include "platform/web.h"

#include <emscripten.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <deque>
#include <optional>
#include <vector>

#include "platform/bios.h"
#include "platform/cp437.h"
#include "platform/headless.h"
#include "platform/keyboard.h"
#include "platform/screen_pixels.h"
#include "platform/screen_text.h"
#include "platform/web/web_keys.h"

// The page's side (library.js).
extern "C" {
// Gives the thread to the browser for `ms` milliseconds (0: just long enough for what waits),
// or until a key comes when `wakeOnKey` is set. The show's stack waits meanwhile.
void quorvane_page_sleep(double ms, int wakeOnKey);
// Puts rows `firstRow` to `lastRow` (text rows) of the 720 × 400 RGBA picture onto the canvas.
void quorvane_page_present(const std::uint32_t* rgba, int firstRow, int lastRow);
// The program has ended with `status`; the canvas keeps its last picture.
void quorvane_page_ended(int status);
// The show waits for the viewer (`kind` as the screen log names it): `text` is what has newly
// appeared on the screen, in reading order, one line each, and `keys` the keys the screen asks
// for, separated by blanks.
void quorvane_page_wait(const char* kind, const char* text, const char* keys);
}

namespace platform {
namespace {

// Sleeps shorter than this are spun, as the browser's timers may stretch them to 4 ms (which
// would slow the busy loops of the transitions many times over).
constexpr double kShortestTimerMs = 4.0;
// The longest the show keeps the page's thread while it is busy: then the browser gets a turn
// to draw the canvas and deliver events.
constexpr double kLongestRunMs = 12.0;
// While the show is busy the canvas gets a new picture at most this often.
constexpr double kPresentEveryMs = 1000.0 / 60.0;
// The waits for the viewer kept for readers of the page (its tests); older ones are dropped.
constexpr std::size_t kWaitsKept = 256;

struct ViewerInput {
  std::uint8_t shift = 0;
  std::optional<Key> key;
};

class WebBackend;
WebBackend* activeBackend = nullptr;

// The VGA's 0xRRGGBB as the canvas's bytes R, G, B, A, read as one little-endian word.
constexpr std::uint32_t canvasPixel(std::uint32_t rgb) {
  return 0xFF000000u | (rgb & 0xFFu) << 16 | (rgb & 0xFF00u) | (rgb >> 16 & 0xFFu);
}

class WebBackend final : public Backend {
 public:
  WebBackend() : pixels_(kScreenPixels), canvas_(kScreenPixels) { activeBackend = this; }
  ~WebBackend() override {
    if (activeBackend == this) activeBackend = nullptr;
  }
  WebBackend(const WebBackend&) = delete;
  WebBackend& operator=(const WebBackend&) = delete;

  void started() override { lastYieldMs_ = emscripten_get_now(); }

  void refresh(const Frame& frame, RefreshReason reason) override {
    draw(frame);
    const double wall = emscripten_get_now();
    if (reason != RefreshReason::Poll || wall - lastPresentMs_ >= kPresentEveryMs) present();
    if (reason == RefreshReason::Poll && wall - lastYieldMs_ >= kLongestRunMs) sleepPage(0, false);
  }

  // Types at most one key a poll, so that the shift byte the show reads with a key is the one
  // the key was typed with.
  void pumpInput() override {
    while (!input_.empty()) {
      const ViewerInput input = input_.front();
      input_.pop_front();
      setShiftFlags(input.shift);
      if (!input.key) continue;
      typeKey(*input.key);
      break;
    }
  }

  // The show waits for its next event: the browser has the thread until then, or until a key.
  // A timer that fires a little late costs nothing, as every tick is stamped with its own time.
  void waitForInput(Nanos timeout) override {
    if (!input_.empty()) return;
    // The page's timers take at most 2^31 - 1 ms: a wait without a timeout is a second at a time.
    timeout = std::min(timeout, kNanosPerSecond);
    if (nextFlipAt_ >= 0) timeout = std::min(timeout, std::max<Nanos>(0, nextFlipAt_ - now()));
    present();
    sleepPage(std::ceil(static_cast<double>(timeout) / 1e6), true);
  }

  // The show spends time: a long spell on the browser's timer, a short one spun, yielding for a
  // frame when the spinning goes on.
  void sleepFor(Nanos duration) override {
    present();
    const double ms = static_cast<double>(duration) / 1e6;
    if (ms >= kShortestTimerMs) {
      sleepPage(std::floor(ms), false);
      return;
    }
    const double until = emscripten_get_now() + ms;
    while (emscripten_get_now() < until) {
      if (emscripten_get_now() - lastYieldMs_ >= kLongestRunMs) sleepPage(0, false);
    }
  }

  void viewerWait(const WaitRecord& record, const Frame& frame) override {
    waits_.push_back(screenLogLine(record, frame));
    if (waits_.size() > kWaitsKept) waits_.pop_front();
    ++waitCount_;
    const WaitText text = reader_.atWait(record, frame);
    std::string lines;
    for (const std::string& line : text.lines)
      lines += line + '\n';
    std::string keys;
    for (const std::string& key : text.keys)
      keys += (keys.empty() ? "" : " ") + key;
    quorvane_page_wait(std::string(waitKindName(record.kind)).c_str(), lines.c_str(),
                       keys.c_str());
  }

  void consoleText(std::string_view text) override {
    const std::string lines = cp437::consoleTextToUtf8(text);
    std::fwrite(lines.data(), 1, lines.size(), stdout);
    std::fflush(stdout);
  }

  // The last screen stays on the canvas (the farewell, or the elapsed time).
  void shutdown(const Frame& frame, const WaitRecord& record, int status) override {
    draw(frame);
    present();
    viewerWait(record, frame);
    ended_ = true;
    quorvane_page_ended(status);
  }

  // --- the page's calls ---

  bool keyDown(const web::WebKeyDown& down) {
    if (ended_) return false;
    const std::uint8_t shift = web::shiftByteFor(down.modifiers);
    const std::vector<Key> keys = web::biosKeysFor(down);
    if (keys.empty()) input_.push_back(ViewerInput{shift, std::nullopt});
    for (const Key& key : keys)
      input_.push_back(ViewerInput{shift, key});
    return !keys.empty();
  }

  void modifiersChanged(const web::WebModifiers& modifiers) {
    if (!ended_) input_.push_back(ViewerInput{web::shiftByteFor(modifiers), std::nullopt});
  }

  int waitCount() const { return static_cast<int>(waitCount_); }

  const char* waitLine(int index) const {
    const std::size_t first = waitCount_ - waits_.size();
    if (index < 0 || static_cast<std::size_t>(index) < first ||
        static_cast<std::size_t>(index) >= waitCount_) {
      return "";
    }
    return waits_[static_cast<std::size_t>(index) - first].c_str();
  }

 private:
  // Draws the frame into the canvas's pixels when it looks different from the last one.
  void draw(const Frame& frame) {
    const ScreenView view = viewOfFrame(frame, cursorShape());
    nextFlipAt_ = nextBlinkChange(view, frame);
    if (drawnOnce_ && view == drawn_) return;
    const ChangedRows rows = renderScreen(view, std::span<std::uint32_t, kScreenPixels>(pixels_),
                                          drawnOnce_ ? &drawn_ : nullptr);
    drawn_ = view;
    drawnOnce_ = true;
    if (rows.empty()) return;
    const auto from = static_cast<std::size_t>(rows.first * kCellHeightPx * kScreenWidthPx);
    const auto to = static_cast<std::size_t>((rows.last + 1) * kCellHeightPx * kScreenWidthPx);
    for (std::size_t i = from; i < to; ++i)
      canvas_[i] = canvasPixel(pixels_[i]);
    dirty_.first = std::min(dirty_.first, rows.first);
    dirty_.last = std::max(dirty_.last, rows.last);
  }

  void present() {
    if (dirty_.empty()) return;
    quorvane_page_present(canvas_.data(), dirty_.first, dirty_.last);
    dirty_ = ChangedRows{};
    lastPresentMs_ = emscripten_get_now();
  }

  void sleepPage(double ms, bool wakeOnKey) {
    quorvane_page_sleep(ms, wakeOnKey ? 1 : 0);
    lastYieldMs_ = emscripten_get_now();
  }

  std::vector<std::uint32_t> pixels_;  // the screen as the renderer draws it, 0xRRGGBB
  std::vector<std::uint32_t> canvas_;  // the same as the canvas takes it, RGBA bytes
  ScreenView drawn_;                   // the view the pixels show
  bool drawnOnce_ = false;
  ChangedRows dirty_;              // the text rows drawn since the canvas last had them
  Nanos nextFlipAt_ = -1;          // the next blink or cursor flip that changes the picture, or -1
  double lastPresentMs_ = 0.0;     // page time of the last picture handed to the canvas
  double lastYieldMs_ = 0.0;       // page time the browser last had the thread
  std::deque<ViewerInput> input_;  // from the page's keyboard, not yet typed
  std::deque<std::string> waits_;  // screen log lines of the latest waits for the viewer
  std::size_t waitCount_ = 0;      // waits for the viewer so far
  ScreenReader reader_;            // the new text of each wait, for the page's live region
  bool ended_ = false;
};

}  // namespace

std::unique_ptr<Backend> makeWebBackend(std::string&) {
  return std::make_unique<WebBackend>();
}

}  // namespace platform

// --- the calls the page makes ----------------------------------------------------------------

extern "C" {

// A key went down: its KeyboardEvent code and key, and the modifier flags (web_keys.h). True when
// the show takes it, so the page keeps the browser from acting on it too.
EMSCRIPTEN_KEEPALIVE int quorvane_web_key_down(const char* code, const char* key, unsigned flags) {
  if (platform::activeBackend == nullptr) return 0;
  const platform::web::WebKeyDown down{code, key, platform::web::modifiersOfFlags(flags)};
  return platform::activeBackend->keyDown(down) ? 1 : 0;
}

// A modifier key went up or down.
EMSCRIPTEN_KEEPALIVE void quorvane_web_modifiers(unsigned flags) {
  if (platform::activeBackend != nullptr) {
    platform::activeBackend->modifiersChanged(platform::web::modifiersOfFlags(flags));
  }
}

// The waits for the viewer so far, and the screen log line of wait `index` (from 0), as the
// headless backend writes it; "" for one not kept.
EMSCRIPTEN_KEEPALIVE int quorvane_web_wait_count() {
  return platform::activeBackend != nullptr ? platform::activeBackend->waitCount() : 0;
}
EMSCRIPTEN_KEEPALIVE const char* quorvane_web_wait_line(int index) {
  return platform::activeBackend != nullptr ? platform::activeBackend->waitLine(index) : "";
}

}  // extern "C"
