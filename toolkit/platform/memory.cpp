// The segment table behind the bounds-checked memory of the machine.
//
// Every byte the show reads or writes passes through here, so a segment is found by one index
// into a table of all 65536 handles rather than by a search, and the table is a plain global that
// is zero before the program starts, with no guard to check at each access.
#include "toolkit/platform/memory.h"

#include <array>
#include <vector>

namespace platform {
namespace {

// A block as the table holds it; no bytes for a segment that names no block.
struct Block {
  std::uint8_t* bytes = nullptr;
  std::size_t size = 0;
};

constexpr std::size_t kSegmentCount = 65536;

std::array<std::uint8_t, kPageBytes * kPageCount> colorText{};  // B800h, the 4 display pages
std::array<std::uint8_t, kDataSegmentBytes> dataSegment{};      // FFFFh, the data segment
std::array<Block, kSegmentCount> registered{};  // the registered blocks, by segment
std::vector<Segment> registeredSegments;        // the same, in the order registered
Segment nextSegment = 0x1000;                   // where the search for a free segment goes on
std::uint64_t touches = 0;                      // writes, and blocks handed out for writing

// The fixed segments are tested first: they are the ones the show reaches byte by byte.
inline std::span<std::uint8_t> find(Segment segment) {
  if (segment == kColorTextSegment) return colorText;
  if (segment == kDataSegment) return dataSegment;
  const Block& block = registered[segment];
  return {block.bytes, block.size};
}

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
  registered[segment] = Block{bytes.data(), bytes.size()};
  registeredSegments.push_back(segment);
  return segment;
}

std::span<std::uint8_t> blockBytes(Segment segment) {
  ++touches;
  return find(segment);
}

std::size_t bytesFrom(Segment segment, std::size_t offset) {
  const std::size_t size = find(segment).size();
  return offset < size ? size - offset : 0;
}

std::uint8_t peekByte(Segment segment, std::size_t offset) {
  const std::span<std::uint8_t> bytes = find(segment);
  return offset < bytes.size() ? bytes[offset] : 0;
}

void pokeByte(Segment segment, std::size_t offset, std::uint8_t value) {
  const std::span<std::uint8_t> bytes = blockBytes(segment);
  if (offset < bytes.size()) bytes[offset] = value;
}

std::uint16_t peekWord(Segment segment, std::size_t offset) {
  const std::span<std::uint8_t> bytes = find(segment);
  if (bytes.size() < 2 || offset > bytes.size() - 2) return 0;
  return static_cast<std::uint16_t>(bytes[offset] | (bytes[offset + 1] << 8));
}

void pokeWord(Segment segment, std::size_t offset, std::uint16_t value) {
  const std::span<std::uint8_t> bytes = blockBytes(segment);
  if (bytes.size() < 2 || offset > bytes.size() - 2) return;
  bytes[offset] = static_cast<std::uint8_t>(value & 0xFF);
  bytes[offset + 1] = static_cast<std::uint8_t>(value >> 8);
}

std::span<std::uint8_t, kScreenBytes> visiblePage() {
  return std::span<std::uint8_t, kScreenBytes>(colorText.data(), kScreenBytes);
}

namespace detail {
std::uint64_t memoryTouches() {
  return touches;
}

void resetMemory() {
  colorText.fill(0);
  dataSegment.fill(0);
}
}  // namespace detail

}  // namespace platform
