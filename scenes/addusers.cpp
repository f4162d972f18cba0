// ADDUSERS: the summary and two new users. (The scene comes with its own work; until then it is
// empty.)
#include "scenes/scenes.h"

namespace scenes {

void ADDUSERS() {}

}  // namespace scenes
