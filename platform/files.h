// DOS file services over the current directory: the directory search (find first, find next)
// with DOS names and wildcards, and reading a small file whole. Names never leave the current
// directory: a name with a drive or a path finds nothing.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace platform {

// DOS error codes the search reports.
inline constexpr int kDosFileNotFound = 2;
inline constexpr int kDosPathNotFound = 3;
inline constexpr int kDosNoMoreFiles = 18;

// DOS entry attributes.
inline constexpr std::uint8_t kAttrReadOnly = 0x01;
inline constexpr std::uint8_t kAttrHidden = 0x02;
inline constexpr std::uint8_t kAttrSystem = 0x04;
inline constexpr std::uint8_t kAttrDirectory = 0x10;
inline constexpr std::uint8_t kAttrArchive = 0x20;

struct DirEntry {
  std::uint8_t attributes = 0;
  std::array<char, 13> name{};  // the 8.3 name in capitals, NUL-terminated
};

// Starts a search of the current directory for `pattern` (an 8.3 name, * and ? allowed, any
// case). Hidden, system and directory entries are found only when `attributeMask` has their bit.
// Returns 0 with the first entry in `entry`, or a DOS error code.
int findFirst(std::string_view pattern, std::uint8_t attributeMask, DirEntry& entry);
// The next entry of the last search, or a DOS error code (18 when there are no more).
int findNext(DirEntry& entry);

// The bytes of the regular file of the current directory whose DOS name is `name` (any case),
// at most `maxBytes` of them; nothing when there is no such file or it cannot be read. Only a
// regular file is read, and never waited for; one that reports size 0 is empty.
std::optional<std::vector<std::uint8_t>> readDosFile(std::string_view name, std::size_t maxBytes);

}  // namespace platform
