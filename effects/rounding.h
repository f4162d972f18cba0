// Real numbers become integers the show's way: to the nearest integer, a half to the even
// neighbour (2.5 gives 2, 3.5 gives 4).
#pragma once

#include <cmath>
#include <cstdint>

namespace effects {

inline std::int32_t roundHalfEven(double value) {
  const double below = std::floor(value);
  const double rest = value - below;
  double result = below;
  if (rest > 0.5 || (rest == 0.5 && std::fmod(below, 2.0) != 0.0)) result = below + 1.0;
  // Far outside any value the show uses; kept inside the integer's range all the same.
  if (result > 2147483647.0) return 2147483647;
  if (result < -2147483648.0) return -2147483647 - 1;
  if (std::isnan(result)) return 0;
  return static_cast<std::int32_t>(result);
}

}  // namespace effects
