// Where the window puts the 720 × 400 picture: the window's size at an integer scale, the scale
// that fits the screen, and the picture's place in a window of any size.
#pragma once

#include "platform/window.h"

namespace platform::window {

struct PixelRect {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  friend bool operator==(const PixelRect&, const PixelRect&) = default;
};

// The window's size at `scale`: 720 × 400 times it, or 720 × 540 times it in 4:3.
PixelRect windowSizeAt(int scale, WindowAspect aspect);

// The largest scale whose window fits in `usableWidth` × `usableHeight`; at least 1.
int fittingScale(int usableWidth, int usableHeight, WindowAspect aspect);

// The picture's rectangle in a window of `width` × `height` pixels, centred with black bars:
// with square pixels at the largest integer scale that fits (shrunk to fit only when the
// window is smaller than 720 × 400), in 4:3 as large as fits. `fill` (fullscreen): square
// pixels too as large as fits, between whole scales.
PixelRect pictureRect(int width, int height, WindowAspect aspect, bool fill = false);

}  // namespace platform::window
