// The headless backend and its screen and speaker logs.
#include "platform/headless.h"

#include <cerrno>
#include <cstdio>

#include "platform/cp437.h"
#include "platform/keyboard.h"
#include "platform/output_file.h"
#include "platform/speaker.h"

namespace platform {
namespace {

constexpr int kRows = 25;
constexpr int kColumns = 80;

// Works in whole numbers and cuts off instead of rounding: 1,234,567,890 ns with 3 decimals
// becomes 1,234 units, written "1.234". It needs a time that is not negative and 1 to 9 decimals.
std::string formatSeconds(Nanos t, int decimals) {
  Nanos scale = 1;
  for (int i = 0; i < 9 - decimals; ++i)
    scale *= 10;
  const Nanos units = t / scale;
  Nanos perSecond = 1;
  for (int i = 0; i < decimals; ++i)
    perSecond *= 10;
  std::string fraction = std::to_string(units % perSecond);
  // The remainder has lost its leading zeros: 5,000,000 ns with 3 decimals leaves "5", which must
  // become "005" to read 0.005.
  fraction.insert(0, static_cast<std::size_t>(decimals) - fraction.size(), '0');
  return std::to_string(units / perSecond) + "." + fraction;
}

void appendJsonGlyph(std::string& out, std::uint8_t code) {
  if (code == '"' || code == '\\') out.push_back('\\');
  out.append(cp437::glyphUtf8(code));
}

class SpeakerLog final : public SpeakerListener {
 public:
  explicit SpeakerLog(OutputFile& file) : file_(file) {}
  void speakerChanged(Nanos when, const SpeakerState& state) override {
    const double hz = state.hz();
    // Compares the unrounded frequencies, so two neighbouring lines can still show the same two
    // decimals. As lastHz_ starts at 0, a first state of 0 Hz is not logged.
    if (hz == lastHz_) return;
    lastHz_ = hz;
    char line[64];
    const int length = std::snprintf(line, sizeof line, "{\"t\":%s,\"hz\":%.2f}\n",
                                     formatSeconds(when, 6).c_str(), hz);
    file_.write(std::string_view(line, static_cast<std::size_t>(length)));
  }

 private:
  OutputFile& file_;
  double lastHz_ = 0.0;
};

class HeadlessBackend final : public Backend {
 public:
  HeadlessBackend(const HeadlessOptions& options, std::unique_ptr<OutputFile> screenLog,
                  std::unique_ptr<OutputFile> speakerLog)
      : script_(options.script.keys),
        onWait_(options.onWait),
        consoleToStdout_(options.consoleToStdout),
        screenLog_(std::move(screenLog)),
        speakerLogFile_(std::move(speakerLog)) {
    if (speakerLogFile_) {
      speakerLog_ = std::make_unique<SpeakerLog>(*speakerLogFile_);
      // This hands over a bare pointer, so the listener has to be removed before speakerLog_ is
      // destroyed; both shutdown and the destructor do so.
      addSpeakerListener(speakerLog_.get());
    }
  }

  // A backend replaced without an end (a test or a benchmark starting the machine again) stops
  // listening to the speaker; its logs close with it.
  ~HeadlessBackend() override {
    if (speakerLog_) removeSpeakerListener(speakerLog_.get());
  }
  HeadlessBackend(const HeadlessBackend&) = delete;
  HeadlessBackend& operator=(const HeadlessBackend&) = delete;

  void started() override { scheduleCurrent(); }

  void refresh(const Frame&, RefreshReason) override {}
  bool wantsFrame(RefreshReason) override { return false; }

  void keyboardLook() override {
    // Types one untimed key per look, and only into an empty buffer. With the script "a @5:b c",
    // the first look types a, looks before second 5 type nothing because b has a time, and c waits
    // for a later look that finds b already taken.
    if (next_ < script_.size() && !script_[next_].at && keysWaiting() == 0) typeCurrent();
  }

  // True as soon as the last key is typed into the buffer, even if the show has not read it yet.
  bool keysUsedUp() const override { return next_ >= script_.size(); }

  void viewerWait(const WaitRecord& record, const Frame& frame) override {
    if (onWait_) onWait_(record, frame);
    if (!screenLog_) return;
    screenLog_->write(screenLogLine(record, frame) + '\n');
  }

  void consoleText(std::string_view text) override {
    if (!consoleToStdout_) return;
    const std::string lines = cp437::consoleTextToUtf8(text);
    if (std::fwrite(lines.data(), 1, lines.size(), stdout) != lines.size())
      noteOutputFailure("standard output", errno);
  }

  void shutdown(const Frame& frame, const WaitRecord& record, int) override {
    // The exit is recorded first, while the logs are still open. The listener then goes before the
    // file it writes to, and the resets leave null pointers, so the destructor does not remove it
    // a second time.
    viewerWait(record, frame);
    if (speakerLog_) removeSpeakerListener(speakerLog_.get());
    speakerLog_.reset();
    if (screenLog_) screenLog_->close();
    if (speakerLogFile_) speakerLogFile_->close();
    screenLog_.reset();
    speakerLogFile_.reset();
  }

 private:
  // A timed key is typed at its moment, once every key before it has been typed.
  void scheduleCurrent() {
    if (next_ >= script_.size() || !script_[next_].at) return;
    // A moment already past becomes now: in "@5:a @3:b", b is typed at second 5, after a.
    const Nanos when = std::max(*script_[next_].at, now());
    scheduleAt(when, [this] { typeCurrent(); });
  }

  void typeCurrent() {
    typeKey(script_[next_].key);
    // Must move on before scheduling, or the same timed key would be scheduled again.
    ++next_;
    scheduleCurrent();
  }

  std::vector<ScriptKey> script_;
  std::function<void(const WaitRecord&, const Frame&)> onWait_;
  std::size_t next_ = 0;  // the next key of the script to type
  bool consoleToStdout_;
  std::unique_ptr<OutputFile> screenLog_;
  std::unique_ptr<OutputFile> speakerLogFile_;
  // Declared after speakerLogFile_ so that it is destroyed first, since it holds a reference to
  // that file.
  std::unique_ptr<SpeakerLog> speakerLog_;
};

std::unique_ptr<OutputFile> openLog(const std::string& path, std::string& error) {
  // Null here means no log was asked for, and `error` stays untouched; callers therefore tell
  // failure by `error`, not by the pointer.
  if (path.empty()) return nullptr;
  return OutputFile::create(path, error);
}

}  // namespace

std::string screenLogLine(const WaitRecord& record, const Frame& frame) {
  std::string line;
  // Room for the whole line at once: 2,000 cells take at most 6,000 bytes of UTF-8 text and 4,000
  // hex digits, plus the quotes, commas and header.
  line.reserve(16 * 1024);
  line += "{\"t\":" + formatSeconds(record.t, 3);
  line += ",\"tick\":" + std::to_string(record.tick);
  line += ",\"wait\":\"" + std::string(waitKindName(record.kind)) + "\"";
  line += ",\"countdown\":" + (record.countdown ? std::to_string(*record.countdown) : "null");
  line += ",\"modes\":{\"color\":" + std::to_string(record.modes.color) +
          ",\"fast\":" + std::to_string(record.modes.fast) +
          ",\"silent\":" + std::to_string(record.modes.silent) +
          ",\"auto\":" + std::to_string(record.modes.autoDemo) + "}";
  line += ",\"text\":[";
  for (int row = 0; row < kRows; ++row) {
    line += row == 0 ? "\"" : ",\"";
    for (int column = 0; column < kColumns; ++column) {
      // A cell is two bytes, character then attribute: row 1, column 2 has its character at byte
      // 164 and its attribute at 165.
      appendJsonGlyph(line, frame.cells[static_cast<std::size_t>(row * kColumns + column) * 2]);
    }
    line += '"';
  }
  line += "],\"attr\":[";
  static constexpr char kHex[] = "0123456789abcdef";
  for (int row = 0; row < kRows; ++row) {
    line += row == 0 ? "\"" : ",\"";
    for (int column = 0; column < kColumns; ++column) {
      const std::uint8_t attr =
          frame.cells[static_cast<std::size_t>(row * kColumns + column) * 2 + 1];
      line += kHex[attr >> 4];
      line += kHex[attr & 0x0F];
    }
    line += '"';
  }
  line += "]}";
  return line;
}

void startQuietMachine(ClockMode clock, Nanos maxVirtualNs) {
  HeadlessOptions options;
  options.consoleToStdout = false;
  std::string error;
  MachineConfig config;
  config.clock = clock;
  config.maxVirtualNs = maxVirtualNs;
  startMachine(config, makeHeadlessBackend(options, error));
}

std::unique_ptr<Backend> makeHeadlessBackend(const HeadlessOptions& options, std::string& error) {
  std::unique_ptr<OutputFile> screenLog = openLog(options.screenLogPath, error);
  // Relies on `error` being empty on entry; old text in it would count as a failure.
  if (!error.empty()) return nullptr;
  std::unique_ptr<OutputFile> speakerLog = openLog(options.speakerLogPath, error);
  if (!error.empty()) return nullptr;
  return std::make_unique<HeadlessBackend>(options, std::move(screenLog), std::move(speakerLog));
}

}  // namespace platform
