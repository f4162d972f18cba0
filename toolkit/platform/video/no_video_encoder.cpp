// The stand-in for a build without FFmpeg's libraries: it writes no video and says why.
#include "toolkit/platform/video/video_encoder.h"

namespace platform::video {

bool videosAvailable() {
  return false;
}

std::unique_ptr<VideoEncoder> VideoEncoder::create(std::unique_ptr<OutputFile>,
                                                   const EncoderSettings&, std::string& error) {
  error = "this build cannot write videos (it was built without FFmpeg's libraries)";
  return nullptr;
}

}  // namespace platform::video
