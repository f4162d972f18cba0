// The panel key press: a key of the drawn front panel goes dark with its label blank, then comes
// back with a rising chirp.
#pragma once

#include <cstdint>

namespace show {

// Presses the key of the front panel whose left column is keyLeft and right column keyRight (the
// lower keys, rows 18 to 22).
void panelKeyPress(std::int16_t keyLeft, std::int16_t keyRight);

}  // namespace show
