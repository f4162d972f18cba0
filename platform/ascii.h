// ASCII upper-casing, the one the show uses wherever it takes letters in either case: command
// letters, music strings, the viewer's answers, file names. Only a to z change; every other byte,
// the letters of code page 437 among them, stays as it is, whatever the locale. And outside text
// as a message shows it back.
#pragma once

#include <string>
#include <string_view>

namespace platform {

constexpr char asciiUpper(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

inline std::string asciiUpper(std::string_view text) {
  std::string upper(text);
  for (char& c : upper)
    c = asciiUpper(c);
  return upper;
}

// Outside text shown back in a message (an argument of the command line, a line of a file), so
// that none of its bytes reaches the terminal as a control: printable ASCII as it is, every other
// byte as '?'.
inline std::string printableAscii(std::string_view text) {
  std::string shown;
  shown.reserve(text.size());
  for (const char c : text)
    shown += (c >= ' ' && c <= '~') ? c : '?';
  return shown;
}

}  // namespace platform
