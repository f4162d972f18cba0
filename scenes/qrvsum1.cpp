// QRVSUM1: modem and fax sharing. (The scene comes with its own work; until then it is empty.)
#include "scenes/scenes.h"

namespace scenes {

void QRVSUM1() {}

}  // namespace scenes
