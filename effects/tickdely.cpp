// TICKDELY reads the BIOS tick count until enough ticks have passed. The count is read as one
// consistent value, and a delay that spans midnight (where the count starts again at 0) still
// ends after its number of ticks.
#include "effects/tickdely.h"

#include "platform/machine.h"

namespace effects {
namespace {

double tickStart = 0.0;    // the count at the first reading
double tickCurrent = 0.0;  // the count at the latest reading

double ticksPassed() {
  const double passed = tickCurrent - tickStart;
  return passed >= 0.0 ? passed : passed + platform::kTicksPerDay;
}

}  // namespace

void TICKDELY(const double& ticks) {
  tickStart = platform::readTicks();
  tickCurrent = tickStart;
  while (ticksPassed() < ticks)
    tickCurrent = platform::readTicks();
}

}  // namespace effects
