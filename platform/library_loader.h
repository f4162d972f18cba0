// SDL2, which the window and the sound device draw and play through, is loaded the first time
// one of them is opened, not with the program.
#pragma once

#include <string>

namespace platform {

// Loads SDL2 the first time it is asked; whether it is there. Asked before any SDL call.
bool sdlLoaded();
// Why it could not be loaded, for the viewer.
std::string sdlLoadError();

}  // namespace platform
