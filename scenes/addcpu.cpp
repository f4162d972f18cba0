// ADDCPU: the office and its computers. (The scene comes with its own work; until then it is
// empty.)
#include "scenes/scenes.h"

namespace scenes {

void ADDCPU() {}

}  // namespace scenes
