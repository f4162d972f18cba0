// Which colours a terminal offers, from what its environment says.
#include "toolkit/platform/terminal/colors.h"

#include <string_view>

namespace platform::terminal {

ColorDepth colorDepthFor(const char* colorterm, const char* term) {
  const std::string_view colors = colorterm != nullptr ? colorterm : "";
  if (colors == "truecolor" || colors == "24bit") return ColorDepth::Direct;
  const std::string_view name = term != nullptr ? term : "";
  if (name.find("direct") != std::string_view::npos) return ColorDepth::Direct;
  if (name.find("256col") != std::string_view::npos) return ColorDepth::Indexed256;
  return ColorDepth::Ansi16;
}

}  // namespace platform::terminal
