// Boxes, sliding blocks and the window store.
#include "toolkit/regions.h"

#include <algorithm>
#include <utility>

#include "toolkit/video.h"

namespace toolkit {
namespace {

using platform::peekByte;
using platform::peekWord;
using platform::pokeByte;
using platform::pokeWord;

// A row is 80 cells of two bytes, character then attribute; 25 such rows make the 4000 bytes
// below.
constexpr long kRowBytes = 160;
constexpr long kPageZeroBytes = 4000;

// Rows and columns count from 1 and pages lie 4096 bytes apart: page 0, row 2, column 3 gives 160
// + 4 = 164. Nothing is clamped, so row 0 on page 0 gives a negative offset and the callers have
// to deal with it.
long cellOffset(long page, long row, long col) {
  return (row - 1) * kRowBytes + (col - 1) * 2 + page * 4096;
}

// --- the window store's layout: storeSize, slotCount, then (dataOffset, dataLength) per slot ---

std::uint16_t storeSize(platform::Segment store) {
  return peekWord(store, 0);
}
std::uint16_t slotCount(platform::Segment store) {
  return peekWord(store, 2);
}
// Entries are four bytes each behind the four-byte header: slot 1 is at 4, slot 3 at 12.
std::size_t entryOffset(int slot) {
  return 4 + 4 * static_cast<std::size_t>(slot - 1);
}
// An offset of 0 marks a slot not placed yet; it can't be a real position, since the header lies
// there.
std::uint16_t dataOffset(platform::Segment store, int slot) {
  return peekWord(store, entryOffset(slot));
}
std::uint16_t dataLength(platform::Segment store, int slot) {
  return peekWord(store, entryOffset(slot) + 2);
}
void setDataOffset(platform::Segment store, int slot, long value) {
  pokeWord(store, entryOffset(slot), static_cast<std::uint16_t>(value));
}
void setDataLength(platform::Segment store, int slot, long value) {
  pokeWord(store, entryOffset(slot) + 2, static_cast<std::uint16_t>(value));
}

// Moves `count` bytes of the store from `from` to `to`, overlapping blocks intact.
void moveStoreBytes(platform::Segment store, long from, long to, long count) {
  // Moving up copies the last byte first, moving down the first byte first, so no source byte is
  // overwritten before it is read.
  if (to > from) {
    for (long i = count - 1; i >= 0; --i) {
      pokeByte(store, static_cast<std::size_t>(to + i),
               peekByte(store, static_cast<std::size_t>(from + i)));
    }
  } else {
    for (long i = 0; i < count; ++i) {
      pokeByte(store, static_cast<std::size_t>(to + i),
               peekByte(store, static_cast<std::size_t>(from + i)));
    }
  }
}

// The frame a save draws on the rectangle's border: single line for style 1, else double.
void drawStoreFrame(std::int16_t frameAttr, std::int16_t frameStyle, long page, long top, long left,
                    long bottom, long right) {
  const FrameChars f = frameCharsFor(frameStyle == 1 ? kSingleFrame : kDoubleFrame);
  const auto put = [&](long row, long col, std::uint8_t c) {
    detail::writeTextCell(cellOffset(page, row, col), c, static_cast<std::uint8_t>(frameAttr));
  };
  put(top, left, f.topLeft);
  put(top, right, f.topRight);
  put(bottom, left, f.bottomLeft);
  put(bottom, right, f.bottomRight);
  // The lines stop short of both corners, which are already drawn.
  for (long col = left + 1; col < right; ++col) {
    put(top, col, f.horizontal);
    put(bottom, col, f.horizontal);
  }
  for (long row = top + 1; row < bottom; ++row) {
    put(row, left, f.vertical);
    put(row, right, f.vertical);
  }
}

// Copies the rectangle's cells between the screen and the store at `at`, row by row.
void copyRectangle(platform::Segment store, long at, long page, long top, long left, long bottom,
                   long right, bool toStore) {
  // The store position advances for each cell, even one outside the text memory, so the cells
  // after it keep their places in the slot.
  const auto eachCell = [&](auto&& copyCell) {
    long position = at;
    for (long row = top; row <= bottom; ++row) {
      for (long col = left; col <= right; ++col) {
        copyCell(cellOffset(page, row, col), position);
        position += 2;
      }
    }
  };
  detail::TextRun text;
  // (A restore writes nothing when the whole rectangle lies before the memory's start.)
  if (text.direct() && top <= bottom && left <= right &&
      (toStore || cellOffset(page, bottom, right) >= 0)) {
    // No write waits for the retrace: both sides are reached straight in memory, each written
    // side taken once (its one touch of memory).
    const std::span<std::uint8_t> to = toStore ? platform::blockBytes(store) : text.bytes();
    const std::span<const std::uint8_t> from =
        toStore ? platform::blockView(text.segment()) : platform::blockView(store);
    // Offsets outside a block read as 0 here and are dropped by `write`, so a rectangle partly off
    // the memory still copies the rest.
    const auto read = [&](long offset) -> std::uint8_t {
      return offset >= 0 && static_cast<std::size_t>(offset) < from.size()
                 ? from[static_cast<std::size_t>(offset)]
                 : 0;
    };
    const auto write = [&](long offset, std::uint8_t value) {
      if (offset >= 0 && static_cast<std::size_t>(offset) < to.size())
        to[static_cast<std::size_t>(offset)] = value;
    };
    eachCell([&](long cell, long position) {
      if (toStore) {
        write(position, read(cell));
        write(position + 1, read(cell + 1));
      } else {
        // Both bytes are read before either is written, so the pair stays whole even if store and
        // screen overlap.
        const std::uint8_t character = read(position);
        const std::uint8_t attribute = read(position + 1);
        write(cell, character);
        write(cell + 1, attribute);
      }
    });
    return;
  }
  // Without direct access each screen byte goes through the text helpers, with the same layout in
  // the store.
  eachCell([&](long cell, long position) {
    if (toStore) {
      pokeByte(store, static_cast<std::size_t>(position), detail::readTextByte(cell));
      pokeByte(store, static_cast<std::size_t>(position + 1), detail::readTextByte(cell + 1));
    } else {
      detail::writeTextCell(cell, peekByte(store, static_cast<std::size_t>(position)),
                            peekByte(store, static_cast<std::size_t>(position + 1)));
    }
  });
}

// Writes the header, clears the table and places slot 1 alone, right behind the table: 10 slots
// put it at 4 + 40 = 44. The later slots are placed by saveSlot as their predecessors are saved. A
// refused call leaves the store untouched.
std::int16_t initStore(platform::Segment store, long slots, long size) {
  if (size < 1024) return kStoreFull;
  if (slots <= 0) return kStoreBadSlot;
  // The slot table must fit the store (a larger count would write past its end).
  if (4 + 4 * slots > size) return kStoreFull;
  pokeWord(store, 0, static_cast<std::uint16_t>(size));
  pokeWord(store, 2, static_cast<std::uint16_t>(slots));
  for (int slot = 1; slot <= slots; ++slot) {
    setDataOffset(store, slot, 0);
    setDataLength(store, slot, 0);
  }
  setDataOffset(store, 1, 4 + 4 * slots);
  return kStoreDone;
}

// Makes room for `size` bytes in the slot but copies no cells; windowStore does that afterwards.
// Slots are placed in order and lie back to back, so a slot can be saved only once the one before
// it has been. With slot 1 at 44, a first save of 200 bytes places slot 2 at 244; a later save of
// 300 moves slot 2 to 344.
std::int16_t saveSlot(platform::Segment store, int slot, long size) {
  const long offset = dataOffset(store, slot);
  if (offset == 0) return kStoreSlotNotPlaced;
  const long capacity = storeSize(store);
  if (offset + size - 1 > capacity) return kStoreFull;
  const long length = dataLength(store, slot);
  const int slots = slotCount(store);
  // A smaller save keeps the slot's old length, so nothing moves; only shrinkSlot gives bytes
  // back.
  if (size > length) {
    // Grow in place: every later placed slot moves up, the highest first.
    const long growth = size - length;
    // Placed slots form an unbroken run, so the first offset of 0 ends the search.
    int lastPlaced = slot;
    while (lastPlaced < slots && dataOffset(store, lastPlaced + 1) != 0)
      ++lastPlaced;
    // The highest slot ends last, so a lack of room shows on the first pass, before any slot has
    // moved. Going upwards instead would overwrite the next slot's bytes.
    for (int later = lastPlaced; later > slot; --later) {
      const long from = dataOffset(store, later);
      const long laterLength = dataLength(store, later);
      if (from + growth + laterLength > capacity) return kStoreFull;
      moveStoreBytes(store, from, from + growth, laterLength);
      setDataOffset(store, later, from + growth);
    }
    setDataLength(store, slot, size);
  }
  // The first save of a slot places its successor, still empty, directly behind it.
  if (slot < slots && dataOffset(store, slot + 1) == 0) {
    setDataOffset(store, slot + 1, offset + dataLength(store, slot));
  }
  return kStoreDone;
}

// Takes bytes off the slot's end and closes the gap. Cutting 100 from a slot of 300 bytes at 44
// leaves 200 and brings the next slot from 344 down to 244.
void shrinkSlot(platform::Segment store, int slot, long bytes) {
  const long length = dataLength(store, slot);
  // Asking for more than the slot holds empties it; zero, a negative count or an unplaced slot
  // (length 0) changes nothing.
  const long n = std::min(bytes, length);
  if (n <= 0) return;
  setDataLength(store, slot, length - n);
  const int slots = slotCount(store);
  // The lowest slot moves first, into the space just freed; each move then frees the space for the
  // next.
  for (int later = slot + 1; later <= slots && dataOffset(store, later) != 0; ++later) {
    const long from = dataOffset(store, later);
    moveStoreBytes(store, from, from - n, dataLength(store, later));
    setDataOffset(store, later, from - n);
  }
}

}  // namespace

FrameChars frameCharsFor(std::int16_t style) {
  switch (style) {
    case kSingleFrame:
      return {0xDA, 0xBF, 0xC0, 0xD9, 0xC4, 0xB3};
    case kDoubleFrame:
      return {0xC9, 0xBB, 0xC8, 0xBC, 0xCD, 0xBA};
    case kDoubleHorizontalFrame:
      return {0xD5, 0xB8, 0xD4, 0xBE, 0xCD, 0xB3};
    case kDoubleVerticalFrame:
      return {0xD6, 0xB7, 0xD3, 0xBD, 0xC4, 0xBA};
    default: {
      // For other styles the low byte itself serves as all six parts of the frame.
      const auto c = static_cast<std::uint8_t>(style);
      return {c, c, c, c, c, c};
    }
  }
}

void drawBox(std::int16_t fillAttr, std::int16_t style, std::int16_t frameAttr, std::int16_t page,
             std::int16_t top, std::int16_t left, std::int16_t bottom, std::int16_t right) {
  // Opposite edges may come in either order; they are sorted here.
  long t = top, l = left, b = bottom, r = right;
  if (t >= b) std::swap(t, b);
  if (l >= r) std::swap(l, r);
  const FrameChars f = frameCharsFor(style);
  // Columns 5 and 10 leave 4 cells inside. Equal or neighbouring columns leave none, and then only
  // the left column is drawn.
  const long inner = r - l - 1;
  const auto frameCell = [&](long offset, std::uint8_t c) {
    detail::writeTextCell(offset, c, static_cast<std::uint8_t>(frameAttr));
  };
  // A border row: its left corner, then (with an inside) the line and its right corner.
  const auto borderRow = [&](long row, std::uint8_t leftCorner, std::uint8_t rightCorner) {
    long offset = cellOffset(page, row, l);
    frameCell(offset, leftCorner);
    if (inner <= 0) return;
    // The offset ends on the last inside cell, so the right corner is two bytes further on.
    for (long i = 0; i < inner; ++i)
      frameCell(offset += 2, f.horizontal);
    frameCell(offset + 2, rightCorner);
  };
  borderRow(t, f.topLeft, f.topRight);
  // A box of one row is just its top border.
  if (b == t) return;
  for (long row = t + 1; row < b; ++row) {
    long offset = cellOffset(page, row, l);
    frameCell(offset, f.vertical);
    if (inner <= 0) continue;
    for (long i = 0; i < inner; ++i) {
      detail::writeTextCell(offset += 2, ' ', static_cast<std::uint8_t>(fillAttr));
    }
    frameCell(offset + 2, f.vertical);
  }
  borderRow(b, f.bottomLeft, f.bottomRight);
}

// Moves each cell by `distance` and puts the fill in the place it left. Where the block overlaps
// its destination, later cells cover the fill again, so it remains only on the vacated strip. A
// distance of 0 copies each cell onto itself and then fills it, which erases the block.
void slideBlock(std::int16_t page, std::int16_t top, std::int16_t left, std::int16_t width,
                std::int16_t height, std::int16_t direction, std::int16_t distance,
                std::int16_t fillChar, std::int16_t fillAttr) {
  long step = 0;  // bytes from a cell to its destination
  switch (direction) {
    case kSlideDown:
      step = distance * kRowBytes;
      break;
    case kSlideRight:
      step = distance * 2L;
      break;
    case kSlideLeft:
      step = -distance * 2L;
      break;
    // Any other direction slides up.
    default:
      step = -distance * kRowBytes;
      break;
  }
  // The walk starts at the edge that leads the movement, so a cell is copied away before another
  // lands on it.
  const bool fromBottom = direction == kSlideDown;
  const bool rightToLeft = direction == kSlideRight;
  // Both bytes of a cell must fit, so the last valid offset is 3998. Page 1 starts at 4096, so its
  // cells don't move.
  const auto inPageZero = [](long offset) { return offset >= 0 && offset + 1 < kPageZeroBytes; };
  const auto slide = [&](auto&& moveCell) {
    for (long i = 0; i < height; ++i) {
      const long row = fromBottom ? top + height - 1 - i : top + i;
      for (long j = 0; j < width; ++j) {
        const long col = rightToLeft ? left + width - 1 - j : left + j;
        const long source = cellOffset(page, row, col);
        const long destination = source + step;
        // Going right, the first cell tested is the rightmost, so if its destination is past the
        // page the whole row stays put.
        if (!inPageZero(source) || !inPageZero(destination)) break;  // and the rest of the row
        moveCell(source, destination);
      }
    }
  };
  const auto character = static_cast<std::uint8_t>(fillChar);
  const auto attribute = static_cast<std::uint8_t>(fillAttr);
  detail::TextRun text;
  if (text.holdsPageZero()) {
    // No write waits for the retrace: the cells move straight in the text memory.
    std::uint8_t* screen = nullptr;
    slide([&](long source, long destination) {
      // The bytes are taken at the first cell that really moves; a slide with nothing to move
      // doesn't ask for them.
      if (screen == nullptr) screen = text.bytes().data();
      screen[destination] = screen[source];
      screen[destination + 1] = screen[source + 1];
      screen[source] = character;
      screen[source + 1] = attribute;
    });
  } else {
    // The copy is two byte moves, the fill one cell write, each after its own retrace wait.
    slide([&](long source, long destination) {
      detail::writeTextByte(destination, detail::readTextByte(source));
      detail::writeTextByte(destination + 1, detail::readTextByte(source + 1));
      detail::writeTextCell(source, character, attribute);
    });
  }
}

// Several parameters change meaning with `op`: initialising takes the slot count from `slot` and
// the store's size from `frameStyle`, and shrinking takes its byte count from `page`. `result` is
// set on every path.
void windowStore(std::int16_t frameAttr, platform::Segment storeSeg, std::int16_t op,
                 std::int16_t page, std::int16_t top, std::int16_t left, std::int16_t bottom,
                 std::int16_t right, std::int16_t slot, std::int16_t frameStyle,
                 std::int16_t& result) {
  if (storeSeg == 0) {
    result = kStoreNoSegment;
    return;
  }
  if (op < kStoreInit || op > kStoreFrame) {
    result = kStoreBadOperation;
    return;
  }
  if (op == kStoreInit) {
    // The size is read as unsigned, so a store of 40000 bytes arrives as -25536 and is restored
    // here.
    result = initStore(storeSeg, slot, static_cast<std::uint16_t>(frameStyle));
    return;
  }
  // Slots count from 1; slot 0 would read the store's header as a slot.
  if (slot < 1 || slot > slotCount(storeSeg)) {
    result = kStoreBadSlot;
    return;
  }
  long size = 0;
  if (op == kStoreSave || op == kStoreRestore) {
    const long columns = right - left + 1L;
    const long rows = bottom - top + 1L;
    if (columns <= 0 || rows <= 0) {
      result = kStoreEmptyRectangle;
      return;
    }
    // Two bytes a cell: 20 columns by 5 rows need 200.
    size = columns * rows * 2;
  }
  switch (op) {
    case kStoreSave:
      // Room comes first: growing the slot moves the later ones out of the way before the copy
      // writes over their old place.
      result = saveSlot(storeSeg, slot, size);
      if (result != kStoreDone) return;
      copyRectangle(storeSeg, dataOffset(storeSeg, slot), page, top, left, bottom, right, true);
      // The frame is drawn after the copy, so the slot keeps what was under the border.
      if (frameStyle != 0) drawStoreFrame(frameAttr, frameStyle, page, top, left, bottom, right);
      break;
    case kStoreRestore:
      // An unplaced slot has length 0 and is refused here too. A smaller rectangle passes, but the
      // cells are stored row by row without their width, so another width than the saved one would
      // shift the rows.
      if (size > dataLength(storeSeg, slot)) {
        result = kStoreSlotTooSmall;
        return;
      }
      copyRectangle(storeSeg, dataOffset(storeSeg, slot), page, top, left, bottom, right, false);
      result = kStoreDone;
      break;
    case kStoreShrink:
      shrinkSlot(storeSeg, slot, page);
      result = kStoreDone;
      break;
    default:
      // Draws the frame alone and leaves the store as it is, though the slot number still had to
      // pass the check above.
      if (frameStyle != 0) drawStoreFrame(frameAttr, frameStyle, page, top, left, bottom, right);
      result = kStoreDone;
      break;
  }
}

}  // namespace toolkit
