// The window's thread: SDL's window, its presenter and its events, all on this one thread. The
// show's thread only hands pictures over and takes keys out, through a small mailbox, and wakes
// this thread with an SDL user event.
#include "platform/window/window_thread.h"

#if QUORVANE_HAVE_SDL2

#include <SDL.h>
#include <pthread.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <future>
#include <mutex>
#include <thread>

#include "platform/icon.h"
#include "platform/png.h"
#include "platform/library_loader.h"
#include "platform/quiet_libraries.h"
#include "platform/window/presenters.h"
#include "platform/window/sdl_keys.h"
#include "platform/window/window_layout.h"
#include "platform/window/x_errors.h"

namespace platform::window {
namespace {

using Clock = std::chrono::steady_clock;

constexpr char kTitle[] = "QUORVANE";
// Pictures reach the window at most at the VGA's 70 Hz, also where vsync does not hold it back.
constexpr auto kMinFrameInterval = std::chrono::nanoseconds(kNanosPerSecond / 70);
// How long the title tells where a screenshot went.
constexpr auto kTitleNoticeTime = std::chrono::seconds(3);
// The smallest window, half the picture at scale 1.
constexpr int kMinWindowWidthPx = kScreenWidthPx / 2;
constexpr int kMinWindowHeightPx = kScreenHeightPx / 2;

}  // namespace

struct WindowThread::Impl {
  explicit Impl(const WindowOptions& o) : options(o) {}

  WindowOptions options;
  std::thread thread;
  Uint32 wakeEvent = 0;  // SDL's user event: look at the mailbox
  std::atomic<bool> wakePosted{false};

  // The mailbox between the two threads.
  std::mutex mutex;
  std::condition_variable inputArrived;
  std::optional<ScreenView> pendingView;  // the newest picture, not yet drawn
  std::deque<ViewerInput> input;
  std::optional<int> endStatus;  // the viewer closed the window, or a signal came
  bool stopping = false;         // the program ends

  sigset_t interruptSignals{};  // SIGINT, SIGTERM, SIGHUP and SIGQUIT
  sigset_t oldMask{};           // the opening thread's signal mask before
  std::thread signalThread;

  // The window thread's own.
  bool videoStarted = false;
  SDL_Window* window = nullptr;
  std::unique_ptr<Presenter> presenter;
  std::vector<std::uint32_t> pixels = std::vector<std::uint32_t>(kScreenPixels);
  ScreenView shown;         // what `pixels` hold
  ChangedRows changedRows;  // the rows of `pixels` the window does not show yet
  bool whole = true;        // the window needs drawing whole
  bool dirty = true;        // the window needs drawing
  Clock::time_point lastPresent{};
  std::uint64_t presented = 0;
  bool showPictureTaken = false;  // a picture of the show's has come
  std::uint8_t lastScan = 0;      // the scan code of the last key pressed
  std::optional<Clock::time_point> titleResetAt;
  std::string notice;  // a line for stderr once the window is open

  void run(std::promise<std::string>& opened);
  std::string openWindow();
  void setIcon();
  void closeWindow();
  void handle(const SDL_Event& event);
  void handleKeyDown(const SDL_KeyboardEvent& event);
  void deliver(std::uint8_t shift, const std::vector<Key>& keys);
  void viewerClosed();
  void waitForSignals();
  void takePicture();
  void present();
  void toggleFullscreen();
  void screenshot();
  void wake();
};

// --- the window thread ---------------------------------------------------------------------------

void WindowThread::Impl::run(std::promise<std::string>& opened) {
  std::string error;
  {
    // The display libraries' complaints (no Wayland runtime directory, a graphics driver that
    // is missing) are no concern of the viewer's; the message on failure says what matters.
    const QuietStderr quiet;
    error = openWindow();
  }
  if (error.empty() && !notice.empty()) std::fprintf(stderr, "quorvane: %s\n", notice.c_str());
  opened.set_value(error);  // `opened` is gone after this
  if (!error.empty()) {
    closeWindow();
    return;
  }
  for (;;) {
    {
      const std::lock_guard lock(mutex);
      if (stopping) break;
    }
    const Clock::time_point now = Clock::now();
    if (titleResetAt && now >= *titleResetAt) {
      SDL_SetWindowTitle(window, kTitle);
      titleResetAt.reset();
    }
    const Clock::time_point presentDue = lastPresent + kMinFrameInterval;
    if (dirty && now >= presentDue) {
      present();
      continue;
    }
    std::optional<Clock::time_point> deadline;
    if (dirty) deadline = presentDue;
    if (titleResetAt) deadline = deadline ? std::min(*deadline, *titleResetAt) : *titleResetAt;
    SDL_Event event;
    int got = 0;
    if (deadline) {
      const auto ms =
          std::chrono::ceil<std::chrono::milliseconds>(*deadline - Clock::now()).count();
      got = SDL_WaitEventTimeout(&event, static_cast<int>(std::clamp<long long>(ms, 1, 1000)));
    } else {
      got = SDL_WaitEvent(&event);
      if (got == 0) std::this_thread::sleep_for(std::chrono::milliseconds(10));  // an SDL error
    }
    if (got == 0) continue;
    handle(event);
    while (SDL_PollEvent(&event) == 1)
      handle(event);
  }
  closeWindow();
}

std::string WindowThread::Impl::openWindow() {
  if (!sdlLoaded()) return "cannot open the window: " + sdlLoadError();
  silenceSdlLog();
  SDL_SetHint(SDL_HINT_RENDER_VSYNC, "1");
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  // The window's own pixels are the window's, not an OpenGL texture in disguise.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  passOverSendsToGoneWindows();  // before SDL takes the X error handler over
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    return std::string("cannot open the window: ") + SDL_GetError();
  }
  videoStarted = true;
  // Without a display SDL falls back to drawing nowhere; that is no window for the viewer.
  const char* driver = SDL_GetCurrentVideoDriver();
  const char* asked = SDL_getenv("SDL_VIDEODRIVER");
  if (driver != nullptr && (asked == nullptr || *asked == '\0')) {
    for (const char* nowhere : {"offscreen", "dummy", "evdev"}) {
      if (std::strcmp(driver, nowhere) == 0) {
        return "cannot open the window: there is no display (DISPLAY and WAYLAND_DISPLAY are "
               "not set); run the show in a desktop session, or use --display=terminal";
      }
    }
  }
  wakeEvent = SDL_RegisterEvents(1);
  if (wakeEvent == static_cast<Uint32>(-1)) return "cannot open the window: no SDL user event";

  // The largest scale that fits the screen, unless a smaller one is asked for.
  int scale = options.scale.value_or(1);
  SDL_Rect usable{};
  if (SDL_GetDisplayUsableBounds(0, &usable) == 0) {
    const int fitting = fittingScale(usable.w, usable.h, options.aspect);
    if (options.scale && *options.scale > fitting) {
      notice = "--scale=" + std::to_string(*options.scale) + " is larger than the screen (" +
               std::to_string(usable.w) + " \xC3\x97 " + std::to_string(usable.h) +
               ") allows: the window opens at scale " + std::to_string(fitting);
    }
    if (!options.scale || *options.scale > fitting) scale = fitting;
  }
  const PixelRect size = windowSizeAt(scale, options.aspect);
  Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  if (options.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  window = SDL_CreateWindow(kTitle, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, size.width,
                            size.height, flags);
  if (window == nullptr) return std::string("cannot open the window: ") + SDL_GetError();
  SDL_SetWindowMinimumSize(window, kMinWindowWidthPx, kMinWindowHeightPx);
  setIcon();
  std::string why;
  presenter = makePresenter(window, options.aspect, why);
  if (!presenter) return "cannot draw in the window: " + why;
  renderScreen(shown, std::span<std::uint32_t, kScreenPixels>(pixels.data(), kScreenPixels));
  if (options.fullscreen) SDL_ShowCursor(SDL_DISABLE);
  SDL_StartTextInput();
  present();
  return {};
}

// The program's own icon on the title bar and the task bar, also where no icon theme has it.
void WindowThread::Impl::setIcon() {
  std::vector<std::uint32_t> icon = iconPixels(kIconPx);
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(icon.data(), kIconPx, kIconPx, 32,
                                                            kIconPx * 4, SDL_PIXELFORMAT_RGB888);
  if (surface == nullptr) return;
  SDL_SetWindowIcon(window, surface);
  SDL_FreeSurface(surface);
}

void WindowThread::Impl::closeWindow() {
  presenter.reset();
  if (window != nullptr) SDL_DestroyWindow(window);
  window = nullptr;
  if (videoStarted) SDL_QuitSubSystem(SDL_INIT_VIDEO);
  videoStarted = false;
}

void WindowThread::Impl::handle(const SDL_Event& event) {
  if (event.type == wakeEvent) {
    wakePosted = false;
    takePicture();
    return;
  }
  switch (event.type) {
    case SDL_QUIT:  // the window was closed (SDL's own signal handlers are off)
      viewerClosed();
      break;
    case SDL_WINDOWEVENT:
      if (event.window.event == SDL_WINDOWEVENT_CLOSE) viewerClosed();
      whole = dirty = true;  // exposed, resized, shown: draw again
      break;
    case SDL_KEYDOWN:
      handleKeyDown(event.key);
      break;
    case SDL_KEYUP:
      deliver(shiftByteFor(event.key.keysym.mod), {});
      break;
    case SDL_TEXTINPUT:  // text that came without a key going down, from an input method
      deliver(shiftByteFor(static_cast<std::uint16_t>(SDL_GetModState())),
              biosKeysForText(event.text.text, lastScan));
      break;
    case SDL_RENDER_TARGETS_RESET:
      whole = dirty = true;
      break;
    case SDL_RENDER_DEVICE_RESET:
      presenter->deviceReset();
      whole = dirty = true;
      break;
    default:
      break;
  }
}

void WindowThread::Impl::handleKeyDown(const SDL_KeyboardEvent& event) {
  const SDL_Keysym& keysym = event.keysym;
  // The window's own keys, which the show never sees.
  const bool enter =
      keysym.scancode == SDL_SCANCODE_RETURN || keysym.scancode == SDL_SCANCODE_KP_ENTER;
  if (enter && (keysym.mod & KMOD_ALT) != 0 && (keysym.mod & KMOD_CTRL) == 0) {
    if (event.repeat == 0) toggleFullscreen();
    return;
  }
  if (keysym.scancode == SDL_SCANCODE_F12) {
    if (event.repeat == 0) screenshot();
    return;
  }
  // SDL queues the text a key types right behind the key's own event.
  std::string text;
  SDL_Event next;
  if (SDL_PeepEvents(&next, 1, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) == 1 &&
      next.type == SDL_TEXTINPUT) {
    SDL_PeepEvents(&next, 1, SDL_GETEVENT, SDL_TEXTINPUT, SDL_TEXTINPUT);
    text = next.text.text;
  }
  const KeyDown down{keysym.scancode, keysym.sym, keysym.mod};
  deliver(shiftByteFor(keysym.mod), biosKeysFor(down, text));
  if (const std::uint8_t scan = pcScanCode(keysym.scancode); scan != 0) lastScan = scan;
}

void WindowThread::Impl::deliver(std::uint8_t shift, const std::vector<Key>& keys) {
  const Clock::time_point received = Clock::now();
  {
    const std::lock_guard lock(mutex);
    if (keys.empty()) input.push_back(ViewerInput{shift, std::nullopt, received});
    for (const Key& key : keys)
      input.push_back(ViewerInput{shift, key, received});
  }
  inputArrived.notify_all();
}

void WindowThread::Impl::viewerClosed() {
  {
    const std::lock_guard lock(mutex);
    if (!endStatus) endStatus = 0;
  }
  inputArrived.notify_all();
}

// --- the signal thread
// -----------------------------------------------------------------------------

// Every thread of the program blocks the interrupt signals, and this one takes them with
// sigwait, where it may do anything; a handler could not safely wake the other threads.
void WindowThread::Impl::waitForSignals() {
  for (;;) {
    int signal = 0;
    if (sigwait(&interruptSignals, &signal) != 0) continue;
    const std::lock_guard lock(mutex);
    if (stopping) return;
    if (!endStatus) endStatus = 128 + signal;
    inputArrived.notify_all();
  }
}

void WindowThread::Impl::takePicture() {
  std::optional<ScreenView> view;
  {
    const std::lock_guard lock(mutex);
    view.swap(pendingView);
  }
  if (!view) return;
  const ChangedRows changed = renderScreen(
      *view, std::span<std::uint32_t, kScreenPixels>(pixels.data(), kScreenPixels), &shown);
  shown = *view;
  // The show's first picture goes up at once, not a frame interval after the blank window.
  if (!showPictureTaken) lastPresent = Clock::time_point{};
  showPictureTaken = true;
  if (changed.empty()) return;
  changedRows.first = std::min(changedRows.first, changed.first);
  changedRows.last = std::max(changedRows.last, changed.last);
  dirty = true;
}

void WindowThread::Impl::present() {
  presenter->present(std::span<const std::uint32_t, kScreenPixels>(pixels.data(), kScreenPixels),
                     changedRows, whole);
  changedRows = ChangedRows{};
  whole = false;
  lastPresent = Clock::now();
  dirty = false;
  ++presented;
  if (options.onFramePresented) options.onFramePresented(presented);
}

void WindowThread::Impl::toggleFullscreen() {
  const bool fullscreen = (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN) != 0;
  SDL_SetWindowFullscreen(window, fullscreen ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
  SDL_ShowCursor(fullscreen ? SDL_ENABLE : SDL_DISABLE);
  whole = dirty = true;
}

void WindowThread::Impl::screenshot() {
  const std::time_t seconds = std::time(nullptr);
  std::tm local{};
  localtime_r(&seconds, &local);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
  const std::string folder = options.screenshotFolder == "." ? "" : options.screenshotFolder + "/";
  std::string name;
  std::FILE* file = nullptr;
  // A second screenshot in the same second gets a number rather than overwriting the first.
  for (int n = 1; n < 100 && file == nullptr; ++n) {
    name = std::string("quorvane-") + stamp + (n > 1 ? "-" + std::to_string(n) : "") + ".png";
    file = std::fopen((folder + name).c_str(), "wbx");
    if (file == nullptr && errno != EEXIST) break;
  }
  if (file == nullptr || !writeAndClose(file, screenPng(shown))) {
    std::fprintf(stderr, "quorvane: cannot write the screenshot %s%s: %s\n", folder.c_str(),
                 name.c_str(), std::strerror(errno));
    return;
  }
  std::fprintf(stderr, "quorvane: screenshot saved as %s%s\n", folder.c_str(), name.c_str());
  SDL_SetWindowTitle(window, (std::string(kTitle) + ": saved " + name).c_str());
  titleResetAt = Clock::now() + kTitleNoticeTime;
}

// --- the show's side
// ------------------------------------------------------------------------------

void WindowThread::Impl::wake() {
  if (wakePosted.exchange(true)) return;  // one wake-up in SDL's queue is enough
  SDL_Event event{};
  event.type = wakeEvent;
  if (SDL_PushEvent(&event) != 1) wakePosted = false;
}

WindowThread::WindowThread(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

std::unique_ptr<WindowThread> WindowThread::open(const WindowOptions& options, std::string& error) {
  auto impl = std::make_unique<Impl>(options);
  // Blocked here before any other thread starts, so every thread inherits the block.
  sigemptyset(&impl->interruptSignals);
  for (const int signal : {SIGINT, SIGTERM, SIGHUP, SIGQUIT})
    sigaddset(&impl->interruptSignals, signal);
  pthread_sigmask(SIG_BLOCK, &impl->interruptSignals, &impl->oldMask);

  std::promise<std::string> opened;
  std::future<std::string> result = opened.get_future();
  Impl* self = impl.get();
  impl->thread = std::thread([self, &opened] { self->run(opened); });
  error = result.get();
  if (!error.empty()) {
    impl->thread.join();
    pthread_sigmask(SIG_SETMASK, &impl->oldMask, nullptr);
    return nullptr;
  }
  impl->signalThread = std::thread([self] { self->waitForSignals(); });
  return std::unique_ptr<WindowThread>(new WindowThread(std::move(impl)));
}

WindowThread::~WindowThread() {
  {
    const std::lock_guard lock(impl_->mutex);
    impl_->stopping = true;
  }
  impl_->wakePosted = false;
  impl_->wake();
  impl_->thread.join();
  pthread_kill(impl_->signalThread.native_handle(), SIGTERM);  // taken by its sigwait
  impl_->signalThread.join();
  pthread_sigmask(SIG_SETMASK, &impl_->oldMask, nullptr);
}

void WindowThread::show(const ScreenView& view) {
  {
    const std::lock_guard lock(impl_->mutex);
    impl_->pendingView = view;
  }
  impl_->wake();
}

std::deque<ViewerInput> WindowThread::takeInput() {
  std::deque<ViewerInput> taken;
  const std::lock_guard lock(impl_->mutex);
  taken.swap(impl_->input);
  return taken;
}

std::optional<int> WindowThread::endStatus() {
  const std::lock_guard lock(impl_->mutex);
  return impl_->endStatus;
}

void WindowThread::waitForInput(std::chrono::nanoseconds timeout) {
  std::unique_lock lock(impl_->mutex);
  const auto arrived = [&] { return !impl_->input.empty() || impl_->endStatus.has_value(); };
  if (timeout == std::chrono::nanoseconds::max()) {
    impl_->inputArrived.wait(lock, arrived);
  } else {
    impl_->inputArrived.wait_for(lock, timeout, arrived);
  }
}

}  // namespace platform::window

#endif  // QUORVANE_HAVE_SDL2
