// Full-screen transitions: the thirteen ways the show brings a prepared off-screen picture onto
// the screen (blinds, wipes, curtains, pushes, an explosion from the centre, clock sweeps and a
// random dissolve), each in its own order of cells and with its own pauses.
//
// Every transition takes the segment of the source, a 4000-byte screen of cells in the layout of
// page 0, and a delay, the speed factor's delayCount divided by the show's own speed setting. It
// draws onto the renderer's target (setScreenTarget), and returns when the whole picture is there.
// A source cell whose two bytes are both 0 is transparent: the screen keeps what it had there.
// The pauses are busy loops; a delay of 0 runs a transition without any.
#pragma once

#include <cstdint>
#include <span>

#include "platform/memory.h"

namespace toolkit {

using platform::Segment;

void revealVerticalBlinds(Segment sourceSeg, std::int16_t delay);
void revealFromEdges(Segment sourceSeg, std::int16_t delay);
void revealFromMiddle(Segment sourceSeg, std::int16_t delay);
void revealColumnsOut(Segment sourceSeg, std::int16_t delay);
void revealSlideSides(Segment sourceSeg, std::int16_t delay);
void revealExplode(Segment sourceSeg, std::int16_t delay);
void revealWipeRight(Segment sourceSeg, std::int16_t delay);
void revealPushLeft(Segment sourceSeg, std::int16_t delay);
void revealScrollDown(Segment sourceSeg, std::int16_t delay);
void revealClockPair(Segment sourceSeg, std::int16_t delay);
void revealClockSweep(Segment sourceSeg, std::int16_t delay);
void revealRandom(Segment sourceSeg, std::int16_t delay);
void revealFromCentreColumns(Segment sourceSeg, std::int16_t delay);

// A screen position, 1-based.
struct CellPosition {
  std::int8_t row;
  std::int8_t col;
  friend constexpr bool operator==(const CellPosition&, const CellPosition&) = default;
};

inline constexpr std::size_t kQuadrantCells = 520;
inline constexpr std::size_t kScreenCells = 2000;

// The cells of rows 1-13, columns 41-80, each once, in the order a clock hand sweeps them from
// the upward vertical through column 41 to the horizontal along row 13.
std::span<const CellPosition, kQuadrantCells> quadrantOrder();
// All 2000 cells of the screen in the dissolve's fixed random order.
std::span<const CellPosition, kScreenCells> dissolveOrder();

}  // namespace toolkit
