// QRVPART1: the front panel and the printer buttons. (The scene comes with its own work; until then
// it is empty.)
#include "scenes/scenes.h"

namespace scenes {

void QRVPART1() {}

}  // namespace scenes
