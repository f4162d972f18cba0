// Timer channel 2 and the speaker gate, as far as the show programs them.
#include "platform/speaker.h"

#include <algorithm>
#include <vector>

namespace platform {
namespace {

struct Speaker {
  SpeakerState state;
  bool lowByteNext = true;      // the next data-port write is the low byte of a count
  std::uint8_t pendingLow = 0;  // the low byte written, waiting for its high byte
  std::uint8_t accessMode = 3;  // 1 low byte only, 2 high byte only, 3 low then high
  std::vector<SpeakerListener*> listeners;
  bool heard = true;  // false while the show runs unseen
};

Speaker& speaker() {
  static Speaker s;
  return s;
}

void announce() {
  Speaker& s = speaker();
  if (!s.heard) return;
  const Nanos when = now();
  for (SpeakerListener* listener : s.listeners)
    listener->speakerChanged(when, s.state);
}

void loadCount(std::uint32_t count) {
  speaker().state.divisor = count == 0 ? 65536 : count;
  speaker().state.awaitingCount = false;
  announce();
}

}  // namespace

void addSpeakerListener(SpeakerListener* listener) {
  speaker().listeners.push_back(listener);
}

void removeSpeakerListener(SpeakerListener* listener) {
  auto& listeners = speaker().listeners;
  listeners.erase(std::remove(listeners.begin(), listeners.end(), listener), listeners.end());
}

const SpeakerState& speakerState() {
  return speaker().state;
}

namespace detail {

void speakerPortWrite(std::uint16_t port, std::uint8_t value) {
  Speaker& s = speaker();
  switch (port) {
    case 0x43:
      if ((value >> 6) == 2) {  // channel 2; other channels are not the speaker's
        const std::uint8_t access = (value >> 4) & 0x03;
        if (access == 0) return;  // a latch command changes nothing audible
        s.accessMode = access;
        s.state.mode = (value >> 1) & 0x07;
        s.state.awaitingCount = true;
        s.lowByteNext = true;
        announce();
      }
      break;
    case 0x42:
      if (s.accessMode == 1) {
        loadCount(value);
      } else if (s.accessMode == 2) {
        loadCount(static_cast<std::uint32_t>(value) << 8);
      } else if (s.lowByteNext) {
        s.pendingLow = value;
        s.lowByteNext = false;
      } else {
        s.lowByteNext = true;
        loadCount(s.pendingLow | (static_cast<std::uint32_t>(value) << 8));
      }
      break;
    case 0x61:
      if (s.state.port61 != value) {
        s.state.port61 = value;
        announce();
      }
      break;
    default:
      break;
  }
}

std::uint8_t speakerPortRead(std::uint16_t port) {
  return port == 0x61 ? speaker().state.port61 : 0;
}

void resetSpeaker() {
  Speaker& s = speaker();
  s.state = SpeakerState{};
  s.lowByteNext = true;
  s.accessMode = 3;
  s.heard = true;
}

void setSpeakerHeard(bool heard) {
  speaker().heard = heard;
  if (heard) announce();
}

void silenceSpeaker() {
  speakerPortWrite(0x61, speaker().state.port61 & 0xFC);
}

}  // namespace detail
}  // namespace platform
