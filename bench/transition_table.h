// The thirteen transitions by name, for the benchmarks and the pacing table.
#pragma once

#include <cstdint>

#include "toolkit/transitions.h"

namespace bench {

struct NamedTransition {
  const char* name;
  void (*reveal)(platform::Segment, std::int16_t);
  long pauseUnits;      // units of pause in the whole transition, without retrace waiting
  long unitPerDelay10;  // the unit in tenths of the delay: 10 = delay, 20 = 2 × delay, ...
};

inline constexpr NamedTransition kTransitions[] = {
    {"revealVerticalBlinds", toolkit::revealVerticalBlinds, 6 * 120, 10},
    {"revealFromEdges", toolkit::revealFromEdges, 12 * 56, 10},
    {"revealFromMiddle", toolkit::revealFromMiddle, 13 * 56, 10},
    {"revealColumnsOut", toolkit::revealColumnsOut, 40 * 10, 20},
    {"revealSlideSides", toolkit::revealSlideSides, 40 * 10, 10},
    {"revealExplode", toolkit::revealExplode, 11 * 40, 10},
    {"revealWipeRight", toolkit::revealWipeRight, 80, 160},
    {"revealPushLeft", toolkit::revealPushLeft, 80, 65},
    {"revealScrollDown", toolkit::revealScrollDown, 25, 80},
    {"revealClockPair", toolkit::revealClockPair, 1040, 10},
    {"revealClockSweep", toolkit::revealClockSweep, 2080, 10},
    {"revealRandom", toolkit::revealRandom, 2000, 10},
    {"revealFromCentreColumns", toolkit::revealFromCentreColumns, 40 * 20, 10},
};

}  // namespace bench
