// The picture viewer behind --picture: one picture of the library alone on the screen, to look at
// while it is drawn.
#pragma once

#include "toolkit/images.h"

namespace show {

// Clears the screen, draws `image` at its stored position (with the monochrome mapping when
// `mono`), and ends the program: at once, or after a key when `waitForKey`.
[[noreturn]] void showPicture(const toolkit::ScreenImage& image, bool mono, bool waitForKey);

}  // namespace show
