// The show-wide state and arrays, and their segments.
#include "show_state/show_state.h"

#include <bit>

namespace show {

// The arrays are viewed byte by byte below, so each word's low byte must come first: 0x0741 has to
// lie in memory as 41 07, the character before its attribute.
static_assert(std::endian::native == std::endian::little,
              "the show-wide word arrays are handed to the toolkit as PC memory");

ShowState showState;
std::array<std::string, kCaptionLineCount> captionLines;
std::array<std::uint16_t, kWindowStoreWords> windowStoreBuffer{};
std::array<std::uint16_t, kScreenBufferWords> pictureBuffer{};
std::array<std::uint16_t, kScreenBufferWords> savedScreen{};

platform::ShowModes showModes() {
  return platform::ShowModes{showState.colorMode, showState.fastMode, showState.silentMode,
                             showState.autoDemo};
}

namespace {

template <std::size_t N>
platform::Segment segmentOf(std::array<std::uint16_t, N>& words) {
  // The block is the array's own memory, not a copy, and its size is in bytes: 2001 words make
  // 4002. The array has to outlive the registration, as these globals do.
  return platform::registerBlock(
      {reinterpret_cast<std::uint8_t*>(words.data()), words.size() * sizeof(std::uint16_t)});
}

}  // namespace

platform::Segment windowStoreSegment() {
  return segmentOf(windowStoreBuffer);
}
platform::Segment pictureBufferSegment() {
  return segmentOf(pictureBuffer);
}
platform::Segment savedScreenSegment() {
  return segmentOf(savedScreen);
}

void createShowArrays() {
  for (std::string& line : captionLines)
    line.clear();
  // Filled in place, so the arrays keep their addresses.
  windowStoreBuffer.fill(0);
  pictureBuffer.fill(0);
  savedScreen.fill(0);
  // Called for the registration alone; the segments returned are not needed here.
  windowStoreSegment();
  pictureBufferSegment();
  savedScreenSegment();
}

}  // namespace show
