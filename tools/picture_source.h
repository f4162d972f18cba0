// The editable source of one picture (screens/*.pic): its name, stored position and size, its
// characters as UTF-8 glyphs and its attributes as a parallel grid of legend keys. The format is
// described in screens/README.md. Used by the picture compiler and by the picture tests.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace pictures {

struct PictureSource {
  std::string name;                 // the picture's name in the program (screens::name)
  std::string path;                 // the file it came from
  int row = 0;                      // stored position of the top-left cell, 1-based
  int col = 0;                      //
  int width = 0;                    // in cells
  int height = 0;                   // in rows
  std::vector<std::uint8_t> chars;  // width × height code page 437 codes, row-major
  std::vector<std::uint8_t> attrs;  // width × height attributes, row-major
};

// Parses the text of a picture source read from `path` (used in messages and for the name
// check). On failure returns false and appends messages "path:line:column: what" to `errors`.
bool parsePictureSource(std::string_view text, std::string_view path, PictureSource& picture,
                        std::vector<std::string>& errors);

// The largest source read: 1 MiB, a hundred times the largest picture's source.
inline constexpr long long kMaxPictureSourceBytes = 1024 * 1024;

// Reads the text of the source at `path`: a regular file of at most kMaxPictureSourceBytes,
// opened without waiting (a FIFO or a device is refused, never read). On failure returns false
// and says what is wrong with the path in `error` ("is a directory", "cannot be read: ...").
bool readPictureSourceText(const std::string& path, std::string& text, std::string& error);

// Reads and parses the file at `path`.
bool readPictureSource(const std::string& path, PictureSource& picture,
                       std::vector<std::string>& errors);

// The file name without its directory and extension: the name the picture must carry.
std::string pictureNameOfPath(std::string_view path);

}  // namespace pictures
