// KBCLEAR: empties the keyboard buffer, so keys pressed during an animation do not answer the
// next question or prompt.
#pragma once

namespace effects {

void KBCLEAR();

}  // namespace effects
