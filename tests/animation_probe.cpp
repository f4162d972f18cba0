// A small program that runs four cable chases, as the modem handshake does, while the show waits
// at a continue prompt: for the tests that watch the marks move in a real terminal and in the
// window, and for the measurements of what a running animation costs there.
//
//   quorvane_animation_probe [--display=terminal|window] [--still]
//                                                           the chases at a prompt until a key
//                                                           (--still: the diagram without them)
//   quorvane_animation_probe --references=PREFIX           PREFIX1.png ... PREFIX6.png: the
//                                                           screen after each of the first six
//                                                           ticks, headless
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>

#include "animation/tick_animation.h"
#include "show_state/prompts.h"
#include "show_state/show_state.h"
#include "toolkit/console.h"
#include "platform/cp437.h"
#include "platform/headless.h"
#include "platform/machine.h"
#include "platform/png.h"
#include "platform/screen_pixels.h"
#include "platform/terminal.h"
#include "platform/window.h"
#include "toolkit/video.h"

namespace {

using namespace platform::literals;

void put(std::string_view text, std::int16_t row, std::int16_t col, std::int16_t attr) {
  toolkit::printAt(text, 0, row, col, attr);
}

// A computer, a sharing unit and a modem, with two cables each way between them.
void drawDiagram() {
  toolkit::clearScreen();
  toolkit::cursorOff();
  put("Handshake between the computer, the QRV and the modem", 3, 14, 0x0F);
  put("┌────────┐"_cp, 10, 20, 0x0B);
  put("│COMPUTER│"_cp, 11, 20, 0x0B);
  put("│        │"_cp, 12, 20, 0x0B);
  put("│        │"_cp, 13, 20, 0x0B);
  put("└────────┘"_cp, 14, 20, 0x0B);
  put("┌───┐"_cp, 11, 38, 0x0A);
  put("│QRV│"_cp, 12, 38, 0x0A);
  put("└───┘"_cp, 13, 38, 0x0A);
  put("┌─────┐"_cp, 11, 52, 0x0D);
  put("│MODEM│"_cp, 12, 52, 0x0D);
  put("└─────┘"_cp, 13, 52, 0x0D);
  put("────────"_cp, 12, 30, 0x07);
  put("────────"_cp, 13, 30, 0x07);
  put("─────────"_cp, 12, 43, 0x07);
  put("─────────"_cp, 13, 43, 0x07);
}

// Rightward traffic on row 13, leftward on row 12; the second link steps every second tick.
void startChases() {
  const std::int16_t right = 175;  // »
  const std::int16_t left = 174;   // «
  const std::int16_t attr = 0x0E;
  animation::chaseStart(5, 13, 30, 13, 37, right, attr, 3, 1);
  animation::chaseStart(6, 13, 43, 13, 51, right, attr, 3, 2);
  animation::chaseStart(1, 12, 30, 12, 37, left, attr, 3, 1);
  animation::chaseStart(2, 12, 43, 12, 51, left, attr, 3, 2);
}

void startShow(bool still = false) {
  show::showState = show::ShowState{};
  show::showState.colorMode = 1;
  show::createShowArrays();
  drawDiagram();
  if (!still) startChases();
}

// The screen after each of the first six ticks: every phase the four chases go through.
int writeReferences(const std::string& prefix) {
  platform::startQuietMachine();
  int written = 0;
  bool failed = false;
  platform::hookTick([&] {
    if (written >= 6) return;
    platform::ScreenView view;
    const auto page = platform::visiblePage();
    std::copy(page.begin(), page.end(), view.cells.begin());
    const std::string path = prefix + std::to_string(++written) + ".png";
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr || !platform::writeAndClose(file, platform::screenPng(view))) failed = true;
  });
  startShow();
  while (written < 6)
    platform::readTicks();
  return failed ? 1 : 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::string display = "terminal";
  bool still = false;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg.rfind("--references=", 0) == 0) {
      return writeReferences(std::string(arg.substr(13)));
    } else if (arg == "--still") {
      still = true;
    } else if (arg.rfind("--display=", 0) == 0) {
      display = std::string(arg.substr(10));
    } else {
      std::fprintf(stderr,
                   "usage: quorvane_animation_probe [--display=terminal|window] "
                   "[--still] [--references=PREFIX]\n");
      return 2;
    }
  }
  std::string error;
  std::unique_ptr<platform::Backend> backend;
  if (display == "window") {
    backend = platform::makeWindowBackend(platform::WindowOptions{}, error);
  } else {
    backend = platform::makeTerminalBackend(platform::TerminalOptions{}, error);
  }
  if (!backend) {
    std::fprintf(stderr, "quorvane_animation_probe: %s\n", error.c_str());
    return 2;
  }
  platform::startMachine(platform::MachineConfig{}, std::move(backend));
  startShow(still);
  std::int16_t countdown = 0;
  show::continuePromptDark(countdown);
  platform::endProgram(0);
}
