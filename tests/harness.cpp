// The in-process test machine.
#include "tests/harness.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <iterator>
#include <fstream>
#include <cstdio>
#include <array>
#include <utility>

#include "animation/tick_animation.h"
#include "effects/kbclear.h"
#include "effects/music.h"
#include "show_state/show_state.h"
#include "toolkit/images.h"
#include "platform/cp437.h"
#include "platform/headless.h"
#include "platform/memory.h"
#include "toolkit/video.h"

namespace harness {

// Show, display, renderer, music and animation state are process-wide, so they are reset first;
// otherwise a test would start with what the previous one left behind.
ShowHarness::ShowHarness(const Options& options) {
  show::showState = show::ShowState{};
  show::createShowArrays();
  toolkit::displayState() = toolkit::DisplayState{};
  effects::resetMusic();
  animation::resetAnimations();
  toolkit::rendererSettings() = toolkit::RendererSettings{};

  platform::HeadlessOptions headless;
  headless.script = platform::parseKeyScript(options.keys);
  headless.consoleToStdout = false;
  // The callback captures this harness by address, so the harness must stay in place for as long
  // as the machine can report waits.
  headless.onWait = [this](const platform::WaitRecord& record, const platform::Frame& frame) {
    Wait wait;
    wait.kind = record.kind;
    wait.countdown = record.countdown;
    wait.modes = record.modes;
    wait.t = record.t;
    wait.tick = record.tick;
    // The frame is only borrowed for the call. Copying its cells keeps the screen as it was at
    // that wait, whatever is drawn later.
    std::copy(frame.cells.begin(), frame.cells.end(), wait.screen.begin());
    waits_.push_back(wait);
  };
  std::string error;
  auto backend = platform::makeHeadlessBackend(headless, error);

  platform::MachineConfig config;
  config.clock = platform::ClockMode::Virtual;
  config.startSecondOfDay = options.startSecondOfDay;
  config.profile = options.profile;
  // The backend moves into the machine here and must not be used through this pointer afterwards.
  platform::startMachine(config, std::move(backend));
  platform::setModesSource(show::showModes);
}

// The process id keeps parallel test processes apart; two calls with the same name in one process
// give the same path.
std::string tempPath(std::string_view name) {
  return ::testing::TempDir() + std::to_string(getpid()) + "_" + std::string(name);
}

CurrentDirectory::CurrentDirectory(std::string_view name)
    : home_(std::filesystem::current_path()), dir_(tempPath(name)) {
  // Leftovers under the same path go first, so the directory starts empty.
  std::filesystem::remove_all(dir_);
  std::filesystem::create_directories(dir_);
  std::filesystem::current_path(dir_);
}

CurrentDirectory::~CurrentDirectory() {
  // The old directory is restored before the removal, so the process is never left standing in a
  // deleted one.
  std::filesystem::current_path(home_);
  std::filesystem::remove_all(dir_);
}

Screen visibleScreen() {
  Screen screen{};
  const auto page = platform::visiblePage();
  std::copy(page.begin(), page.end(), screen.begin());
  return screen;
}

void fillLetterPattern() {
  for (std::int16_t row = 1; row <= 25; ++row) {
    // Row 1 starts with 'c' (1 + 1 = 2) and reaches 'z' in column 24; column 25 wraps round to
    // 'a'.
    std::string text;
    for (int col = 1; col <= 80; ++col)
      text += static_cast<char>('a' + (row + col) % 26);
    toolkit::printAt(text, 0, row, 1, 7);
  }
}

std::string rowText(const Screen& screen, int row) {
  std::string text;
  for (int column = 0; column < 80; ++column) {
    // A cell is two bytes, character then attribute, so a row takes 160. A glyph may take several
    // bytes in UTF-8, so the result cannot be indexed by column.
    text +=
        platform::cp437::glyphUtf8(screen[static_cast<std::size_t>((row - 1) * 160 + column * 2)]);
  }
  return text;
}

std::string rowAttrs(const Screen& screen, int row) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string text;
  for (int column = 0; column < 80; ++column) {
    const std::uint8_t attr = screen[static_cast<std::size_t>((row - 1) * 160 + column * 2 + 1)];
    // High digit first: 1Eh reads "1e". Two digits for each cell put column c at offset (c - 1) *
    // 2, which the ranged overload relies on.
    text += kHex[attr >> 4];
    text += kHex[attr & 0x0F];
  }
  return text;
}

std::string rowText(int row) {
  return rowText(visibleScreen(), row);
}
std::string rowAttrs(int row) {
  return rowAttrs(visibleScreen(), row);
}

std::string rowText(int row, int first, int last) {
  return rowText(visibleScreen(), row, first, last);
}

// Built cell by cell instead of cut from the whole row, because glyphs differ in their UTF-8
// length. A first column after the last gives an empty string.
std::string rowText(const Screen& screen, int row, int first, int last) {
  std::string text;
  for (int column = first; column <= last; ++column) {
    text += platform::cp437::glyphUtf8(
        screen[static_cast<std::size_t>((row - 1) * 160 + (column - 1) * 2)]);
  }
  return text;
}

std::uint8_t glyphAt(const Screen& screen, int row, int col) {
  // Row 2, column 3 is cell 82, so its character is byte 164 and its attribute byte 165.
  return screen[static_cast<std::size_t>(((row - 1) * 80 + col - 1) * 2)];
}

std::uint8_t attrAt(const Screen& screen, int row, int col) {
  return screen[static_cast<std::size_t>(((row - 1) * 80 + col - 1) * 2 + 1)];
}

std::uint8_t attrAt(int row, int col) {
  return attrAt(visibleScreen(), row, col);
}

std::string cellText(int row, int col) {
  return rowText(row, col, col);
}

std::vector<std::pair<int, int>> changedCells(const Screen& a, const Screen& b) {
  std::vector<std::pair<int, int>> cells;
  for (int i = 0; i < 2000; ++i) {
    if (a[2 * i] != b[2 * i] || a[2 * i + 1] != b[2 * i + 1])
      cells.emplace_back(i / 80 + 1, i % 80 + 1);
  }
  return cells;
}

std::string rowAttrs(int row, int first, int last) {
  return rowAttrs(visibleScreen(), row, first, last);
}

std::string rowAttrs(const Screen& screen, int row, int first, int last) {
  // Columns 3 to 5 are the six digits from offset 4.
  return rowAttrs(screen, row).substr(static_cast<std::size_t>(first - 1) * 2,
                                      static_cast<std::size_t>(last - first + 1) * 2);
}

std::string repeated(std::string_view piece, int times) {
  std::string text;
  for (int i = 0; i < times; ++i)
    text += piece;
  return text;
}

ProgramRun runProgram(const std::string& args) {
  // ctest runs the tests side by side: every run gets a file of its own for its standard error.
  static int runs = 0;
  const std::string errPath = tempPath("program_stderr_" + std::to_string(++runs));
  // The arguments reach the shell unquoted, so quoting is up to the caller. The pipe carries
  // standard output only, hence the file for standard error.
  const std::string command =
      std::string(QUORVANE_BINARY) + " " + args + " </dev/null 2>" + errPath;
  ProgramRun run;
  // Flushes every output stream so that no buffered text is pending when the child process is
  // created.
  std::fflush(nullptr);
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return run;
  std::array<char, 4096> buffer;
  // Reads to the end of the output before pclose, since a child facing a full pipe would block.
  for (std::size_t n = 0; (n = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0;)
    run.out.append(buffer.data(), n);
  const int status = pclose(pipe);
  // Anything but a normal exit of the shell, such as a signal, is reported as -1.
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  // pclose has waited for the child, so its standard error is complete by now.
  run.err = readFile(errPath);
  std::remove(errPath.c_str());
  return run;
}

std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  // A stream that failed to open yields no characters, which makes the empty result.
  return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace harness
