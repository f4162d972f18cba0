// Prints how long each scene up to the front-panel scenes lasts in AutoDemo, in virtual seconds,
// and how much of it is the scene's own timed pauses: the difference between a run with them and
// a Fast Mode run without them, less what the prompts and questions take (Silent Mode in both,
// so no music is counted).
#include <cstdio>
#include <string>

#include "scenes/scenes.h"
#include "show_state/show_state.h"
#include "toolkit/console.h"
#include "platform/headless.h"
#include "platform/machine.h"

namespace {

using Scene = void (*)();

struct Run {
  double seconds = 0;
  long ticks = 0;
  long promptTicks = 0;  // the flash and the countdown of every prompt, the questions' countdown
};

Run runScenes(int upTo, bool fast, bool silent) {
  static const Scene kScenes[] = {scenes::ADDCPU,   scenes::ADDPRT,   scenes::ADDQRV,
                                  scenes::ADDUSERS, scenes::QRVPART1, scenes::QRVPART2};
  Run run;
  platform::HeadlessOptions headless;
  headless.consoleToStdout = false;
  long promptTicks = 0;
  headless.onWait = [&](const platform::WaitRecord& record, const platform::Frame&) {
    if (!record.countdown) return;
    // AutoDemo answers a question when its countdown, in ticks, has run out.
    if (record.kind == platform::WaitKind::Question) {
      promptTicks += *record.countdown;
      return;
    }
    promptTicks += 9 + 18L * *record.countdown;
  };
  std::string error;
  platform::MachineConfig config;
  config.clock = platform::ClockMode::Virtual;
  platform::startMachine(config, platform::makeHeadlessBackend(headless, error));
  show::showState = show::ShowState{};
  show::createShowArrays();
  show::showState.colorMode = 1;
  // The Fast Mode run is not in AutoDemo: there a question would still count down one tick.
  show::showState.autoDemo = fast ? 0 : 1;
  show::showState.fastMode = fast ? 1 : 0;
  show::showState.silentMode = silent ? 1 : 0;
  show::showState.soundLevel = silent ? 0 : 2;
  toolkit::clearScreen();
  for (int i = 0; i < upTo; ++i)
    kScenes[i]();  // the scenes before build the diagram
  const std::uint32_t startTicks = platform::readTicks();
  const platform::Nanos start = platform::now();
  promptTicks = 0;
  kScenes[upTo]();
  run.seconds = static_cast<double>(platform::now() - start) / platform::kNanosPerSecond;
  run.ticks = static_cast<long>(platform::readTicks() - startTicks);
  run.promptTicks = fast ? 0 : promptTicks;
  return run;
}

}  // namespace

int main() {
  const char* names[] = {"ADDCPU", "ADDPRT", "ADDQRV", "ADDUSERS", "QRVPART1", "QRVPART2"};
  double total = 0;
  std::printf("%-9s %10s %14s %16s\n", "scene", "AutoDemo s", "with music s", "timed pauses");
  for (int i = 0; i < 6; ++i) {
    const Run music = runScenes(i, false, false);
    const Run silent = runScenes(i, false, true);
    const Run fast = runScenes(i, true, true);
    const long pauseTicks = silent.ticks - fast.ticks - silent.promptTicks;
    std::printf("%-9s %10.2f %14.2f %8ld ticks = %6.2f s\n", names[i], silent.seconds,
                music.seconds, pauseTicks, pauseTicks * 65536.0 / 1193180.0);
    total += music.seconds;
  }
  std::printf("all six, with music: %.2f virtual s\n", total);
  return 0;
}
