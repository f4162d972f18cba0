// The segment table behind the bounds-checked memory of the machine.
//
// Every byte the show reads or writes passes through it, so a segment is found by one index into
// a table of all 65536 handles rather than by a search, and the table is a plain global that is
// zero before the program starts, with no guard to check at each access.
#include "platform/memory.h"

#include <array>
#include <vector>

namespace platform {
namespace detail {

std::array<std::uint8_t, kPageBytes * kPageCount> colorText{};
std::array<std::uint8_t, kDataSegmentBytes> dataSegment{};
std::array<Block, kSegmentCount> registered{};
std::uint64_t touches = 0;
std::uint64_t heldWrites = 0;

}  // namespace detail

namespace {

using detail::colorText;
using detail::dataSegment;
using detail::find;
using detail::registered;

std::vector<Segment> registeredSegments;  // the registered blocks' segments, in order
Segment nextSegment = 0x1000;             // where the search for a free segment goes on

}  // namespace

Segment registerBlock(std::span<std::uint8_t> bytes) {
  const auto same = [&](std::span<std::uint8_t> block) {
    return block.data() == bytes.data() && block.size() == bytes.size();
  };
  if (same(colorText)) return kColorTextSegment;
  if (same(dataSegment)) return kDataSegment;
  for (const Segment segment : registeredSegments) {
    if (same(find(segment))) return segment;
  }
  while (!find(nextSegment).empty())
    ++nextSegment;
  const Segment segment = nextSegment++;
  registered[segment] = detail::Block{bytes.data(), bytes.size()};
  registeredSegments.push_back(segment);
  return segment;
}

std::span<std::uint8_t> blockBytes(Segment segment) {
  ++detail::touches;
  return find(segment);
}

std::span<const std::uint8_t, kScreenBytes> visiblePage() {
  return std::span<const std::uint8_t, kScreenBytes>(colorText.data(), kScreenBytes);
}

std::span<std::uint8_t, kScreenBytes> writeVisiblePage() {
  noteHeldWrite();
  return std::span<std::uint8_t, kScreenBytes>(colorText.data(), kScreenBytes);
}

namespace detail {
std::uint64_t memoryTouches() {
  return touches;
}

void resetMemory() {
  // Memory never written is zero already, and its pages are left untouched.
  if (writeStamp() == 0) return;
  noteHeldWrite();
  colorText.fill(0);
  dataSegment.fill(0);
}
}  // namespace detail

}  // namespace platform
