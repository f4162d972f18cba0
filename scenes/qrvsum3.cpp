// QRVSUM3: proven technology. (The scene comes with its own work; until then it is empty.)
#include "scenes/scenes.h"

namespace scenes {

void QRVSUM3() {}

}  // namespace scenes
