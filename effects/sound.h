// SOUND: the speaker driven directly for sweeps and whistles (switch it on, set its frequency any
// number of times, switch it off), and queueTone, a tone of a given length that goes through the
// music queue.
#pragma once

#include <cstdint>

#include "platform/machine.h"

namespace effects {

// What one setTone costs in machine time, as on the original machine: a sweep without waits
// between its steps still lasts long enough for every step to be heard.
inline constexpr platform::Nanos kSetToneCostNs = 500'000;

// Timer channel 2 in square-wave mode, gated onto the speaker. The frequency is the last one set.
void speakerOn();
// Loads channel 2 with 1193180 / toneHz (rounded, a half to even); 0 (or less) changes nothing.
void setTone(const float& toneHz);
// Ungates the speaker; the other bits of port 61h stay as they were.
void speakerOff();

// One tone of toneHz (0 is silence) lasting durationTicks clock ticks, in the music queue; in
// the foreground the call first waits until everything queued before has sounded. A duration of
// 0 stops the current tone and empties the queue.
void queueTone(const std::int16_t& toneHz, const double& durationTicks);

// The divisor setTone loads for toneHz (toneHz > 0): 1193180 / toneHz rounded, a half to even,
// kept within what the 16-bit counter holds (65536 is loaded as 0).
std::int32_t toneDivisor(double toneHz);

}  // namespace effects
