// Prints how long the mail and the file-transfer passage last when the viewer answers every
// prompt and key request at once, in virtual seconds and clock ticks, and how much of that is the
// prompts' own flash (Silent Mode, so no music is counted).
#include <cstdio>
#include <string>
#include <vector>

#include "scenes/scenes.h"
#include "show_state/show_state.h"
#include "platform/headless.h"
#include "platform/keyscript.h"
#include "platform/machine.h"

namespace {

constexpr long kAfterPassageTicks = 9;  // the scene's wait after a passage
constexpr long kTeaserTicks = 8;        // the next teaser's eight lines, a tick each
constexpr long kFlashTicks = 9;         // a continue prompt's flash before it waits

struct Timing {
  platform::WaitKind kind;
  std::uint32_t tick;
};

std::vector<Timing> runScene(const std::string& keys, std::uint32_t& endTick) {
  std::vector<Timing> waits;
  platform::HeadlessOptions headless;
  headless.consoleToStdout = false;
  headless.script = platform::parseKeyScript(keys);
  headless.onWait = [&](const platform::WaitRecord& record, const platform::Frame&) {
    waits.push_back({record.kind, record.tick});
  };
  std::string error;
  platform::MachineConfig config;
  config.clock = platform::ClockMode::Virtual;
  platform::startMachine(config, platform::makeHeadlessBackend(headless, error));
  show::showState = show::ShowState{};
  show::createShowArrays();
  show::showState.colorMode = 1;
  show::showState.silentMode = 1;
  scenes::QRVSUM2();
  endTick = platform::readTicks();
  return waits;
}

void report(const char* name, const std::vector<Timing>& waits, std::size_t first, std::size_t last,
            std::uint32_t endTick, long after) {
  long prompts = 0;
  for (std::size_t i = first + 1; i < last; ++i)
    prompts += waits[i].kind == platform::WaitKind::PromptDark ? 1 : 0;
  const std::uint32_t end = last < waits.size() ? waits[last].tick : endTick;
  const long ticks = static_cast<long>(end - waits[first].tick) - after;
  std::printf("%-14s %8.2f s %6ld ticks   %2ld prompts, their flash %4ld ticks\n", name,
              ticks * 65536.0 / 1193180.0, ticks, prompts, prompts * kFlashTicks);
}

}  // namespace

int main() {
  std::uint32_t endTick = 0;
  const std::vector<Timing> mail =
      runScene("M x x x x x x x x N x x M x x x x x x x G x R x x x x x x", endTick);
  report("mail", mail, 0, mail.size() - 1, endTick, kAfterPassageTicks + kTeaserTicks);
  const std::vector<Timing> transfer = runScene("x M x x x H x a b c d e C x x x x", endTick);
  report("file transfer", transfer, 1, transfer.size(), endTick, kAfterPassageTicks);
  return 0;
}
