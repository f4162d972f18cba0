// The web backend: the show in a web page, on a canvas that looks like a VGA in 80 × 25 text
// mode (the window's font, palette and blink), with the page's keyboard, the page's monotonic
// clock, and the speaker through Web Audio. The show's poll points yield to the browser.
#pragma once

#include <memory>
#include <string>

#include "platform/backend.h"

namespace platform {

// The backend of this page; nothing (and why) where there is no page, as in a native build.
std::unique_ptr<Backend> makeWebBackend(std::string& error);

}  // namespace platform
