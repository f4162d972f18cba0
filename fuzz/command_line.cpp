// Fuzzes the command line: any arguments (NUL-separated bytes), every option with any value and
// any command tail, give either options the program can run with or one message of printable
// text; a valid key script's errors are printable too, and the tail's letters set exactly the
// modes they name.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "show/driver.h"
#include "show/options.h"
#include "show_state/show_state.h"
#include "platform/keyscript.h"

namespace {

bool printable(std::string_view text) {
  for (const char c : text) {
    if (c < ' ' || c > '~') return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::vector<std::string> args(1);
  for (std::size_t i = 0; i < size; ++i) {
    if (data[i] == 0) {
      args.emplace_back();
    } else {
      args.back() += static_cast<char>(data[i]);
    }
  }
  show::Options options;
  const std::string error = show::parseOptions(args, options);
  if (!printable(error)) __builtin_trap();
  if (!error.empty()) return 0;

  const bool headless = options.display == show::Display::Headless;
  if (!headless &&
      (options.keys || !options.screenLogPath.empty() || !options.speakerLogPath.empty())) {
    __builtin_trap();
  }
  // The window's size and shape are the video's too; its fullscreen is the window's alone.
  const bool window = options.display == show::Display::Window;
  if (!window && options.fullscreen) __builtin_trap();
  if (!window && options.videoPath.empty() && (options.scale || options.aspect)) __builtin_trap();
  if (options.keys) {
    const platform::KeyScript script = platform::parseKeyScript(*options.keys);
    if (!printable(script.error)) __builtin_trap();
  }

  const std::string letters = show::commandLettersOf(options.commandTail);
  show::showState = show::ShowState{};
  show::applyCommandLetters(letters);
  const auto has = [&](char letter) { return letters.find(letter) != std::string::npos; };
  const show::ShowState& s = show::showState;
  if (s.autoDemo != (has('D') ? 1 : 0) || s.silentMode != (has('S') ? 1 : 0)) __builtin_trap();
  if (has('M') && s.colorMode != 0) __builtin_trap();
  if (has('C') && !has('M') && s.colorMode != 1) __builtin_trap();
  return 0;
}
