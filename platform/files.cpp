// The directory search and file reading behind the dealer files.
#include "platform/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <string>
#include <system_error>

#include "platform/ascii.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

struct Search {
  std::vector<DirEntry> matches;
  std::size_t next = 0;
};

Search& lastSearch() {
  static Search search;
  return search;
}

// The 11 characters of a DOS name in its directory form (name and extension, blank-padded);
// nothing when `name` is not a valid 8.3 name. With `wildcards`, * and ? are allowed.
std::optional<std::array<char, 11>> fcbForm(std::string_view name, bool wildcards) {
  std::array<char, 11> form;
  form.fill(' ');
  const std::size_t dot = name.find('.');
  const std::string_view base = name.substr(0, dot);
  const std::string_view ext = dot == std::string_view::npos ? "" : name.substr(dot + 1);
  if (base.empty() || base.size() > 8 || ext.size() > 3 || ext.find('.') != ext.npos) {
    return std::nullopt;
  }
  const auto fill = [&](std::string_view part, std::size_t start, std::size_t width) {
    for (std::size_t i = 0; i < part.size(); ++i) {
      const unsigned char c = static_cast<unsigned char>(part[i]);
      if (c == '*') {
        if (!wildcards) return false;
        std::fill(form.begin() + static_cast<long>(start + i),
                  form.begin() + static_cast<long>(start + width), '?');
        return true;
      }
      if (c == '?' && !wildcards) return false;
      if (c <= ' ' || std::string_view("\"/\\[]:|<>+=;,").find(static_cast<char>(c)) !=
                          std::string_view::npos) {
        return false;
      }
      form[start + i] = asciiUpper(static_cast<char>(c));
    }
    return true;
  };
  if (!fill(base, 0, 8) || !fill(ext, 8, 3)) return std::nullopt;
  return form;
}

bool matches(const std::array<char, 11>& pattern, const std::array<char, 11>& name) {
  for (std::size_t i = 0; i < 11; ++i) {
    if (pattern[i] != '?' && pattern[i] != name[i]) return false;
  }
  return true;
}

DirEntry entryFor(const std::string& name, std::uint8_t attributes) {
  DirEntry entry;
  entry.attributes = attributes;
  for (std::size_t i = 0; i < name.size() && i < 12; ++i) {
    entry.name[i] = asciiUpper(name[i]);
  }
  return entry;
}

std::uint8_t attributesOf(const fs::directory_entry& dirEntry, const std::string& name) {
  std::error_code error;
  std::uint8_t attributes = 0;
  if (dirEntry.is_directory(error)) {
    attributes |= kAttrDirectory;
  } else {
    attributes |= kAttrArchive;
  }
  if (!name.empty() && name[0] == '.') attributes |= kAttrHidden;
  const fs::perms perms = dirEntry.status(error).permissions();
  if (!error && (perms & fs::perms::owner_write) == fs::perms::none) attributes |= kAttrReadOnly;
  if (!dirEntry.is_directory(error) && !dirEntry.is_regular_file(error)) attributes |= kAttrSystem;
  return attributes;
}

// The entries of the current directory whose names fit `pattern`, sorted by name.
std::vector<std::pair<std::string, fs::directory_entry>> listMatches(
    const std::array<char, 11>& pattern) {
  std::vector<std::pair<std::string, fs::directory_entry>> found;
  std::error_code error;
  for (fs::directory_iterator it(".", error), end; !error && it != end; it.increment(error)) {
    const std::string name = it->path().filename().string();
    if (name == "." || name == "..") continue;
    const auto form = fcbForm(name, false);
    if (form && matches(pattern, *form)) found.emplace_back(name, *it);
  }
  std::sort(found.begin(), found.end(),
            [](const auto& a, const auto& b) { return a.first < b.first; });
  return found;
}

// The bytes of the regular file at `path`, at most `maxBytes`. The name may stand for something
// else by now than what the search found (a FIFO, a device): it is opened without waiting and
// without taking a terminal, and what was opened is what counts. A regular file that reports no
// size (as the kernel's own files do) is empty.
std::optional<std::vector<std::uint8_t>> readRegularFile(const char* path, std::size_t maxBytes) {
  const int fd = ::open(path, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  struct stat status {};
  std::optional<std::vector<std::uint8_t>> bytes;
  if (fstat(fd, &status) == 0 && S_ISREG(status.st_mode)) {
    bytes.emplace(std::min(static_cast<std::size_t>(std::max<off_t>(status.st_size, 0)), maxBytes));
    std::size_t length = 0;
    while (length < bytes->size()) {
      const ssize_t n = ::read(fd, bytes->data() + length, bytes->size() - length);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) {
        bytes.reset();
        break;
      }
      if (n == 0) break;
      length += static_cast<std::size_t>(n);
    }
    if (bytes) bytes->resize(length);
  }
  ::close(fd);
  return bytes;
}

}  // namespace

int findFirst(std::string_view pattern, std::uint8_t attributeMask, DirEntry& entry) {
  Search& search = lastSearch();
  search = Search{};
  if (pattern.find_first_of("/\\:") != std::string_view::npos) return kDosPathNotFound;
  const auto form = fcbForm(pattern, true);
  if (!form) return kDosFileNotFound;
  const std::uint8_t special = kAttrHidden | kAttrSystem | kAttrDirectory;
  for (const auto& [name, dirEntry] : listMatches(*form)) {
    const std::uint8_t attributes = attributesOf(dirEntry, name);
    if ((attributes & special & ~attributeMask) != 0) continue;
    search.matches.push_back(entryFor(name, attributes));
  }
  if (search.matches.empty()) return kDosFileNotFound;
  entry = search.matches[search.next++];
  return 0;
}

int findNext(DirEntry& entry) {
  Search& search = lastSearch();
  if (search.next >= search.matches.size()) return kDosNoMoreFiles;
  entry = search.matches[search.next++];
  return 0;
}

std::optional<std::vector<std::uint8_t>> readDosFile(std::string_view name, std::size_t maxBytes) {
  if (name.find_first_of("/\\:*?") != std::string_view::npos) return std::nullopt;
  const auto form = fcbForm(name, false);
  if (!form) return std::nullopt;
  for (const auto& [found, dirEntry] : listMatches(*form)) {
    std::error_code error;
    if (!dirEntry.is_regular_file(error)) continue;
    if (auto bytes = readRegularFile(dirEntry.path().c_str(), maxBytes)) return bytes;
  }
  return std::nullopt;
}

}  // namespace platform
