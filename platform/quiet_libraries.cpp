// SDL's log, silenced.
#include "platform/quiet_libraries.h"

#if QUORVANE_HAVE_SDL2
#include <SDL.h>
#endif

namespace platform {

void silenceSdlLog() {
#if QUORVANE_HAVE_SDL2
  // The empty callback replaces SDL's printing one; in a build without SDL2 nothing happens.
  SDL_LogSetOutputFunction([](void*, int, SDL_LogPriority, const char*) {}, nullptr);
#endif
}

}  // namespace platform
