// The title and credits. (They come with the exploding box and the music; until then, nothing.)
#include "show/title.h"

namespace show {

void titleAndCredits() {}

}  // namespace show
