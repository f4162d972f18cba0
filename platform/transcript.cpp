// The backend that writes the transcript.
#include "platform/transcript.h"

#include "platform/output_file.h"
#include "platform/screen_text.h"

namespace platform {
namespace {

class Transcript final : public WrappingBackend {
 public:
  Transcript(std::unique_ptr<Backend> inner, std::unique_ptr<OutputFile> file)
      : WrappingBackend(std::move(inner)), file_(std::move(file)) {}

  // Each block is handed to the system at once, so a run ended by a signal keeps what it said.
  void viewerWait(const WaitRecord& record, const Frame& frame) override {
    inner().viewerWait(record, frame);
    write(record, frame);
    if (file_) file_->flush();
  }

  void shutdown(const Frame& frame, const WaitRecord& record, int status) override {
    write(record, frame);
    if (file_) file_->close();
    file_.reset();
    inner().shutdown(frame, record, status);
  }

 private:
  void write(const WaitRecord& record, const Frame& frame) {
    if (file_) file_->write(transcriptBlock(record, reader_.atWait(record, frame)));
  }

  std::unique_ptr<OutputFile> file_;
  ScreenReader reader_;
};

}  // namespace

std::unique_ptr<Backend> withTranscript(std::unique_ptr<Backend> inner, const std::string& path,
                                        std::string& error) {
  std::unique_ptr<OutputFile> file = OutputFile::create(path, error);
  if (!file) return nullptr;
  return std::make_unique<Transcript>(std::move(inner), std::move(file));
}

}  // namespace platform
