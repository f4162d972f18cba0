// The video of a run. The machine hands over the screen at each frame's moment; a frame that
// looks as the one before it is not encoded again (the picture before it simply lasts), but a
// still picture is repeated once a second, so that a player can seek into a long wait. The sound
// is the speaker's recording, rendered up to each frame as it is taken.
//
// The run may end in any way and the file is still whole: the last screen becomes the last
// frame and the container is closed at Esc, the farewell, --max-seconds, a used-up key script,
// and at SIGINT, SIGTERM, SIGHUP and SIGQUIT, after which the machine ends the run in order.
#include "platform/video_output.h"

#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>

#include "platform/ascii.h"
#include "platform/audio/speaker_recorder.h"
#include "platform/bios.h"
#include "platform/output_file.h"
#include "platform/screen_pixels.h"
#include "platform/speaker.h"
#include "platform/video/video_encoder.h"

namespace platform {
namespace {

constexpr auto kProgressInterval = std::chrono::milliseconds(250);


class VideoOutput final : public WrappingBackend {
 public:
  VideoOutput(std::unique_ptr<Backend> inner, std::unique_ptr<video::VideoEncoder> encoder,
              const VideoOptions& options, const std::string& name)
      : WrappingBackend(std::move(inner)),
        encoder_(std::move(encoder)),
        framesPerSecond_(options.framesPerSecond),
        progress_(options.progress && isatty(STDERR_FILENO) == 1),
        name_(name),
        recorder_([this](std::span<const float> samples) { encoder_->sound(samples); }),
        wallStart_(std::chrono::steady_clock::now()) {}

  void started() override {
    inner().started();
    addSpeakerListener(&recorder_);
    sampleScreen(framesPerSecond_,
                 [this](std::int64_t index, const Frame& frame) { take(index, frame); });
  }

  // The show is over: the video ends with its last screen, however long a display keeps it.
  bool holdLastScreen(const Frame& frame, int& status) override {
    finish(frame);
    return inner().holdLastScreen(frame, status);
  }

  void shutdown(const Frame& frame, const WaitRecord& record, int status) override {
    finish(frame);
    inner().shutdown(frame, record, status);
  }

 private:
  // Frame `index`, the screen at its moment.
  void take(std::int64_t index, const Frame& frame) {
    nextIndex_ = index + 1;
    const ScreenView view = viewOfFrame(frame, cursorShape());
    recorder_.renderUpTo(frame.now);
    if (heldIndex_ >= 0 && view == held_ && index - heldIndex_ < framesPerSecond_) return;
    if (heldIndex_ >= 0) encodeHeld();
    held_ = view;
    heldIndex_ = index;
    showProgress(frame.now, false);
  }

  // The picture held back, so that the last one can still become the last screen.
  void encodeHeld() {
    const ChangedRows changed = renderScreen(held_, pixels_, encodedOnce_ ? &encoded_ : nullptr);
    encoder_->picture(heldIndex_, pixels_, changed);
    encoded_ = held_;
    encodedOnce_ = true;
  }

  void finish(const Frame& last) {
    if (!encoder_) return;
    stopTaking();
    // The frames the clock has passed since the last one taken, then the last screen in the
    // frame that holds the end (the video lasts until the run's end, to within a frame).
    std::int64_t end = nextIndex_;
    while (sampleTime(end, framesPerSecond_) < last.now)
      ++end;
    end = std::max<std::int64_t>(end, 1);
    for (std::int64_t index = nextIndex_; index < end - 1; ++index) {
      Frame frame = last;
      frame.now = sampleTime(index, framesPerSecond_);
      frame.blinkVisible = (frame.now / kBlinkHalfPeriodNs) % 2 == 0;
      take(index, frame);
    }
    const ScreenView view = viewOfFrame(last, cursorShape());
    if (heldIndex_ < 0 || view != held_) {
      if (heldIndex_ >= 0 && heldIndex_ < end - 1) encodeHeld();
      held_ = view;
      heldIndex_ = end - 1;
    }
    encodeHeld();
    recorder_.finish(last.now);
    removeSpeakerListener(&recorder_);
    encoder_->finish(end);
    encoder_.reset();
    showProgress(last.now, true);
  }

  void stopTaking() { sampleScreen(0, {}); }

  // "quorvane: show.mp4: 123.4 s of the show, 57 times as fast as it runs", over itself.
  void showProgress(Nanos showTime, bool last) {
    if (!progress_) return;
    const auto wallNow = std::chrono::steady_clock::now();
    if (!last && wallNow - lastProgress_ < kProgressInterval) return;
    lastProgress_ = wallNow;
    const double wallSeconds = std::chrono::duration<double>(wallNow - wallStart_).count();
    const double showSeconds = static_cast<double>(showTime) / kNanosPerSecond;
    std::fprintf(
        stderr, "\rquorvane: %s: %.1f s of the show written, %.0f times as fast as it runs\x1b[K%s",
        printableAscii(name_).c_str(), showSeconds,
        wallSeconds > 0 ? showSeconds / wallSeconds : 0.0, last ? "\n" : "");
    std::fflush(stderr);
  }

  std::unique_ptr<video::VideoEncoder> encoder_;
  int framesPerSecond_;
  bool progress_;
  std::string name_;
  audio::SpeakerRecorder recorder_;
  std::array<std::uint32_t, kScreenPixels> pixels_{};  // the screen of the last picture
  ScreenView held_;              // the picture of frame heldIndex_, not yet encoded
  std::int64_t heldIndex_ = -1;  // -1: none yet
  ScreenView encoded_;           // the last picture encoded, which pixels_ shows
  bool encodedOnce_ = false;
  std::int64_t nextIndex_ = 0;  // the first frame not yet taken
  std::chrono::steady_clock::time_point wallStart_;
  std::chrono::steady_clock::time_point lastProgress_{};
};

}  // namespace

std::unique_ptr<Backend> withVideo(std::unique_ptr<Backend> inner, const VideoOptions& options,
                                   std::string& error) {
  if (!video::videoPathValid(options.path, error)) return nullptr;
  if (std::string why; !video::videosAvailable(why)) {
    error = "--video: this build cannot write videos: " + why;
    return nullptr;
  }
  video::EncoderSettings settings;
  settings.format = video::videoFormatOf(options.path);
  settings.scale = options.scale;
  settings.aspect = options.aspect;
  settings.framesPerSecond = options.framesPerSecond;
  if (settings.format->container == video::Container::Gif) {
    settings.framesPerSecond = std::min(settings.framesPerSecond, video::kGifMaxFramesPerSecond);
  }
  std::unique_ptr<OutputFile> file = OutputFile::create(options.path, error);
  if (!file) return nullptr;
  std::unique_ptr<video::VideoEncoder> encoder =
      video::VideoEncoder::create(std::move(file), settings, error);
  if (!encoder) {
    error = "cannot write " + options.path + ": " + error;
    return nullptr;
  }
  VideoOptions used = options;
  used.framesPerSecond = settings.framesPerSecond;
  return std::make_unique<VideoOutput>(std::move(inner), std::move(encoder), used, options.path);
}

}  // namespace platform
