// The backend that writes the last screen as a PNG.
#include "platform/png_at_exit.h"

#include "platform/bios.h"
#include "platform/output_file.h"
#include "platform/png.h"
#include "platform/screen_pixels.h"

namespace platform {
namespace {

class PngAtExit final : public WrappingBackend {
 public:
  PngAtExit(std::unique_ptr<Backend> inner, std::unique_ptr<OutputFile> file)
      : WrappingBackend(std::move(inner)), file_(std::move(file)) {}

  // The picture is written and its file closed before the inner backend shuts down. Resetting
  // file_ makes a second call skip the writing and still reach the inner backend.
  void shutdown(const Frame& frame, const WaitRecord& record, int status) override {
    if (file_) {
      file_->write(screenPng(viewOfFrame(frame, cursorShape())));
      file_->close();
      file_.reset();
    }
    inner().shutdown(frame, record, status);
  }

 private:
  std::unique_ptr<OutputFile> file_;
};

}  // namespace

std::unique_ptr<Backend> withPngAtExit(std::unique_ptr<Backend> inner, const std::string& path,
                                       std::string& error) {
  std::unique_ptr<OutputFile> file = OutputFile::create(path, error);
  // On failure inner has not been moved on, so the backend it holds is destroyed with the
  // parameter and the caller cannot go on using it.
  if (!file) return nullptr;
  return std::make_unique<PngAtExit>(std::move(inner), std::move(file));
}

}  // namespace platform
