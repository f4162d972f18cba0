// The display check. (Its pictures come with the picture library; until then it shows nothing.)
#include "show/display_check.h"

namespace show {

void displayCheck() {}

}  // namespace show
