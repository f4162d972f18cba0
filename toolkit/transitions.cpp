// The full-screen transitions: each copies the source onto the renderer's target in its own order
// of cells, moving the old picture where it pushes it aside, and pauses in busy loops between its
// steps. Moves within the screen run in the direction that never reads a cell already written.
#include "toolkit/transitions.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstring>

#include "platform/machine.h"
#include "toolkit/video.h"

namespace toolkit {
namespace {

constexpr long kRows = 25;
constexpr long kColumns = 80;

// --- the cell orders ---------------------------------------------------------------------------

// Where the quadrant's sweep begins: the cells along column 41, then fanning out to the right.
// clang-format off
constexpr std::array<CellPosition, 15> kQuadrantStart = {{
    {1, 41}, {2, 41}, {1, 42}, {2, 42}, {3, 41},
    {4, 41}, {1, 43}, {2, 43}, {3, 42}, {4, 42},
    {5, 41}, {5, 42}, {6, 41}, {7, 41}, {1, 44},
}};
// clang-format on

// The hand turns about the point between columns 40 and 41 on row 13, so row 13 is the horizontal
// it ends on. Offsets are doubled to stay whole, and scaled by the 9 × 16 cell so that the sweep
// turns evenly on the screen.
constexpr long sweepX(CellPosition p) {
  return (2L * p.col - 81) * 9;
}
constexpr long sweepY(CellPosition p) {
  return (13L - p.row) * 2 * 16;
}

// Whether the hand reaches `a` before `b`: the smaller angle from the upward vertical, and at the
// same angle the nearer cell.
constexpr bool sweepsBefore(CellPosition a, CellPosition b) {
  const long cross = sweepX(a) * sweepY(b) - sweepX(b) * sweepY(a);
  if (cross != 0) return cross < 0;
  const long da = sweepX(a) * sweepX(a) + sweepY(a) * sweepY(a);
  const long db = sweepX(b) * sweepX(b) + sweepY(b) * sweepY(b);
  if (da != db) return da < db;
  return a.row != b.row ? a.row < b.row : a.col < b.col;
}

constexpr std::array<CellPosition, kQuadrantCells> makeQuadrantOrder() {
  std::array<CellPosition, kQuadrantCells> order{};
  std::size_t n = 0;
  for (const CellPosition p : kQuadrantStart)
    order[n++] = p;
  const std::size_t firstSorted = n;
  for (std::int8_t row = 1; row <= 13; ++row) {
    for (std::int8_t col = 41; col <= 80; ++col) {
      const CellPosition p{row, col};
      bool started = false;
      for (const CellPosition s : kQuadrantStart)
        started = started || s == p;
      if (started) continue;
      // Insertion into the sorted rest.
      std::size_t i = n++;
      while (i > firstSorted && sweepsBefore(p, order[i - 1])) {
        order[i] = order[i - 1];
        --i;
      }
      order[i] = p;
    }
  }
  return order;
}

// The dissolve's cells where it begins; the rest follow in a fixed shuffle of the screen.
constexpr std::array<CellPosition, 4> kDissolveStart = {{{20, 30}, {1, 29}, {20, 2}, {25, 4}}};

constexpr std::array<CellPosition, kScreenCells> makeDissolveOrder() {
  std::array<CellPosition, kScreenCells> order{};
  for (std::size_t i = 0; i < kScreenCells; ++i) {
    order[i] = {static_cast<std::int8_t>(i / kColumns + 1),
                static_cast<std::int8_t>(i % kColumns + 1)};
  }
  // Fisher-Yates with a fixed 32-bit xorshift, so every build shuffles the same way.
  std::uint32_t state = 0x51ED270Bu;
  for (std::size_t i = kScreenCells - 1; i > 0; --i) {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    const std::size_t j = state % (i + 1);
    const CellPosition t = order[i];
    order[i] = order[j];
    order[j] = t;
  }
  for (std::size_t i = 0; i < kDissolveStart.size(); ++i) {
    std::size_t j = i;
    while (!(order[j] == kDissolveStart[i]))
      ++j;
    const CellPosition t = order[i];
    order[i] = order[j];
    order[j] = t;
  }
  return order;
}

constexpr std::array<CellPosition, kQuadrantCells> kQuadrantOrder = makeQuadrantOrder();
constexpr std::array<CellPosition, kScreenCells> kDissolveOrder = makeDissolveOrder();

// --- copying cells ------------------------------------------------------------------------------

// The two ends of one transition, the source buffer and the screen it draws on, and the machine
// time at which its pauses so far are over.
struct Surfaces {
  std::span<std::uint8_t> source;  // the blocks behind the two segments
  std::span<std::uint8_t> target;
  std::uint16_t retracePort = 0;  // non-zero: every cell write waits for the retrace
  platform::Nanos pausedUntil = 0;
  bool retrace() const { return retracePort != 0; }
};

Surfaces surfacesFor(Segment source) {
  const ImageDisplay& display = imageDisplay();
  return {platform::blockBytes(source), platform::blockBytes(display.targetSegment),
          display.retracePort, platform::now()};
}

// The byte offset of (row, col); column 81 is column 1 of the next row, as the cells run on.
constexpr long cellOffset(long row, long col) {
  return ((row - 1) * kColumns + (col - 1)) * 2;
}

// Reads a byte of a block; outside it, 0.
std::uint8_t peek(std::span<const std::uint8_t> block, long offset) {
  return offset >= 0 && static_cast<std::size_t>(offset) < block.size()
             ? block[static_cast<std::size_t>(offset)]
             : 0;
}

// Writes a cell of the screen, dropping the bytes that fall outside it.
void writeCell(const Surfaces& s, long offset, std::uint8_t character, std::uint8_t attribute) {
  if (offset < 0) return;
  if (s.retrace()) waitForRetrace(s.retracePort);
  const auto at = static_cast<std::size_t>(offset);
  platform::noteHeldWrite();
  const std::span<std::uint8_t> target = s.target;  // not read again after the first byte
  if (at < target.size()) target[at] = character;
  if (at + 1 < target.size()) target[at + 1] = attribute;
}

// Copies source cell (srcRow, srcCol) to screen cell (row, col), unless it is transparent.
void copyCell(const Surfaces& s, long srcRow, long srcCol, long row, long col) {
  const long from = cellOffset(srcRow, srcCol);
  const std::uint8_t character = peek(s.source, from);
  const std::uint8_t attribute = peek(s.source, from + 1);
  if (character == 0 && attribute == 0) return;
  writeCell(s, cellOffset(row, col), character, attribute);
}

void revealCell(const Surfaces& s, long row, long col) {
  copyCell(s, row, col, row, col);
}

void revealCell(const Surfaces& s, CellPosition p) {
  revealCell(s, p.row, p.col);
}

void revealRow(const Surfaces& s, long srcRow, long row) {
  for (long col = 1; col <= kColumns; ++col)
    copyCell(s, srcRow, col, row, col);
}

// Moves screen cell (fromRow, fromCol) to (row, col). A transparent cell is not copied, unless
// every cell moves (the pushes that move the whole picture).
void moveCell(const Surfaces& s, long fromRow, long fromCol, long row, long col, bool everyCell) {
  const long from = cellOffset(fromRow, fromCol);
  const std::uint8_t character = peek(s.target, from);
  const std::uint8_t attribute = peek(s.target, from + 1);
  if (!everyCell && character == 0 && attribute == 0) return;
  writeCell(s, cellOffset(row, col), character, attribute);
}

// A pause of `units` busy loops of `unit` iterations each; none when either is 0. The pauses are
// laid end to end from the transition's start: on the real clock, where copying takes time and a
// pause may end late, the next pause is shortened by as much, so that a transition of many short
// pauses still lasts as long as they add up to.
void pause(Surfaces& s, long units, long unit) {
  if (units <= 0 || unit <= 0) return;
  const std::int64_t iterations = static_cast<std::int64_t>(units) * unit;
  s.pausedUntil += iterations * platform::kBusyLoopIterationNs;
  const platform::Nanos left = s.pausedUntil - platform::now();
  if (left <= 0) return;
  const std::int64_t owed =
      (left + platform::kBusyLoopIterationNs - 1) / platform::kBusyLoopIterationNs;
  platform::busyLoop(std::min(owed, iterations));
}

}  // namespace

std::span<const CellPosition, kQuadrantCells> quadrantOrder() {
  return kQuadrantOrder;
}

std::span<const CellPosition, kScreenCells> dissolveOrder() {
  return kDissolveOrder;
}

void revealVerticalBlinds(Segment sourceSeg, std::int16_t delay) {
  Surfaces s = surfacesFor(sourceSeg);
  for (long j = 0; j <= 5; ++j) {
    for (long row = 1; row <= kRows; ++row) {
      for (long centre = 6; centre <= 76; centre += 10) {
        revealCell(s, row, centre - j);
        if (j != 0) revealCell(s, row, centre + j);  // column 81 runs on into the next row
      }
    }
    pause(s, 120, delay);
  }
}

void revealFromEdges(Segment sourceSeg, std::int16_t delay) {
  Surfaces s = surfacesFor(sourceSeg);
  const long units = s.retrace() ? 14 : 56;
  for (long k = 1; k <= 12; ++k) {
    for (long i = 1; i <= k; ++i)
      revealRow(s, 13 - k + i, i);  // the upper half, its lowest rows first in view
    for (long i = 1; i <= k; ++i)
      revealRow(s, 13 + i, 25 - k + i);  // the lower half, its highest rows first in view
    pause(s, units, delay);
  }
  for (long row = 1; row <= kRows; ++row)
    revealRow(s, row, row);
}

void revealFromMiddle(Segment sourceSeg, std::int16_t delay) {
  Surfaces s = surfacesFor(sourceSeg);
  const long units = s.retrace() ? 14 : 56;
  for (long k = 1; k <= 13; ++k) {
    const long bandTop = 14 - k;
    const long bandBottom = 12 + k;
    for (long row = 1; row < bandTop; ++row) {  // up, from the top
      for (long col = 1; col <= kColumns; ++col)
        moveCell(s, row + 1, col, row, col, false);
    }
    if (k >= 2) {
      for (long row = kRows; row > bandBottom; --row) {  // down, from the bottom
        for (long col = kColumns; col >= 1; --col)
          moveCell(s, row - 1, col, row, col, false);
      }
    }
    for (long row = bandTop; row <= bandBottom; ++row)
      revealRow(s, row, row);
    pause(s, units, delay);
  }
}

void revealColumnsOut(Segment sourceSeg, std::int16_t delay) {
  Surfaces s = surfacesFor(sourceSeg);
  const long unit = 2L * delay;
  const long units = s.retrace() ? 1 : 10;
  for (long k = 1; k <= 40; ++k) {
    for (long row = 1; row <= kRows; ++row) {
      for (long i = 1; i <= k; ++i)
        copyCell(s, row, 40 - k + i, row, i);
      for (long i = 1; i <= k; ++i)
        copyCell(s, row, 40 + i, row, 80 - k + i);
    }
    pause(s, units, unit);
  }
}

void revealSlideSides(Segment sourceSeg, std::int16_t delay) {
  Surfaces s = surfacesFor(sourceSeg);
  const long unit = s.retrace() ? delay / 2 : delay;
  const long units = s.retrace() ? 1 : 10;
  for (long k = 1; k <= 40; ++k) {
    for (long row = 1; row <= kRows; ++row) {
      for (long col = 1; col <= 40 - k; ++col)  // left, from the left
        moveCell(s, row, col + 1, row, col, false);
      for (long col = kColumns; col >= 41 + k; --col)  // right, from the right
        moveCell(s, row, col - 1, row, col, false);
      for (long col = 41 - k; col <= 40 + k; ++col)
        revealCell(s, row, col);
    }
    pause(s, units, unit);
  }
}

void revealExplode(Segment sourceSeg, std::int16_t delay) {
  Surfaces s = surfacesFor(sourceSeg);
  const long unit = s.retrace() ? delay / 16 : delay;
  long top = 12;
  long left = 40;
  long width = 2;
  long height = 2;
  bool whole = false;
  for (;;) {
    for (long row = top; row < top + height; ++row) {
      for (long col = left; col < left + width; ++col)
        revealCell(s, row, col);
    }
    pause(s, 40, unit);
    if (whole) break;
    if (top <= 2 || left <= 2 || left - 4 <= 0) {
      top = 1;
      left = 1;
      width = kColumns;
      height = kRows;
      whole = true;
      continue;
    }
    top = std::max(1L, top - 1);
    left = std::max(1L, left - 4);
    width = std::min(kColumns - left + 1, width + 8);
    height = std::min(kRows - top + 1, height + 2);
  }
}

void revealWipeRight(Segment sourceSeg, std::int16_t delay) {
  Surfaces s = surfacesFor(sourceSeg);
  const long unit = 16L * delay;
  for (long col = 1; col <= kColumns; ++col) {
    for (long row = 1; row <= kRows; ++row)
      revealCell(s, row, col);
    pause(s, 1, unit);
  }
}

void revealPushLeft(Segment sourceSeg, std::int16_t delay) {
  Surfaces s = surfacesFor(sourceSeg);
  const long unit = s.retrace() ? 4L * delay : 65L * delay / 10;
  for (long k = 1; k <= kColumns; ++k) {
    for (long row = 1; row <= kRows; ++row) {
      // The whole picture moves, every cell of it: the last of each row drops off. Where no
      // write waits for the retrace, the row moves as one block.
      if (!s.retrace() && s.target.size() >= kScreenCells * 2) {
        std::uint8_t* const first = s.target.data() + cellOffset(row, 1);
        std::memmove(first + 2, first, (kColumns - 1) * 2);
        platform::noteHeldWrite();
      } else {
        for (long col = kColumns; col >= 2; --col)
          moveCell(s, row, col - 1, row, col, true);
      }
      copyCell(s, row, 81 - k, row, 1);
    }
    pause(s, 1, unit);
  }
}

void revealScrollDown(Segment sourceSeg, std::int16_t delay) {
  Surfaces s = surfacesFor(sourceSeg);
  const long unit = 8L * delay;
  // A retrace-bound display scrolls by its start address, which moves every cell.
  const bool everyCell = s.retrace();
  for (long k = 1; k <= kRows; ++k) {
    for (long row = kRows; row >= 2; --row) {
      for (long col = kColumns; col >= 1; --col)
        moveCell(s, row - 1, col, row, col, everyCell);
    }
    revealRow(s, 26 - k, 1);
    pause(s, 1, unit);
  }
}

void revealClockPair(Segment sourceSeg, std::int16_t delay) {
  Surfaces s = surfacesFor(sourceSeg);
  for (const CellPosition p : kQuadrantOrder) {  // 12 to 3 and 6 to 9 o'clock
    revealCell(s, p.row, p.col);
    revealCell(s, 26 - p.row, 81 - p.col);
    pause(s, 1, delay);
  }
  for (std::size_t i = kQuadrantCells; i-- > 0;) {  // 3 to 6 and 9 to 12
    const CellPosition p = kQuadrantOrder[i];
    revealCell(s, 26 - p.row, p.col);
    revealCell(s, p.row, 81 - p.col);
    pause(s, 1, delay);
  }
}

void revealClockSweep(Segment sourceSeg, std::int16_t delay) {
  Surfaces s = surfacesFor(sourceSeg);
  for (const CellPosition p : kQuadrantOrder) {  // 12 to 3
    revealCell(s, p.row, p.col);
    pause(s, 1, delay);
  }
  for (std::size_t i = kQuadrantCells; i-- > 0;) {  // 3 to 6
    revealCell(s, 26 - kQuadrantOrder[i].row, kQuadrantOrder[i].col);
    pause(s, 1, delay);
  }
  for (const CellPosition p : kQuadrantOrder) {  // 6 to 9
    revealCell(s, 26 - p.row, 81 - p.col);
    pause(s, 1, delay);
  }
  for (std::size_t i = kQuadrantCells; i-- > 0;) {  // 9 to 12
    revealCell(s, kQuadrantOrder[i].row, 81 - kQuadrantOrder[i].col);
    pause(s, 1, delay);
  }
}

void revealRandom(Segment sourceSeg, std::int16_t delay) {
  Surfaces s = surfacesFor(sourceSeg);
  for (const CellPosition p : kDissolveOrder) {
    revealCell(s, p);
    pause(s, 1, delay);
  }
}

void revealFromCentreColumns(Segment sourceSeg, std::int16_t delay) {
  Surfaces s = surfacesFor(sourceSeg);
  for (long k = 0; k < 40; ++k) {
    for (long row = 1; row <= kRows; ++row) {
      revealCell(s, row, 40 - k);
      revealCell(s, row, 41 + k);
    }
    pause(s, 20, delay);
  }
}

}  // namespace toolkit
