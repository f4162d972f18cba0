// The dealer files: two small text files in which a dealer puts the title lines and the contact
// lines the title and credits show. Read as bytes and split into lines; whatever bytes a line
// holds are shown as code page 437 glyphs.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace show {

inline constexpr std::string_view kDealerTitleFile = "QRVTITLE.OLV";
inline constexpr std::string_view kDealerContactFile = "OLVSALES.OLV";
// Far more than the few short lines a dealer file holds; a larger file is read this far.
inline constexpr std::size_t kDealerFileMaxBytes = 64 * 1024;

// The first `count` lines of a text file's bytes. A line ends at a carriage return and line
// feed, or at either alone; the file ends at its last byte or at a Ctrl-Z. Lines the file does
// not have are empty.
std::vector<std::string> dealerLines(std::span<const std::uint8_t> bytes, std::size_t count);

// The first `count` lines of the dealer file `name` in the current directory, or nothing when it
// is not a file that can be read (missing, a directory, unreadable).
std::optional<std::vector<std::string>> readDealerFile(std::string_view name, std::size_t count);

// The same, when fileExists finds it first: a dealer file as the title and the ending look for
// it. A directory of that name, or a file that cannot be read, counts as no file at all.
std::optional<std::vector<std::string>> findDealerFile(std::string_view name, std::size_t count);

}  // namespace show
