// Which terminals the writer knows, and which colours one offers, from what its environment
// says.
#include "platform/terminal/colors.h"

#include <string_view>

#include "platform/terminal.h"

namespace platform::terminal {

bool knownTerminal(const char* term) {
  const std::string_view name = term != nullptr ? term : "";
  for (const std::string_view family : kKnownTerminals) {
    // substr stops at the end of a name shorter than the family, so the comparison just fails.
    if (name.substr(0, family.size()) != family) continue;
    // The size test comes first, so the index is read only when a character follows; "stterm"
    // begins with "st" but its next 't' rejects that family.
    if (name.size() == family.size() || name[family.size()] == '-' || name[family.size()] == '.')
      return true;
  }
  return false;
}

ColorDepth colorDepthFor(const char* colorterm, const char* term) {
  const std::string_view colors = colorterm != nullptr ? colorterm : "";
  // COLORTERM outranks TERM: "truecolor" gives Direct even with "xterm-256color".
  if (colors == "truecolor" || colors == "24bit") return ColorDepth::Direct;
  const std::string_view name = term != nullptr ? term : "";
  if (name.find("direct") != std::string_view::npos) return ColorDepth::Direct;
  if (name.find("256col") != std::string_view::npos) return ColorDepth::Indexed256;
  return ColorDepth::Ansi16;
}

}  // namespace platform::terminal
