// The viewer who goes straight on through the show, for the runs that start at a chapter: a
// backend that shows, sounds and logs nothing and, at every wait, types the key that answers it
// rightly (any key that goes on where any key does), and the key that asks for a side passage
// where it wants that passage.
#pragma once

#include <functional>
#include <memory>
#include <string_view>

#include "platform/backend.h"

namespace platform {

// `wantsPassage` says whether the viewer asks for the side passage of that name when offered.
// With `shown`, the viewer types his keys into a run that `shown` shows and logs (a test's whole
// run with the same viewer as a run started at a chapter); without, nothing is shown at all.
std::unique_ptr<Backend> makeStraightViewer(
    std::function<bool(std::string_view passage)> wantsPassage,
    std::unique_ptr<Backend> shown = nullptr);

}  // namespace platform
