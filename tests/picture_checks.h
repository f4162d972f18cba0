// What the tests of the pictures that the passages draw over share: a picture of the library found
// by its name (a failure, and a blank screen, for a name the library lacks), its header, the
// picture drawn, the area of the screen it covers, and the check of a double-line box.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "screens/library.h"
#include "tests/harness.h"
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

// The box on the screen at `box` has a double-line frame in `border` (its top row may carry a
// title, so only its attributes are checked there) and its text clear of the frame by a blank
// column in `text` on every row inside it.
inline void expectDoubleLineBoxWithMargin(const Area& box, std::uint8_t border, std::uint8_t text) {
  const auto [top, left, bottom, right] = box;
  EXPECT_EQ(
      cellText(top, left) + cellText(top, right) + cellText(bottom, left) + cellText(bottom, right),
      "╔╗╚╝");
  for (int col = left + 1; col < right; ++col) {
    EXPECT_EQ(cellText(bottom, col), "═") << col;
    EXPECT_EQ(attrAt(top, col), border) << col;
  }
  for (int row = top + 1; row < bottom; ++row) {
    EXPECT_EQ(cellText(row, left) + cellText(row, right), "║║") << "row " << row;
    EXPECT_EQ(attrAt(row, left), border) << "row " << row;
    EXPECT_EQ(cellText(row, left + 1) + cellText(row, right - 1), "  ") << "margin on row " << row;
    EXPECT_EQ(attrAt(row, left + 1), text) << "row " << row;
    EXPECT_EQ(attrAt(row, right - 1), text) << "row " << row;
  }
}

}  // namespace harness
