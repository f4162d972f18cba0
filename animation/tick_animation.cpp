// The cable animations' engine: the 17 instances, their paths, their steps on the clock tick,
// and the engine's own copy of the display facts, taken once and never reset, so the marks run
// on the real screen even while the renderer draws into an off-screen buffer.
#include "animation/tick_animation.h"

#include <span>

#include "platform/bios.h"
#include "platform/machine.h"
#include "toolkit/video.h"

namespace animation {
namespace {

constexpr int kScreenRows = 25;

enum class Kind : std::uint8_t { Marquee, Chase };

// Which way an instance walks: a marquee's phase falls or rises; a chase's loop turns one way.
enum class Walk : std::uint8_t { Falling, Rising, CounterClockwise, Clockwise };

struct InstanceGroup {
  Kind kind;
  std::int16_t first;
  std::int16_t last;
  Walk walk;
};

// clang-format off
constexpr InstanceGroup kInstanceGroups[] = {
  // kind          first  last  walk
  {Kind::Marquee,  1,     4,    Walk::Falling         },
  {Kind::Marquee,  5,     9,    Walk::Rising          },
  {Kind::Chase,    1,     4,    Walk::CounterClockwise},
  {Kind::Chase,    5,     8,    Walk::Clockwise       },
};
// clang-format on

// The engine's copy of the display facts.
struct EngineDisplay {
  platform::Segment segment = 0;  // the real screen; 0 until first use
  std::uint16_t retracePort = 0;  // set only for a colour adapter without EGA or VGA
  std::uint16_t columns = 0;      // from the BIOS
};

EngineDisplay display;                                                     // taken on first use
std::array<TickAnimation, kMarqueeInstances + kChaseInstances> instances;  // marquees, then chases

const EngineDisplay& engineDisplay() {
  if (display.segment != 0) return display;
  const bool mono = (platform::equipmentWord() & 0x30) == 0x30;
  display.segment = mono ? platform::kMonoTextSegment : platform::kColorTextSegment;
  bool egaMono = false;
  int egaMemoryCode = 0;
  int egaCharRows = 0;
  const bool ega = platform::egaInfo(egaMono, egaMemoryCode, egaCharRows);
  display.retracePort = !mono && !ega ? platform::crtStatusPort() : 0;
  display.columns = static_cast<std::uint16_t>(platform::screenColumns());
  return display;
}

// The instance of that kind and number, with its walk; nullptr for a number out of range.
TickAnimation* findInstance(Kind kind, std::int16_t number, Walk& walk) {
  for (const InstanceGroup& group : kInstanceGroups) {
    if (group.kind != kind || number < group.first || number > group.last) continue;
    walk = group.walk;
    return &instances[static_cast<std::size_t>((kind == Kind::Chase ? kMarqueeInstances : 0) +
                                               number - 1)];
  }
  return nullptr;
}

// Both kinds list every cell of a one-row rectangle once and two cells of every middle row,
// plus the top and bottom rows, of a taller one.
int pathCellsOf(int top, int left, int bottom, int right) {
  const int width = right - left + 1;
  const int height = bottom - top + 1;
  return height == 1 ? width : 2 * width + 2 * (height - 2);
}

// Whether an animation can run on the rectangle: on page 0 of the screen, one row high or at
// least three, with a path that fits the instance.
bool canRun(int top, int left, int bottom, int right, int spacing, const EngineDisplay& screen) {
  if (spacing < 1) return false;
  if (top < 1 || left < 1 || bottom < top || right < left) return false;
  if (bottom > kScreenRows || right > screen.columns) return false;
  if (bottom - top + 1 == 2) return false;
  const long endOfLastCell = ((bottom - 1L) * screen.columns + right) * 2;
  if (endOfLastCell > static_cast<long>(platform::kPageBytes)) return false;
  return pathCellsOf(top, left, bottom, right) <= static_cast<int>(kMaxPathCells);
}

void addCell(TickAnimation& a, int row, int column, std::uint16_t columns) {
  if (a.pathLength >= kMaxPathCells) return;
  a.path[a.pathLength++] = static_cast<std::uint16_t>(((row - 1) * columns + column - 1) * 2);
}

void buildMarqueePath(TickAnimation& a, int top, int left, int bottom, int right,
                      std::uint16_t columns) {
  // The top row from its middle outwards: m, m + 1, m − 1, m + 2, ...
  const int middle = left + (right - left) / 2;
  for (int k = 0; k < right - left + 3; ++k) {
    const int column = k % 2 == 1 ? middle + (k + 1) / 2 : middle - k / 2;
    if (column >= left && column <= right) addCell(a, top, column, columns);
  }
  if (bottom == top) return;
  // Each middle row's two ends, which on one column are the same cell twice.
  for (int row = top + 1; row < bottom; ++row) {
    addCell(a, row, left, columns);
    addCell(a, row, right, columns);
  }
  // The bottom row from both ends inwards.
  for (int k = 0; k < right - left + 1; ++k) {
    addCell(a, bottom, k % 2 == 0 ? left + k / 2 : right - k / 2, columns);
  }
}

void buildChasePath(TickAnimation& a, Walk walk, int top, int left, int bottom, int right,
                    std::uint16_t columns) {
  if (walk == Walk::CounterClockwise) {
    for (int column = right; column >= left; --column)
      addCell(a, top, column, columns);
    if (bottom == top) return;
    for (int row = top + 1; row < bottom; ++row)
      addCell(a, row, left, columns);
    for (int column = left; column <= right; ++column)
      addCell(a, bottom, column, columns);
    for (int row = bottom - 1; row > top; --row)
      addCell(a, row, right, columns);
    return;
  }
  for (int column = left; column <= right; ++column)
    addCell(a, top, column, columns);
  if (bottom == top) return;
  for (int row = top + 1; row < bottom; ++row)
    addCell(a, row, right, columns);
  for (int column = right; column >= left; --column)
    addCell(a, bottom, column, columns);
  for (int row = bottom - 1; row > top; --row)
    addCell(a, row, left, columns);
}

// The instance's screen, for the cell writes of one start, step or stop.
struct PathScreen {
  std::span<std::uint8_t> bytes;
  std::uint16_t retracePort = 0;
};

PathScreen screenOf(const TickAnimation& a) {
  return {platform::blockBytes(a.segment), a.retracePort};
}

void putCell(const PathScreen& screen, std::uint16_t offset, TextCell cell) {
  if (offset + 1u >= screen.bytes.size()) return;
  if (screen.retracePort != 0) toolkit::waitForRetrace(screen.retracePort);
  platform::noteHeldWrite();
  screen.bytes[offset] = cell.character;
  screen.bytes[offset + 1u] = cell.attribute;
}

// A saved cell of two zero bytes is not written back.
void putSaved(const PathScreen& screen, const TickAnimation& a, int i) {
  const TextCell cell = a.saved[static_cast<std::size_t>(i)];
  if (cell.character == 0 && cell.attribute == 0) return;
  putCell(screen, a.path[static_cast<std::size_t>(i)], cell);
}

TextCell readCell(const PathScreen& screen, std::uint16_t offset) {
  if (offset + 1u >= screen.bytes.size()) return {};
  return {screen.bytes[offset], screen.bytes[offset + 1u]};
}

// Puts every saved cell back over the whole path.
void restorePath(const PathScreen& screen, const TickAnimation& a) {
  for (int i = 0; i < a.pathLength; ++i)
    putSaved(screen, a, i);
}

void marqueeStep(TickAnimation& a, Walk walk) {
  const PathScreen screen = screenOf(a);
  restorePath(screen, a);
  a.countdown = a.reload;
  for (int i = a.phase; i < a.pathLength; i += a.spacing)
    putCell(screen, a.path[static_cast<std::size_t>(i)], a.markCell);
  if (walk == Walk::Falling) {
    a.phase = a.phase == 0 ? static_cast<std::uint16_t>(a.spacing - 1) : a.phase - 1;
  } else {
    a.phase = a.phase + 1 >= a.spacing ? 0 : a.phase + 1;
  }
}

// Each mark moves one cell on, and the cell it leaves gets its old content back.
void chaseStep(TickAnimation& a) {
  const PathScreen screen = screenOf(a);
  a.countdown = a.reload;
  for (int i = a.phase; i <= a.pathLength; i += a.spacing) {
    if (i < a.pathLength) putCell(screen, a.path[static_cast<std::size_t>(i)], a.markCell);
    if (i > 0) putSaved(screen, a, i - 1);
  }
  a.phase = a.phase + 1 >= a.spacing ? 0 : a.phase + 1;
}

void onTick(TickAnimation& a, Walk walk) {
  if (!a.running) return;
  if (a.countdown > 0) {
    --a.countdown;
    return;
  }
  if (a.busy) return;
  a.busy = true;
  if (walk == Walk::Falling || walk == Walk::Rising) {
    marqueeStep(a, walk);
  } else {
    chaseStep(a);
  }
  a.busy = false;
}

void stop(TickAnimation& a) {
  if (!a.running) return;
  a.running = false;
  restorePath(screenOf(a), a);
}

void start(Kind kind, std::int16_t number, int top, int left, int bottom, int right,
           std::int16_t markChar, std::int16_t markAttr, int spacing, std::int16_t ticksPerStep) {
  Walk walk = Walk::Falling;
  TickAnimation* found = findInstance(kind, number, walk);
  const EngineDisplay& screenFacts = engineDisplay();
  if (found == nullptr || !canRun(top, left, bottom, right, spacing, screenFacts)) return;
  TickAnimation& a = *found;
  // 1. A restart puts the old rectangle back first.
  stop(a);
  // 2. The path for the kind.
  a.pathLength = 0;
  if (kind == Kind::Marquee) {
    buildMarqueePath(a, top, left, bottom, right, screenFacts.columns);
  } else {
    buildChasePath(a, walk, top, left, bottom, right, screenFacts.columns);
  }
  // 3. What the screen shows under the path now.
  a.segment = screenFacts.segment;
  a.retracePort = screenFacts.retracePort;
  const PathScreen screen = screenOf(a);
  for (int i = 0; i < a.pathLength; ++i)
    a.saved[static_cast<std::size_t>(i)] = readCell(screen, a.path[static_cast<std::size_t>(i)]);
  // 4. The mark and the pace; the countdown goes on from where an earlier run left it.
  a.markCell = {static_cast<std::uint8_t>(markChar), static_cast<std::uint8_t>(markAttr)};
  a.spacing = static_cast<std::uint16_t>(spacing);
  a.reload = ticksPerStep == 0 ? 0 : static_cast<std::uint16_t>(ticksPerStep - 1);
  a.phase = 0;
  // 5. The first start of an instance chains its handler onto the clock tick, for good. An idle
  // instance's handler does nothing, so the machine may skip it and sleep through its ticks.
  if (!a.hooked) {
    platform::hookTick([&a, walk] { onTick(a, walk); }, [&a] { return a.running; });
    a.hooked = true;
  }
  // 6. Running from the next tick on.
  a.running = true;
}

void stop(Kind kind, std::int16_t number) {
  Walk walk = Walk::Falling;
  if (TickAnimation* a = findInstance(kind, number, walk)) stop(*a);
}

}  // namespace

void marqueeStart(const std::int16_t& instance, const std::int16_t& top, const std::int16_t& left,
                  const std::int16_t& bottom, const std::int16_t& right,
                  const std::int16_t& markChar, const std::int16_t& markAttr,
                  const std::int16_t& spacing, const std::int16_t& ticksPerStep) {
  start(Kind::Marquee, instance, top, left, bottom, right, markChar, markAttr, spacing,
        ticksPerStep);
}

void marqueeStop(const std::int16_t& instance) {
  stop(Kind::Marquee, instance);
}

void chaseStart(const std::int16_t& instance, const std::int16_t& top, const std::int16_t& left,
                const std::int16_t& bottom, const std::int16_t& right, const std::int16_t& markChar,
                const std::int16_t& markAttr, const std::int16_t& spacing,
                const std::int16_t& ticksPerStep) {
  start(Kind::Chase, instance, top, left, bottom, right, markChar, markAttr, spacing, ticksPerStep);
}

void chaseStop(const std::int16_t& instance) {
  stop(Kind::Chase, instance);
}

bool marqueeRunning(const std::int16_t& instance) {
  Walk walk = Walk::Falling;
  const TickAnimation* a = findInstance(Kind::Marquee, instance, walk);
  return a != nullptr && a->running;
}

bool chaseRunning(const std::int16_t& instance) {
  Walk walk = Walk::Falling;
  const TickAnimation* a = findInstance(Kind::Chase, instance, walk);
  return a != nullptr && a->running;
}

bool anyRunning() {
  for (const TickAnimation& a : instances) {
    if (a.running) return true;
  }
  return false;
}

void resetAnimations() {
  instances.fill(TickAnimation{});
  display = EngineDisplay{};
}

}  // namespace animation
