// Runs the show in the terminal backend under the virtual clock, its stream thrown away, and
// checks every frame the terminal is asked to show: a frame for which nothing is written must look
// as the screen last written, cell for cell, so no change of the text memory is ever left unshown.
//
//   quorvane_present_check KEYS [COMMAND TAIL]
//                        KEYS are typed from a pipe (the first goes on from the display check)
#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "platform/machine.h"
#include "platform/terminal.h"
#include "platform/terminal/screen_writer.h"
#include "show/driver.h"
#include "show_state/show_state.h"

namespace {

struct Shown {
  std::array<std::uint8_t, platform::kScreenBytes> cells{};
  platform::Frame frame{cells};  // the frame last written, on its own copy of the cells
  bool valid = false;
  long frames = 0;  // frames written
  long kept = 0;    // frames the terminal showed already
};
Shown shown;

void checkPresent(const platform::Frame& frame, std::string_view written) {
  if (!written.empty()) {
    std::memcpy(shown.cells.data(), frame.cells.data(), shown.cells.size());
    shown.frame.blinkEnabled = frame.blinkEnabled;
    shown.frame.blinkVisible = frame.blinkVisible;
    shown.valid = true;
    ++shown.frames;
    return;
  }
  if (!shown.valid) return;
  ++shown.kept;
  using platform::terminal::shownCell;
  using platform::terminal::writtenCell;
  constexpr auto kDepth = platform::terminal::ColorDepth::Direct;
  for (int i = 0; i < platform::terminal::kScreenRows * platform::terminal::kScreenColumns; ++i) {
    if (writtenCell(shownCell(frame, i), kDepth) == writtenCell(shownCell(shown.frame, i), kDepth))
      continue;
    std::fprintf(stderr,
                 "quorvane_present_check: at %.3f s row %d column %d had changed, and nothing "
                 "was written (after %ld frames written)\n",
                 static_cast<double>(frame.now) / 1e9, i / 80 + 1, i % 80 + 1, shown.frames);
    std::_Exit(1);
  }
}

// The keys come from a pipe that then ends, as from `printf KEYS | quorvane`.
bool typeFromPipe(std::string_view keys) {
  int ends[2];
  if (pipe(ends) != 0) return false;
  const bool whole = write(ends[1], keys.data(), keys.size()) == static_cast<ssize_t>(keys.size());
  close(ends[1]);
  if (!whole || dup2(ends[0], STDIN_FILENO) < 0) return false;
  close(ends[0]);
  const int null = open("/dev/null", O_WRONLY);
  return null >= 0 && dup2(null, STDOUT_FILENO) >= 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2 || !typeFromPipe(argv[1])) {
    std::fprintf(stderr, "usage: quorvane_present_check KEYS [COMMAND TAIL]\n");
    return 2;
  }
  platform::TerminalOptions options;
  options.clock = platform::ClockMode::Virtual;
  options.onPresent = checkPresent;
  std::string error;
  auto backend = platform::makeTerminalBackend(options, error);
  if (!backend) {
    std::fprintf(stderr, "quorvane_present_check: %s\n", error.c_str());
    return 2;
  }
  platform::MachineConfig config;
  config.clock = platform::ClockMode::Virtual;
  platform::startMachine(config, std::move(backend));
  platform::setModesSource(show::showModes);
  platform::atProgramEnd([] {
    std::fprintf(stderr, "quorvane_present_check: %ld frames written, %ld already shown\n",
                 shown.frames, shown.kept);
  });
  show::runShow(argc >= 3 ? argv[2] : "");
}
