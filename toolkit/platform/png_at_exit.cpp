// The backend that writes the last screen as a PNG.
#include "toolkit/platform/png_at_exit.h"

#include "toolkit/platform/bios.h"
#include "toolkit/platform/output_file.h"
#include "toolkit/platform/png.h"
#include "toolkit/platform/screen_pixels.h"

namespace platform {
namespace {

// Wraps another backend and passes the calls shown here straight to it, except that shutdown first
// turns the final frame into a PNG. The wrapper owns both the inner backend and the output file,
// which is already open when the run begins. If shutdown is not reached, the file is closed empty.
class PngAtExit final : public Backend {
 public:
  PngAtExit(std::unique_ptr<Backend> inner, std::unique_ptr<OutputFile> file)
      : inner_(std::move(inner)), file_(std::move(file)) {}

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
  bool holdLastScreen(const Frame& frame, int& status) override {
    return inner_->holdLastScreen(frame, status);
  }

  void shutdown(const Frame& frame, const WaitRecord& record, int status) override {
    if (file_) {
      // The file is closed before the inner backend shuts down, so a failed write is already in
      // the list that reportOutputFailures prints. Dropping the file makes a second shutdown skip
      // the picture.
      file_->write(screenPng(viewOfFrame(frame, cursorShape())));
      file_->close();
      file_.reset();
    }
    inner_->shutdown(frame, record, status);
  }

 private:
  std::unique_ptr<Backend> inner_;
  std::unique_ptr<OutputFile> file_;
};

}  // namespace

// On failure the inner backend is destroyed too, since it was passed by value.
std::unique_ptr<Backend> withPngAtExit(std::unique_ptr<Backend> inner, const std::string& path,
                                       std::string& error) {
  std::unique_ptr<OutputFile> file = OutputFile::create(path, error);
  if (!file) return nullptr;
  return std::make_unique<PngAtExit>(std::move(inner), std::move(file));
}

}  // namespace platform
