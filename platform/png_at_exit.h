// --png=FILE: the last screen of the program as a PNG, in any backend. A backend that wraps
// another and, when the program ends, draws the screen it leaves through the window's renderer.
#pragma once

#include <memory>
#include <string>

#include "platform/backend.h"

namespace platform {

// Opens `path` for writing now, so that a bad path is an error before the show starts; on
// failure returns nothing and says why in `error`.
std::unique_ptr<Backend> withPngAtExit(std::unique_ptr<Backend> inner, const std::string& path,
                                       std::string& error);

}  // namespace platform
