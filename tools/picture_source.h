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

// Reads and parses the file at `path`.
bool readPictureSource(const std::string& path, PictureSource& picture,
                       std::vector<std::string>& errors);

// The file name without its directory and extension: the name the picture must carry.
std::string pictureNameOfPath(std::string_view path);

}  // namespace pictures
