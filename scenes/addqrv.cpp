// ADDQRV: installing the sharing units. (The scene comes with its own work; until then it is
// empty.)
#include "scenes/scenes.h"

namespace scenes {

void ADDQRV() {}

}  // namespace scenes
