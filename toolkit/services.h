// Keyboard, clock and file services: a look at the keyboard that leaves the key in place, a wait
// for one key with the cursor at a chosen cell, a wait in seconds on the clock tick, and the
// directory search behind the file test. Out-values are written into the arguments.
#pragma once

#include <cstdint>
#include <string>

namespace toolkit {

// The key waiting at the head of the keyboard buffer, left there; all three 0 when none waits.
void peekKey(std::int16_t& shiftFlags, std::int16_t& scanCode, std::int16_t& asciiCode);

// Empties the keyboard buffer, then waits for the next key with the cursor at (row, col) of page
// in the given shape; hides the cursor again.
void waitKeyAt(std::uint16_t cursorShape, std::int16_t page, std::int16_t row, std::int16_t col,
               std::int16_t& shiftFlags, std::int16_t& scanCode, std::int16_t& asciiCode);

// Returns after seconds × 18 + seconds div 5 clock ticks; at once for 0 or less.
void waitSeconds(std::int16_t seconds);

// The clock ticks waitSeconds waits for `seconds`.
constexpr std::uint32_t ticksOfSeconds(std::int16_t seconds) {
  return seconds <= 0 ? 0 : static_cast<std::uint32_t>(seconds) * 18 + seconds / 5;
}
// The clock ticks passed since the tick count `start`, also across midnight. A poll point.
std::uint32_t ticksSince(std::uint32_t start);

// mode 1: the first directory entry that fits `spec` with the attribute mask `attributes`;
// mode 2: the next one. result 0 on success (attributes and name filled in), else 256 + the DOS
// error (258 not found, 274 no more files), or 257 for any other mode.
void findFile(const std::string& spec, std::int16_t& attributes, std::string& name,
              std::int16_t mode, std::int16_t& result);

inline constexpr std::int16_t kFindFirst = 1;
inline constexpr std::int16_t kFindNext = 2;

}  // namespace toolkit
