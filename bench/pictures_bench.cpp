// How fast the renderer decodes and draws a full-screen picture, and how fast each transition
// copies a whole screen when its pauses are off (delay 0).
#include <benchmark/benchmark.h>

#include <array>
#include <string>

#include "bench/transition_table.h"
#include "screens/library.h"
#include "toolkit/images.h"
#include "platform/headless.h"
#include "platform/machine.h"
#include "platform/memory.h"
#include "toolkit/video.h"

namespace {

// Static storage keeps the block that registerBlock is given alive after the benchmark function
// that registered it has returned.
std::array<std::uint8_t, 4002> source{};

// Google Benchmark may call a benchmark function several times while it settles the iteration
// count, and again for every argument; the static flag makes all those calls share one machine.
void startMachine() {
  static bool started = false;
  if (started) return;
  started = true;
  platform::startQuietMachine();
}

const toolkit::ScreenImage& pictureAt(std::int64_t index) {
  return *screens::screenLibrary()[static_cast<std::size_t>(index)].image;
}

void BM_DecodeAndDrawFullScreen(benchmark::State& state) {
  startMachine();
  const toolkit::ScreenImage& image = pictureAt(state.range(0));
  state.SetLabel(std::string(screens::screenLibrary()[state.range(0)].name));
  for (auto _ : state) {
    toolkit::drawImage(image, 0, 0);
    benchmark::DoNotOptimize(platform::visiblePage().data());
  }
}

// Needs no startMachine: the decoder writes into a local staging buffer, not to a screen.
void BM_DecodeOnly(benchmark::State& state) {
  const toolkit::ScreenImage& image = pictureAt(state.range(0));
  state.SetLabel(std::string(screens::screenLibrary()[state.range(0)].name));
  std::array<std::uint8_t, toolkit::kStagingBytes> staging{};
  for (auto _ : state) {
    toolkit::DecodedImage decoded;
    toolkit::decodeImage(image, decoded, staging);
    benchmark::DoNotOptimize(staging.data());
  }
}

void BM_TransitionPausesOff(benchmark::State& state) {
  startMachine();
  const bench::NamedTransition& t = bench::kTransitions[state.range(0)];
  state.SetLabel(t.name);
  const platform::Segment segment = platform::registerBlock(source);
  toolkit::setScreenTarget(segment);
  toolkit::drawImage(screens::logo, 0, 0);
  // Without this reset, drawing in later benchmarks would still go into source instead of the
  // visible page.
  toolkit::setScreenTarget(0);
  for (auto _ : state) {
    t.reveal(segment, 0);
    benchmark::DoNotOptimize(platform::visiblePage().data());
  }
}

// Each index becomes a run of its own, read back through state.range(0). pictureAt does not check
// it, so the bound has to come from the library's size.
void allPictures(benchmark::internal::Benchmark* b) {
  for (std::size_t i = 0; i < screens::screenLibrary().size(); ++i)
    b->Arg(static_cast<std::int64_t>(i));
}

void allTransitions(benchmark::internal::Benchmark* b) {
  for (std::size_t i = 0; i < std::size(bench::kTransitions); ++i)
    b->Arg(static_cast<std::int64_t>(i));
}

}  // namespace

// Apply calls allPictures during static initialization, so screenLibrary() must already work
// before main begins.
BENCHMARK(BM_DecodeAndDrawFullScreen)->Apply(allPictures);
BENCHMARK(BM_DecodeOnly)->Apply(allPictures);
BENCHMARK(BM_TransitionPausesOff)->Apply(allTransitions);
