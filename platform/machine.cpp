// The machine's time base, its events and its poll points.
//
// One monotonic time base drives everything: the real clock, or a virtual clock that jumps to
// the next event whenever the show waits. Clock ticks fall on the exact boundaries of
// 65536 / 1193180 s since midnight, so they never drift. Interrupt handlers and timers run only
// at poll points, stamped with the moment they were due.
#include "platform/machine.h"

#include <poll.h>
#include <time.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <thread>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/backend.h"
#include "platform/ending_signals.h"
#include "platform/keyboard.h"
#include "platform/output_file.h"
#include "platform/speaker.h"

namespace platform {
namespace {

// Polls in a row that see nothing new, from different sites, before the show counts as spinning.
constexpr int kMaxUnchangedPolls = 256;

struct TickHandler {
  std::function<void()> handler;
  std::function<bool()> wantsTicks;  // empty: always
  bool wanted() const { return !wantsTicks || wantsTicks(); }
};

// Everything one run of the machine keeps, each field at its value when a run starts:
// startMachine puts it back as a whole, so no field can be missed.
struct RunState {
  std::chrono::steady_clock::time_point realBase;  // real clock: machine time 0
  Nanos heldSince = -1;                            // real clock held since (raw), or -1
  Nanos heldTotal = 0;                             // real time spent held
  Nanos virtualNow = 0;                            // virtual clock: machine time now
  Nanos stampTime = -1;                            // while an event is delivered: its time
  Nanos startOfDayNs = 0;                          // time of day at machine time 0

  std::uint32_t tickCount = 0;            // TickCount as of the last delivered tick
  Nanos nextTickAt = 0;                   // machine time of the next tick
  std::vector<TickHandler> tickHandlers;  // in the order hooked
  bool ticksLooked = false;               // the show read the time since the machine last slept

  std::map<std::pair<Nanos, TimerId>, std::function<void()>> timers;
  std::unordered_map<TimerId, Nanos> timerDue;
  TimerId lengthTimer = 0;  // the timer that stops a real-clock run after its length, or 0

  std::uint64_t generation = 0;          // counts the changes the show can observe
  std::uint64_t lastGeneration = ~0ull;  // generation at the previous poll
  std::uint64_t lastSite = 0;            // call site of the previous poll
  std::uint64_t lastTouches = 0;         // memory touches at the previous poll
  int unchangedPolls = 0;                // polls in a row that saw nothing new
  bool delivering = false;               // an event is being delivered
  bool ending = false;                   // the program is on its way out

  // The screen's sampler (sampleScreen): samples a second, the next sample's index and moment.
  std::function<void(std::int64_t, const Frame&)> sampler;
  int samplesPerSecond = 0;
  std::int64_t nextSampleIndex = 0;
  Nanos nextSampleAt = 0;

  std::string module;                // the show's module that runs now
  std::optional<WaitKind> lastWait;  // the last wait for the viewer
  bool viewerOnlyWait = false;       // the show waits for a key that only the viewer can give
  std::vector<std::function<void()>> endActions;
  std::vector<std::function<void()>> firstIdleActions;

  // While the show runs unseen: the display's backend and the timers set before, waiting aside.
  struct Unseen {
    bool active = false;
    std::unique_ptr<Backend> shown;  // the display's backend
    std::map<std::pair<Nanos, TimerId>, std::function<void()>> parkedTimers;
    Nanos since = 0;         // machine time when the run went unseen
    bool realClock = false;  // the run was started on the real clock
    bool held = false;       // ... and the clock was held then (a too small terminal)
  } unseen;
};

// The machine: what is set for the process, and the state of the run.
struct Machine : RunState {
  bool started = false;
  MachineConfig config;
  std::unique_ptr<Backend> backend;
  TimerId nextTimerId = 1;  // timer ids stay unique across runs, so a stale one cancels nothing

  std::function<ShowModes()> modesSource;
  void (*programExit)(int) = nullptr;  // what ends the process; std::exit when not set

  // The real clock for other threads: steady-clock nanoseconds at machine time 0 (moved on by
  // every hold), and the machine time the clock is held at, or -1.
  std::atomic<Nanos> anchorSteadyNs{0};
  std::atomic<Nanos> heldAtNs{-1};
};

// The machine is made at its first use, as a function's static, so that at exit it is destroyed
// before what was made before it (the speaker among them). Every later use reaches it through a
// plain pointer, with no guard to test: the show reaches it at every poll.
Machine* madeMachine = nullptr;

[[gnu::noinline]] Machine& makeMachine() {
  static Machine m;
  madeMachine = &m;
  return m;
}

inline Machine& machine() {
  return madeMachine != nullptr ? *madeMachine : makeMachine();
}

Nanos steadyNs() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

Nanos realElapsed() {
  const Machine& m = machine();
  const auto elapsed = std::chrono::steady_clock::now() - m.realBase;
  return std::chrono::duration_cast<std::chrono::nanoseconds>(elapsed).count();
}

// Machine time as the clock shows it, ignoring any event being delivered.
Nanos rawNow() {
  const Machine& m = machine();
  if (m.config.clock == ClockMode::Virtual) return m.virtualNow;
  const Nanos raw = realElapsed();
  return (m.heldSince >= 0 ? m.heldSince : raw) - m.heldTotal;
}

// Timer counts since midnight at `timeOfDayNs`, computed in parts so that nothing overflows.
std::int64_t pitCountsOfDay(Nanos timeOfDayNs) {
  const Nanos inDay = timeOfDayNs % kNanosPerDay;
  return (inDay / kNanosPerSecond) * kPitInputHz +
         (inDay % kNanosPerSecond) * kPitInputHz / kNanosPerSecond;
}

std::uint32_t tickOfDay(Nanos timeOfDayNs) {
  const std::int64_t ticks = pitCountsOfDay(timeOfDayNs) / kPitCountsPerTick;
  return static_cast<std::uint32_t>(std::min<std::int64_t>(ticks, kTicksPerDay - 1));
}

// The first moment (time of day, ns) after `timeOfDayNs` at which the tick count changes.
Nanos nextTickBoundary(Nanos timeOfDayNs) {
  const Nanos day = timeOfDayNs / kNanosPerDay;
  const std::int64_t next = static_cast<std::int64_t>(tickOfDay(timeOfDayNs)) + 1;
  if (next >= kTicksPerDay) return (day + 1) * kNanosPerDay;
  // The smallest time whose timer count reaches next × 65536.
  const std::int64_t counts = next * kPitCountsPerTick;
  const Nanos boundary = (counts / kPitInputHz) * kNanosPerSecond +
                         ((counts % kPitInputHz) * kNanosPerSecond + kPitInputHz - 1) / kPitInputHz;
  if (boundary >= kNanosPerDay) return (day + 1) * kNanosPerDay;
  return day * kNanosPerDay + boundary;
}

Nanos nextEventTime() {
  const Machine& m = machine();
  Nanos next = m.nextTickAt;
  if (!m.timers.empty()) next = std::min(next, m.timers.begin()->first.first);
  return next;
}

// The screen as it stands, shown at machine time `t`.
Frame frameAt(Nanos t) {
  const ScreenSettings settings = screenSettings();
  Frame frame{visiblePage()};
  frame.now = t;
  frame.blinkEnabled = settings.blinkEnabled;
  frame.blinkVisible = (frame.now / kBlinkHalfPeriodNs) % 2 == 0;
  frame.cursorVisible = settings.cursorVisible;
  frame.cursorRow = settings.cursorRow;
  frame.cursorColumn = settings.cursorColumn;
  return frame;
}

Frame currentFrame() {
  return frameAt(now());
}

// The clock goes on to `t`: every sample before it is taken, with the screen as it stands. The
// run unseen up to a chapter is not sampled: its time comes out of the machine time at its end.
void sampleBefore(Nanos t) {
  Machine& m = machine();
  if (m.unseen.active) return;
  while (m.sampler && m.nextSampleAt < t) {
    m.sampler(m.nextSampleIndex, frameAt(m.nextSampleAt));
    ++m.nextSampleIndex;
    m.nextSampleAt = sampleTime(m.nextSampleIndex, m.samplesPerSecond);
  }
}

// Delivers every tick and timer due at or before `limit`, in time order (a tick first on a tie).
[[gnu::noinline]] void deliverEvents(Nanos limit) {
  Machine& m = machine();
  m.delivering = true;
  for (;;) {
    const bool timerFirst = !m.timers.empty() && m.timers.begin()->first.first < m.nextTickAt;
    const Nanos due = timerFirst ? m.timers.begin()->first.first : m.nextTickAt;
    if (due > limit) break;
    sampleBefore(due);
    m.stampTime = due;
    if (timerFirst) {
      auto first = m.timers.begin();
      std::function<void()> action = std::move(first->second);
      m.timerDue.erase(first->first.second);
      m.timers.erase(first);
      action();
    } else {
      m.tickCount = tickOfDay(m.startOfDayNs + due);
      m.nextTickAt = nextTickBoundary(m.startOfDayNs + due) - m.startOfDayNs;
      for (auto hooked = m.tickHandlers.rbegin(); hooked != m.tickHandlers.rend(); ++hooked) {
        if (hooked->wanted()) hooked->handler();
      }
    }
    ++m.generation;
  }
  m.stampTime = -1;
  sampleBefore(limit);
  m.delivering = false;
}

// The same, after a test that most polls end with: nothing due, and no sample to take.
inline void deliverDue(Nanos limit) {
  const Machine& m = machine();
  if (m.delivering) return;
  const bool sampleDue = m.sampler && !m.unseen.active && m.nextSampleAt < limit;
  if (nextEventTime() > limit && !sampleDue) return;
  deliverEvents(limit);
}

ShowModes currentModes() {
  const Machine& m = machine();
  return m.modesSource ? m.modesSource() : ShowModes{};
}

WaitRecord recordFor(WaitKind kind, std::optional<int> countdown) {
  return WaitRecord{kind, countdown, currentModes(), now(), machine().tickCount, machine().module,
                    {}};
}

// The program is ending: the speaker is left off, and what was registered to run at the end runs.
void runEndActions() {
  detail::silenceSpeaker();
  std::vector<std::function<void()>> actions = std::move(machine().endActions);
  machine().endActions.clear();
  for (auto& action : actions)
    action();
}

[[noreturn]] void exitProcess(int status) {
  std::fflush(nullptr);
  if (machine().programExit != nullptr) machine().programExit(status);
  std::exit(status);
}

// Ends a run that the machine stops (status 3), with the exit record and then `message`.
[[noreturn]] void stopRun(const std::string& message) {
  Machine& m = machine();
  if (m.unseen.active) endUnseen();
  runEndActions();
  m.ending = true;
  m.backend->shutdown(currentFrame(), recordFor(WaitKind::Exit, std::nullopt), kExitStopped);
  const int status = reportOutputFailures(kExitStopped);
  std::fprintf(stderr, "quorvane: %s\n", message.c_str());
  exitProcess(status);
}

// A signal came (or a closed pipe asked for the end): every output is finished as at any other
// end, and then the program dies of the signal, so that its parent sees the real cause.
[[gnu::noinline]] void endBySignal(int signal) {
  Machine& m = machine();
  if (m.delivering || m.ending || !m.started) return;
  runEndActions();
  m.ending = true;
  m.backend->shutdown(currentFrame(), recordFor(WaitKind::Exit, std::nullopt), 128 + signal);
  reportOutputFailures(128 + signal);
  std::fflush(nullptr);
  dieOfSignal(signal);
}

inline void endIfSignalled() {
  if (const int signal = pendingEndingSignal(); signal != 0) endBySignal(signal);
}

// Sleeps `duration`, or less when an ending signal comes. (The web page's backend sleeps its
// own way, and no signal comes to a page.)
void sleepUnlessSignalled(Nanos duration) {
#ifndef __EMSCRIPTEN__
  if (const int wake = endingSignalWakeFd(); wake >= 0) {
    pollfd fd{wake, POLLIN, 0};
    const timespec span{static_cast<time_t>(duration / kNanosPerSecond),
                        static_cast<long>(duration % kNanosPerSecond)};
    ppoll(&fd, 1, &span, nullptr);
    return;
  }
#endif
  std::this_thread::sleep_for(std::chrono::nanoseconds(duration));
}

std::string seconds(long long count, const char* kind) {
  return std::to_string(count) + " " + kind + (count == 1 ? " second" : " seconds");
}

[[noreturn]] void stopAfterMaxSeconds() {
  const Machine& m = machine();
  const std::string where =
      m.lastWait ? "the show was waiting at " + std::string(waitKindName(*m.lastWait))
                 : "the show had not waited for the viewer yet";
  const bool virtualClock = m.config.clock == ClockMode::Virtual;
  stopRun("stopped after " +
          seconds(m.config.maxVirtualNs / kNanosPerSecond, virtualClock ? "virtual" : "real") +
          "; " + where);
}

// The show waits for a key that only the viewer can give, and no key will come.
[[noreturn]] void stopForUsedUpKeys() {
  const Machine& m = machine();
  // In the screen log's own figures: seconds to the millisecond, cut off.
  const long long millis = now() / 1'000'000;
  char at[32];
  std::snprintf(at, sizeof at, "%lld.%03lld", millis / 1000, millis % 1000);
  stopRun("stopped at " + std::string(at) +
          " s: the key script is used up, and the show waits at " +
          std::string(waitKindName(m.lastWait.value_or(WaitKind::Exit))) +
          " for a key only the viewer can give");
}

bool anyTickHandlerWantsTicks() {
  for (const TickHandler& hooked : machine().tickHandlers) {
    if (hooked.wanted()) return true;
  }
  return false;
}

// The real clock's next wake-up for a waiting show: the next timer, and the next tick only when
// the show reads the time or a tick handler has work; ticks nobody needs are delivered later.
// kUntilInput when nothing is due at all: then only the backend's own events (a key, a signal,
// a resize, the blink) can change what the show sees, and each of them wakes the backend.
Nanos nextWakeTime() {
  Machine& m = machine();
  const bool ticksMatter = m.ticksLooked || anyTickHandlerWantsTicks();
  m.ticksLooked = false;
  Nanos next = ticksMatter ? m.nextTickAt : kUntilInput;
  if (!m.timers.empty()) next = std::min(next, m.timers.begin()->first.first);
  return next;
}

// No timer is due any more (but the one that bounds the run): nothing but the viewer can type a
// key now.
bool nothingScheduled() {
  const Machine& m = machine();
  return m.timers.empty() || (m.timers.size() == 1 && m.timerDue.contains(m.lengthTimer));
}

void runFirstIdleActions() {
  Machine& m = machine();
  if (m.firstIdleActions.empty()) return;
  std::vector<std::function<void()>> actions = std::move(m.firstIdleActions);
  m.firstIdleActions.clear();
  for (auto& action : actions)
    action();
}

// Moves the virtual clock on to `target`, delivering what falls due on the way.
void advanceVirtual(Nanos target) {
  Machine& m = machine();
  // Unseen, the run's length is not counted; a show that never gets to its chapter still stops.
  const Nanos limit = m.unseen.active ? m.unseen.since + kDefaultMaxVirtualSeconds * kNanosPerSecond
                                      : m.config.maxVirtualNs;
  if (target > limit) {
    deliverDue(limit);
    m.virtualNow = limit;
    stopAfterMaxSeconds();
  }
  if (target > m.virtualNow) m.virtualNow = target;
  deliverDue(m.virtualNow);
}

void sleepRealUntil(Nanos target) {
  const Nanos remaining = target - rawNow();
  if (remaining <= 0) return;
  if (remaining < 100'000) {  // short: spin, as sleeping would overshoot
    while (rawNow() < target) {
    }
    return;
  }
  machine().backend->sleepFor(remaining);
}

// The show is spinning: sleep until the next event.
void idle() {
  Machine& m = machine();
  if (m.backend->wantsFrame(RefreshReason::Idle))
    m.backend->refresh(currentFrame(), RefreshReason::Idle);
  runFirstIdleActions();
  if (m.viewerOnlyWait && keysWaiting() == 0 && nothingScheduled() && m.backend->keysUsedUp()) {
    stopForUsedUpKeys();
  }
  if (m.config.clock == ClockMode::Virtual) {
    // Virtual time costs nothing: every tick is delivered as it comes.
    advanceVirtual(nextEventTime());
    return;
  }
  const Nanos next = nextWakeTime();
  const Nanos wait = next == kUntilInput ? kUntilInput : next - rawNow();
  if (wait > 0) m.backend->waitForInput(wait);
  endIfSignalled();
  deliverDue(rawNow());
  m.backend->pumpInput();
}

// In 64 bits also where pointers have 32 (the web page's), so the column keeps its place.
std::uint64_t siteKey(const PollSite& site) {
  return static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(site.file)) ^
         (static_cast<std::uint64_t>(site.line) << 8) ^
         (static_cast<std::uint64_t>(site.column) << 40);
}

}  // namespace

// --- the backend's defaults
// -----------------------------------------------------------------------

void Backend::waitForInput(Nanos timeout) {
  sleepUnlessSignalled(std::min(timeout, kNanosPerSecond));
}
void Backend::sleepFor(Nanos duration) {
  sleepUnlessSignalled(duration);
}
void Backend::viewerWait(const WaitRecord&, const Frame&) {}
void Backend::consoleText(std::string_view) {}
bool Backend::holdLastScreen(const Frame&, int&) {
  return false;
}

void Backend::shutdown(const Frame&, const WaitRecord&, int) {}

// --- start ---------------------------------------------------------------------------------------

void startMachine(const MachineConfig& config, std::unique_ptr<Backend> backend) {
  Machine& m = machine();
  static_cast<RunState&>(m) = RunState{};
  m.config = config;
  m.backend = std::move(backend);
  m.realBase = std::chrono::steady_clock::now();
  m.anchorSteadyNs.store(
      std::chrono::duration_cast<std::chrono::nanoseconds>(m.realBase.time_since_epoch()).count());
  m.heldAtNs.store(-1);
  if (config.clock == ClockMode::Virtual || config.startSecondOfDay) {
    m.startOfDayNs =
        static_cast<Nanos>(config.startSecondOfDay.value_or(9 * 3600)) * kNanosPerSecond;
  } else {
    timespec wall{};
    clock_gettime(CLOCK_REALTIME, &wall);
    tm local{};
    localtime_r(&wall.tv_sec, &local);
    m.startOfDayNs = (static_cast<Nanos>(local.tm_hour) * 3600 + local.tm_min * 60 + local.tm_sec) *
                         kNanosPerSecond +
                     wall.tv_nsec;
  }
  m.tickCount = tickOfDay(m.startOfDayNs);
  m.nextTickAt = nextTickBoundary(m.startOfDayNs) - m.startOfDayNs;
  detail::resetMemory();
  detail::resetBios(config.profile);
  detail::resetKeyboard();
  detail::resetSpeaker();
  detail::resetOutputFailures();
  m.started = true;
  if (config.clock == ClockMode::Real && config.boundRealClock) {
    m.lengthTimer = scheduleAt(config.maxVirtualNs, [] { stopAfterMaxSeconds(); });
  }
  m.backend->started();
}

bool machineStarted() {
  return machine().started;
}
ClockMode clockMode() {
  return machine().config.clock;
}

// --- time ----------------------------------------------------------------------------------------

Nanos now() {
  const Machine& m = machine();
  return m.stampTime >= 0 ? m.stampTime : rawNow();
}

Nanos realClockFromAnyThread() {
  const Machine& m = machine();
  const Nanos held = m.heldAtNs.load(std::memory_order_acquire);
  if (held >= 0) return held;
  return steadyNs() - m.anchorSteadyNs.load(std::memory_order_acquire);
}

std::uint32_t readTicks(PollSite site) {
  machine().ticksLooked = true;
  detail::poll(site);
  return machine().tickCount;
}

void hookTick(std::function<void()> handler, std::function<bool()> wantsTicks) {
  machine().tickHandlers.push_back(TickHandler{std::move(handler), std::move(wantsTicks)});
}

double clockSeconds() {
  machine().ticksLooked = true;
  const Nanos timeOfDay = machine().startOfDayNs + now();
  return static_cast<double>(timeOfDay / 10'000'000) / 100.0;
}

int startSecondOfDay() {
  return static_cast<int>(machine().startOfDayNs / kNanosPerSecond);
}

void busyLoop(std::int64_t iterations) {
  if (iterations > 0) spendTime(iterations * kBusyLoopIterationNs);
}

void spendTime(Nanos duration) {
  Machine& m = machine();
  if (duration <= 0 || m.delivering || m.ending) return;
  endIfSignalled();
  if (m.config.clock == ClockMode::Virtual) {
    advanceVirtual(m.virtualNow + duration);
    m.backend->pumpInput();
    if (m.backend->wantsFrame(RefreshReason::Poll))
      m.backend->refresh(currentFrame(), RefreshReason::Poll);
    return;
  }
  const Nanos target = rawNow() + duration;
  for (;;) {
    deliverDue(rawNow());
    m.backend->pumpInput();
    endIfSignalled();
    if (m.backend->wantsFrame(RefreshReason::Poll))
      m.backend->refresh(currentFrame(), RefreshReason::Poll);
    if (rawNow() >= target) break;
    sleepRealUntil(std::min(target, nextEventTime()));
  }
}

TimerId scheduleAt(Nanos when, std::function<void()> action) {
  Machine& m = machine();
  const TimerId id = m.nextTimerId++;
  m.timers.emplace(std::make_pair(when, id), std::move(action));
  m.timerDue.emplace(id, when);
  return id;
}

void cancelTimer(TimerId id) {
  Machine& m = machine();
  const auto due = m.timerDue.find(id);
  if (due == m.timerDue.end()) return;
  m.timers.erase(std::make_pair(due->second, id));
  m.unseen.parkedTimers.erase(std::make_pair(due->second, id));
  m.timerDue.erase(due);
}

void holdClock(bool held) {
  Machine& m = machine();
  if (m.config.clock != ClockMode::Real) return;
  if (held && m.heldSince < 0) {
    m.heldAtNs.store(rawNow(), std::memory_order_release);
    m.heldSince = realElapsed();
  } else if (!held && m.heldSince >= 0) {
    m.heldTotal += realElapsed() - m.heldSince;
    m.heldSince = -1;
    m.anchorSteadyNs.store(
        std::chrono::duration_cast<std::chrono::nanoseconds>(m.realBase.time_since_epoch())
                .count() +
            m.heldTotal,
        std::memory_order_release);
    m.heldAtNs.store(-1, std::memory_order_release);
  }
}

// --- the viewer ----------------------------------------------------------------------------------

std::string_view waitKindName(WaitKind kind) {
  switch (kind) {
    case WaitKind::DisplayCheck:
      return "display-check";
    case WaitKind::PromptLight:
      return "prompt-light";
    case WaitKind::PromptDark:
      return "prompt-dark";
    case WaitKind::PromptMore:
      return "prompt-more";
    case WaitKind::Question:
      return "question";
    case WaitKind::KeyRequest:
      return "key-request";
    case WaitKind::KeyWait:
      return "key-wait";
    case WaitKind::Exit:
      return "exit";
  }
  return "exit";
}

void sampleScreen(int perSecond, std::function<void(std::int64_t, const Frame&)> sample) {
  Machine& m = machine();
  m.sampler = perSecond > 0 ? std::move(sample) : nullptr;
  m.samplesPerSecond = perSecond;
  // From the machine's start: moments already passed are sampled when the clock next moves.
  m.nextSampleIndex = 0;
  m.nextSampleAt = 0;
}

void setModesSource(std::function<ShowModes()> source) {
  machine().modesSource = std::move(source);
}

void setCurrentModule(std::string_view name) {
  machine().module = name;
}

void viewerWait(WaitKind kind, WaitEnd end, std::optional<int> countdown, StraightAnswer answer) {
  Machine& m = machine();
  m.lastWait = kind;
  m.viewerOnlyWait = end == WaitEnd::ViewerOnly;
  const Frame frame = currentFrame();
  m.backend->refresh(frame, RefreshReason::ViewerWait);
  WaitRecord record = recordFor(kind, countdown);
  record.answer = answer;
  m.backend->viewerWait(record, frame);
}

void beginUnseen(std::unique_ptr<Backend> viewer) {
  Machine& m = machine();
  if (m.unseen.active || m.ending) return;
  m.unseen.active = true;
  m.unseen.since = rawNow();
  m.unseen.realClock = m.config.clock == ClockMode::Real;
  m.unseen.held = m.heldSince >= 0;
  if (m.unseen.realClock) {
    // The sound device's thread sees the real clock held meanwhile.
    m.heldAtNs.store(m.unseen.since, std::memory_order_release);
    m.virtualNow = m.unseen.since;
    m.config.clock = ClockMode::Virtual;
  }
  m.unseen.shown = std::move(m.backend);
  m.backend = std::move(viewer);
  m.unseen.parkedTimers = std::move(m.timers);
  m.timers.clear();
  detail::setSpeakerHeard(false);
}

Nanos endUnseen() {
  Machine& m = machine();
  if (!m.unseen.active) return 0;
  const Nanos spent = m.virtualNow - m.unseen.since;
  // The time unseen comes out of the machine time; the time of day keeps it.
  m.virtualNow -= spent;
  m.nextTickAt -= spent;
  m.startOfDayNs += spent;
  std::map<std::pair<Nanos, TimerId>, std::function<void()>> timers =
      std::move(m.unseen.parkedTimers);
  for (auto& [due, action] : m.timers) {
    timers.emplace(std::make_pair(due.first - spent, due.second), std::move(action));
    m.timerDue[due.second] = due.first - spent;
  }
  m.timers = std::move(timers);
  m.unseen.parkedTimers.clear();
  if (m.unseen.realClock) {
    // The real clock goes on from the moment the run went unseen, as after a hold.
    m.config.clock = ClockMode::Real;
    const Nanos realNow = realElapsed();
    m.heldTotal = realNow - m.unseen.since;
    if (m.unseen.held) {
      m.heldSince = realNow;  // still held, until the display lets it go
    } else {
      m.heldSince = -1;
      m.anchorSteadyNs.store(
          std::chrono::duration_cast<std::chrono::nanoseconds>(m.realBase.time_since_epoch())
                  .count() +
              m.heldTotal,
          std::memory_order_release);
      m.heldAtNs.store(-1, std::memory_order_release);
    }
  }
  m.backend = std::move(m.unseen.shown);
  m.unseen.active = false;
  m.lastGeneration = ~0ull;
  m.unchangedPolls = 0;
  detail::setSpeakerHeard(true);
  m.backend->refresh(currentFrame(), RefreshReason::Idle);
  return spent;
}

bool runningUnseen() {
  return machine().unseen.active;
}

void atProgramEnd(std::function<void()> action) {
  machine().endActions.push_back(std::move(action));
}

void whenFirstIdle(std::function<void()> action) {
  machine().firstIdleActions.push_back(std::move(action));
}

void setProgramExit(void (*programExit)(int status)) {
  machine().programExit = programExit;
}

void endProgram(int status) {
  Machine& m = machine();
  if (m.unseen.active && !m.ending) endUnseen();
  if (!m.ending && m.started) {
    runEndActions();
    m.ending = true;
    m.backend->shutdown(currentFrame(), recordFor(WaitKind::Exit, std::nullopt), status);
  }
  exitProcess(reportOutputFailures(status));
}

void endProgramShowingLastScreen(int status) {
  Machine& m = machine();
  if (m.unseen.active && !m.ending) endUnseen();
  if (!m.ending && m.started) {
    while (m.backend->holdLastScreen(currentFrame(), status)) {
    }
  }
  endProgram(status);
}

namespace detail {

void poll(PollSite site) {
  Machine& m = machine();
  if (m.delivering || m.ending || !m.started) return;
  endIfSignalled();
  if (m.config.clock == ClockMode::Virtual) {
    deliverDue(m.virtualNow);
  } else {
    deliverDue(rawNow());
  }
  m.backend->pumpInput();
  endIfSignalled();
  // A loop polls the same place again without touching anything; a routine called twice in a
  // row draws something in between.
  const std::uint64_t key = siteKey(site);
  const std::uint64_t touches = detail::memoryTouches();
  if (m.generation == m.lastGeneration) {
    ++m.unchangedPolls;
    if ((key == m.lastSite && touches == m.lastTouches) || m.unchangedPolls >= kMaxUnchangedPolls) {
      idle();
      m.unchangedPolls = 0;
    }
  } else {
    m.unchangedPolls = 0;
  }
  if (m.backend->wantsFrame(RefreshReason::Poll))
    m.backend->refresh(currentFrame(), RefreshReason::Poll);
  m.lastSite = key;
  m.lastGeneration = m.generation;
  m.lastTouches = detail::memoryTouches();
}

void noteChange() {
  ++machine().generation;
}

void noteKeyTaken() {
  machine().viewerOnlyWait = false;
}

Backend& backend() {
  return *machine().backend;
}
const MachineConfig& config() {
  return machine().config;
}

}  // namespace detail
}  // namespace platform
