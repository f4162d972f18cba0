// TICKDELY: waits a number of clock ticks, the pace of the whole show.
#pragma once

namespace effects {

// Returns when at least `ticks` clock ticks have passed since its first reading of the count;
// fractions round up to the next whole tick, and 0 or less returns after one reading.
void TICKDELY(const double& ticks);

}  // namespace effects
