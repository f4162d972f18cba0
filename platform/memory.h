// The machine's memory: blocks of bytes reached through 16-bit segment handles, as the show's
// toolkit addresses them. Every access is checked against its block: a write that would fall
// outside is dropped and a read there yields 0, so no address the show computes can touch memory
// that is not its own.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

namespace platform {

using Segment = std::uint16_t;

inline constexpr Segment kColorTextSegment = 0xB800;  // colour text memory, 4 display pages
inline constexpr Segment kMonoTextSegment = 0xB000;   // monochrome text memory (absent here)
inline constexpr Segment kDataSegment = 0xFFFF;       // "the program's data segment"

inline constexpr std::size_t kPageBytes = 4096;    // display page k starts at byte k × 4096
inline constexpr std::size_t kPageCount = 4;       // pages of the colour text memory
inline constexpr std::size_t kScreenBytes = 4000;  // one 80 × 25 page of (character, attribute)
inline constexpr std::size_t kDataSegmentBytes = 65536;

// Makes `bytes` reachable as a segment of its own and returns that segment. The block must live as
// long as the machine; registering the same block again returns its first segment.
Segment registerBlock(std::span<std::uint8_t> bytes);

// The bytes of a segment's block; empty for a segment that names no block. A holder that writes
// them after a poll point counts each such write with noteHeldWrite.
std::span<std::uint8_t> blockBytes(Segment segment);

namespace detail {
// Zeroes the text memory and the data segment, as at power-on.
void resetMemory();
// Counts the writes into memory (and the hand-outs of a block's bytes, which may be written):
// the machine takes a change of it as a sign that the show is doing something, not spinning.
std::uint64_t memoryTouches();

// The segment table, here so that the byte accesses below are inlined where the show makes
// them, byte by byte. Nothing outside memory.h and memory.cpp touches it.
struct Block {
  std::uint8_t* bytes = nullptr;
  std::size_t size = 0;
};
inline constexpr std::size_t kSegmentCount = 65536;
extern std::array<std::uint8_t, kPageBytes * kPageCount> colorText;  // B800h, 4 display pages
extern std::array<std::uint8_t, kDataSegmentBytes> dataSegment;      // FFFFh
extern std::array<Block, kSegmentCount> registered;  // the registered blocks, by segment
extern std::uint64_t touches;  // writes, and blocks handed out for writing
extern std::uint64_t heldWrites;  // writes through bytes handed out before (noteHeldWrite)

// The fixed segments are tested first: they are the ones the show reaches byte by byte.
inline std::span<std::uint8_t> find(Segment segment) {
  if (segment == kColorTextSegment) return colorText;
  if (segment == kDataSegment) return dataSegment;
  const Block& block = registered[segment];
  return {block.bytes, block.size};
}
}  // namespace detail

// The bytes of a segment's block, to read: no touch is counted.
inline std::span<const std::uint8_t> blockView(Segment segment) {
  return detail::find(segment);
}

inline std::uint8_t peekByte(Segment segment, std::size_t offset) {
  const std::span<std::uint8_t> bytes = detail::find(segment);
  return offset < bytes.size() ? bytes[offset] : 0;
}

inline void pokeByte(Segment segment, std::size_t offset, std::uint8_t value) {
  ++detail::touches;
  const std::span<std::uint8_t> bytes = detail::find(segment);
  if (offset < bytes.size()) bytes[offset] = value;
}

// Little-endian words, as the PC keeps them. A word that straddles the block's end is dropped
// (write) or read as 0 (read) as a whole.
inline std::uint16_t peekWord(Segment segment, std::size_t offset) {
  const std::span<std::uint8_t> bytes = detail::find(segment);
  if (bytes.size() < 2 || offset > bytes.size() - 2) return 0;
  return static_cast<std::uint16_t>(bytes[offset] | (bytes[offset + 1] << 8));
}

inline void pokeWord(Segment segment, std::size_t offset, std::uint16_t value) {
  ++detail::touches;
  const std::span<std::uint8_t> bytes = detail::find(segment);
  if (bytes.size() < 2 || offset > bytes.size() - 2) return;
  bytes[offset] = static_cast<std::uint8_t>(value & 0xFF);
  bytes[offset + 1] = static_cast<std::uint8_t>(value >> 8);
}

// How many bytes from `offset` on lie inside the segment's block (0 when none do).
inline std::size_t bytesFrom(Segment segment, std::size_t offset) {
  const std::size_t size = detail::find(segment).size();
  return offset < size ? size - offset : 0;
}

// Counts a write made through a block's bytes that were handed out earlier (blockBytes) and are
// written across poll points, such as a transition's target. Unlike the touches it is no sign
// that the show is busy; it only keeps writeStamp true.
inline void noteHeldWrite() {
  ++detail::heldWrites;
}

// A stamp of the memory's contents: it changes whenever a byte may have been written since it
// was taken, so a copy of a page taken with a stamp is known unchanged while the stamp is.
inline std::uint64_t writeStamp() {
  return detail::touches + detail::heldWrites;
}

// Page 0 of the colour text memory: what the viewer sees.
std::span<const std::uint8_t, kScreenBytes> visiblePage();
// The same to write at once (before the next poll point), counted as a held write.
std::span<std::uint8_t, kScreenBytes> writeVisiblePage();

}  // namespace platform
