// The machine the show runs on: one time base, the 18.2 Hz clock tick and its interrupt
// handlers, timers, the points where the show polls the machine (where interrupts are delivered
// and where a spinning show is put to sleep), the viewer waits, and the one way out.
#pragma once

#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include <version>
#if defined(__cpp_lib_source_location)
#include <source_location>
#endif

#include "platform/bios.h"

namespace platform {

class Backend;
struct Frame;

using Nanos = std::int64_t;  // machine time in nanoseconds since the program started

inline constexpr std::int64_t kPitInputHz = 1193180;      // the timer's input clock
inline constexpr std::int64_t kPitCountsPerTick = 65536;  // timer 0 divides it by 65536
inline constexpr std::uint32_t kTicksPerDay = 0x1800B0;   // where the BIOS count goes back to 0
inline constexpr Nanos kNanosPerSecond = 1'000'000'000;
inline constexpr Nanos kNanosPerDay = 86'400 * kNanosPerSecond;
// One iteration of a busy loop: a LOOP instruction of a 25 MHz 80386 (11 clocks).
inline constexpr Nanos kBusyLoopIterationNs = 440;
// Text blink: 16 frames on, 16 off, at the VGA's 70 Hz.
inline constexpr Nanos kBlinkHalfPeriodNs = 16 * kNanosPerSecond / 70;
// The bound of a headless run; other runs have none unless one is asked for.
inline constexpr Nanos kDefaultMaxVirtualSeconds = 14'400;
inline constexpr Nanos kUnboundedNs = std::numeric_limits<Nanos>::max();

enum class ClockMode { Real, Virtual };

// Where in the show a poll point was called from: a default argument takes the caller's place, so
// the machine can tell a loop that polls the same place again from two polls in a row.
struct PollSite {
#if defined(__cpp_lib_source_location)
  constexpr PollSite(std::source_location where = std::source_location::current())  // NOLINT
      : file(where.file_name()), line(where.line()), column(where.column()) {}
#else
  constexpr PollSite(const char* file_ = __builtin_FILE(),
                     unsigned line_ = __builtin_LINE(),  // NOLINT
                     unsigned column_ = __builtin_COLUMN())
      : file(file_), line(line_), column(column_) {}
#endif
  const char* file;
  unsigned line;
  unsigned column;
};

struct MachineConfig {
  ClockMode clock = ClockMode::Real;
  std::optional<int> startSecondOfDay;  // virtual time of day at start; default 09:00:00
  // A run still going at this machine time is stopped (exit status 3): always under the virtual
  // clock, and under the real clock when `boundRealClock` is set (a headless run).
  Nanos maxVirtualNs = kDefaultMaxVirtualSeconds * kNanosPerSecond;
  bool boundRealClock = false;
  MachineProfile profile;
};

// Starts the machine with its backend. Nothing else of the platform may be used before.
void startMachine(const MachineConfig& config, std::unique_ptr<Backend> backend);
bool machineStarted();
ClockMode clockMode();

// --- time ---------------------------------------------------------------------------------------

// The machine time now. Inside an interrupt handler or timer it is the moment the event was due.
Nanos now();

// The real clock's machine time, safe to read from any thread (the sound device's); it stands
// still while the clock is held. Under the virtual clock it is meaningless.
Nanos realClockFromAnyThread();

// The BIOS tick count since midnight (TickCount), read as one consistent value. A poll point.
std::uint32_t readTicks(PollSite site = PollSite());

// Chains `handler` onto the clock tick; it runs before the handlers hooked earlier. Handlers run at
// poll points, never inside a screen write.
//
// `wantsTicks` (empty: always) says whether the handler has anything to do on the next tick; one
// that answers false is skipped, which must be exactly the same as calling it. When no handler
// wants the tick and the show spins on the keyboard without reading the tick count (readTicks,
// clockSeconds), the machine does not wake for ticks at all: they are delivered, each at its own
// moment, when the show next polls.
void hookTick(std::function<void()> handler, std::function<bool()> wantsTicks = {});

// The DOS time of day in seconds since the midnight before the program started, in hundredths of
// a second. It counts on past midnight (86400 and more), so differences stay right.
double clockSeconds();

// Seconds since midnight at which the program started.
int startSecondOfDay();

// Spends `iterations` busy-loop iterations of machine time. A poll point.
void busyLoop(std::int64_t iterations);

// Spends `duration` of machine time, as an operation that takes that long on the original machine.
void spendTime(Nanos duration);

using TimerId = std::uint64_t;
// Runs `action` at machine time `when` (at the first poll point at or after it, with now() ==
// when).
TimerId scheduleAt(Nanos when, std::function<void()> action);
void cancelTimer(TimerId id);

// Calls `sample` with the screen at every moment index / perSecond of machine time (index 0, 1,
// 2 ... from the machine's start), each once the clock has gone past it, with the screen as the
// events up to that moment left it and the blink in its phase then. A clock that jumps (the
// virtual one, or a late wake-up) passes over many such moments at once: each is sampled on the
// way. One sampler at a time; a rate of 0 stops sampling.
void sampleScreen(int perSecond, std::function<void(std::int64_t index, const Frame& frame)> sample);

// The machine time of sample `index` at `perSecond` samples a second.
constexpr Nanos sampleTime(std::int64_t index, int perSecond) {
  return index / perSecond * kNanosPerSecond + index % perSecond * kNanosPerSecond / perSecond;
}

// --- the viewer ---------------------------------------------------------------------------------

enum class WaitKind {
  DisplayCheck,
  PromptLight,
  PromptDark,
  PromptMore,
  Question,
  KeyRequest,
  KeyWait,
  Exit,
};
std::string_view waitKindName(WaitKind kind);

struct ShowModes {
  int color = 0;
  int fast = 0;
  int silent = 0;
  int autoDemo = 0;
};

// Where the show's mode flags are read when a wait is logged.
void setModesSource(std::function<ShowModes()> source);

// The show's module that runs now (the show names each as it calls it), for the outputs that say
// where in the show a wait is; empty until the show names one.
void setCurrentModule(std::string_view name);

// How a wait for the viewer can end. `ByItself`: it ends without the viewer too (an AutoDemo
// countdown, Fast Mode, a timeout). `ViewerOnly`: nothing but a key ends it, so a headless run
// whose key script is used up stops there (exit status 3) instead of waiting for ever.
enum class WaitEnd { ViewerOnly, ByItself };

constexpr WaitEnd waitEndsByItselfIf(bool byItself) {
  return byItself ? WaitEnd::ByItself : WaitEnd::ViewerOnly;
}

// What a viewer who goes straight on through the show answers at a wait (the run up to a
// chapter): `key`, the key that answers it rightly (empty: any key goes on), and where the wait
// offers a side passage, the passage's name and the key that asks for it.
struct StraightAnswer {
  std::string_view key = {};
  std::string_view passage = {};
  std::string_view passageKey = {};
};

// The show starts to wait for the viewer, after it has drawn what it shows for the wait. A
// `ViewerOnly` wait lasts until the show takes a key from the keyboard (a read, not a flush).
void viewerWait(WaitKind kind, WaitEnd end, std::optional<int> countdown = std::nullopt,
                StraightAnswer answer = {});

// Ends the program: the speaker falls silent, the actions registered with atProgramEnd run, and
// the backend writes its last records and puts the terminal back as it was.
[[noreturn]] void endProgram(int status);

// Ends the program after a complete show, whose last screen the viewer is to be left with: a
// display that would vanish with the program (the window) keeps showing it, blinking, until the
// viewer presses a key or closes it. Then as endProgram.
[[noreturn]] void endProgramShowingLastScreen(int status);

// Runs `action` when the program ends (by endProgram or when a run is stopped for its length).
void atProgramEnd(std::function<void()> action);

// Runs `action` once, the first time the show waits or sleeps, after the screen it shows then has
// been presented: for start-up work the viewer need not wait for before seeing the show (opening
// the sound device).
void whenFirstIdle(std::function<void()> action);

// The exit status of a run the machine stops: for its length, or because only the viewer could
// have gone on. (0: the show ended or the viewer quit; 2: a bad command line, or a display that
// cannot start; 4, kExitOutputFailed: an output file could not be written.)
inline constexpr int kExitStopped = 3;

// What ends the process once the program has ended in order: std::exit, unless a harness that
// runs whole shows one after another in one process (a fuzz target) gives its own, which must
// not return.
void setProgramExit(void (*programExit)(int status));

// --- running unseen -----------------------------------------------------------------------------

// From now on the show runs on `viewer`, a backend that shows nothing, under the virtual clock:
// the display's backend (with every output that wraps it), the timers already set (its timed
// keys, the run's length) and the speaker's listeners wait aside, seeing and hearing nothing.
void beginUnseen(std::unique_ptr<Backend> viewer);
// Back on the display's backend, with the clock the run was started with. The time spent unseen
// is taken out of the machine time, which goes on from the moment the run went unseen, while the
// time of day and the tick count keep it, as for a show watched up to here. Returns that time.
Nanos endUnseen();
bool runningUnseen();

// --- for the platform's own modules and the backends ---------------------------------------------

namespace detail {
// A poll point: delivers what is due, reads input, refreshes the display, and sleeps until the next
// event when the show is spinning (the same poll again with nothing new since).
void poll(PollSite site);
// Something the show can observe changed (a key came or went, a tick, a timer).
void noteChange();
// The show took a key from the keyboard buffer to answer what it waits for.
void noteKeyTaken();
Backend& backend();
const MachineConfig& config();
}  // namespace detail

// Stops the machine clock while the display cannot show the screen (a too small terminal), and
// starts it again. Real clock only.
void holdClock(bool held);

}  // namespace platform
