// --video=FILE: the show as a video file with its sound, in any display and with either clock. A
// backend that wraps another: it takes the screen at every frame's moment of the show as the
// machine's clock passes it (so a virtual run renders its video many times faster than the show
// runs), and the speaker's sound as the WAV file has it.
#pragma once

#include <memory>
#include <string>

#include "platform/backend.h"
#include "platform/window.h"

namespace platform {

inline constexpr int kDefaultVideoScale = 2;  // 1440 × 800
inline constexpr int kDefaultVideoFramesPerSecond = 30;
inline constexpr int kMaxVideoFramesPerSecond = 70;  // the VGA's own refresh

struct VideoOptions {
  std::string path;  // its extension chooses the format
  int scale = kDefaultVideoScale;
  WindowAspect aspect = WindowAspect::Square;
  int framesPerSecond = kDefaultVideoFramesPerSecond;
  bool progress = false;  // a progress line on stderr, when stderr is a terminal
};

// Creates the file now, so that a bad path (or a build that cannot write videos) is an error
// before the show starts; on failure returns nothing and says why in `error`.
std::unique_ptr<Backend> withVideo(std::unique_ptr<Backend> inner, const VideoOptions& options,
                                   std::string& error);

}  // namespace platform
