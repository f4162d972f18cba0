// The PC speaker: timer channel 2 (control port 43h, data port 42h) and the gate and data bits of
// port 61h. Every change is stamped with the machine time it happens at; listeners (the speaker
// log, the sound renderer) receive the resulting timeline.
#pragma once

#include <cstdint>

#include "platform/machine.h"

namespace platform {

struct SpeakerState {
  std::uint8_t port61 = 0;     // bit 0 gates channel 2, bit 1 connects it to the speaker
  std::uint8_t mode = 3;       // channel 2 counter mode (3 = square wave)
  std::uint32_t divisor = 0;   // the loaded count; 0 until one is loaded (65536 for a count of 0)
  bool awaitingCount = false;  // a control word came and no count since: the counter is stopped
  bool sounding() const { return (port61 & 0x03) == 0x03 && divisor != 0; }
  double hz() const { return sounding() ? double(kPitInputHz) / double(divisor) : 0.0; }
};

class SpeakerListener {
 public:
  virtual ~SpeakerListener() = default;
  // The speaker's state changed at machine time `when`.
  virtual void speakerChanged(Nanos when, const SpeakerState& state) = 0;
};

void addSpeakerListener(SpeakerListener* listener);
void removeSpeakerListener(SpeakerListener* listener);
const SpeakerState& speakerState();

namespace detail {
void speakerPortWrite(std::uint16_t port, std::uint8_t value);
std::uint8_t speakerPortRead(std::uint16_t port);
void resetSpeaker();
// Ungates the speaker, as the program leaves it at its end.
void silenceSpeaker();
// Whether the listeners hear the speaker; heard again, they are told its state at once.
void setSpeakerHeard(bool heard);
}  // namespace detail

}  // namespace platform
