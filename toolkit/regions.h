// Screen regions: framed boxes, blocks of cells slid up, down, left or right, and the window
// store, a slot-based save area for the rectangles that caption boxes cover.
//
// Rows and columns are 1-based, pages count from 0. All writes go through the text-output copy
// of the display facts (video.h).
#pragma once

#include <cstdint>

#include "platform/memory.h"

namespace toolkit {

// Frame styles of drawBox and EXPLBOX; any other value is the character of every frame cell.
inline constexpr std::int16_t kSingleFrame = 1;
inline constexpr std::int16_t kDoubleFrame = 2;
inline constexpr std::int16_t kDoubleHorizontalFrame = 3;
inline constexpr std::int16_t kDoubleVerticalFrame = 4;

struct FrameChars {
  std::uint8_t topLeft, topRight, bottomLeft, bottomRight, horizontal, vertical;
};
// The six frame characters of a style.
FrameChars frameCharsFor(std::int16_t style);

// A frame in frameAttr with its inside filled with blanks in fillAttr.
void drawBox(std::int16_t fillAttr, std::int16_t style, std::int16_t frameAttr, std::int16_t page,
             std::int16_t top, std::int16_t left, std::int16_t bottom, std::int16_t right);

// Slide directions.
inline constexpr std::int16_t kSlideUp = 1;
inline constexpr std::int16_t kSlideDown = 2;
inline constexpr std::int16_t kSlideRight = 3;
inline constexpr std::int16_t kSlideLeft = 4;

// Moves the width × height block at (top, left) by distance rows or columns and fills the cells it
// leaves with fillChar in fillAttr. Works on page 0; cells that would come from or go outside it
// are skipped with the rest of their row.
void slideBlock(std::int16_t page, std::int16_t top, std::int16_t left, std::int16_t width,
                std::int16_t height, std::int16_t direction, std::int16_t distance,
                std::int16_t fillChar, std::int16_t fillAttr);

// windowStore operations.
inline constexpr std::int16_t kStoreInit = 0;
inline constexpr std::int16_t kStoreSave = 1;
inline constexpr std::int16_t kStoreRestore = 2;
inline constexpr std::int16_t kStoreShrink = 3;
inline constexpr std::int16_t kStoreFrame = 4;

// windowStore results.
inline constexpr std::int16_t kStoreDone = 0;
inline constexpr std::int16_t kStoreNoSegment = 1;
inline constexpr std::int16_t kStoreBadSlot = 2;
inline constexpr std::int16_t kStoreSlotTooSmall = 3;
inline constexpr std::int16_t kStoreSlotNotPlaced = 4;
inline constexpr std::int16_t kStoreFull = 5;
inline constexpr std::int16_t kStoreBadOperation = 10;
inline constexpr std::int16_t kStoreEmptyRectangle = 11;

// One operation of the window store in storeSeg. For init, slot is the number of slots and
// frameStyle the store's size in bytes; for shrink, page is the number of bytes to release.
void windowStore(std::int16_t frameAttr, platform::Segment storeSeg, std::int16_t op,
                 std::int16_t page, std::int16_t top, std::int16_t left, std::int16_t bottom,
                 std::int16_t right, std::int16_t slot, std::int16_t frameStyle,
                 std::int16_t& result);

}  // namespace toolkit
