// What the tests of the pictures that the passages draw over share: a picture of the library found
// by its name (a failure, and a blank screen, for a name the library lacks), its header, the
// picture drawn, and the area of the screen it covers.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "screens/library.h"
#include "toolkit/images.h"

namespace harness {

inline const toolkit::ScreenImage& picture(const std::string& name) {
  const toolkit::ScreenImage* image = screens::findPicture(name);
  EXPECT_NE(image, nullptr) << name;
  return image != nullptr ? *image : screens::blankScreen;
}

inline toolkit::DecodedImage header(const std::string& name) {
  toolkit::DecodedImage decoded;
  EXPECT_TRUE(toolkit::readImageHeader(picture(name), decoded)) << name;
  return decoded;
}

// Draws the picture at its stored position, or at (row, col).
inline void draw(const std::string& name, std::int16_t row = 0, std::int16_t col = 0) {
  toolkit::drawImage(picture(name), row, col);
}

// Rows top to bottom and columns left to right of the screen, 1-based and inclusive.
struct Area {
  int top, left, bottom, right;
  bool holds(int row, int col) const {
    return row >= top && row <= bottom && col >= left && col <= right;
  }
  bool onBorder(int row, int col) const {
    return holds(row, col) && (row == top || row == bottom || col == left || col == right);
  }
};

// Where the picture lies on the screen.
inline Area areaOf(const std::string& name) {
  const toolkit::DecodedImage h = header(name);
  return {h.row, h.col, h.row + h.height - 1, h.col + h.width - 1};
}

}  // namespace harness
