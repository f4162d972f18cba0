// The terminal backend: takes the terminal (raw input, the alternate screen, no cursor, no
// autowrap, the kitty keyboard protocol where offered), presents the text memory through the
// terminal writer at up to 60 frames a second of machine time, decodes the viewer's keys, waits
// in poll(2) while the show is idle, and leaves the last screen in the normal screen at the end.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <optional>
#include <vector>

#include "platform/ascii.h"
#include "platform/ending_signals.h"
#include "platform/keyboard.h"
#include "platform/output_file.h"
#include "platform/terminal.h"
#include "platform/terminal/colors.h"
#include "platform/terminal/input_decoder.h"
#include "platform/terminal/screen_writer.h"
#include "platform/terminal/terminfo.h"
#include "platform/terminal/tty.h"

namespace platform {
namespace {

using terminal::ColorDepth;
using terminal::InputEvent;

constexpr Nanos kFrameIntervalNs = kNanosPerSecond / 60;
// How long the start waits for the terminal to answer its queries (most answer within
// milliseconds; one that never answers costs this once).
constexpr Nanos kQueryTimeoutNs = 250'000'000;
// Keys from a pipe read ahead of the show, as many as a PC's keyboard buffer holds: the rest
// wait in the pipe.
constexpr std::size_t kPipedKeysHeld = 15;

// Alternate screen, cursor off, autowrap off, the default colours.
constexpr std::string_view kTakeBytes = "\x1b[?1049h\x1b[?25l\x1b[?7l\x1b[0m";
// Asks for the kitty keyboard protocol's flags, then for the device attributes, which every
// terminal answers: an answer to the first before the second means the protocol is offered.
constexpr std::string_view kQueryBytes = "\x1b[?u\x1b[c";
constexpr std::string_view kKittyPush = "\x1b[>1u";  // disambiguate: Esc becomes CSI 27 u
constexpr std::string_view kKittyPop = "\x1b[<u";
// CAN first: a signal may cut a frame's write off inside a sequence, and CAN ends it.
constexpr std::string_view kCancelSequence = "\x18";
constexpr std::string_view kEndUpdate = "\x1b[?2026l\x1b[0m";
constexpr std::string_view kGiveBackBytes = "\x1b[?7h\x1b[?25h\x1b[?1049l";

Nanos steadyNanos() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// Whether two descriptors are the same terminal: then raw input also switches off the output
// processing, and a line feed only moves the cursor down.
bool sameTerminal(int a, int b) {
  struct stat first {};
  struct stat second {};
  return fstat(a, &first) == 0 && fstat(b, &second) == 0 && first.st_rdev == second.st_rdev;
}

// Whether a cell of `frame` blinks where the viewer can see it.
bool anyCellBlinks(const Frame& frame) {
  if (!frame.blinkEnabled) return false;
  // Few cells have the blink bit: a row's attributes are looked at together, and its cells one
  // by one only where a blink bit is among them.
  constexpr std::uint64_t kBlinkBits = 0x8000'8000'8000'8000ull;
  constexpr std::size_t kRowBytes = 160;
  for (std::size_t row = 0; row < frame.cells.size(); row += kRowBytes) {
    std::uint64_t bits = 0;
    for (std::size_t i = row; i < row + kRowBytes; i += sizeof bits) {
      std::uint64_t word = 0;
      std::memcpy(&word, frame.cells.data() + i, sizeof word);
      bits |= word;
    }
    if ((bits & kBlinkBits) == 0) continue;
    for (std::size_t cell = row; cell < row + kRowBytes; cell += 2) {
      const std::uint8_t code = frame.cells[cell];
      const bool blank = code == 0x00 || code == 0x20 || code == 0xFF;
      if ((frame.cells[cell + 1] & 0x80) != 0 && !blank) return true;
    }
  }
  return false;
}

// The next moment after `t` when the blink phase flips.
Nanos nextFlip(Nanos t) {
  return (t / kBlinkHalfPeriodNs + 1) * kBlinkHalfPeriodNs;
}

class TerminalBackend final : public Backend {
 public:
  TerminalBackend(const TerminalOptions& options, bool inTty, bool outTty, ColorDepth depth)
      : options_(options),
        inTty_(inTty),
        outTty_(outTty),
        writer_(depth, inTty && outTty && sameTerminal(STDIN_FILENO, STDOUT_FILENO),
                terminal::terminalRepeatsCharacters()) {}

  ~TerminalBackend() override {
    if (inputFd_ != STDIN_FILENO) ::close(inputFd_);
  }
  TerminalBackend(const TerminalBackend&) = delete;
  TerminalBackend& operator=(const TerminalBackend&) = delete;

  void started() override {
    if (inTty_ || outTty_) terminal::tty::installHandlers();
    if (inTty_) {
      tcgetattr(STDIN_FILENO, &found_);
      stdinFlags_ = fcntl(STDIN_FILENO, F_GETFL);
      inputFd_ = openOwnInput();
    }
    take();
    if (inTty_ && outTty_) queryKeyboardProtocol();
  }

  void refresh(const Frame& frame, RefreshReason reason) override {
    handleSignals();
    present(frame, reason);
    // The show sleeps only until its next event: when something blinks, the next flip of the
    // blink must wake it, so the blink keeps its beat. (The virtual clock never sleeps.)
    if (reason == RefreshReason::Idle && options_.clock == ClockMode::Real) {
      const bool blinks = sameCells(frame) ? shownBlinks() : anyCellBlinks(frame);
      nextBlinkFlipNs_ = blinks ? nextFlip(frame.now) : -1;
    }
  }

  // Whether the frame of a poll point, or of a sleep under the virtual clock, is needed: not for a
  // polled frame before the next is due, which present lets go at once, nor for one the terminal
  // shows already (showsAlreadyAt), whose time is then noted as present notes it. (A poll has
  // pumped the input, and with it the signals, just before.) With onPresent every frame is made,
  // for the checks that follow each one.
  bool wantsFrame(RefreshReason reason) override {
    if (reason == RefreshReason::ViewerWait ||
        (reason == RefreshReason::Idle && options_.clock == ClockMode::Real))
      return true;  // the refresh also sets the blink's wake-up
    if (reason == RefreshReason::Idle && handleSignals()) return true;
    const Nanos t = now();
    if (reason == RefreshReason::Poll && t < nextFrameNs_) return false;
    if (options_.onPresent || !taken_ || tooSmall_ || !showsAlreadyAt(t)) return true;
    nextFrameNs_ = t + kFrameIntervalNs;
    return false;
  }

  void pumpInput() override {
    // Back from the background, the screen is redrawn before the next key is read.
    if (handleSignals()) return;
    if (readingInput()) readInput();
    if (decoder_.holdsSequence()) decoder_.expire(steadyNanos(), events_);
    if (!events_.empty()) dispatchEvents();
    if (quitWhileTooSmall_) endProgram(0);
  }

  // Keys from a pipe or a file are a script: each is typed when the show next seeks a key, as the
  // headless key scripts are, so none is lost to a flush before the show is ready for it.
  // At most one a moment of machine time: a show that turns every key away and looks again still
  // waits for the next tick, so a flood of keys cannot stop its clock.
  void keyboardLook() override {
    if (pipedKeys_.empty() || keysWaiting() != 0 || lastPipedKeyNs_ == now()) return;
    lastPipedKeyNs_ = now();
    setShiftFlags(pipedKeys_.front().shift);
    typeKey(pipedKeys_.front().key);
    pipedKeys_.pop_front();
  }

  // Keys from a pipe or a file that has ended: none will come again.
  bool keysUsedUp() const override { return !inTty_ && !stdinOpen_ && pipedKeys_.empty(); }

  void waitForInput(Nanos timeout) override {
    if (nextBlinkFlipNs_ >= 0)
      timeout = std::min(timeout, std::max<Nanos>(0, nextBlinkFlipNs_ - now()));
    if (const std::optional<Nanos> due = decoder_.deadline()) {
      timeout = std::max<Nanos>(0, std::min(timeout, *due - steadyNanos()));
    }
    pollfd fds[3];
    nfds_t count = 0;
    if (readingInput()) fds[count++] = pollfd{inputFd_, POLLIN, 0};
    if (terminal::tty::wakeFd() >= 0) fds[count++] = pollfd{terminal::tty::wakeFd(), POLLIN, 0};
    // Every event that can end the wait is a descriptor here: a key on the input, a signal (a
    // resize, a stop and continue) on the wake pipe its handler writes, and a signal that ends
    // the program on the ending signals' own pipe.
    if (endingSignalWakeFd() >= 0) fds[count++] = pollfd{endingSignalWakeFd(), POLLIN, 0};
    const timespec span{static_cast<time_t>(timeout / kNanosPerSecond),
                        static_cast<long>(timeout % kNanosPerSecond)};
    ppoll(fds, count, timeout == kUntilInput ? nullptr : &span, nullptr);
  }

  void shutdown(const Frame& frame, const WaitRecord&, int status) override {
    if (finished_) return;
    finished_ = true;
    // Ended by a signal: the terminal is put back at once, with nothing more shown.
    if (status > 128) {
      terminal::tty::restoreNow(false);
      return;
    }
    // The orderly end: no frame was cut off, so no CAN; the last screen goes out while the output
    // is still raw, so its line ends stay exactly "\r\n".
    std::string bytes;
    if (taken_ || (!inTty_ && !outTty_)) {
      bytes = kEndUpdate;
      if (kittyActive_) bytes += kKittyPop;
      bytes += kGiveBackBytes;
    }
    if (terminal::tty::armed()) prepare("");  // from here a signal only puts the settings back
    // A terminal too small for the show never showed its last screen, and has no room for it.
    if (!tooSmall_) bytes += terminal::finalScreenText(frame, writer_.depth());
    writeOut(bytes);
    terminal::tty::restoreNow(true);
  }

 private:
  // Whether the terminal shows `frame` already, known without the writer's cell-by-cell
  // comparison: the same text memory, cursor and blink setting as the frame last rendered, and the
  // same blink phase unless nothing on the screen blinks.
  bool showsAlready(const Frame& frame) {
    return looksAsShown(frame.blinkEnabled, frame.cursorVisible, frame.cursorRow,
                        frame.cursorColumn, frame.blinkVisible) &&
           sameCells(frame);
  }

  // showsAlready for the screen as it stands at machine time `t`, without its frame: the text
  // memory is known the same while memory is unwritten.
  bool showsAlreadyAt(Nanos t) const {
    if (!shownValid_ || writeStamp() != shownStamp_) return false;
    const ScreenSettings settings = screenSettings();
    return looksAsShown(settings.blinkEnabled, settings.cursorVisible, settings.cursorRow,
                        settings.cursorColumn, (t / kBlinkHalfPeriodNs) % 2 == 0);
  }

  // Whether the blink setting, the cursor and the blink phase (where something blinks) are those
  // of the frame last rendered.
  bool looksAsShown(bool blinkEnabled, bool cursorVisible, int cursorRow, int cursorColumn,
                    bool blinkVisible) const {
    return blinkEnabled == shown_.blinkEnabled && cursorVisible == shown_.cursorVisible &&
           (!cursorVisible ||
            (cursorRow == shown_.cursorRow && cursorColumn == shown_.cursorColumn)) &&
           (blinkVisible == shown_.blinkVisible || !shownBlinks());
  }

  // Whether something blinks in the frame last rendered, which the writer knows.
  bool shownBlinks() const { return writer_.showsBlinking(); }

  // Whether `frame` has the text memory and blink setting of the frame last rendered. The screen
  // of the machine is compared only when memory was written since it was last found the same.
  bool sameCells(const Frame& frame) {
    if (!shownValid_ || frame.blinkEnabled != shown_.blinkEnabled) return false;
    const bool live = frame.cells.data() == visiblePage().data();
    if (live && writeStamp() == shownStamp_) return true;
    if (std::memcmp(frame.cells.data(), shown_.cells.data(), shown_.cells.size()) != 0) return false;
    if (live) shownStamp_ = writeStamp();
    return true;
  }

  // Presents `frame` when the terminal is ours: a polled one at most at the frame rate.
  void present(const Frame& frame, RefreshReason reason) {
    if (!taken_ || tooSmall_) return;
    if (reason == RefreshReason::Poll && frame.now < nextFrameNs_) return;
    out_.clear();
    if (!showsAlready(frame)) {
      writer_.render(frame, out_);
      noteShown(frame);
    }
    if (options_.onPresent) options_.onPresent(frame, out_);
    if (!out_.empty()) writeOut(out_);
    nextFrameNs_ = frame.now + kFrameIntervalNs;
  }

  void noteShown(const Frame& frame) {
    shownStamp_ = frame.cells.data() == visiblePage().data() ? writeStamp() : kNoStamp;
    shown_.blinkEnabled = frame.blinkEnabled;
    shown_.blinkVisible = frame.blinkVisible;
    shown_.cursorVisible = frame.cursorVisible;
    shown_.cursorRow = frame.cursorRow;
    shown_.cursorColumn = frame.cursorColumn;
    shownValid_ = true;
  }

  // The bytes that give the terminal back, for the restore to write.
  void prepare(std::string_view bytes) {
    terminal::tty::prepareRestore(inTty_ ? STDIN_FILENO : -1, found_, inTty_ ? stdinFlags_ : -1,
                                  STDOUT_FILENO, bytes);
  }

  void prepareSignalRestore() {
    std::string bytes(kCancelSequence);
    bytes += kEndUpdate;
    if (kittyActive_) bytes += kKittyPop;
    bytes += kGiveBackBytes;
    prepare(bytes);
  }

  // Raw input (signals still on, so Ctrl-C, Ctrl-Z and Ctrl-\ stay the terminal's), our screen.
  void take() {
    if (inTty_) {
      termios raw = found_;
      raw.c_iflag &=
          ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON);
      raw.c_oflag &= ~static_cast<tcflag_t>(OPOST);
      raw.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | IEXTEN);
      raw.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB);
      raw.c_cflag |= CS8;
      raw.c_cc[VMIN] = 1;
      raw.c_cc[VTIME] = 0;
      tcsetattr(STDIN_FILENO, TCSANOW, &raw);
    }
    std::string bytes(kTakeBytes);
    if (kittyActive_) bytes += kKittyPush;
    if (inTty_ || outTty_) {
      prepareSignalRestore();
      terminal::tty::arm();
    }
    writeOut(bytes);
    taken_ = true;
    writer_.invalidate();
    shownValid_ = false;
    checkSize();
  }

  void queryKeyboardProtocol() {
    writeOut(kQueryBytes);
    const Nanos until = steadyNanos() + kQueryTimeoutNs;
    bool offered = false;
    bool answered = false;
    while (!answered && stdinOpen_) {
      const Nanos left = until - steadyNanos();
      if (left <= 0) break;
      pollfd fd{inputFd_, POLLIN, 0};
      const timespec span{0, static_cast<long>(left)};
      if (ppoll(&fd, 1, &span, nullptr) <= 0) continue;
      readInput();
      for (const InputEvent& event : events_) {
        if (event.kind == InputEvent::Kind::KeyboardProtocol) offered = true;
        if (event.kind == InputEvent::Kind::DeviceAttributes) answered = true;
      }
      dispatchEvents();
    }
    if (offered) {
      kittyActive_ = true;
      writeOut(kKittyPush);
      prepareSignalRestore();
    }
  }

  // The terminal is read only while the show has it: in the background a read would stop the
  // program, and it would go on in the read, in the shell's mode, once brought back.
  bool readingInput() const { return stdinOpen_ && (!inTty_ || taken_); }

  // A terminal is read through a descriptor of our own that never waits (standard input's own
  // flags are shared with the shell); a pipe or a file through standard input.
  static int openOwnInput() {
    const char* name = ttyname(STDIN_FILENO);
    const int fd =
        name == nullptr ? -1 : ::open(name, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    return fd >= 0 ? fd : STDIN_FILENO;
  }

  void readInput() {
    if (!readingInput()) return;
    char buffer[4096];
    for (int reads = 0; reads < 16; ++reads) {
      std::size_t wanted = sizeof buffer;
      if (!inTty_) {
        // A sequence begun is read to its end, so that it decodes as it would all at once.
        const std::size_t held = pipedKeys_.size() + events_.size();
        const bool inSequence = decoder_.deadline().has_value();
        if (held >= kPipedKeysHeld && !inSequence) return;
        wanted = inSequence ? 1 : kPipedKeysHeld - held;
      }
      pollfd fd{inputFd_, POLLIN, 0};
      if (poll(&fd, 1, 0) <= 0) return;
      if ((fd.revents & POLLIN) == 0 && (fd.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0) {
        closeInput();
        return;
      }
      const ssize_t n = ::read(inputFd_, buffer, wanted);
      if (n > 0) {
        decoder_.feed(std::string_view(buffer, static_cast<std::size_t>(n)), steadyNanos(),
                      events_);
      } else if (n == 0 || (errno != EINTR && errno != EAGAIN)) {
        closeInput();
        return;
      }
    }
  }

  void closeInput() {
    stdinOpen_ = false;
    decoder_.finish(events_);
  }

  void dispatchEvents() {
    for (InputEvent event : events_) {
      // From a pipe or a file, Ctrl-C, Ctrl-Z and Ctrl-\ are bytes like any other: keys.
      if (!inTty_ &&
          (event.kind == InputEvent::Kind::Interrupt || event.kind == InputEvent::Kind::Suspend ||
           event.kind == InputEvent::Kind::Quit)) {
        event.kind = InputEvent::Kind::Key;
      }
      switch (event.kind) {
        case InputEvent::Kind::Key:
          // The viewer cannot see what a key would answer; Esc ends the wait, and the program.
          if (tooSmall_) {
            if (event.key == keys::kEsc) quitWhileTooSmall_ = true;
            break;
          }
          if (!inTty_) {
            pipedKeys_.push_back(event);
            break;
          }
          setShiftFlags(event.shift);
          typeKey(event.key);
          break;
        case InputEvent::Kind::Interrupt:
          requestEndingBySignal(SIGINT);
          break;
        case InputEvent::Kind::Quit:
          requestEndingBySignal(SIGQUIT);
          break;
        case InputEvent::Kind::Suspend:
          raise(SIGTSTP);
          break;
        case InputEvent::Kind::KeyboardProtocol:
        case InputEvent::Kind::DeviceAttributes:
          break;
      }
    }
    events_.clear();
  }

  // Whether the terminal was taken back just now (after a stop).
  bool handleSignals() {
    if (!inTty_ && !outTty_) return false;
    const bool resized = terminal::tty::takeResized();
    if (terminal::tty::takeContinued()) retakePending_ = true;
    if (resized || retakePending_) terminal::tty::drainWake();
    if (retakePending_ && !finished_) {
      const int fd = inTty_ ? STDIN_FILENO : STDOUT_FILENO;
      if (tcgetpgrp(fd) != getpgrp()) {
        taken_ = false;  // in the background: draw and read nothing until brought back
        return false;
      }
      retakePending_ = false;
      take();
      return true;
    }
    if (resized) checkSize();
    return false;
  }

  // Places the screen in the terminal, or asks for a larger one and holds the show's clock.
  void checkSize() {
    if (!outTty_) return;
    winsize size{};
    if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) != 0 || size.ws_row == 0 || size.ws_col == 0) {
      size.ws_row = terminal::kScreenRows;
      size.ws_col = terminal::kScreenColumns;
    }
    const int rows = size.ws_row;
    const int columns = size.ws_col;
    const bool small = rows < terminal::kScreenRows || columns < terminal::kScreenColumns;
    if (small) {
      std::string message = "\x1b[?2026h\x1b[0m\x1b[2J\x1b[H";
      message += "The show needs a terminal of\r\nat least 80 \xC3\x97 25 characters.\r\n";
      message += "This one has " + std::to_string(columns) + " \xC3\x97 " + std::to_string(rows) +
                 ".\r\nPlease make it larger:\r\nthe show waits until then.\r\n"
                 "Esc or Ctrl-C ends it.";
      message += "\x1b[?2026l";
      writeOut(message);
      if (!tooSmall_) holdClock(true);
      tooSmall_ = true;
      return;
    }
    writer_.setTerminalSize(rows, columns);
    shownValid_ = false;
    nextFrameNs_ = 0;
    if (tooSmall_) holdClock(false);
    tooSmall_ = false;
  }

  void writeOut(std::string_view bytes) {
    if (outputBroken_) return;
    const char* data = bytes.data();
    std::size_t length = bytes.size();
    while (length > 0) {
      const ssize_t n = ::write(STDOUT_FILENO, data, length);
      if (n < 0) {
        if (errno == EINTR) continue;
        if (errno == EAGAIN) {
          pollfd fd{STDOUT_FILENO, POLLOUT, 0};
          poll(&fd, 1, 100);
          continue;
        }
        outputBroken_ = true;  // the terminal is gone: nothing more can be shown
        // The stream of a run without a terminal is an output like a file: its loss is told,
        // and nobody reading it any more ends the run.
        if (!outTty_) {
          const int error = errno;
          noteOutputFailure("standard output", error);
          if (error == EPIPE) requestEndingBySignal(SIGPIPE);
        }
        return;
      }
      data += n;
      length -= static_cast<std::size_t>(n);
    }
  }

  TerminalOptions options_;
  bool inTty_;
  bool outTty_;
  terminal::ScreenWriter writer_;
  terminal::InputDecoder decoder_;
  std::vector<InputEvent> events_;
  std::deque<InputEvent> pipedKeys_;  // keys read from a pipe, typed one per look
  std::string out_;
  termios found_{};        // standard input's settings as found
  int stdinFlags_ = -1;    // standard input's file status flags as found
  int inputFd_ = 0;        // where the keys are read: standard input, or our own of its terminal
  bool stdinOpen_ = true;  // false after end of input
  bool taken_ = false;     // the terminal shows our screen
  bool tooSmall_ = false;  // the terminal is smaller than 80 × 25 (the clock is held)
  bool quitWhileTooSmall_ = false;  // Esc came while it was
  bool kittyActive_ = false;
  bool retakePending_ = false;
  bool finished_ = false;
  bool outputBroken_ = false;
  // The frame last rendered: its text memory is the writer's copy of it.
  Frame shown_{writer_.lastCells()};
  bool shownValid_ = false;     // false: the terminal may show anything (the next frame renders)
  static constexpr std::uint64_t kNoStamp = ~0ull;
  std::uint64_t shownStamp_ = kNoStamp;  // memory's writeStamp when it was last the shown cells
  Nanos nextFrameNs_ = 0;       // machine time from which a polled frame may be presented
  Nanos nextBlinkFlipNs_ = -1;  // when the blink next changes the screen, or -1
  Nanos lastPipedKeyNs_ = -1;   // machine time when a piped key was last typed
};

}  // namespace

std::unique_ptr<Backend> makeTerminalBackend(const TerminalOptions& options, std::string& error) {
  const bool inTty = isatty(STDIN_FILENO) != 0;
  const bool outTty = isatty(STDOUT_FILENO) != 0;
  if (options.clock == ClockMode::Real && (!inTty || !outTty)) {
    error = std::string("the terminal display needs a terminal on ") +
            (!inTty ? "standard input" : "standard output") +
            "; use --display=headless (or --display=window) to run without one";
    return nullptr;
  }
  // A terminal that would show the writer's control sequences as text (an editor's shell, a
  // terminal TERM does not name) is told so before a byte goes to it.
  const char* term = std::getenv("TERM");
  if (outTty && !terminal::knownTerminal(term)) {
    const std::string name = std::string(term != nullptr ? term : "").substr(0, 40);
    error = (name.empty()
                 ? std::string("this terminal does not say what it is (TERM is ") +
                       (term == nullptr ? "not set)" : "empty)")
                 : "this terminal (TERM=" + printableAscii(name) + ") is not one the show knows") +
            ": the show draws with the control sequences of xterm and the terminals like it "
            "(rxvt, st, kitty, alacritty, foot, WezTerm, VTE's, Konsole, PuTTY, tmux, screen, "
            "the Linux console);\n  run it in one of those, set TERM to the name of this one if "
            "it is one of them, or use --display=window";
    return nullptr;
  }
  const ColorDepth depth = terminal::colorDepthFor(std::getenv("COLORTERM"), term);
  return std::make_unique<TerminalBackend>(options, inTty, outTty, depth);
}

}  // namespace platform
