// The title and credits: the panel, the dealer's own title and contact lines, the logo with the
// title tune, the credits and the introduction.
#pragma once

namespace show {

void titleAndCredits();

}  // namespace show
