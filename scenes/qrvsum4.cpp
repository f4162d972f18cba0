// QRVSUM4: the ending. (The scene comes with its own work; until then it is empty.)
#include "scenes/scenes.h"

namespace scenes {

void QRVSUM4() {}

}  // namespace scenes
