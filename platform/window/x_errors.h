// Keeps an X error that SDL's way of waking the window thread can cause, through no fault of the
// show's, from ending the program.
#pragma once

namespace platform::window {

// From now on an X error for an event sent to a window that no longer exists is passed over,
// and every other X error goes to the handler before. Call it before SDL's video starts: SDL
// keeps the handler it finds and puts it back when its video stops, before it closes the
// connections whose errors come in then. Harmless where SDL does not draw through X11.
void passOverSendsToGoneWindows();

}  // namespace platform::window
