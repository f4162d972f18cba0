// KBCLEAR reads keys without waiting until none is left.
#include "effects/kbclear.h"

#include "platform/keyboard.h"

namespace effects {

void KBCLEAR() {
  while (!platform::inkey(platform::KeyLook::Flush).empty()) {
  }
}

}  // namespace effects
