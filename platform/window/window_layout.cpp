// The geometry of the window's picture.
#include "platform/window/window_layout.h"

#include <algorithm>

#include "platform/screen_pixels.h"

namespace platform::window {
namespace {

// Stateless integer arithmetic: pictureRect places the picture in a given window, while
// fittingScale divides the usable area by what windowSizeAt gives at scale 1. The 4:3 and
// between-scale cases go through fitted, whose divisions round down so the picture stays inside
// the window.
constexpr int kFourThreeHeightPx = kScreenWidthPx * 3 / 4;  // 540

// The largest rectangle of `aspectWidth` : `aspectHeight` inside `width` × `height`, centred.
PixelRect fitted(int width, int height, int aspectWidth, int aspectHeight) {
  PixelRect rect;
  // Cross-multiplied in long long to compare the ratios without fractions or int overflow: 1000 ×
  // 600 at 4:3 gives 3000 > 2400, so height limits and the result is 800 × 600 at x = 100.
  if (static_cast<long long>(width) * aspectHeight <=
      static_cast<long long>(height) * aspectWidth) {
    rect.width = width;
    rect.height = static_cast<int>(static_cast<long long>(width) * aspectHeight / aspectWidth);
  } else {
    rect.height = height;
    rect.width = static_cast<int>(static_cast<long long>(height) * aspectWidth / aspectHeight);
  }
  rect.x = (width - rect.width) / 2;
  rect.y = (height - rect.height) / 2;
  return rect;
}

}  // namespace

PixelRect windowSizeAt(int scale, WindowAspect aspect) {
  const int height = aspect == WindowAspect::FourThree ? kFourThreeHeightPx : kScreenHeightPx;
  return PixelRect{0, 0, kScreenWidthPx * scale, height * scale};
}

int fittingScale(int usableWidth, int usableHeight, WindowAspect aspect) {
  const PixelRect one = windowSizeAt(1, aspect);
  return std::max(1, std::min(usableWidth / one.width, usableHeight / one.height));
}

PixelRect pictureRect(int width, int height, WindowAspect aspect, bool fill) {
  if (width <= 0 || height <= 0) return PixelRect{};
  if (aspect == WindowAspect::FourThree) return fitted(width, height, 4, 3);
  const int scale = std::min(width / kScreenWidthPx, height / kScreenHeightPx);
  // A scale of 0 would leave an empty picture. At 1600 × 900 the scale is 2, giving 1440 × 800 at
  // (80, 50); fill gives 1600 × 888.
  if (scale < 1 || fill) return fitted(width, height, kScreenWidthPx, kScreenHeightPx);
  PixelRect rect{0, 0, kScreenWidthPx * scale, kScreenHeightPx * scale};
  rect.x = (width - rect.width) / 2;
  rect.y = (height - rect.height) / 2;
  return rect;
}

}  // namespace platform::window
