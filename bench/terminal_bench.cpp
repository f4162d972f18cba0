// Prints the terminal writer's figures: the bytes it writes for a fixed sequence of frames in
// each colour depth, against the floor (the UTF-8 bytes of the changed glyphs alone) and against
// ncursesw drawing the same frames; whether the stream replayed into pyte shows every frame; the
// CPU time of a full-change frame; and the CPU the terminal backend takes while the show waits at
// a prompt in a pseudo-terminal.
//
// With --autodemo it prints the bytes for the frames of a whole AutoDemo run instead (the frames
// the terminal presents under the virtual clock), against the floor and against ncursesw; with
// TERMINAL_BENCH_DUMP=PREFIX in the environment it also writes each depth's stream, its frame
// lengths and a frame log as test_terminal.py --replay reads it, to PREFIX-DEPTH.*.
//
//   terminal_bench [--prompt-seconds=N] [--autodemo]
#include <curses.h>
#include <fcntl.h>
#include <locale.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "show/driver.h"
#include "show_state/prompts.h"
#include "show_state/show_state.h"
#include "tests/terminal/frame_sequence.h"
#include "toolkit/console.h"
#include "platform/cp437.h"
#include "platform/machine.h"
#include "platform/terminal.h"
#include "platform/terminal/screen_writer.h"
#include "toolkit/video.h"

namespace {

using platform::terminal::ColorDepth;
using platform::terminal::ScreenWriter;
using platform::terminal::ShownCell;

// Text memory is 25 rows of 80 columns, so a cell index i lies at row i / 80, column i % 80. The
// frame logs write 4000 bytes of cells per frame, two for each of these 2000 cells.
constexpr int kCells = 25 * 80;

// Only the cells and the two blink flags are carried over; any other member of platform::Frame
// keeps its default.
platform::Frame frameOf(const frames::TestFrame& f) {
  platform::Frame frame{f.cells};
  frame.blinkEnabled = f.blinkEnabled;
  frame.blinkVisible = f.blinkVisible;
  return frame;
}

// The name also becomes part of the dump file names in printAutoDemo, as in PREFIX-24-bit.stream,
// so changing a string here renames those files as well as the table rows.
const char* depthName(ColorDepth depth) {
  switch (depth) {
    case ColorDepth::Ansi16:
      return "16-colour";
    case ColorDepth::Indexed256:
      return "256-colour";
    case ColorDepth::Direct:
      return "24-bit";
  }
  return "";
}

// The bytes of the changed glyphs alone, frame by frame.
std::vector<std::size_t> floorBytes(const std::vector<frames::TestFrame>& sequence) {
  std::vector<std::size_t> bytes;
  // Starting from kUnknownCode instead of blanks measures the first frame against a screen of
  // unknown content, as a newly started writer would face it.
  std::vector<ShownCell> previous(kCells, ShownCell{platform::terminal::kUnknownCode, 0, 0});
  for (const frames::TestFrame& f : sequence) {
    const platform::Frame frame = frameOf(f);
    std::size_t n = 0;
    for (int i = 0; i < kCells; ++i) {
      // The comparison is between cells as shown, with blink already resolved, so a new blink
      // phase adds to the floor only where it changes what is seen.
      const ShownCell cell = platform::terminal::shownCell(frame, i);
      if (cell == previous[static_cast<std::size_t>(i)]) continue;
      previous[static_cast<std::size_t>(i)] = cell;
      // The size is in bytes, not characters: a letter takes 1 byte in UTF-8 and a line-drawing
      // glyph 3, so a frame that changes two letters and one line glyph has a floor of 5. Colour
      // changes and cursor moves add nothing.
      n += platform::terminal::terminalGlyph(static_cast<std::uint8_t>(cell.code)).size();
    }
    bytes.push_back(n);
  }
  return bytes;
}

// One writer renders the whole sequence, since what a frame costs depends on what the writer drew
// before it. The result has one entry per frame, 0 where nothing was written, and the entries cut
// `stream` back into frames. `stream` is appended to, so callers pass an empty string.
std::vector<std::size_t> writerBytes(const std::vector<frames::TestFrame>& sequence,
                                     ColorDepth depth, std::string* stream = nullptr,
                                     bool repeats = false) {
  // As in a terminal: raw output, a line feed only moves down; REP where asked.
  ScreenWriter writer(depth, true, repeats);
  std::vector<std::size_t> bytes;
  std::string out;
  for (const frames::TestFrame& f : sequence) {
    out.clear();
    writer.render(frameOf(f), out);
    bytes.push_back(out.size());
    if (stream != nullptr) *stream += out;
  }
  return bytes;
}

// ncursesw draws the same frames (blink resolved the same way) onto a file; the bytes it writes
// for each doupdate.
std::vector<std::size_t> cursesBytes(const std::vector<frames::TestFrame>& sequence,
                                     ColorDepth depth, const char* termName) {
  // A real file lets fstat report how much ncursesw has written. The input is /dev/null because
  // newterm needs a stream, though no key is read here.
  std::FILE* out = std::tmpfile();
  std::FILE* in = std::fopen("/dev/null", "r");
  SCREEN* screen = newterm(termName, out, in);
  // With no terminfo entry for termName the result is empty. byKind then sums nothing, and the
  // tables show a dash or a ratio of 0 for ncursesw.
  if (screen == nullptr) return {};
  set_term(screen);
  start_color();
  curs_set(0);
  // With leaveok ncursesw need not move the cursor back after each update, so its figure isn't
  // charged for moves that a hidden cursor makes pointless.
  leaveok(stdscr, TRUE);
  // Turns a VGA palette index into the colour number the terminfo entry expects: an ANSI index, a
  // 256-colour index, or for xterm-direct the RGB value itself.
  const auto colorOf = [&](std::uint8_t vga) -> int {
    switch (depth) {
      case ColorDepth::Ansi16:
        return platform::terminal::kAnsiOfVga[vga];
      case ColorDepth::Indexed256:
        return platform::terminal::kCubeOfVga[vga];
      case ColorDepth::Direct:
        return static_cast<int>(platform::terminal::kVgaRgb[vga]);
    }
    return 0;
  };
  std::vector<std::size_t> bytes;
  // Starting from 0 charges whatever set-up output precedes the first doupdate to the first frame.
  // What endwin writes comes after the last measurement and isn't counted.
  off_t before = 0;
  for (const frames::TestFrame& f : sequence) {
    const platform::Frame frame = frameOf(f);
    for (int i = 0; i < kCells; ++i) {
      const ShownCell cell = platform::terminal::shownCell(frame, i);
      // kAnyColor marks a cell whose foreground doesn't matter. It isn't a palette index for the
      // tables in colorOf, so light grey (7) stands in.
      const std::uint8_t fg = cell.fg == platform::terminal::kAnyColor ? 7 : cell.fg;
      // alloc_pair gives back the existing pair for a colour combination or makes one, so no pair
      // table has to be set up first. The pair goes to setcchar by pointer because that is how
      // ncurses takes pair numbers too large for a short.
      int pair = alloc_pair(colorOf(fg), colorOf(cell.bg));
      const char32_t u = cell.code == 0x20 ? U' ' : platform::cp437::kToUnicode[cell.code];
      wchar_t text[2] = {static_cast<wchar_t>(u), 0};
      cchar_t c;
      setcchar(&c, text, A_NORMAL, 0, &pair);
      mvadd_wch(i / 80, i % 80, &c);
    }
    // wnoutrefresh only copies the window into the virtual screen; doupdate compares that with the
    // physical screen and writes the difference. The flush must come before fstat, or buffered
    // bytes would be counted in a later frame.
    wnoutrefresh(stdscr);
    doupdate();
    std::fflush(out);
    struct stat st {};
    fstat(fileno(out), &st);
    // The file only grows, so a frame's cost is the growth: 5000 bytes before and 5200 after gives
    // 200.
    bytes.push_back(static_cast<std::size_t>(st.st_size - before));
    before = st.st_size;
  }
  // The screen still refers to both streams, so it is ended and freed before they are closed.
  endwin();
  delscreen(screen);
  std::fclose(out);
  std::fclose(in);
  return bytes;
}

// Adds each frame's bytes to its kind and to "all": box 40, mark 5 and box 10 give box 50, mark 5
// and all 55. The loop stops at the shorter input, so an empty `bytes` gives an empty map.
std::map<std::string, std::size_t> byKind(const std::vector<frames::TestFrame>& sequence,
                                          const std::vector<std::size_t>& bytes) {
  std::map<std::string, std::size_t> sums;
  for (std::size_t i = 0; i < sequence.size() && i < bytes.size(); ++i) {
    sums[sequence[i].kind] += bytes[i];
    sums["all"] += bytes[i];
  }
  return sums;
}

// Replays the writer's stream into pyte with the test suite's checker; the cells that differ.
long pyteDifferences(const std::vector<frames::TestFrame>& sequence, ColorDepth depth) {
  std::string stream;
  const std::vector<std::size_t> bytes = writerBytes(sequence, depth, &stream);
  char dir[] = "/tmp/quorvane-bench-XXXXXX";
  if (mkdtemp(dir) == nullptr) return -1;
  const std::string streamPath = std::string(dir) + "/stream";
  const std::string logPath = std::string(dir) + "/frames";
  // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
  // file before the checker opens it.
  std::ofstream(streamPath, std::ios::binary) << stream;
  std::ofstream log(logPath, std::ios::binary);
  for (std::size_t i = 0; i < sequence.size(); ++i) {
    const std::uint32_t n = static_cast<std::uint32_t>(bytes[i]);
    // Each record is 4005 bytes: the frame's stream length as 4 little-endian bytes, a flag byte
    // (1 for blink enabled, 2 for blink visible, 3 for both) and the cells. A length of 300 is
    // stored as 2C 01 00 00.
    const char header[5] = {
        static_cast<char>(n), static_cast<char>(n >> 8), static_cast<char>(n >> 16),
        static_cast<char>(n >> 24),
        static_cast<char>((sequence[i].blinkEnabled ? 1 : 0) | (sequence[i].blinkVisible ? 2 : 0))};
    log.write(header, 5);
    log.write(reinterpret_cast<const char*>(sequence[i].cells.data()), 4000);
  }
  // The log must be closed before popen, or the checker could read it without its last buffered
  // records.
  log.close();
  const char* depthArg = depth == ColorDepth::Direct       ? "direct"
                         : depth == ColorDepth::Indexed256 ? "256"
                                                           : "16";
  const std::string command = std::string("/usr/bin/python3 ") + QUORVANE_SOURCE_DIR +
                              "/tests/terminal/test_terminal.py --replay " + streamPath + " " +
                              logPath + " " + depthArg + " 2>/dev/null";
  long differing = -1;
  if (std::FILE* p = popen(command.c_str(), "r")) {
    if (std::fscanf(p, "%ld", &differing) != 1) differing = -1;
    pclose(p);
  }
  // rmdir removes only an empty directory, so both files go first.
  std::remove(streamPath.c_str());
  std::remove(logPath.c_str());
  rmdir(dir);
  return differing;
}

// The CPU time of one full-change frame: the median and the best of 9 batches of 1000 renders
// that alternate between two screens whose every cell differs (the machine may be busy with
// other work; the best batch is the writer's own cost).
std::pair<double, double> microsPerFullChange(ColorDepth depth) {
  const frames::TestFrame first = frames::randomSequence(3, 1)[0];
  const frames::TestFrame second = frames::randomSequence(4, 1)[0];
  const platform::Frame screens[2] = {frameOf(first), frameOf(second)};
  ScreenWriter writer(depth, true);
  std::string out;
  // Reserving 256 KiB up front keeps buffer growth out of the timed batches.
  out.reserve(1 << 18);
  constexpr int kBatches = 9;
  constexpr int kRenders = 1000;
  std::vector<double> batches;
  for (int batch = 0; batch < kBatches; ++batch) {
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < kRenders; ++i) {
      out.clear();
      // The batch size is even, so a batch ends on the second screen and the next begins with the
      // first; the alternation holds across batches too. An odd kRenders would make each later
      // batch start by redrawing the same screen.
      writer.render(screens[i % 2], out);
    }
    const auto elapsed = std::chrono::steady_clock::now() - start;
    // Microseconds for the batch over its renders: 52000 us for 1000 renders is 52 us each.
    batches.push_back(std::chrono::duration<double, std::micro>(elapsed).count() / kRenders);
  }
  std::sort(batches.begin(), batches.end());
  // With 9 sorted batches, index 4 is the middle one; kBatches must stay odd for this to be the
  // true median.
  return {batches[kBatches / 2], batches.front()};
}

// The child of the prompt figure: the show waiting at a prompt, with one blinking caption row.
[[noreturn]] void promptChild() {
  platform::TerminalOptions options;
  std::string error;
  auto backend = platform::makeTerminalBackend(options, error);
  if (!backend) std::_Exit(2);
  // The machine takes ownership of the backend and has to run before the show and toolkit calls
  // below draw anything.
  platform::startMachine(platform::MachineConfig{}, std::move(backend));
  show::showState = show::ShowState{};
  show::createShowArrays();
  show::showState.colorMode = 1;
  toolkit::clearScreen();
  toolkit::cursorOff();
  // As a VGA attribute 0x8E is the blink bit 0x80 with yellow on black, so the writer has blink
  // phases to draw during the wait.
  toolkit::printAt("Press the PRINT key on the front panel", 0, 12, 20, 0x8E);
  for (;;)
    show::continuePromptLight(0);
}

// The child of the AutoDemo figure: the whole show under the virtual clock in the terminal
// backend (its stream thrown away), writing each frame the writer wrote bytes for to `logPath`.
[[noreturn]] void autoDemoChild(const char* logPath) {
  // Static storage lets the lambdas below use `log` without capturing it, and keeps it alive until
  // the program ends.
  static std::FILE* log = std::fopen(logPath, "wb");
  if (log == nullptr) std::_Exit(2);
  platform::TerminalOptions options;
  options.clock = platform::ClockMode::Virtual;
  options.onPresent = [](const platform::Frame& frame, std::string_view written) {
    // Presents that wrote no bytes are skipped, so the frame count in the report is of frames
    // written, not of frames presented.
    if (written.empty()) return;
    // The record here is one flag byte and the cells, with no length, unlike the replay log.
    // autoDemoFrames reads this same layout, so the two must change together.
    const char flags = static_cast<char>((frame.blinkEnabled ? 1 : 0) | (frame.blinkVisible ? 2 : 0));
    std::fwrite(&flags, 1, 1, log);
    std::fwrite(frame.cells.data(), 1, frame.cells.size(), log);
  };
  std::string error;
  auto backend = platform::makeTerminalBackend(options, error);
  if (!backend) std::_Exit(2);
  platform::MachineConfig config;
  config.clock = platform::ClockMode::Virtual;
  platform::startMachine(config, std::move(backend));
  platform::setModesSource(show::showModes);
  // runShow isn't expected to come back here, so the log is closed by an end-of-program hook;
  // without it the last buffered frames could be lost.
  platform::atProgramEnd([] { std::fclose(log); });
  show::runShow("D");
}

// The frames of a whole AutoDemo run, from a child with "x" typed at the display check.
std::vector<frames::TestFrame> autoDemoFrames(const char* self) {
  char dir[] = "/tmp/quorvane-bench-XXXXXX";
  if (mkdtemp(dir) == nullptr) return {};
  const std::string logPath = std::string(dir) + "/frames";
  int keys[2];
  if (pipe(keys) != 0) return {};
  const pid_t pid = fork();
  if (pid == 0) {
    dup2(keys[0], STDIN_FILENO);
    close(keys[0]);
    // The child gives up its copy of the write end; while it held one, its own standard input
    // could never reach end of file.
    close(keys[1]);
    const int null = open("/dev/null", O_WRONLY);
    dup2(null, STDOUT_FILENO);
    execl(self, self, "--autodemo-child", logPath.c_str(), static_cast<char*>(nullptr));
    std::_Exit(127);
  }
  close(keys[0]);
  // One byte fits in the pipe's buffer, so this doesn't wait for the child, and the key stays
  // there until the child reads it.
  [[maybe_unused]] const ssize_t typed = write(keys[1], "x", 1);
  close(keys[1]);
  // Waiting for the child to exit first means the log is complete when it is read.
  waitpid(pid, nullptr, 0);
  std::vector<frames::TestFrame> sequence;
  std::ifstream log(logPath, std::ios::binary);
  char flags = 0;
  frames::TestFrame frame;
  frame.kind = "show";
  // Both reads must succeed for a frame to be kept, so a record cut short at the end of the log is
  // dropped.
  while (log.read(&flags, 1) &&
         log.read(reinterpret_cast<char*>(frame.cells.data()), frame.cells.size())) {
    frame.blinkEnabled = (flags & 1) != 0;
    frame.blinkVisible = (flags & 2) != 0;
    sequence.push_back(frame);
  }
  std::remove(logPath.c_str());
  rmdir(dir);
  return sequence;
}

// The AutoDemo figure: per colour depth, this writer's bytes and ncursesw's for the same frames,
// each against the floor.
int printAutoDemo(const char* self) {
  const std::vector<frames::TestFrame> sequence = autoDemoFrames(self);
  if (sequence.empty()) {
    std::fprintf(stderr, "terminal_bench: the AutoDemo run gave no frames\n");
    return 1;
  }
  // One floor serves all three depths, because it counts glyph bytes and no colour codes.
  std::size_t floor = 0;
  for (const std::size_t n : floorBytes(sequence))
    floor += n;
  std::printf("Terminal output for a whole AutoDemo run: %zu frames written, floor %zu bytes\n\n",
              sequence.size(), floor);
  std::printf("%-10s %10s %7s %10s %7s %10s %7s %7s\n", "depth", "ours", "/floor", "no REP",
              "/floor", "ncursesw", "/floor", "ours/nc");
  struct Depth {
    ColorDepth depth;
    const char* terminfo;
  };
  for (const Depth d : {Depth{ColorDepth::Ansi16, "xterm-16color"},
                        Depth{ColorDepth::Indexed256, "xterm-256color"},
                        Depth{ColorDepth::Direct, "xterm-direct"}}) {
    std::size_t ours = 0;
    std::size_t plain = 0;
    std::size_t theirs = 0;
    std::string stream;
    // The main figure allows the repeat sequence (REP); the second writerBytes call below renders
    // the same frames without it for the "no REP" column.
    const std::vector<std::size_t> frameBytes = writerBytes(sequence, d.depth, &stream, true);
    for (const std::size_t n : frameBytes)
      ours += n;
    // TERMINAL_BENCH_DUMP=PREFIX: each depth's stream and its frame lengths, for a closer look.
    if (const char* prefix = std::getenv("TERMINAL_BENCH_DUMP")) {
      const std::string base = std::string(prefix) + "-" + depthName(d.depth);
      std::ofstream(base + ".stream", std::ios::binary) << stream;
      std::ofstream lengths(base + ".lengths");
      for (const std::size_t n : frameBytes)
        lengths << n << "\n";
      std::ofstream log(base + ".frames", std::ios::binary);
      for (std::size_t i = 0; i < sequence.size(); ++i) {
        const std::uint32_t n = static_cast<std::uint32_t>(frameBytes[i]);
        // This is the record layout pyteDifferences writes, and the same replay reads it; keep
        // both in step.
        const char header[5] = {
            static_cast<char>(n), static_cast<char>(n >> 8), static_cast<char>(n >> 16),
            static_cast<char>(n >> 24),
            static_cast<char>((sequence[i].blinkEnabled ? 1 : 0) |
                              (sequence[i].blinkVisible ? 2 : 0))};
        log.write(header, 5);
        log.write(reinterpret_cast<const char*>(sequence[i].cells.data()), 4000);
      }
    }
    for (const std::size_t n : writerBytes(sequence, d.depth))
      plain += n;
    for (const std::size_t n : cursesBytes(sequence, d.depth, d.terminfo))
      theirs += n;
    const double f = static_cast<double>(floor);
    std::printf("%-10s %10zu %7.3f %10zu %7.3f %10zu %7.3f %7.3f\n", depthName(d.depth), ours,
                static_cast<double>(ours) / f, plain, static_cast<double>(plain) / f, theirs,
                static_cast<double>(theirs) / f,
                theirs > 0 ? static_cast<double>(ours) / static_cast<double>(theirs) : 0.0);
  }
  std::printf(
      "\n(ours: this writer as in xterm, a frame over 1024 bytes inside synchronized output; no REP:\n"
      "as in a terminal without the repeat; ncursesw %s)\n",
      curses_version());
  return 0;
}

// CPU time the process has used so far, in user and kernel mode together, or -1 if its stat entry
// can't be read or is too short.
double cpuSeconds(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
  // The command name stands in parentheses and may itself hold spaces or parentheses, so splitting
  // starts after the last ')'.
  const std::size_t close = text.rfind(')');
  if (close == std::string::npos) return -1;
  std::vector<std::string> fields;
  std::size_t pos = close + 2;
  while (pos < text.size()) {
    const std::size_t next = text.find(' ', pos);
    fields.push_back(text.substr(pos, next - pos));
    if (next == std::string::npos) break;
    pos = next + 1;
  }
  if (fields.size() < 13) return -1;
  // The list starts at the third field of the stat line, the state, so indexes 11 and 12 are
  // fields 14 and 15: user and system time in clock ticks. At 100 ticks a second, 250 + 50 gives
  // 3.0 s.
  return static_cast<double>(std::stoll(fields[11]) + std::stoll(fields[12])) /
         static_cast<double>(sysconf(_SC_CLK_TCK));
}

// Reads (and throws away) what the child writes, answering its device-attributes query.
void serve(int master, double seconds) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  char buffer[65536];
  while (std::chrono::steady_clock::now() < until) {
    pollfd fd{master, POLLIN, 0};
    // The 50 ms timeout brings the loop back to the deadline check when the child is silent, so a
    // call may overrun by about that much.
    if (poll(&fd, 1, 50) <= 0) continue;
    const ssize_t n = read(master, buffer, sizeof buffer);
    if (n <= 0) return;
    if (std::string_view(buffer, static_cast<std::size_t>(n)).find("\x1b[c") !=
        std::string_view::npos) [[maybe_unused]]
      ssize_t w = write(master, "\x1b[?62;22c", 9);
  }
}

// Share of one core the waiting child uses, measured as the growth of its CPU time over `seconds`,
// which must be above zero. The kernel counts in ticks, so short runs are coarse: at 100 ticks a
// second, one tick in 10 s is already 0.1 %.
double promptCpuPercent(const char* self, double seconds) {
  int master = -1;
  // 30 rows by 100 columns leaves room for the whole 25 by 80 screen.
  winsize size{30, 100, 0, 0};
  const pid_t pid = forkpty(&master, nullptr, nullptr, &size);
  if (pid < 0) return -1;
  if (pid == 0) {
    // Fixed settings keep the figure independent of the terminal the bench itself was started
    // from.
    setenv("COLORTERM", "truecolor", 1);
    setenv("TERM", "xterm-256color", 1);
    execl(self, self, "--prompt-child", static_cast<char*>(nullptr));
    std::_Exit(127);
  }
  serve(master, 1.0);  // start-up and the first frames
  const double before = cpuSeconds(pid);
  serve(master, seconds);
  const double after = cpuSeconds(pid);
  kill(pid, SIGTERM);
  // The child may still write while it shuts down; reading on for a moment keeps it from blocking
  // there, which would leave waitpid hanging.
  serve(master, 0.2);
  waitpid(pid, nullptr, 0);
  close(master);
  return (after - before) / seconds * 100.0;
}

}  // namespace

int main(int argc, char** argv) {
  double promptSeconds = 10.0;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    // The child modes come first and don't return, so nothing the bench prints can mix with a
    // child's terminal output.
    if (arg == "--prompt-child") promptChild();
    if (arg == "--autodemo-child" && i + 1 < argc) autoDemoChild(argv[i + 1]);
    // 17 is the length of "--prompt-seconds=", so atof starts at the number.
    if (arg.rfind("--prompt-seconds=", 0) == 0) promptSeconds = std::atof(arg.c_str() + 17);
  }
  // ncursesw encodes wide characters by the current locale. Setting UTF-8 here, ahead of both
  // reports, keeps its byte counts comparable with the writer's whatever the user's locale is.
  setlocale(LC_ALL, "C.UTF-8");
  for (int i = 1; i < argc; ++i) {
    if (std::string_view(argv[i]) == "--autodemo") return printAutoDemo(argv[0]);
  }

  const std::vector<frames::TestFrame> sequence = frames::committedSequence();
  const auto floor = byKind(sequence, floorBytes(sequence));
  // These names must match the kinds in the sequence, plus the "all" that byKind adds. floor.at
  // below throws for a name the sequence lacks.
  static constexpr const char* kKinds[] = {"full",  "box",  "scroll",    "mark",
                                           "blink", "wipe", "unchanged", "all"};
  std::map<std::string, int> frameCount;
  for (const frames::TestFrame& f : sequence) {
    ++frameCount[f.kind];
    ++frameCount["all"];
  }

  std::printf("Terminal output for the committed sequence of %zu frames (bytes)\n\n",
              sequence.size());
  std::printf("%-10s %6s %8s", "frames", "count", "floor");
  for (const char* depth : {"16", "256", "24-bit"})
    std::printf("  %9s %9s %6s", (std::string("ours-") + depth).c_str(),
                (std::string("nc-") + depth).c_str(), "ratio");
  std::printf("\n");

  struct Depth {
    ColorDepth depth;
    const char* terminfo;
  };
  const Depth depths[] = {{ColorDepth::Ansi16, "xterm-16color"},
                          {ColorDepth::Indexed256, "xterm-256color"},
                          {ColorDepth::Direct, "xterm-direct"}};
  std::map<std::string, std::size_t> ours[3];
  std::map<std::string, std::size_t> theirs[3];
  for (int d = 0; d < 3; ++d) {
    ours[d] = byKind(sequence, writerBytes(sequence, depths[d].depth));
    theirs[d] = byKind(sequence, cursesBytes(sequence, depths[d].depth, depths[d].terminfo));
  }
  for (const char* kind : kKinds) {
    std::printf("%-10s %6d %8zu", kind, frameCount[kind], floor.at(kind));
    for (int d = 0; d < 3; ++d) {
      const std::size_t a = ours[d][kind];
      const std::size_t b = theirs[d][kind];
      // ncursesw may write nothing for a kind, such as unchanged frames, or may have failed to
      // start; both print dashes, since no ratio exists.
      if (b > 0) {
        std::printf("  %9zu %9zu %6.3f", a, b, static_cast<double>(a) / static_cast<double>(b));
      } else {
        std::printf("  %9zu %9s %6s", a, "-", "-");
      }
    }
    std::printf("\n");
  }
  std::printf(
      "\n(ours: this writer, a frame over 1024 bytes inside synchronized output; nc: ncursesw %s with\n"
      "xterm-16color, xterm-256color and xterm-direct; ratio: ours / nc)\n\n",
      curses_version());

  std::printf("Replayed into pyte, cells different from the text memory (all frames):\n");
  for (const Depth& d : depths)
    std::printf("  %-10s %ld\n", depthName(d.depth), pyteDifferences(sequence, d.depth));

  std::printf("\nCPU per full-change frame (all 2000 cells differ; 9 batches of 1000 renders):\n");
  for (const Depth& d : depths) {
    const auto [median, best] = microsPerFullChange(d.depth);
    std::printf("  %-10s median %.1f us, best %.1f us\n", depthName(d.depth), median, best);
  }

  std::printf("\nCPU while the show waits at a prompt (real clock, pseudo-terminal, %.0f s):\n",
              promptSeconds);
  std::printf("  %.3f %% of a core\n", promptCpuPercent(argv[0], promptSeconds));
  return 0;
}
