// SOUND programs timer channel 2 and the speaker gate through the ports, as the original did. Each
// setTone takes the time it took on the original machine, so that a sweep made of setTone calls
// without waits between them is heard as the short chirp it was.
#include "effects/sound.h"

#include <algorithm>
#include <cmath>

#include "effects/music.h"
#include "effects/rounding.h"
#include "platform/bios.h"

namespace effects {
namespace {

constexpr double kPitInputHz = 1193180.0;
constexpr std::uint8_t kChannelTwoSquareWave = 0xB6;  // channel 2, low then high byte, mode 3
constexpr std::uint8_t kSpeakerBits = 0x03;           // gate and speaker data of port 61h
// The longest tone queueTone takes, in ticks (about an hour), so its length stays a sane number.
constexpr double kMaxToneTicks = 65535.0;

}  // namespace

std::int32_t toneDivisor(double toneHz) {
  const double divisor = kPitInputHz / toneHz;
  // Below 18.2 Hz the count would not fit the counter: the lowest tone it can make instead.
  if (!(divisor < 65536.0)) return 65536;
  return std::max<std::int32_t>(1, roundHalfEven(divisor));
}

void speakerOn() {
  platform::outPort(0x43, kChannelTwoSquareWave);
  platform::outPort(0x61, platform::inPort(0x61) | kSpeakerBits);
}

void setTone(const float& toneHz) {
  if (!(toneHz > 0.0f)) return;
  const std::int32_t divisor = toneDivisor(toneHz);
  platform::outPort(0x42, static_cast<std::uint8_t>(divisor & 0xFF));
  platform::outPort(0x42, static_cast<std::uint8_t>((divisor >> 8) & 0xFF));
  platform::spendTime(kSetToneCostNs);
}

void speakerOff() {
  platform::outPort(0x61, platform::inPort(0x61) & ~kSpeakerBits & 0xFF);
}

void queueTone(const std::int16_t& toneHz, const double& durationTicks) {
  if (!(durationTicks > 0.0)) {
    stopQueuedSound();
    return;
  }
  const double ticks = std::min(durationTicks, kMaxToneTicks);
  const auto lengthNs = static_cast<platform::Nanos>(
      std::llround(ticks * 65536.0 * double(platform::kNanosPerSecond) / kPitInputHz));
  // A frequency outside 37 to 32767 Hz cannot be made; its time passes in silence.
  const std::int32_t hz = toneHz >= 37 ? toneHz : 0;
  if (musicState().background) {
    waitForQueueRoom();
  } else {
    waitForQueuedTime();
  }
  queueSound(hz, lengthNs, 0);
}

}  // namespace effects
