// Outside text shown back in a message (an argument of the command line, a line of a file), so
// that none of its bytes reaches the terminal as a control: printable ASCII as it is, every other
// byte as '?'.
#pragma once

#include <string>
#include <string_view>

namespace platform {

inline std::string printableAscii(std::string_view text) {
  std::string shown;
  shown.reserve(text.size());
  for (const char c : text)
    shown += (c >= ' ' && c <= '~') ? c : '?';
  return shown;
}

}  // namespace platform
