// The encoder behind --video: pictures and sound in, a video file out, in the format its name
// chooses. FFmpeg's libraries do the work where this build has them; a build without them has
// only the stand-in, which says so.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "toolkit/platform/output_file.h"
#include "toolkit/platform/video/video_formats.h"
#include "toolkit/platform/video/video_pictures.h"

namespace platform::video {

struct EncoderSettings {
  const VideoFormat* format = nullptr;
  int scale = 2;                             // the picture at 720 × 400 times it ...
  WindowAspect aspect = WindowAspect::Square;  // ... or stretched to 4:3
  int framesPerSecond = 30;                  // pictures fall on this grid of the show's time
};

// Whether this build can write videos.
bool videosAvailable();

class VideoEncoder {
 public:
  // Sets up the file's streams and writes its header to `file`; on failure returns nothing and
  // says why in `error`.
  static std::unique_ptr<VideoEncoder> create(std::unique_ptr<OutputFile> file,
                                              const EncoderSettings& settings, std::string& error);
  virtual ~VideoEncoder() = default;

  // The screen (720 × 400 pixels, of which the text rows `changed` differ from the last
  // picture) is the picture from frame `index` (at framesPerSecond) until the next one.
  // Indices only grow.
  virtual void picture(std::int64_t index, std::span<const std::uint32_t, kScreenPixels> screen,
                       ChangedRows changed) = 0;
  // The next samples of the sound, 48 kHz mono from -1 to 1.
  virtual void sound(std::span<const float> samples) = 0;
  // The video ends at frame `endIndex`: the last pictures and sound are written and the file
  // is closed.
  virtual void finish(std::int64_t endIndex) = 0;
};

}  // namespace platform::video
