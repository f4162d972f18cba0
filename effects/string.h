// STRING: a text placed in the middle of a field of blanks, to be printed over a box row.
#pragma once

#include <cstdint>
#include <string>

namespace effects {

// The text in the middle of `width` blanks, from position (width - length) \ 2: one blank fewer
// before it than after it when they cannot be even. The empty text when the text is empty, not
// shorter than the field, or the width is not positive.
std::string centerText(std::string text, const std::int16_t& width);

}  // namespace effects
