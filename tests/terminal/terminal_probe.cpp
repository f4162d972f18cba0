// A small program that runs the machine on the terminal backend through fixed screens, for the
// tests that drive a real terminal (a pseudo-terminal or tmux) and for the stream cross-check.
//
//   quorvane_terminal_probe show [--clock=virtual] [--autodemo]
//                                                    the glyph table, blink, two prompts, the end
//   quorvane_terminal_probe keys LOG                 every key typed, one line each, until "q"
//                                                    ("E" calls std::exit(7) instead)
//   quorvane_terminal_probe frames LOG committed|random [COUNT]
//                                                    frames at 60 a second of virtual time to
//                                                    stdout; LOG gets each frame as presented
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "platform/bios.h"
#include "platform/keyboard.h"
#include "platform/machine.h"
#include "platform/memory.h"
#include "platform/terminal.h"
#include "show_state/prompts.h"
#include "show_state/show_state.h"
#include "tests/terminal/frame_sequence.h"
#include "toolkit/console.h"
#include "toolkit/video.h"

namespace {

constexpr platform::Nanos kFrameNs = platform::kNanosPerSecond / 60;

void print(std::string_view text, int row, int column, int attr) {
  toolkit::printAt(std::string(text), 0, static_cast<std::int16_t>(row),
                   static_cast<std::int16_t>(column), static_cast<std::int16_t>(attr));
}

void cell(int row, int column, std::uint8_t code, std::uint8_t attr) {
  print(std::string(1, static_cast<char>(code)), row, column, attr);
}

// Every code in a 16 × 16 table (rows 3-18, columns 10, 12, ... 40), in grey on black; the
// sixteen colours as blocks on row 20 and the eight backgrounds on row 21; a blinking word.
void drawGlyphScreen() {
  print("QUORVANE terminal probe", 1, 1, 0x1F);
  for (int code = 0; code < 256; ++code)
    cell(3 + code / 16, 10 + 2 * (code % 16), static_cast<std::uint8_t>(code), 0x07);
  for (int color = 0; color < 16; ++color)
    cell(20, 10 + 2 * color, 0xDB, static_cast<std::uint8_t>(color));
  for (int color = 0; color < 8; ++color)
    cell(21, 10 + 2 * color, ' ', static_cast<std::uint8_t>(color << 4));
  print("BLINK", 22, 10, 0x8E);
  print("brown", 22, 20, 0x06);
}

// With --autodemo the first prompt gives up after two seconds by itself.
void runShow() {
  drawGlyphScreen();
  show::continuePromptLight(2);
  toolkit::blinkOff();
  print("bright", 23, 10, 0xF1);
  show::continuePromptDark(0);
  toolkit::locate(1, 1);
  toolkit::printText("Elapsed time:   0.02\n");
}

void runKeys(const char* logPath) {
  std::FILE* log = std::fopen(logPath, "w");
  if (log == nullptr) platform::endProgram(2);
  print("Type keys; q ends.", 1, 1, 0x07);
  int count = 0;
  for (;;) {
    platform::viewerWait(platform::WaitKind::KeyWait, platform::WaitEnd::ViewerOnly);
    const platform::Key key = platform::readKey();
    std::fprintf(log, "%02x %02x %02x\n", key.ascii, key.scan, platform::shiftFlags());
    std::fflush(log);
    ++count;
    print("keys: " + std::to_string(count), 2, 1, 0x07);
    if (key.ascii == 'q') break;
    if (key.ascii == 'E') std::exit(7);  // a way out that passes by the show's end
  }
  std::fclose(log);
}

// Shows each frame for one frame time, so that each is presented.
void runFrames(std::string_view which, int count) {
  const std::vector<frames::TestFrame> sequence =
      which == "committed" ? frames::committedSequence() : frames::randomSequence(1, count);
  for (const frames::TestFrame& frame : sequence) {
    std::memcpy(platform::writeVisiblePage().data(), frame.cells.data(), frame.cells.size());
    platform::setBlinkBios(frame.blinkEnabled);
    platform::spendTime(kFrameNs);
  }
}

std::FILE* frameLog = nullptr;

// One record a presented frame: the bytes written (4, little-endian), the blink flags, the cells.
void logFrame(const platform::Frame& frame, std::string_view written) {
  if (frameLog == nullptr) return;
  const std::uint32_t length = static_cast<std::uint32_t>(written.size());
  const unsigned char header[5] = {
      static_cast<unsigned char>(length), static_cast<unsigned char>(length >> 8),
      static_cast<unsigned char>(length >> 16), static_cast<unsigned char>(length >> 24),
      static_cast<unsigned char>((frame.blinkEnabled ? 1 : 0) | (frame.blinkVisible ? 2 : 0))};
  std::fwrite(header, 1, sizeof header, frameLog);
  std::fwrite(frame.cells.data(), 1, frame.cells.size(), frameLog);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: quorvane_terminal_probe show|keys|frames ...\n");
    return 2;
  }
  const std::string_view scenario = argv[1];
  platform::TerminalOptions options;
  bool autoDemo = false;
  for (int i = 2; i < argc; ++i) {
    if (std::string_view(argv[i]) == "--clock=virtual")
      options.clock = platform::ClockMode::Virtual;
    if (std::string_view(argv[i]) == "--autodemo") autoDemo = true;
  }
  if (scenario == "frames") {
    if (argc < 4) return 2;
    options.clock = platform::ClockMode::Virtual;
    frameLog = std::fopen(argv[2], "wb");
    if (frameLog == nullptr) return 2;
    options.onPresent = logFrame;
  }
  std::string error;
  auto backend = platform::makeTerminalBackend(options, error);
  if (!backend) {
    std::fprintf(stderr, "quorvane_terminal_probe: %s\n", error.c_str());
    return 2;
  }
  platform::MachineConfig config;
  config.clock = options.clock;
  platform::startMachine(config, std::move(backend));
  show::showState = show::ShowState{};
  show::createShowArrays();
  show::showState.colorMode = 1;
  show::showState.autoDemo = autoDemo ? 1 : 0;
  toolkit::clearScreen();
  toolkit::cursorOff();

  if (scenario == "show") {
    runShow();
  } else if (scenario == "keys" && argc >= 3) {
    runKeys(argv[2]);
  } else if (scenario == "frames") {
    runFrames(argv[3], argc >= 5 ? std::atoi(argv[4]) : 600);
    std::fflush(frameLog);
  }
  platform::endProgram(0);
}
