// QUORVANE: the program's entry. Reads the command line, starts the machine on the chosen
// backend and runs the show.
#include <cerrno>
#include <cstdio>
#include <string>
#include <vector>

#include "screens/library.h"
#include "show/driver.h"
#include "show/options.h"
#include "show/picture_viewer.h"
#include "show_state/show_state.h"
#include "platform/ending_signals.h"
#include "platform/headless.h"
#include "platform/machine.h"
#include "platform/output_file.h"
#include "platform/png_at_exit.h"
#include "platform/recording.h"
#include "platform/sound.h"
#include "platform/storyboard.h"
#include "platform/terminal.h"
#include "platform/transcript.h"
#include "platform/video_output.h"
#include "platform/window.h"

namespace {

// --list-pictures: one line a picture, "name row col width height bytes".
int listPictures() {
  for (const toolkit::LibraryPicture& picture : screens::screenLibrary()) {
    toolkit::DecodedImage header;
    toolkit::readImageHeader(*picture.image, header);
    if (std::printf("%.*s %d %d %d %d %zu\n", static_cast<int>(picture.name.size()),
                    picture.name.data(), header.row, header.col, header.width, header.height,
                    picture.image->record.size()) < 0) {
      platform::noteOutputFailure("standard output", errno);
      break;
    }
  }
  return platform::reportOutputFailures(0);
}

// --help, --version: the text, and status 4 when it could not be written.
int printText(const std::string& text) {
  if (std::fputs(text.c_str(), stdout) == EOF) {
    platform::noteOutputFailure("standard output", errno);
  }
  return platform::reportOutputFailures(0);
}

// A bad command line found once some output files exist: they go, and earlier files of their
// names stay as they were.
int usageError(const std::string& message) {
  platform::discardOutputFiles();
  std::fprintf(stderr, "quorvane: %s\nTry 'quorvane --help' for more information.\n",
               message.c_str());
  return 2;
}

// A display that cannot start (status 2): the message says what to do, the help would not.
int displayError(const std::string& message) {
  std::fprintf(stderr, "quorvane: %s\n", message.c_str());
  return 2;
}

std::unique_ptr<platform::Backend> makeBackend(const show::Options& options,
                                               platform::ClockMode clock, std::string& error) {
  if (options.display == show::Display::Headless) {
    platform::HeadlessOptions headless;
    headless.script = platform::parseKeyScript(options.keys.value_or(""));
    if (!headless.script.error.empty()) {
      error = headless.script.error;
      return nullptr;
    }
    headless.screenLogPath = options.screenLogPath;
    headless.speakerLogPath = options.speakerLogPath;
    return platform::makeHeadlessBackend(headless, error);
  }
  if (options.display == show::Display::Window) {
    platform::WindowOptions window;
    window.scale = options.scale;
    window.aspect = options.aspect.value_or(platform::WindowAspect::Square);
    window.fullscreen = options.fullscreen;
    return platform::makeWindowBackend(window, error);
  }
  platform::TerminalOptions terminal;
  terminal.clock = clock;
  return platform::makeTerminalBackend(terminal, error);
}

}  // namespace

int main(int argc, char** argv) {
  platform::catchEndingSignals();
  platform::handleOutOfMemory();
  const std::vector<std::string> args(argv + 1, argv + argc);
  show::Options options;
  if (const std::string error = show::parseOptions(args, options); !error.empty()) {
    return usageError(error);
  }
  if (options.help) {
    return printText(show::helpText());
  }
  if (options.version) return printText(show::versionText());
  if (options.listPictures) return listPictures();
  if (options.listChapters) {
    // The times come from the show itself, run through unseen on the virtual clock.
    platform::startQuietMachine(platform::ClockMode::Virtual,
                                platform::kDefaultMaxVirtualSeconds * platform::kNanosPerSecond);
    platform::setModesSource(show::showModes);
    show::listChapters();
  }
  // The pictures are read before the screen is touched, so a faulty source is only a message.
  // (The vector is sized first: each picture holds a view of its own record.)
  std::vector<show::ViewedPicture> pictures(options.pictures.size());
  for (std::size_t i = 0; i < pictures.size(); ++i) {
    std::string error;
    if (!show::loadViewedPicture(options.pictures[i], pictures[i], error)) {
      return usageError(error);
    }
  }
  platform::MachineConfig config;
  config.clock = options.clock.value_or(options.display == show::Display::Headless ? platform::ClockMode::Virtual
                                                                      : platform::ClockMode::Real);
  config.startSecondOfDay = options.startSecondOfDay;
  // Only a headless run is bounded by default: a terminal run under the virtual clock (a
  // recording, an unattended show written out) goes on as long as the show does.
  if (options.maxSeconds) {
    config.maxVirtualNs = *options.maxSeconds * platform::kNanosPerSecond;
  } else if (options.display != show::Display::Headless) {
    config.maxVirtualNs = platform::kUnboundedNs;
  }
  config.boundRealClock = options.display == show::Display::Headless || options.maxSeconds.has_value();

  // The sound device plays only on the real clock: the virtual one runs far too fast for it.
  platform::SoundOptions sound;
  sound.device = options.sound.value_or(true) && config.clock == platform::ClockMode::Real;
  sound.deviceAsked = options.sound.value_or(false);
  sound.noticeAtExit = options.display == show::Display::Terminal;
  sound.wavPath = options.wavPath;
  if (sound.deviceAsked && config.clock == platform::ClockMode::Virtual) {
    std::fputs(
        "quorvane: the virtual clock plays nothing on the sound device (--wav=FILE records"
        " it)\n",
        stderr);
  }
  std::string error;
  // The display first, so that its first frame comes before the sound device is looked for; the
  // output files after it, so that a display that cannot run leaves no file behind.
  std::unique_ptr<platform::Backend> backend = makeBackend(options, config.clock, error);
  if (!backend) return options.display == show::Display::Headless ? usageError(error) : displayError(error);
  if (!options.pngPath.empty()) {
    backend = platform::withPngAtExit(std::move(backend), options.pngPath, error);
    if (!backend) return usageError(error);
  }
  if (!options.recordPath.empty()) {
    backend = platform::withRecording(std::move(backend), options.recordPath, error);
    if (!backend) return usageError(error);
  }
  if (!options.storyboardPath.empty()) {
    backend = platform::withStoryboard(std::move(backend), options.storyboardPath, error);
    if (!backend) return usageError(error);
  }
  if (!options.transcriptPath.empty()) {
    backend = platform::withTranscript(std::move(backend), options.transcriptPath, error);
    if (!backend) return usageError(error);
  }
  // Outermost, so that it sees the run end after every other output and display has started.
  if (!options.videoPath.empty()) {
    platform::VideoOptions video;
    video.path = options.videoPath;
    video.scale = options.scale.value_or(platform::kDefaultVideoScale);
    video.aspect = options.aspect.value_or(platform::WindowAspect::Square);
    video.framesPerSecond =
        options.framesPerSecond.value_or(platform::kDefaultVideoFramesPerSecond);
    // The terminal display shows the show on the terminal that stderr would write to.
    video.progress = options.display != show::Display::Terminal;
    backend = platform::withVideo(std::move(backend), video, error);
    if (!backend) return usageError(error);
  }
  platform::SoundOptions files = sound;
  files.device = false;
  if (!platform::prepareSound(files, error)) return usageError(error);

  platform::startMachine(config, std::move(backend));
  platform::startSound();
  platform::openSoundDeviceWhenIdle(sound);
  platform::setModesSource(show::showModes);
  if (!pictures.empty()) {
    const bool mono = show::commandLettersOf(options.commandTail).find('M') != std::string::npos;
    show::showPictures(pictures, mono, options.display != show::Display::Headless);
  }
  show::runShow(options.commandTail, options.unattended,
                {.start = options.startChapter, .stop = options.stopChapter});
}
