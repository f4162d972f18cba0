// EXIST: whether a file (or a directory) of a given name is there, before the show opens it.
#pragma once

#include <cstdint>
#include <string>

namespace effects {

// -1 when an entry of that name is found (of any kind, a directory too), 0 otherwise; every
// failure of the search, and an empty name, gives 0.
std::int16_t fileExists(const std::string& name);

}  // namespace effects
