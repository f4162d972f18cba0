// Runs a long series of AutoDemo prompts on the headless machine and prints how many virtual
// seconds of show pass per wall second.
#include <chrono>
#include <cstdio>
#include <string>

#include "show_state/prompts.h"
#include "show_state/show_state.h"
#include "platform/headless.h"
#include "platform/machine.h"

int main(int argc, char** argv) {
  const int prompts = argc > 1 ? std::stoi(argv[1]) : 2000;
  platform::startQuietMachine(platform::ClockMode::Virtual, 1'000'000 * platform::kNanosPerSecond);
  show::createShowArrays();
  show::showState.autoDemo = 1;
  show::showState.colorMode = 1;

  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < prompts; ++i) {
    std::int16_t countdown = 10;
    show::continuePromptDark(countdown);
  }
  const double wallSeconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  const double virtualSeconds = static_cast<double>(platform::now()) / platform::kNanosPerSecond;
  std::printf("%d AutoDemo prompts of 10 s: %.0f virtual s in %.4f wall s = %.0fx real time\n",
              prompts, virtualSeconds, wallSeconds, virtualSeconds / wallSeconds);
  return 0;
}
