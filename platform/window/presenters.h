// The two ways the window thread puts the 720 × 400 picture on the screen: through an SDL
// renderer on a graphics device, with vsync; or, where only the processor would draw, straight
// into the window's own pixels, redrawing and sending to the display only the rows that changed,
// so that a blinking cell costs next to nothing.
#pragma once

#if QUORVANE_HAVE_SDL2

#include <SDL_video.h>

#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "platform/screen_pixels.h"
#include "platform/window.h"

namespace platform::window {

class Presenter {
 public:
  virtual ~Presenter() = default;
  // Shows `pixels`, whose rows `changed` differ from what the window shows; everything when
  // `whole` (the window was resized, uncovered, or lost its contents).
  virtual void present(std::span<const std::uint32_t, kScreenPixels> pixels, ChangedRows changed,
                       bool whole) = 0;
  // The graphics device was reset and everything on it is gone.
  virtual void deviceReset() {}
  // Which presenter this is, for messages: the SDL renderer's name, or "window pixels".
  virtual std::string name() const = 0;
};

// The renderer for `window`: SDL's accelerated renderer with vsync where a graphics device
// draws it, the window's own pixels where only the processor would. SDL_RENDER_DRIVER, when set,
// picks an SDL renderer instead. Nothing (and why) when neither works.
std::unique_ptr<Presenter> makePresenter(SDL_Window* window, WindowAspect aspect,
                                         std::string& error);

}  // namespace platform::window

#endif  // QUORVANE_HAVE_SDL2
