// ASCII upper-casing, the one the show uses wherever it takes letters in either case: command
// letters, music strings, the viewer's answers, file names. Only a to z change; every other byte,
// the letters of code page 437 among them, stays as it is, whatever the locale.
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

}  // namespace platform
