// The pacing table: how long each transition lasts at the show's delay (the speed factor's
// delayCount halved, as the title does), computed from its pauses and measured on the machine's
// virtual clock and on the real clock, where the copying itself takes time too.
#include <array>
#include <cmath>
#include <cstdio>
#include <string>

#include "bench/transition_table.h"
#include "screens/library.h"
#include "toolkit/images.h"
#include "platform/headless.h"
#include "platform/machine.h"
#include "platform/memory.h"
#include "toolkit/video.h"

namespace {

std::array<std::uint8_t, 4002> source{};

void start(platform::ClockMode clock) {
  platform::startQuietMachine(clock);
  toolkit::displayState() = toolkit::DisplayState{};
}

// The duration of one transition in ms on the running machine's clock.
double measureMs(const bench::NamedTransition& t, std::int16_t delay) {
  const platform::Segment segment = platform::registerBlock(source);
  toolkit::setScreenTarget(segment);
  toolkit::drawImage(screens::logo, 0, 0);
  toolkit::setScreenTarget(0);
  const platform::Nanos begin = platform::now();
  t.reveal(segment, delay);
  return static_cast<double>(platform::now() - begin) / 1e6;
}

}  // namespace

int main() {
  start(platform::ClockMode::Virtual);
  std::int16_t delayCount = 0;
  std::uint16_t videoSeg = 0;
  std::uint16_t retracePort = 0;
  toolkit::getSpeedFactor(delayCount, videoSeg, retracePort);
  const auto delay = static_cast<std::int16_t>(std::nearbyint(delayCount / 2.0));
  std::printf("delayCount %d, halved: delay %d; one busy-loop iteration %lld ns\n\n", delayCount,
              delay, static_cast<long long>(platform::kBusyLoopIterationNs));

  constexpr std::size_t kCount = std::size(bench::kTransitions);
  double expected[kCount];
  double virtualMs[kCount];
  for (std::size_t i = 0; i < kCount; ++i) {
    const bench::NamedTransition& t = bench::kTransitions[i];
    const long unit = t.unitPerDelay10 * delay / 10;
    expected[i] = static_cast<double>(t.pauseUnits * unit * platform::kBusyLoopIterationNs) / 1e6;
    virtualMs[i] = measureMs(t, delay);
  }
  start(platform::ClockMode::Real);
  std::printf(
      "| transition | unit | pause units | unit table ms | virtual ms | real ms | ratio "
      "to blinds |\n|---|---|---|---|---|---|---|\n");
  for (std::size_t i = 0; i < kCount; ++i) {
    const bench::NamedTransition& t = bench::kTransitions[i];
    const double realMs = measureMs(t, delay);
    std::printf("| %s | %.1f × delay | %ld | %.1f | %.1f | %.1f | %.2f |\n", t.name,
                t.unitPerDelay10 / 10.0, t.pauseUnits, expected[i], virtualMs[i], realMs,
                virtualMs[i] / virtualMs[0]);
  }
  return 0;
}
