// The sound devices' timeline of the speaker.
#include "platform/audio/device_feed.h"

#include <time.h>

#include <algorithm>

namespace platform::audio {
namespace {

constexpr Nanos kStallNs = 100'000'000;  // a gap this large is a stall: jump at once
constexpr Nanos kNudgeNs = 1'000'000;    // drift worth making up
constexpr Nanos kQuietBeforeNudgeNs = 100'000'000;
constexpr Nanos kSlewThresholdNs = 5'000'000;  // drift made up even while the speaker sounds
constexpr Nanos kSlewStepNs = 250'000;         // by at most this much a buffer

Nanos threadCpuNs() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<Nanos>(t.tv_sec) * kNanosPerSecond + t.tv_nsec;
}

// Samples to nanoseconds: 1e9 / 48000 = 62500 / 3.
Nanos nanosOfSamples(std::int64_t samples) {
  return samples * 62'500 / 3;
}

}  // namespace

void DeviceFeed::speakerChanged(Nanos when, const SpeakerState& state) {
  if (!queue_.push(Change{when, state})) dropped_.fetch_add(1, std::memory_order_relaxed);
}

DeviceStats DeviceFeed::stats() const {
  DeviceStats s;
  s.callbacks = callbacks_.load();
  s.callbackCpuNs = callbackCpuNs_.load();
  s.audioThreadCpuNs = threadCpuAtLast_.load() - threadCpuAtFirst_.load();
  s.droppedEvents = dropped_.load();
  s.resyncs = resyncs_.load();
  s.nudges = nudges_.load();
  s.slews = slews_.load();
  s.lateEvents = late_.load();
  s.latestEventNs = latest_.load();
  return s;
}

Nanos DeviceFeed::machineTimeOf(std::int64_t n) const {
  return nanosOfSamples(n) + offsetNs_;
}

void DeviceFeed::keepInStep(std::size_t samples) {
  const Nanos target = realClockFromAnyThread() - lagNs_;
  const Nanos start = machineTimeOf(renderer_.position());
  if (!inStep_) {
    offsetNs_ = target - nanosOfSamples(renderer_.position());
    inStep_ = true;
    return;
  }
  const Nanos error = target - start;
  driftNs_ += (error - driftNs_) / 16;
  if (error > kStallNs || error < -kStallNs) {
    offsetNs_ += error;
    driftNs_ = 0;
    resyncs_.fetch_add(1, std::memory_order_relaxed);
    return;
  }
  const bool drifted = driftNs_ > kNudgeNs || driftNs_ < -kNudgeNs;
  if (!drifted) return;
  const Change* next = queue_.front();
  const Nanos bufferEnd = start + driftNs_ + nanosOfSamples(static_cast<std::int64_t>(samples));
  // Made up at once while the speaker has been quiet and nothing is due in this buffer.
  if (renderer_.quiet() && quietNs_ >= kQuietBeforeNudgeNs &&
      (next == nullptr || next->when >= bufferEnd)) {
    offsetNs_ += driftNs_;
    driftNs_ = 0;
    nudges_.fetch_add(1, std::memory_order_relaxed);
    return;
  }
  // A device whose clock runs apart from the machine's while the music goes on: a little at a
  // time, so that no note changes by more than a fraction of a millisecond.
  if (driftNs_ > kSlewThresholdNs || driftNs_ < -kSlewThresholdNs) {
    const Nanos step = std::clamp(driftNs_, -kSlewStepNs, kSlewStepNs);
    offsetNs_ += step;
    driftNs_ -= step;
    slews_.fetch_add(1, std::memory_order_relaxed);
  }
}

void DeviceFeed::fill(std::span<float> out) {
  const Nanos cpuStart = threadCpuNs();
  keepInStep(out.size());
  const std::int64_t end = renderer_.position() + static_cast<std::int64_t>(out.size());
  std::size_t done = 0;
  bool changed = false;
  while (const Change* next = queue_.front()) {
    const Nanos t = next->when - offsetNs_;
    const std::int64_t at = SpeakerRenderer::sampleOf(t);
    if (at >= end) break;
    if (at > renderer_.position()) {
      const auto n = static_cast<std::size_t>(at - renderer_.position());
      renderer_.render(out.subspan(done, n));
      done += n;
    } else if (at < renderer_.position()) {
      late_.fetch_add(1, std::memory_order_relaxed);
      const Nanos by = machineTimeOf(renderer_.position()) - next->when;
      if (by > latest_.load(std::memory_order_relaxed)) latest_.store(by);
    }
    renderer_.change(t, next->state);
    queue_.pop();
    changed = true;
  }
  renderer_.render(out.subspan(done));
  const Nanos length = nanosOfSamples(static_cast<std::int64_t>(out.size()));
  quietNs_ = (renderer_.quiet() && !changed) ? quietNs_ + length : 0;
  const Nanos cpuEnd = threadCpuNs();
  if (callbacks_.fetch_add(1, std::memory_order_relaxed) == 0) threadCpuAtFirst_.store(cpuStart);
  threadCpuAtLast_.store(cpuEnd, std::memory_order_relaxed);
  callbackCpuNs_.fetch_add(cpuEnd - cpuStart, std::memory_order_relaxed);
}

}  // namespace platform::audio
