// centerText writes the text over a field of blanks.
#include "effects/string.h"

#include <algorithm>

namespace effects {

std::string centerText(std::string text, const std::int16_t& width) {
  const long length = static_cast<long>(text.size());
  if (!(length < width && length * width > 0)) return {};
  std::string field(static_cast<std::size_t>(width), ' ');
  // A text one character shorter than the field would start at position 0, before the field:
  // it starts at the field's first position instead.
  const long position = std::max(1L, (width - length) / 2);
  field.replace(static_cast<std::size_t>(position - 1), text.size(), text);
  return field;
}

}  // namespace effects
