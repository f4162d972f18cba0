// Preloaded into the window demo by its test. SDL wakes the window thread's event wait with an X
// event that it sends to the window over a second connection to the X server, and the server
// may take it after requests that the main connection sent later, the window's destruction
// among them, as happens on a busy machine. Once the file that QUORVANE_LATE_WAKEUPS names
// exists, this makes it happen every time: the flush after each wake-up is skipped, so the
// wake-ups reach the server only when SDL closes that connection, after the window is gone.
#include <X11/Xlib.h>
#include <dlfcn.h>
#include <unistd.h>

#include <cstdlib>

namespace {

using SendEvent = Status (*)(Display*, Window, Bool, long, XEvent*);
using Flush = int (*)(Display*);

Atom wakeupAtom = None;
thread_local Display* unflushedWakeup = nullptr;  // the flush that comes next is skipped

bool holdingBack() {
  const char* trigger = std::getenv("QUORVANE_LATE_WAKEUPS");
  return trigger != nullptr && access(trigger, F_OK) == 0;
}

}  // namespace

extern "C" Status XSendEvent(Display* display, Window window, Bool propagate, long mask,
                             XEvent* event) {
  static const auto real = reinterpret_cast<SendEvent>(dlsym(RTLD_NEXT, "XSendEvent"));
  if (event->type == ClientMessage) {
    // Looked up once, before anything is held back: the lookup would flush the connection.
    if (wakeupAtom == None) wakeupAtom = XInternAtom(display, "_SDL_WAKEUP", False);
    if (event->xclient.message_type == wakeupAtom && holdingBack()) unflushedWakeup = display;
  }
  return real(display, window, propagate, mask, event);
}

extern "C" int XFlush(Display* display) {
  static const auto real = reinterpret_cast<Flush>(dlsym(RTLD_NEXT, "XFlush"));
  if (display == unflushedWakeup) {
    unflushedWakeup = nullptr;
    static bool told = false;
    if (!told) {
      constexpr char kTold[] = "late_wakeup: a wake-up held back\n";  // for the test to see
      [[maybe_unused]] const ssize_t n = write(STDERR_FILENO, kTold, sizeof kTold - 1);
      told = true;
    }
    return 1;
  }
  return real(display);
}
