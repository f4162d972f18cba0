// The segment table behind the bounds-checked memory of the machine.
#include "toolkit/platform/memory.h"

#include <array>
#include <vector>

namespace platform {
namespace {

// The span does not own its bytes, so whatever storage it points at has to outlive the table.
struct Block {
  Segment segment = 0;
  std::span<std::uint8_t> bytes;
};

struct MemoryMap {
  std::array<std::uint8_t, kPageBytes * kPageCount> colorText{};
  std::array<std::uint8_t, kDataSegmentBytes> data{};
  std::vector<Block> blocks;
  Segment nextSegment = 0x1000;  // handed-out segments of registered blocks
  std::uint64_t touches = 0;     // writes, and blocks handed out for writing

  // Both fixed segments point into this object's own arrays, so the map must not be copied or
  // moved once built.
  MemoryMap() {
    blocks.push_back({kColorTextSegment, colorText});
    blocks.push_back({kDataSegment, data});
  }

  std::span<std::uint8_t> find(Segment segment) {
    for (const Block& block : blocks) {
      if (block.segment == segment) return block.bytes;
    }
    return {};
  }
};

MemoryMap& memory() {
  static MemoryMap map;
  return map;
}

}  // namespace

Segment registerBlock(std::span<std::uint8_t> bytes) {
  MemoryMap& map = memory();
  for (const Block& block : map.blocks) {
    if (block.bytes.data() == bytes.data() && block.bytes.size() == bytes.size()) {
      return block.segment;
    }
  }
  // Skips numbers already in use, because find returns the first match and a second block under
  // the same number could not be reached.
  while (!map.find(map.nextSegment).empty())
    ++map.nextSegment;
  const Segment segment = map.nextSegment++;
  map.blocks.push_back({segment, bytes});
  return segment;
}

std::span<std::uint8_t> blockBytes(Segment segment) {
  // Counted before the lookup, so a poke that is then dropped for its offset still registers as
  // activity.
  ++memory().touches;
  return memory().find(segment);
}

std::size_t bytesFrom(Segment segment, std::size_t offset) {
  const std::size_t size = memory().find(segment).size();
  // Compared before subtracting, as the sizes are unsigned: in the data segment offset 65530
  // leaves 6 bytes and offset 65536 leaves 0.
  return offset < size ? size - offset : 0;
}

std::uint8_t peekByte(Segment segment, std::size_t offset) {
  const std::span<std::uint8_t> bytes = memory().find(segment);
  return offset < bytes.size() ? bytes[offset] : 0;
}

void pokeByte(Segment segment, std::size_t offset, std::uint8_t value) {
  const std::span<std::uint8_t> bytes = blockBytes(segment);
  if (offset < bytes.size()) bytes[offset] = value;
}

std::uint16_t peekWord(Segment segment, std::size_t offset) {
  const std::span<std::uint8_t> bytes = memory().find(segment);
  // The size test comes first because size() - 2 would wrap for a shorter block. In the data
  // segment 65534 is the last offset accepted.
  if (bytes.size() < 2 || offset > bytes.size() - 2) return 0;
  return static_cast<std::uint16_t>(bytes[offset] | (bytes[offset + 1] << 8));
}

void pokeWord(Segment segment, std::size_t offset, std::uint16_t value) {
  const std::span<std::uint8_t> bytes = blockBytes(segment);
  if (bytes.size() < 2 || offset > bytes.size() - 2) return;
  bytes[offset] = static_cast<std::uint8_t>(value & 0xFF);
  bytes[offset + 1] = static_cast<std::uint8_t>(value >> 8);
}

// Writes made through this span leave touches unchanged, unlike the pokes and blockBytes.
std::span<std::uint8_t, kScreenBytes> visiblePage() {
  return std::span<std::uint8_t, kScreenBytes>(memory().colorText.data(), kScreenBytes);
}

namespace detail {
std::uint64_t memoryTouches() {
  return memory().touches;
}

// Registered blocks keep their segments and contents, and touches goes on counting.
void resetMemory() {
  memory().colorText.fill(0);
  memory().data.fill(0);
}
}  // namespace detail

}  // namespace platform
