// What one clock tick costs with all 17 cable animations running (Google Benchmark): the
// handlers alone, timed from a handler that runs before theirs to one that runs after, on the
// show's own cables and on the longest paths the screen allows; and a whole tick as the machine
// delivers it at a wait, under the virtual clock.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>

#include "animation/tick_animation.h"
#include "platform/headless.h"
#include "platform/machine.h"

namespace {

using Clock = std::chrono::steady_clock;

struct Cable {
  std::int16_t top, left, bottom, right;
};

// clang-format off
// The congestion of the switchbox story and the cables round it: marquees 1-9, then chases 1-8.
constexpr Cable kShowCables[17] = {
  {4, 38, 6, 38},   {9, 41, 16, 41},  {9, 39, 16, 39},  {4, 42, 6, 42},   {17, 70, 19, 70},
  {9, 38, 12, 38},  {3, 40, 6, 40},   {9, 42, 12, 42},  {17, 58, 19, 58},
  {16, 19, 16, 39}, {4, 42, 4, 61},   {8, 44, 8, 61},   {12, 42, 12, 61},
  {4, 19, 4, 38},   {16, 41, 16, 61}, {8, 19, 8, 36},   {12, 19, 12, 38},
};
// clang-format on

constexpr Cable kWholeScreen = {1, 1, 25, 80};  // 206 path cells, the longest there is

void startAll(bool wholeScreen) {
  for (std::int16_t i = 0; i < 17; ++i) {
    const Cable& c = wholeScreen ? kWholeScreen : kShowCables[i];
    const std::int16_t n = static_cast<std::int16_t>(i < 9 ? i + 1 : i - 8);
    const std::int16_t mark = 16;
    const std::int16_t attr = 0x0E;
    const std::int16_t spacing = 3;
    const std::int16_t ticksPerStep = 1;
    if (i < 9) {
      animation::marqueeStart(n, c.top, c.left, c.bottom, c.right, mark, attr, spacing,
                              ticksPerStep);
    } else {
      animation::chaseStart(n, c.top, c.left, c.bottom, c.right, mark, attr, spacing, ticksPerStep);
    }
  }
}

void nextTick() {
  const std::uint32_t tick = platform::readTicks();
  while (platform::readTicks() == tick) {
  }
}

void handlersOfOneTick(benchmark::State& state, bool wholeScreen) {
  platform::startQuietMachine(platform::ClockMode::Virtual, 3650 * platform::kNanosPerDay);
  animation::resetAnimations();
  Clock::time_point began;
  Clock::time_point ended;
  platform::hookTick([&] { ended = Clock::now(); });  // runs after every handler hooked later
  startAll(wholeScreen);
  platform::hookTick([&] { began = Clock::now(); });  // runs first
  for (auto _ : state) {
    nextTick();
    state.SetIterationTime(std::chrono::duration<double>(ended - began).count());
  }
}

void BM_TickHandlersOnTheShowsCables(benchmark::State& state) {
  handlersOfOneTick(state, false);
}
BENCHMARK(BM_TickHandlersOnTheShowsCables)->UseManualTime()->Unit(benchmark::kMicrosecond);

void BM_TickHandlersOnTheWholeScreensBorder(benchmark::State& state) {
  handlersOfOneTick(state, true);
}
BENCHMARK(BM_TickHandlersOnTheWholeScreensBorder)->UseManualTime()->Unit(benchmark::kMicrosecond);

// The machine's part too: the poll that finds the show spinning, the jump to the tick, the
// delivery, the backend's refresh.
void BM_WholeTickAtAWait(benchmark::State& state) {
  platform::startQuietMachine(platform::ClockMode::Virtual, 3650 * platform::kNanosPerDay);
  animation::resetAnimations();
  startAll(false);
  for (auto _ : state)
    nextTick();
}
BENCHMARK(BM_WholeTickAtAWait)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
