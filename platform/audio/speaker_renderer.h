// The speaker as sound: a model of timer channel 2 in square-wave mode, driven by the speaker's
// time-stamped changes, rendered at 48 kHz as a band-limited square wave. One renderer serves the
// sound device, the WAV file and the tests alike.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "platform/speaker.h"

namespace platform::audio {

inline constexpr int kSampleRateHz = 48'000;  // 1/400 s is 120 samples
// Each edge of the wave is spread over this many samples on either side of it; the output lags
// the changes by as much.
inline constexpr int kEdgeHalfWidthSamples = 16;
// The peak of the square wave, a moderate level that leaves room for the edges' ripple.
inline constexpr float kSquareLevel = 0.25f;
// Counts below this make a tone above 24 kHz: nothing to hear, and rendered as silence.
inline constexpr std::uint32_t kLowestAudibleDivisor = 50;

class SpeakerRenderer {
 public:
  SpeakerRenderer();

  // The first output sample a change at time `t` (ns on the renderer's timeline) reaches.
  static std::int64_t sampleOf(Nanos t);

  // The index of the next sample render() produces.
  std::int64_t position() const { return position_; }

  // Renders the next out.size() samples.
  void render(std::span<float> out);
  // Renders and appends the samples up to (not including) sample `end`.
  void renderTo(std::int64_t end, std::vector<float>& out);

  // The speaker changed at time `t`. Every sample before sampleOf(t) must be rendered first; a
  // change that comes later than that counts from the next sample.
  void change(Nanos t, const SpeakerState& state);

  // Nothing sounds and no edge is still ringing out.
  bool quiet() const { return level_ == 0 && position_ >= ringingUntil_; }

 private:
  void advanceTo(std::int64_t count);  // the wave's edges before this count
  void nextHalf();                     // the edge that ends the current half-wave
  void start(std::int64_t count);      // the counter starts a new cycle
  void updateLevel(std::int64_t count);
  void addEdge(std::int64_t count, int delta);
  int levelNow() const;

  // The channel, in counts of the timer's 1193180 Hz input clock.
  bool gate_ = false;            // port 61h bit 0: channel 2 counts
  bool data_ = false;            // port 61h bit 1: its output reaches the speaker
  bool squareMode_ = true;       // mode 3 (or 7): a square wave
  bool awaitingCount_ = false;   // a control word came, no count yet
  std::uint32_t loaded_ = 0;     // the count last loaded, 0 for none
  bool running_ = false;         // the counter makes its wave
  bool high_ = true;             // its output (high while stopped)
  std::uint32_t divisor_ = 0;    // the count of the current cycle
  std::uint32_t next_ = 0;       // the count it takes at the end of the current half-wave
  std::int64_t halfEnd_ = 0;     // where the current half-wave ends
  std::int64_t processed_ = 0;   // every edge before this count is in the output
  std::int64_t nextEdgeSample_;  // the first sample the next edge reaches

  // The output.
  int level_ = 0;              // the unfiltered level now: -1, 0 or +1
  std::int64_t position_ = 0;  // the next sample
  std::int64_t ringingUntil_ = 0;
  static constexpr int kRingSamples = 64;   // at least 2 × kEdgeHalfWidthSamples
  std::array<float, kRingSamples> ring_{};  // the edges' corrections for the coming samples
  double dcIn_ = 0.0;                       // the DC blocker's last input and output
  double dcOut_ = 0.0;
};

}  // namespace platform::audio
