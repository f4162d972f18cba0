// The terminal backend: the 80 × 25 screen drawn in the terminal the show was started from, with
// code page 437 glyphs as Unicode and the VGA colours, and the terminal's input decoded to keys.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/backend.h"

namespace platform {

// The families of terminals that take the writer's control sequences (xterm's: the alternate
// screen, cursor and wrap modes, SGR colours, cursor addressing), by the name TERM gives them:
// the name alone, or followed by '-' or '.' and a variant ("xterm-256color", "screen.xterm").
// The terminal display refuses any other terminal, and one whose TERM is not set.
inline constexpr std::string_view kKnownTerminals[] = {
    "xterm", "rxvt",  "st",      "alacritty", "kitty", "foot",   "wezterm",
    "vte",   "gnome", "konsole", "putty",     "tmux",  "screen", "linux",
};

struct TerminalOptions {
  ClockMode clock = ClockMode::Real;
  // Told of every frame the writer renders and the bytes it wrote for it (none when nothing
  // changed), for checks that replay the stream.
  std::function<void(const Frame&, std::string_view written)> onPresent;
};

// Takes the terminal; on failure (no terminal where one is needed) returns nothing and says why.
std::unique_ptr<Backend> makeTerminalBackend(const TerminalOptions& options, std::string& error);

}  // namespace platform
