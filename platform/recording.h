// --record=FILE.cast: the run as a terminal recording to share, in the asciicast v2 format that
// terminal recording players read. A backend that wraps another and writes what the terminal
// backend would write for an 80 × 25 terminal, frame by frame, stamped with the machine clock, so
// it works in every display and with either clock.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "platform/backend.h"

namespace platform {

// Creates `path` now, so that a file that cannot be written is an error before the show starts;
// on failure returns nothing and says why in `error`. The recording is dated now.
std::unique_ptr<Backend> withRecording(std::unique_ptr<Backend> inner, const std::string& path,
                                       std::string& error);

// `bytes` as the contents of a JSON string: quotes, backslashes and control bytes escaped, the
// rest (UTF-8) as it is.
std::string jsonStringContents(std::string_view bytes);

}  // namespace platform
