// The speaker renderer. Channel 2 is modelled as the 8254 runs mode 3: a control word stops the
// counter with its output high, a count then starts it (with the gate open), a count loaded
// while it runs is taken at the end of the current half-wave (so a sweep never breaks the wave),
// an odd count makes the high half one input clock longer, and closing the gate stops it.
//
// The output is the wave when the gate is open and the speaker connected, and silence (the
// wave's middle level) otherwise, so switching on and off never thumps. Every edge of the wave
// is a band-limited step (a table of Kaiser-windowed sinc steps, 16 samples either side, cut off
// at 20 kHz, interpolated between 256 phases), placed at its exact time; a DC blocker follows.
#include "platform/audio/speaker_renderer.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace platform::audio {
namespace {

constexpr std::int64_t kNever = std::numeric_limits<std::int64_t>::max();
// Timer counts to samples: 48000 / 1193180 = 2400 / 59659.
constexpr std::int64_t kSamplesPerCountNum = 2400;
constexpr std::int64_t kSamplesPerCountDen = 59659;

constexpr int kPhases = 256;  // the table's steps within one sample
constexpr int kTaps = 2 * kEdgeHalfWidthSamples;
constexpr double kCutoffHz = 20'000.0;
constexpr double kKaiserBeta = 8.0;
// The DC blocker's pole: a high-pass at about 2 Hz, low enough not to bend the lowest tones.
constexpr double kDcPole = 0.999738;

double besselI0(double x) {
  double sum = 1.0;
  double term = 1.0;
  for (int k = 1; k < 64; ++k) {
    term *= (x / (2.0 * k)) * (x / (2.0 * k));
    sum += term;
    if (term < 1e-17 * sum) break;
  }
  return sum;
}

// table[p][j]: the band-limited unit step, minus the plain step, at sample j of an edge that
// falls p / kPhases of a sample before the first sample it reaches.
struct EdgeTable {
  std::array<std::array<float, kTaps>, kPhases + 1> table{};

  EdgeTable() {
    const double fc = kCutoffHz / kSampleRateHz;
    const auto impulse = [&](double t) {
      const double x = t / kEdgeHalfWidthSamples;
      if (std::abs(x) >= 1.0) return 0.0;
      const double window = besselI0(kKaiserBeta * std::sqrt(1.0 - x * x)) / besselI0(kKaiserBeta);
      const double arg = 2.0 * fc * t;
      const double sinc = arg == 0.0 ? 1.0 : std::sin(M_PI * arg) / (M_PI * arg);
      return 2.0 * fc * sinc * window;
    };
    // The step is the integral of the impulse, on a grid of kPhases points a sample (Simpson).
    const int points = kTaps * kPhases + 1;
    std::vector<double> step(static_cast<std::size_t>(points), 0.0);
    const double dt = 1.0 / kPhases;
    for (int k = 1; k < points; ++k) {
      const double t0 = -kEdgeHalfWidthSamples + (k - 1) * dt;
      step[static_cast<std::size_t>(k)] =
          step[static_cast<std::size_t>(k - 1)] +
          (impulse(t0) + 4.0 * impulse(t0 + dt / 2) + impulse(t0 + dt)) * dt / 6.0;
    }
    const double total = step.back();
    for (int p = 0; p <= kPhases; ++p) {
      for (int j = 0; j < kTaps; ++j) {
        table[static_cast<std::size_t>(p)][static_cast<std::size_t>(j)] =
            static_cast<float>(step[static_cast<std::size_t>(j * kPhases + p)] / total - 1.0);
      }
    }
  }
};

const EdgeTable& edgeTable() {
  static const EdgeTable table;
  return table;
}

// Machine nanoseconds to timer counts, in parts so that hours of nanoseconds do not overflow.
std::int64_t countOf(Nanos t) {
  if (t <= 0) return 0;
  return (t / kNanosPerSecond) * kPitInputHz +
         (t % kNanosPerSecond) * kPitInputHz / kNanosPerSecond;
}

// The first sample at or after timer count c.
std::int64_t sampleOfCount(std::int64_t c) {
  if (c == kNever) return kNever;
  const std::int64_t scaled = c * kSamplesPerCountNum;
  return scaled / kSamplesPerCountDen + (scaled % kSamplesPerCountDen != 0 ? 1 : 0);
}

// The first timer count whose edge reaches sample n or a later one.
std::int64_t firstCountReaching(std::int64_t n) {
  if (n <= 0) return 0;
  return (n - 1) * kSamplesPerCountDen / kSamplesPerCountNum + 1;
}

}  // namespace

SpeakerRenderer::SpeakerRenderer() : nextEdgeSample_(kNever) {
  edgeTable();
}

std::int64_t SpeakerRenderer::sampleOf(Nanos t) {
  return sampleOfCount(countOf(t));
}

int SpeakerRenderer::levelNow() const {
  const bool sounding =
      gate_ && data_ && running_ && squareMode_ && divisor_ >= kLowestAudibleDivisor;
  return sounding ? (high_ ? 1 : -1) : 0;
}

void SpeakerRenderer::addEdge(std::int64_t count, int delta) {
  const std::int64_t scaled = count * kSamplesPerCountNum;
  const std::int64_t rest = scaled % kSamplesPerCountDen;
  // The edge lies `before` of a sample ahead of the first sample it reaches; it is never earlier
  // than the next sample to be rendered.
  const std::int64_t first = std::max(position_, sampleOfCount(count));
  const double before = rest == 0 ? 0.0 : double(kSamplesPerCountDen - rest) / kSamplesPerCountDen;
  const double phase = before * kPhases;
  const int p = std::min(kPhases - 1, static_cast<int>(phase));
  const float frac = static_cast<float>(phase - p);
  const auto& lower = edgeTable().table[static_cast<std::size_t>(p)];
  const auto& upper = edgeTable().table[static_cast<std::size_t>(p + 1)];
  const float d = static_cast<float>(delta);
  for (int j = 0; j < kTaps; ++j) {
    const auto jj = static_cast<std::size_t>(j);
    ring_[static_cast<std::size_t>((first + j) % kRingSamples)] +=
        d * (lower[jj] + frac * (upper[jj] - lower[jj]));
  }
  level_ += delta;
  ringingUntil_ = std::max(ringingUntil_, first + kTaps);
}

void SpeakerRenderer::updateLevel(std::int64_t count) {
  const int level = levelNow();
  if (level != level_) addEdge(count, level - level_);
}

void SpeakerRenderer::start(std::int64_t count) {
  running_ = true;
  high_ = true;
  divisor_ = loaded_;
  next_ = loaded_;
  halfEnd_ = loaded_ >= kLowestAudibleDivisor ? count + (loaded_ + 1) / 2 : kNever;
  nextEdgeSample_ = sampleOfCount(halfEnd_);
}

void SpeakerRenderer::nextHalf() {
  const std::int64_t edge = halfEnd_;
  high_ = !high_;
  divisor_ = next_;
  if (divisor_ >= kLowestAudibleDivisor) {
    halfEnd_ += high_ ? (divisor_ + 1) / 2 : divisor_ / 2;
  } else {
    halfEnd_ = kNever;
  }
  nextEdgeSample_ = sampleOfCount(halfEnd_);
  updateLevel(edge);
}

void SpeakerRenderer::advanceTo(std::int64_t count) {
  while (running_ && halfEnd_ < count)
    nextHalf();
  processed_ = std::max(processed_, count);
}

void SpeakerRenderer::change(Nanos t, const SpeakerState& state) {
  const std::int64_t count = std::max({countOf(t), processed_, firstCountReaching(position_)});
  advanceTo(count);

  const auto stop = [&] {
    running_ = false;
    high_ = true;
    halfEnd_ = kNever;
    nextEdgeSample_ = kNever;
  };
  squareMode_ = (state.mode & 0x03) == 0x03;
  if (state.awaitingCount) {
    if (!awaitingCount_) stop();
  } else if (state.divisor != 0 && (awaitingCount_ || state.divisor != loaded_)) {
    const bool restarted = awaitingCount_;
    loaded_ = state.divisor;
    if (running_ && !restarted && divisor_ >= kLowestAudibleDivisor) {
      next_ = loaded_;
    } else if (gate_) {
      start(count);
    }
  }
  awaitingCount_ = state.awaitingCount;

  const bool gate = (state.port61 & 0x01) != 0;
  if (gate && !gate_ && loaded_ != 0 && !awaitingCount_) {
    gate_ = true;
    start(count);
  } else if (!gate && gate_) {
    stop();
  }
  gate_ = gate;
  data_ = (state.port61 & 0x02) != 0;
  updateLevel(count);
}

void SpeakerRenderer::render(std::span<float> out) {
  for (float& sample : out) {
    while (nextEdgeSample_ <= position_)
      nextHalf();
    const auto slot = static_cast<std::size_t>(position_ % kRingSamples);
    const double x = (level_ + ring_[slot]) * kSquareLevel;
    ring_[slot] = 0.0f;
    dcOut_ = x - dcIn_ + kDcPole * dcOut_;
    dcIn_ = x;
    sample = static_cast<float>(dcOut_);
    ++position_;
  }
}

void SpeakerRenderer::renderTo(std::int64_t end, std::vector<float>& out) {
  if (end <= position_) return;
  const std::size_t before = out.size();
  out.resize(before + static_cast<std::size_t>(end - position_));
  render(std::span<float>(out).subspan(before));
}

}  // namespace platform::audio
