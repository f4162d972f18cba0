// ADDPRT: the office printers. (The scene comes with its own work; until then it is empty.)
#include "scenes/scenes.h"

namespace scenes {

void ADDPRT() {}

}  // namespace scenes
