// QRVPART2: a busy printer and the flow of data. (The scene comes with its own work; until then it
// is empty.)
#include "scenes/scenes.h"

namespace scenes {

void QRVPART2() {}

}  // namespace scenes
