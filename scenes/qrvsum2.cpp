// QRVSUM2: electronic mail. (The scene comes with its own work; until then it is empty.)
#include "scenes/scenes.h"

namespace scenes {

void QRVSUM2() {}

}  // namespace scenes
