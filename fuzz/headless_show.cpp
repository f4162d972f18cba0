// Fuzzes key scripts end to end: the whole show in a headless run under the virtual clock, with
// the keys of any script and any command tail (the bytes before the first line end; the rest is
// the script). A word start=NAME in the tail starts the run at that chapter, unseen up to it. Whatever the keys, the run must end in order (after the show, an early quit, or
// at its length) with the exit record as its last wait, and never crash on the way.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "animation/tick_animation.h"
#include "effects/music.h"
#include "show_state/chapters.h"
#include "show/driver.h"
#include "show_state/show_state.h"
#include "toolkit/images.h"
#include "platform/headless.h"
#include "platform/machine.h"
#include "toolkit/video.h"

namespace {

// Long enough for a whole AutoDemo show; a run that waits for a key no script gives stops here.
constexpr platform::Nanos kMaxRunNs = 900 * platform::kNanosPerSecond;

// The program's end, brought back to the fuzz target instead of ending the process.
struct RunEnded {
  int status;
};

[[noreturn]] void endRun(int status) {
  throw RunEnded{status};
}

}  // namespace

// Each run that waits past its length says so on stderr: that goes, libFuzzer's own reports stay.
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  static char quiet[] = "-close_fd_mask=2";
  static char* withQuiet[66];
  if (*argc > 63) return 0;
  for (int i = 0; i < *argc; ++i) {
    if (std::strncmp((*argv)[i], "-close_fd_mask=", 15) == 0) return 0;
    withQuiet[i] = (*argv)[i];
  }
  withQuiet[*argc] = quiet;
  withQuiet[*argc + 1] = nullptr;
  ++*argc;
  *argv = withQuiet;
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const std::size_t lineEnd = input.find('\n');
  const std::string_view tail = lineEnd == std::string_view::npos ? "" : input.substr(0, lineEnd);
  const std::string_view keys =
      lineEnd == std::string_view::npos ? input : input.substr(lineEnd + 1);
  show::ChapterRange chapters;
  if (const std::size_t start = tail.find("start="); start != std::string_view::npos) {
    const std::string_view name = tail.substr(start + 6, tail.find(' ', start) - start - 6);
    chapters.start = show::findChapter(name);
  }

  platform::HeadlessOptions headless;
  headless.script = platform::parseKeyScript(keys);
  if (!headless.script.error.empty()) return 0;
  headless.consoleToStdout = false;
  bool exitRecorded = false;
  int waitsAfterExit = 0;
  headless.onWait = [&](const platform::WaitRecord& record, const platform::Frame&) {
    if (exitRecorded) ++waitsAfterExit;
    if (record.kind == platform::WaitKind::Exit) exitRecorded = true;
  };

  show::showState = show::ShowState{};
  toolkit::displayState() = toolkit::DisplayState{};
  toolkit::rendererSettings() = toolkit::RendererSettings{};
  effects::resetMusic();
  animation::resetAnimations();
  std::string error;
  platform::MachineConfig config;
  config.clock = platform::ClockMode::Virtual;
  config.maxVirtualNs = kMaxRunNs;
  platform::startMachine(config, platform::makeHeadlessBackend(headless, error));
  platform::setModesSource(show::showModes);
  platform::setProgramExit(endRun);
  int status = -1;
  try {
    show::runShow(tail, false, chapters);
  } catch (const RunEnded& ended) {
    status = ended.status;
  }
  if (status != 0 && status != 3) __builtin_trap();
  if (!exitRecorded || waitsAfterExit != 0) __builtin_trap();
  return 0;
}
