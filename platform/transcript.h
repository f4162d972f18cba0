// --transcript=FILE: the show's words as plain UTF-8 text, for a visitor who cannot see the
// screen and for a dealer who wants its copy. A backend that wraps another and writes, at every
// wait and at the end, the text that has newly appeared, under the show time of the wait.
#pragma once

#include <memory>
#include <string>

#include "platform/backend.h"

namespace platform {

// Creates `path` now, so that a file that cannot be written is an error before the show starts;
// on failure returns nothing and says why in `error`.
std::unique_ptr<Backend> withTranscript(std::unique_ptr<Backend> inner, const std::string& path,
                                        std::string& error);

}  // namespace platform
