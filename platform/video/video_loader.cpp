// The program's side of the video encoder: it loads the module with FFmpeg in it the first time
// a video is asked for, from beside the program (the build) or from the library folder it was
// installed with, and writes what the module encodes into an OutputFile.
#include <dlfcn.h>
#include <unistd.h>

#include <cerrno>
#include <climits>

#include "platform/video/video_encoder.h"

namespace platform::video {
namespace {

struct Module {
  bool looked = false;
  MakeEncoder make = nullptr;
  std::string why;  // why there is none
};

// The folder the running program is in, with its "/".
std::string programFolder() {
  char path[PATH_MAX] = {};
  const ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
  if (length <= 0) return "./";
  const std::string program(path, static_cast<std::size_t>(length));
  return program.substr(0, program.rfind('/') + 1);
}

Module& module() {
  static Module m;
  if (m.looked) return m;
  m.looked = true;
#if defined(QUORVANE_VIDEO_MODULE)
  const std::string folder = programFolder();
  const std::string places[] = {folder + QUORVANE_VIDEO_MODULE,
                                folder + QUORVANE_VIDEO_MODULE_FROM_PROGRAM QUORVANE_VIDEO_MODULE};
  for (const std::string& place : places) {
    if (access(place.c_str(), F_OK) != 0) continue;
    void* handle = dlopen(place.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
      const char* error = dlerror();
      m.why = "its video module does not load (" + std::string(error ? error : place) + ")";
      return m;
    }
    m.make = reinterpret_cast<MakeEncoder>(dlsym(handle, kMakeEncoderName));
    if (m.make == nullptr) m.why = "its video module " + place + " has no encoder";
    return m;
  }
  m.why = "its video module is missing (neither " + places[0] + " nor " + places[1] + " is there)";
#else
  m.why = "it was built without FFmpeg's libraries";
#endif
  return m;
}

class FileSink final : public VideoSink {
 public:
  explicit FileSink(OutputFile& file) : file_(file) {}
  void write(std::string_view bytes) override { file_.write(bytes); }
  void writeAt(long offset, std::string_view bytes) override { file_.writeAt(offset, bytes); }
  void fail(int error) override { file_.markFailed(error); }

 private:
  OutputFile& file_;
};

// The module's encoder with the file it writes, closed when the video is finished.
class LoadedEncoder final : public VideoEncoder {
 public:
  explicit LoadedEncoder(std::unique_ptr<OutputFile> file)
      : file_(std::move(file)), sink_(*file_) {}
  bool open(MakeEncoder make, const EncoderSettings& settings, std::string& error) {
    encoder_.reset(make(&sink_, &settings, &error));
    return encoder_ != nullptr;
  }
  void picture(std::int64_t index, std::span<const std::uint32_t, kScreenPixels> screen,
               ChangedRows changed) override {
    encoder_->picture(index, screen, changed);
  }
  void sound(std::span<const float> samples) override { encoder_->sound(samples); }
  void finish(std::int64_t endIndex) override {
    encoder_->finish(endIndex);
    encoder_.reset();
    file_->close();
  }

 private:
  std::unique_ptr<OutputFile> file_;
  FileSink sink_;
  std::unique_ptr<VideoEncoder> encoder_;
};

}  // namespace

bool videosAvailable(std::string& why) {
  why = module().why;
  return module().make != nullptr;
}

std::unique_ptr<VideoEncoder> VideoEncoder::create(std::unique_ptr<OutputFile> file,
                                                   const EncoderSettings& settings,
                                                   std::string& error) {
  if (module().make == nullptr) {
    error = module().why;
    return nullptr;
  }
  auto encoder = std::make_unique<LoadedEncoder>(std::move(file));
  if (!encoder->open(module().make, settings, error)) return nullptr;
  return encoder;
}

}  // namespace platform::video
