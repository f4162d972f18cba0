// Preloaded into the window demo by its test. SDL wakes the window thread's event wait with an X
// event that it sends to the window over a second connection to the X server, and the server
// may take one after the window's destruction, which went over the first connection, as happens
// on a busy machine. This makes it happen every time: when SDL closes the second connection,
// after the window is gone, the last wake-up goes out once more.
#include <X11/Xlib.h>
#include <dlfcn.h>
#include <unistd.h>

#include <mutex>

namespace {

using SendEvent = Status (*)(Display*, Window, Bool, long, XEvent*);
using CloseDisplay = int (*)(Display*);

SendEvent realSendEvent() {
  static const auto real = reinterpret_cast<SendEvent>(dlsym(RTLD_NEXT, "XSendEvent"));
  return real;
}

// The last wake-up: where it went and what it was.
std::mutex lastWakeupMutex;
Atom wakeupAtom = None;
Display* wakeupDisplay = nullptr;
Window wakeupWindow = 0;
XEvent wakeupEvent{};

}  // namespace

extern "C" Status XSendEvent(Display* display, Window window, Bool propagate, long mask,
                             XEvent* event) {
  if (event->type == ClientMessage) {
    const std::lock_guard lock(lastWakeupMutex);
    if (wakeupAtom == None) wakeupAtom = XInternAtom(display, "_SDL_WAKEUP", False);
    if (event->xclient.message_type == wakeupAtom) {
      wakeupDisplay = display;
      wakeupWindow = window;
      wakeupEvent = *event;
    }
  }
  return realSendEvent()(display, window, propagate, mask, event);
}

extern "C" int XCloseDisplay(Display* display) {
  static const auto real = reinterpret_cast<CloseDisplay>(dlsym(RTLD_NEXT, "XCloseDisplay"));
  {
    const std::lock_guard lock(lastWakeupMutex);
    if (display == wakeupDisplay) {
      realSendEvent()(display, wakeupWindow, False, NoEventMask, &wakeupEvent);
      constexpr char kTold[] = "late_wakeup: the last wake-up sent again\n";  // for the test
      [[maybe_unused]] const ssize_t n = write(STDERR_FILENO, kTold, sizeof kTold - 1);
      wakeupDisplay = nullptr;
    }
  }
  return real(display);
}
