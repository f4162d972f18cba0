// The window backend: the show in an SDL2 window that looks like a VGA in 80 × 25 text mode,
// with the keyboard read from the window, the picture scaled to the window, and F12 for a
// screenshot. A build without SDL2 has no window and says so.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/backend.h"
#include "platform/keys.h"

namespace platform {

enum class WindowAspect {
  Square,    // square pixels: 720 × 400 at every integer scale, letterboxed
  FourThree  // stretched to the 4:3 of a CRT, as the VGA's 400 lines filled its tube
};

struct WindowOptions {
  std::optional<int> scale;  // --scale=N; by default the largest that fits the screen
  WindowAspect aspect = WindowAspect::Square;
  bool fullscreen = false;             // start in fullscreen (Alt+Enter toggles it)
  std::string screenshotFolder = ".";  // where F12 writes its PNG files

  // For tests and measurements. `onFramePresented` runs on the window's own thread after each
  // picture reaches the window, with its count; `onKeyTyped` runs on the show's thread when a
  // key is typed into the keyboard buffer, with the time since SDL delivered its event.
  std::function<void(std::uint64_t presented)> onFramePresented;
  std::function<void(Key key, std::uint8_t shift, Nanos latency)> onKeyTyped;
};

// Whether this build has the window (it needs SDL2).
bool windowAvailable();

// Opens the window; on failure (no SDL2 in this build, no display) returns nothing and says why.
std::unique_ptr<Backend> makeWindowBackend(const WindowOptions& options, std::string& error);

}  // namespace platform
