// The picture viewer behind --picture: pictures of the library, or picture sources read straight
// from their files, alone on the screen, to look at while they are drawn.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "toolkit/images.h"

namespace show {

// A picture to show: a record of the library, or one compiled here from a source file.
struct ViewedPicture {
  const toolkit::ScreenImage* image = nullptr;  // the library's record, or `compiled` below
  std::vector<std::uint8_t> record;              // the record of a source read at run time
  toolkit::ScreenImage compiled;                 // a view of `record`
};

// Finds `nameOrPath` in the library, or, when it names a file (a path with '/' or ending in
// ".pic"), reads and compiles that source. On failure returns false with the message in `error`.
bool loadViewedPicture(const std::string& nameOrPath, ViewedPicture& picture, std::string& error);

// Clears the screen, draws each picture at its stored position in the order given (with the
// monochrome mapping when `mono`), and ends the program: at once, or after a key when
// `waitForKey`.
[[noreturn]] void showPictures(const std::vector<ViewedPicture>& pictures, bool mono,
                               bool waitForKey);

}  // namespace show
