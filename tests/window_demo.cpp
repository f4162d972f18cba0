// A small show for the window's tests and measurements: a test card of the whole font, the
// palette, joined line drawing, a blinking cell and bright backgrounds; then, by scene, the
// continue prompt and the keys the viewer types, or an animation. It runs in the window or
// headless, so that a screenshot of the window can be held against the renderer's PNG.
//
//   quorvane_window_demo SCENE [--display=window|headless] [--png=FILE] [--keys=SCRIPT]
//                        [--scale=N] [--aspect=4:3] [--fullscreen] [--bright]
//
// Scenes: "card" waits for a key on the test card; "keys" shows the continue prompt and then
// prints every key read until 'q'; "animate" moves a block one cell a clock tick until a key;
// "farewell" ends the program at once as a complete show does, leaving the card as its last
// screen.
// It prints one line an event, flushed: "presented N" when frame N reached the window,
// "first-frame-ms X", "drawn" when the card is complete, "wait KIND" when the show waits for the
// viewer (KIND as in the screen log), "looking" when it then first looks for a key (past a
// prompt's emptying of the keyboard buffer, so a key typed now is read), "echo" when the key
// loop starts,
// "read AA SS FF" (ASCII, scan code, shift byte, hex) for each key read, and
// "typed AA SS FF MICROSECONDS" for each key the window typed, with its latency.
#include <chrono>
#include <cstdio>
#include <mutex>
#include <string>
#include <vector>

#include "show_state/prompts.h"
#include "show_state/show_state.h"
#include "toolkit/console.h"
#include "platform/backend.h"
#include "platform/cp437.h"
#include "platform/headless.h"
#include "platform/keyboard.h"
#include "platform/machine.h"
#include "platform/png_at_exit.h"
#include "platform/window.h"
#include "toolkit/video.h"

namespace {

using namespace platform::literals;
using Clock = std::chrono::steady_clock;

const Clock::time_point kStart = Clock::now();
std::mutex printing;

void say(const std::string& line) {
  const std::lock_guard lock(printing);
  std::fputs((line + "\n").c_str(), stdout);
  std::fflush(stdout);
}

std::string hex(unsigned value) {
  char text[8];
  std::snprintf(text, sizeof text, "%02x", value & 0xFFu);
  return text;
}

// Passes everything on to the window, and says when the show starts to wait for the viewer.
class Announcer final : public platform::WrappingBackend {
 public:
  explicit Announcer(std::unique_ptr<platform::Backend> inner)
      : WrappingBackend(std::move(inner)) {}
  void keyboardLook() override {
    inner().keyboardLook();
    if (!lookedSinceWait_) say("looking");
    lookedSinceWait_ = true;
  }
  void viewerWait(const platform::WaitRecord& record, const platform::Frame& frame) override {
    inner().viewerWait(record, frame);
    say("wait " + std::string(platform::waitKindName(record.kind)));
    lookedSinceWait_ = false;
  }
  bool holdLastScreen(const platform::Frame& frame, int& status) override {
    if (!holding_) say("holding");
    holding_ = true;
    return inner().holdLastScreen(frame, status);
  }

 private:
  bool holding_ = false;         // whether the last screen is being held
  bool lookedSinceWait_ = true;  // whether the show looked for a key since it last waited
};

void put(std::string_view text, int row, int col, int attr) {
  toolkit::printAt(text, 0, static_cast<std::int16_t>(row), static_cast<std::int16_t>(col),
                   static_cast<std::int16_t>(attr));
}

void drawCard() {
  toolkit::clearScreen();
  toolkit::cursorOff();
  put("  QUORVANE window test card  ", 1, 26, 0x1F);
  // The whole font, 16 codes a row, in two colours; the line-drawing codes join up.
  for (int high = 0; high < 16; ++high) {
    std::string codes;
    for (int low = 0; low < 16; ++low)
      codes.push_back(static_cast<char>(high * 16 + low));
    put(codes, 3 + high, 4, 0x07);
    put(codes, 3 + high, 24, 0x1E);
  }
  put("╔══════╦══════╗"_cp, 3, 44, 0x0B);
  put("║ ░▒▓█ ║ ▄▌▐▀ ║"_cp, 4, 44, 0x0B);
  put("╠══════╬══════╣"_cp, 5, 44, 0x0B);
  put("║ ┌──┐ ║ ☺☻♥♦ ║"_cp, 6, 44, 0x0B);
  put("║ └──┘ ║ ►◄↕▬ ║"_cp, 7, 44, 0x0B);
  put("╚══════╩══════╝"_cp, 8, 44, 0x0B);
  // The palette: every foreground on black, every background under white.
  for (int colour = 0; colour < 16; ++colour) {
    put("██"_cp, 10, 44 + colour * 2, colour);
    put("  ", 11, 44 + colour * 2, 0x0F | (colour << 4));
  }
  // Blinking (or, with blink off, bright backgrounds).
  put(" BLINK ", 13, 44, 0x8E);
  put(" blink ", 13, 52, 0xCF);
  put("steady", 13, 60, 0x0E);
  put("Press a key", 20, 44, 0x07);
}

void echoKeys() {
  say("echo");
  for (;;) {
    const platform::Key key = platform::readKey();
    say("read " + hex(key.ascii) + " " + hex(key.scan) + " " + hex(platform::shiftFlags()));
    if (key.ascii == 'q') return;
  }
}

void animate() {
  std::uint32_t tick = platform::readTicks();
  int column = 1;
  platform::Key key;
  while (!platform::keyAvailable(key)) {
    const std::uint32_t now = platform::readTicks();
    if (now == tick) continue;
    tick = now;
    put(" ", 22, column, 0x07);
    column = column % 79 + 1;
    put("█"_cp, 22, column, 0x0A);
  }
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  if (args.empty()) {
    std::fprintf(stderr, "usage: quorvane_window_demo card|keys|animate|farewell [OPTION]...\n");
    return 2;
  }
  const std::string scene = args[0];
  std::string display = "window";
  std::string pngPath;
  std::string keys;
  bool bright = false;
  platform::WindowOptions window;
  for (std::size_t i = 1; i < args.size(); ++i) {
    const std::string& arg = args[i];
    const auto value = [&](std::string_view name) { return arg.substr(name.size()); };
    if (arg.rfind("--display=", 0) == 0) {
      display = value("--display=");
    } else if (arg.rfind("--png=", 0) == 0) {
      pngPath = value("--png=");
    } else if (arg.rfind("--keys=", 0) == 0) {
      keys = value("--keys=");
    } else if (arg.rfind("--scale=", 0) == 0) {
      window.scale = std::stoi(value("--scale="));
    } else if (arg == "--aspect=4:3") {
      window.aspect = platform::WindowAspect::FourThree;
    } else if (arg == "--fullscreen") {
      window.fullscreen = true;
    } else if (arg == "--bright") {
      bright = true;
    } else {
      std::fprintf(stderr, "quorvane_window_demo: unknown argument %s\n", arg.c_str());
      return 2;
    }
  }

  std::string error;
  std::unique_ptr<platform::Backend> backend;
  platform::MachineConfig config;
  if (display == "headless") {
    platform::HeadlessOptions headless;
    headless.script = platform::parseKeyScript(keys);
    headless.consoleToStdout = false;
    backend = platform::makeHeadlessBackend(headless, error);
    config.clock = platform::ClockMode::Virtual;
  } else {
    window.onFramePresented = [](std::uint64_t presented) {
      if (presented == 1) {
        const auto ms = std::chrono::duration<double, std::milli>(Clock::now() - kStart).count();
        char text[48];
        std::snprintf(text, sizeof text, "first-frame-ms %.1f", ms);
        say(text);
      }
      say("presented " + std::to_string(presented));
    };
    window.onKeyTyped = [](platform::Key key, std::uint8_t shift, platform::Nanos latency) {
      say("typed " + hex(key.ascii) + " " + hex(key.scan) + " " + hex(shift) + " " +
          std::to_string(latency / 1000));
    };
    backend = platform::makeWindowBackend(window, error);
  }
  if (backend && !pngPath.empty()) {
    backend = platform::withPngAtExit(std::move(backend), pngPath, error);
  }
  if (!backend) {
    std::fprintf(stderr, "quorvane_window_demo: %s\n", error.c_str());
    return 2;
  }
  backend = std::make_unique<Announcer>(std::move(backend));
  platform::startMachine(config, std::move(backend));

  show::showState = show::ShowState{};
  show::showState.colorMode = 1;
  show::createShowArrays();
  if (bright) toolkit::blinkOff();
  drawCard();
  say("drawn");
  if (scene == "card") {
    platform::viewerWait(platform::WaitKind::KeyWait, platform::WaitEnd::ViewerOnly);
    platform::readKey();
  } else if (scene == "keys") {
    show::continuePromptLight(0);
    echoKeys();
  } else if (scene == "animate") {
    animate();
  } else if (scene == "farewell") {
    platform::endProgramShowingLastScreen(0);
  }
  platform::endProgram(0);
}
