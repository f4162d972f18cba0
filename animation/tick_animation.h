// The cable animations: marks that run along the cables of the office pictures on every clock
// tick while the show goes on, in 17 fixed instances of two kinds. Marquees (1-9) walk a path
// built outwards from the middle of the top row; chases (1-8) walk the border as one loop.
//
// They always draw on page 0 of the real screen, whatever the screen target, and step only at
// the machine's poll points, never inside a foreground screen write. Stop an animation before
// drawing over its path: a marquee rewrites its whole path at every step.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "platform/memory.h"

namespace animation {

inline constexpr std::size_t kMaxPathCells = 300;
inline constexpr std::int16_t kMarqueeInstances = 9;
inline constexpr std::int16_t kChaseInstances = 8;

// One character cell as text memory holds it.
struct TextCell {
  std::uint8_t character = 0;
  std::uint8_t attribute = 0;
};

// One instance of a cable animation.
struct TickAnimation {
  bool running = false;         // started and not stopped
  bool busy = false;            // a step of this instance is under way
  std::uint16_t countdown = 0;  // ticks left before the next step; kept from run to run
  std::uint16_t reload = 0;     // ticksPerStep − 1, or 0 for ticksPerStep 0
  TextCell markCell;            // what a lit path cell shows
  std::uint16_t spacing = 1;    // every spacing-th path cell is lit
  std::uint16_t phase = 0;      // 0 to spacing − 1
  std::uint16_t pathLength = 0;
  std::array<std::uint16_t, kMaxPathCells> path{};  // byte offsets into page 0, in walking order
  std::array<TextCell, kMaxPathCells> saved{};      // the screen under each path cell at start
  platform::Segment segment = 0;                    // where the path lies: the real screen
  std::uint16_t retracePort = 0;                    // CRT status port to wait on; 0 = none
  bool hooked = false;                              // its tick handler is on the clock tick
};

// Starts a marquee (instance 1-9) on the rectangle top..bottom × left..right (1-based,
// inclusive): every spacing-th cell of its path shows markChar in markAttr, and the pattern
// moves on one position every ticksPerStep ticks (0 or 1: every tick). Instances 1-4 fall,
// 5-9 rise. A running instance is stopped first, which puts its old rectangle back. A start
// that cannot run (an instance out of range, a height of 2, spacing below 1, a rectangle off the
// screen, a path over 300 cells) does nothing at all: a running instance keeps running.
void marqueeStart(const std::int16_t& instance, const std::int16_t& top, const std::int16_t& left,
                  const std::int16_t& bottom, const std::int16_t& right,
                  const std::int16_t& markChar, const std::int16_t& markAttr,
                  const std::int16_t& spacing, const std::int16_t& ticksPerStep);
// Stops a marquee and puts back the cells it started on. Does nothing to an idle instance or an
// instance out of range.
void marqueeStop(const std::int16_t& instance);

// Starts a chase (instance 1-8): the loop runs counter-clockwise for instances 1-4 and clockwise
// for 5-8, so on one row the marks run leftwards (1-4) or rightwards (5-8). The arguments, and
// what an invalid start does, are those of marqueeStart.
void chaseStart(const std::int16_t& instance, const std::int16_t& top, const std::int16_t& left,
                const std::int16_t& bottom, const std::int16_t& right, const std::int16_t& markChar,
                const std::int16_t& markAttr, const std::int16_t& spacing,
                const std::int16_t& ticksPerStep);
void chaseStop(const std::int16_t& instance);

// Whether that instance runs (false for a number out of range), and whether any does: whether
// the clock tick has work for the engine.
bool marqueeRunning(const std::int16_t& instance);
bool chaseRunning(const std::int16_t& instance);
bool anyRunning();

// Forgets every instance and the engine's display facts, for a machine started again (the new
// machine has none of the old tick handlers).
void resetAnimations();

}  // namespace animation
