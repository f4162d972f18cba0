// The encoder behind --video: pictures and sound in, a video file out, in the format its name
// chooses. FFmpeg's libraries do the work, in a module of their own (quorvane_video.so) that the
// program loads only when a video is asked for: FFmpeg and the codecs it brings would otherwise
// be loaded, and take their memory, in every run. A build without them has no module, and says so.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "platform/output_file.h"
#include "platform/video/video_formats.h"
#include "platform/video/video_pictures.h"

namespace platform::video {

struct EncoderSettings {
  const VideoFormat* format = nullptr;
  int scale = 2;                               // the picture at 720 × 400 times it ...
  WindowAspect aspect = WindowAspect::Square;  // ... or stretched to 4:3
  int framesPerSecond = 30;                    // pictures fall on this grid of the show's time
};

// Where an encoder writes its file: the program's OutputFile, through virtual calls alone, so that
// the module needs nothing of the program but this interface.
class VideoSink {
 public:
  virtual ~VideoSink() = default;
  virtual void write(std::string_view bytes) = 0;
  virtual void writeAt(long offset, std::string_view bytes) = 0;
  virtual void fail(int error) = 0;  // an errno value: the file counts as failed
};

// Whether this build can write videos: the module is there and loads. If not, `why` says why.
bool videosAvailable(std::string& why);

class VideoEncoder {
 public:
  // Sets up the file's streams and writes its header to `file`, which it closes at finish(); on
  // failure returns nothing and says why in `error`.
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

// The module's one entry, found by name: an encoder writing to `sink` (which outlives it), or
// nullptr with the reason in `error`.
using MakeEncoder = VideoEncoder* (*)(VideoSink* sink, const EncoderSettings* settings,
                                      std::string* error);
inline constexpr char kMakeEncoderName[] = "quorvane_make_video_encoder";

}  // namespace platform::video
