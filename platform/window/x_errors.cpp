// The X error handler for the window. SDL wakes the window thread's event wait by sending an
// event to the window over a second connection to the X server, from whichever thread queued an
// SDL event; the server may take that send after the window's destruction, which came later over
// the first connection. Xlib's handler would then end the program with status 1 when SDL closes
// the second connection; nothing waits for that event any more, so it is passed over.
#include "platform/window/x_errors.h"

#if QUORVANE_HAVE_X11
#include <X11/Xlib.h>
#include <X11/Xproto.h>
#endif

namespace platform::window {

#if QUORVANE_HAVE_X11

namespace {

XErrorHandler handlerBefore = nullptr;  // SDL's, which passes what it does not want on to Xlib's

int onXError(Display* display, XErrorEvent* error) {
  if (error->request_code == X_SendEvent && error->error_code == BadWindow) return 0;
  return handlerBefore != nullptr ? handlerBefore(display, error) : 0;
}

}  // namespace

void passOverSendsToGoneWindows() {
  const XErrorHandler before = XSetErrorHandler(onXError);
  if (before != onXError) handlerBefore = before;
}

#else

void passOverSendsToGoneWindows() {}

#endif

}  // namespace platform::window
