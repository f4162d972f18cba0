// Runs the real clock for a while and prints how late each clock tick reached the show, and how
// far the last tick lies from where exact tick boundaries put it (the drift).
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>

#include "effects/tickdely.h"
#include "platform/backend.h"
#include "platform/machine.h"

namespace {

class NullBackend final : public platform::Backend {
 public:
  void refresh(const platform::Frame&, platform::RefreshReason) override {}
};

}  // namespace

int main(int argc, char** argv) {
  const double seconds = argc > 1 ? std::stod(argv[1]) : 60.0;
  platform::MachineConfig config;
  config.clock = platform::ClockMode::Real;
  config.startSecondOfDay = 0;  // ticks fall on exact boundaries from machine time 0
  const auto wallStart = std::chrono::steady_clock::now();
  platform::startMachine(config, std::make_unique<NullBackend>());

  const auto wallNow = [&] {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() -
                                                                wallStart)
        .count();
  };
  const auto boundary = [](long long tick) {
    return (tick * 65536LL * platform::kNanosPerSecond + 1193180 - 1) / 1193180;
  };
  const long long ticks = static_cast<long long>(seconds * 1193180.0 / 65536.0);
  long long worstLateNs = 0;
  double sumLateNs = 0, firstLateNs = 0, lastLateNs = 0;
  constexpr long long kEdge = 20;  // ticks averaged at the start and at the end
  for (long long i = 0; i < ticks; ++i) {
    effects::TICKDELY(1.0);
    const long long late = wallNow() - boundary(platform::readTicks());
    worstLateNs = std::max(worstLateNs, late);
    sumLateNs += static_cast<double>(late);
    if (i < kEdge) firstLateNs += static_cast<double>(late) / kEdge;
    if (i >= ticks - kEdge) lastLateNs += static_cast<double>(late) / kEdge;
  }
  std::printf("%lld ticks over %.1f s of real time\n", ticks, seconds);
  std::printf(
      "each tick reached the show %.3f ms after its exact boundary on average, %.3f ms at "
      "worst\n",
      sumLateNs / static_cast<double>(ticks) / 1e6, static_cast<double>(worstLateNs) / 1e6);
  std::printf(
      "drift over the run (lateness of the last %lld ticks minus that of the first): %.3f ms\n",
      kEdge, (lastLateNs - firstLateNs) / 1e6);
  return 0;
}
