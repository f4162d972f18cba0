// Measurements on rendered sound for the tests and the benchmarks: zero crossings found to a
// fraction of a sample, the sounding stretches of a recording, and the strongest component of a
// spectrum outside the frequencies a tone is allowed to have.
#pragma once

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdint>
#include <span>
#include <vector>

namespace analysis {

inline constexpr double kRate = 48000.0;

// Times (in samples) where the signal crosses zero, interpolated between the samples around it.
inline std::vector<double> zeroCrossings(std::span<const float> x, bool risingOnly) {
  std::vector<double> at;
  for (std::size_t i = 1; i < x.size(); ++i) {
    const float a = x[i - 1];
    const float b = x[i];
    const bool rising = a < 0.0f && b >= 0.0f;
    const bool falling = a > 0.0f && b <= 0.0f;
    if (rising || (!risingOnly && falling)) at.push_back(double(i - 1) + a / double(a - b));
  }
  return at;
}

// The frequency of a steady tone from its rising zero crossings.
inline double pitchHz(std::span<const float> x) {
  const auto at = zeroCrossings(x, true);
  if (at.size() < 2) return 0.0;
  return kRate * double(at.size() - 1) / (at.back() - at.front());
}

struct Stretch {
  std::int64_t first = 0;  // the first sample above the threshold
  std::int64_t end = 0;    // one past the last
};

// The stretches where the signal's magnitude exceeds `threshold`, with gaps shorter than
// `bridgeSamples` (a wave's zero crossings) bridged.
inline std::vector<Stretch> soundingStretches(std::span<const float> x, float threshold,
                                              std::int64_t bridgeSamples) {
  std::vector<Stretch> stretches;
  for (std::size_t i = 0; i < x.size(); ++i) {
    if (std::abs(x[i]) <= threshold) continue;
    const auto n = static_cast<std::int64_t>(i);
    if (!stretches.empty() && n - stretches.back().end < bridgeSamples) {
      stretches.back().end = n + 1;
    } else {
      stretches.push_back({n, n + 1});
    }
  }
  return stretches;
}

inline void fft(std::vector<std::complex<double>>& a) {
  const std::size_t n = a.size();
  for (std::size_t i = 1, j = 0; i < n; ++i) {
    std::size_t bit = n >> 1;
    for (; j & bit; bit >>= 1)
      j ^= bit;
    j ^= bit;
    if (i < j) std::swap(a[i], a[j]);
  }
  for (std::size_t len = 2; len <= n; len <<= 1) {
    const double angle = -2.0 * M_PI / double(len);
    const std::complex<double> step(std::cos(angle), std::sin(angle));
    for (std::size_t i = 0; i < n; i += len) {
      std::complex<double> w(1.0);
      for (std::size_t k = 0; k < len / 2; ++k) {
        const auto u = a[i + k];
        const auto v = a[i + k + len / 2] * w;
        a[i + k] = u + v;
        a[i + k + len / 2] = u - v;
        w *= step;
      }
    }
  }
}

// The magnitude spectrum (power of two length, Blackman-Harris window) of x from `from`.
inline std::vector<double> spectrum(std::span<const float> x, std::size_t from, std::size_t n) {
  std::vector<std::complex<double>> a(n);
  for (std::size_t i = 0; i < n; ++i) {
    const double t = 2.0 * M_PI * double(i) / double(n - 1);
    const double w =
        0.35875 - 0.48829 * std::cos(t) + 0.14128 * std::cos(2 * t) - 0.01168 * std::cos(3 * t);
    a[i] = x[from + i] * w;
  }
  fft(a);
  std::vector<double> magnitude(n / 2);
  for (std::size_t k = 0; k < n / 2; ++k)
    magnitude[k] = std::abs(a[k]);
  return magnitude;
}

// The strongest component from 20 Hz to 22 kHz that is not a harmonic of `toneHz` below the
// Nyquist frequency, in dB against the tone's fundamental: how loud the aliasing is.
inline double aliasLevelDb(std::span<const float> x, double toneHz) {
  const std::size_t n = 1 << 15;
  const std::size_t from = (x.size() - n) / 2;
  const auto m = spectrum(x, from, n);
  const double binHz = kRate / double(n);
  const auto binOf = [&](double hz) { return static_cast<std::size_t>(std::lround(hz / binHz)); };
  constexpr std::size_t kLobe = 6;  // the window's main lobe, in bins either side
  std::vector<bool> allowed(m.size(), false);
  for (double h = toneHz; h < kRate / 2; h += toneHz) {
    const std::size_t b = binOf(h);
    for (std::size_t k = b > kLobe ? b - kLobe : 0; k <= b + kLobe && k < m.size(); ++k)
      allowed[k] = true;
  }
  double fundamental = 0.0;
  const std::size_t b0 = binOf(toneHz);
  for (std::size_t k = b0 > kLobe ? b0 - kLobe : 0; k <= b0 + kLobe && k < m.size(); ++k)
    fundamental = std::max(fundamental, m[k]);
  double worst = 0.0;
  for (std::size_t k = binOf(20.0); k < binOf(22000.0); ++k) {
    if (!allowed[k]) worst = std::max(worst, m[k]);
  }
  return 20.0 * std::log10(std::max(worst, 1e-300) / fundamental);
}

inline double mean(std::span<const float> x) {
  double sum = 0.0;
  for (float v : x)
    sum += v;
  return x.empty() ? 0.0 : sum / double(x.size());
}

// The mean over the whole cycles of a steady tone, between its first and last rising crossing.
inline double cycleMean(std::span<const float> x) {
  const auto at = zeroCrossings(x, true);
  if (at.size() < 2) return mean(x);
  const auto first = static_cast<std::size_t>(std::ceil(at.front()));
  const auto last = static_cast<std::size_t>(std::ceil(at.back()));
  return mean(x.subspan(first, last - first));
}

// The largest step from one sample to the next.
inline float largestStep(std::span<const float> x) {
  float step = 0.0f;
  for (std::size_t i = 1; i < x.size(); ++i)
    step = std::max(step, std::abs(x[i] - x[i - 1]));
  return step;
}

inline float peak(std::span<const float> x) {
  float p = 0.0f;
  for (float v : x)
    p = std::max(p, std::abs(v));
  return p;
}

}  // namespace analysis
