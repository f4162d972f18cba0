// The display check that opens the show: a check picture that settles colour or monochrome,
// helps the viewer adjust the monitor, and takes the running-option keys.
#pragma once

namespace show {

void displayCheck();

}  // namespace show
