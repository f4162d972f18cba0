// The asciicast recording of a run. Its frames come from a terminal writer of its own, sized to
// exactly 80 × 25 and in 24-bit colour (the VGA's own palette), at the moments the terminal
// backend would present them: at most 60 a second of machine time while the show runs, and at
// once when it waits.
#include "platform/recording.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <ctime>

#include "platform/output_file.h"
#include "platform/terminal/screen_writer.h"

namespace platform {
namespace {

constexpr Nanos kFrameIntervalNs = kNanosPerSecond / 60;
// Before the first frame: no autowrap and no cursor, as the terminal backend sets them up; after
// the last: the terminal as a player found it, with its cursor below the screen.
constexpr std::string_view kSetUp = "\x1b[?7l\x1b[?25l";
constexpr std::string_view kPutBack = "\x1b[0m\x1b[?7h\x1b[?25h\x1b[25;1H\r\n";
constexpr char kTerm[] = "xterm-256color";

class Recording final : public WrappingBackend {
 public:
  Recording(std::unique_ptr<Backend> inner, std::unique_ptr<OutputFile> file)
      : WrappingBackend(std::move(inner)),
        file_(std::move(file)),
        writer_(terminal::ColorDepth::Direct) {}

  void refresh(const Frame& frame, RefreshReason reason) override {
    inner().refresh(frame, reason);
    if (reason == RefreshReason::Poll && frame.now < nextFrameNs_) return;
    record(frame);
  }

  // At every wait what is written so far goes to the file, so that a show ended by a signal
  // leaves its recording up to there.
  void viewerWait(const WaitRecord& record, const Frame& frame) override {
    inner().viewerWait(record, frame);
    if (file_) file_->flush();
  }

  // The last screen, then the terminal put back. A file that could not be written in full is
  // told at the end of the run, with exit status 4.
  void shutdown(const Frame& frame, const WaitRecord& record, int status) override {
    if (file_) {
      this->record(frame);
      event(frame.now, kPutBack);
      file_->close();
      file_.reset();
    }
    inner().shutdown(frame, record, status);
  }

 private:
  void record(const Frame& frame) {
    if (!file_) return;
    nextFrameNs_ = frame.now + kFrameIntervalNs;
    // A waiting show presents the same screen again and again: nothing to compare cell by cell.
    if (!first_ && sameAsLast(frame)) return;
    remember(frame);
    out_.clear();
    if (first_) out_ = kSetUp;
    writer_.render(frame, out_);
    if (out_.empty()) return;
    first_ = false;
    event(frame.now, out_);
  }

  bool sameAsLast(const Frame& frame) const {
    return std::equal(frame.cells.begin(), frame.cells.end(), lastCells_.begin()) &&
           frame.blinkEnabled == last_.blinkEnabled && frame.blinkVisible == last_.blinkVisible &&
           frame.cursorVisible == last_.cursorVisible && frame.cursorRow == last_.cursorRow &&
           frame.cursorColumn == last_.cursorColumn;
  }

  void remember(const Frame& frame) {
    std::copy(frame.cells.begin(), frame.cells.end(), lastCells_.begin());
    last_.blinkEnabled = frame.blinkEnabled;
    last_.blinkVisible = frame.blinkVisible;
    last_.cursorVisible = frame.cursorVisible;
    last_.cursorRow = frame.cursorRow;
    last_.cursorColumn = frame.cursorColumn;
  }

  void event(Nanos t, std::string_view bytes) {
    const long long micros = t / 1000;
    char stamp[40];
    std::snprintf(stamp, sizeof stamp, "[%lld.%06lld, \"o\", \"", micros / 1'000'000,
                  micros % 1'000'000);
    file_->write(stamp + jsonStringContents(bytes) + "\"]\n");
  }

  std::unique_ptr<OutputFile> file_;
  terminal::ScreenWriter writer_;
  std::string out_;
  std::array<std::uint8_t, kScreenBytes> lastCells_{};  // the screen last rendered
  struct {
    bool blinkEnabled = true, blinkVisible = true, cursorVisible = false;
    int cursorRow = 0, cursorColumn = 0;
  } last_;                 // and the rest of its frame
  bool first_ = true;      // nothing has been recorded yet
  Nanos nextFrameNs_ = 0;  // machine time from which a polled frame may be recorded
};

}  // namespace

std::string jsonStringContents(std::string_view bytes) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  out.reserve(bytes.size() + bytes.size() / 4);
  for (const char c : bytes) {
    const auto byte = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (byte < 0x20 || byte == 0x7F) {
      out += "\\u00";
      out += kHex[byte >> 4];
      out += kHex[byte & 0x0F];
    } else {
      out += c;
    }
  }
  return out;
}

std::unique_ptr<Backend> withRecording(std::unique_ptr<Backend> inner, const std::string& path,
                                       std::string& error) {
  std::unique_ptr<OutputFile> file = OutputFile::create(path, error);
  if (!file) return nullptr;
  char header[160];
  std::snprintf(header, sizeof header,
                "{\"version\": 2, \"width\": %d, \"height\": %d, \"timestamp\": %lld, "
                "\"env\": {\"TERM\": \"%s\"}}\n",
                terminal::kScreenColumns, terminal::kScreenRows,
                static_cast<long long>(std::time(nullptr)), kTerm);
  file->write(header);
  return std::make_unique<Recording>(std::move(inner), std::move(file));
}

}  // namespace platform
