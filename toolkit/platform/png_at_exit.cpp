// The backend that writes the last screen as a PNG.
#include "toolkit/platform/png_at_exit.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "toolkit/platform/bios.h"
#include "toolkit/platform/png.h"
#include "toolkit/platform/screen_pixels.h"

namespace platform {
namespace {

class PngAtExit final : public Backend {
 public:
  PngAtExit(std::unique_ptr<Backend> inner, std::FILE* file, std::string path)
      : inner_(std::move(inner)), file_(file), path_(std::move(path)) {}

  void started() override { inner_->started(); }
  void refresh(const Frame& frame, RefreshReason reason) override {
    inner_->refresh(frame, reason);
  }
  void pumpInput() override { inner_->pumpInput(); }
  void waitForInput(Nanos timeout) override { inner_->waitForInput(timeout); }
  void keyboardLook() override { inner_->keyboardLook(); }
  bool keysUsedUp() const override { return inner_->keysUsedUp(); }
  void viewerWait(const WaitRecord& record, const Frame& frame) override {
    inner_->viewerWait(record, frame);
  }
  void consoleText(std::string_view text) override { inner_->consoleText(text); }

  void shutdown(const Frame& frame, const WaitRecord& record, int status) override {
    if (file_ != nullptr) {
      const std::string png = screenPng(viewOfFrame(frame, cursorShape()));
      if (!writeAndClose(file_, png)) {
        std::fprintf(stderr, "quorvane: cannot write %s: %s\n", path_.c_str(),
                     std::strerror(errno));
      }
      file_ = nullptr;
    }
    inner_->shutdown(frame, record, status);
  }

 private:
  std::unique_ptr<Backend> inner_;
  std::FILE* file_;
  std::string path_;
};

}  // namespace

std::unique_ptr<Backend> withPngAtExit(std::unique_ptr<Backend> inner, const std::string& path,
                                       std::string& error) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) {
    error = "cannot write " + path + ": " + std::strerror(errno);
    return nullptr;
  }
  return std::make_unique<PngAtExit>(std::move(inner), file, path);
}

}  // namespace platform
