// The screen's pixels as a video's pictures: blown up by whole pixels (and, in 4:3, stretched to
// the CRT's shape as the window does it), then turned into what the encoders take. Only the rows
// that a change of the screen touched are worked again.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "platform/screen_pixels.h"
#include "platform/window.h"

namespace platform::video {

// Picture rows [first, end), 0-based from the top.
struct PictureRows {
  int first = 0;
  int end = 0;
  bool empty() const { return first >= end; }
};

class PictureScaler {
 public:
  // The picture of the window at `scale` (720 × 400 times it, or 720 × 540 times it in 4:3). In
  // 4:3 a line of the picture that falls across two of the screen's is their blend, as in the
  // window, unless `sharpLines` keeps each line one of the screen's (for a GIF's 16 colours).
  PictureScaler(int scale, WindowAspect aspect, bool sharpLines);

  int widthPx() const { return width_; }
  int heightPx() const { return height_; }

  // Draws the screen's text rows `changed` (all of them the first time) into the picture, and
  // says which of its rows changed.
  PictureRows update(std::span<const std::uint32_t, kScreenPixels> screen, ChangedRows changed);

  // The picture: widthPx() × heightPx() pixels, 0xRRGGBB, rows from the top.
  const std::vector<std::uint32_t>& pixels() const { return pixels_; }

 private:
  struct LineSource {
    int upper = 0;             // the screen's line that the picture's line shows most of
    int lower = 0;             // and the one below it, for a blend
    std::uint32_t weight = 0;  // the lower one's share, in 256ths
  };
  int scale_;
  int width_;
  int height_;
  bool drawn_ = false;
  std::vector<LineSource> lines_;  // for each line of the picture
  std::vector<std::uint32_t> pixels_;
};

// Rows [first, end) of `rgb` (width × height, 0xRRGGBB; first and end even) as 4:2:0 Y'CbCr in
// BT.709's limited range: a luma sample a pixel, the chroma of each 2 × 2 block from its mean.
void toYuv420(const std::uint32_t* rgb, int width, PictureRows rows, std::uint8_t* luma,
              int lumaStride, std::uint8_t* cb, std::uint8_t* cr, int chromaStride);

// One luma value of the conversion, for the tests: the Y' of 0xRRGGBB.
std::uint8_t lumaOf(std::uint32_t rgb);

// Rows [first, end) of `rgb` as indices into kVgaPalette (a colour that is none of its sixteen
// counts as the nearest of them).
void toVgaIndices(const std::uint32_t* rgb, int width, PictureRows rows, std::uint8_t* indices,
                  int stride);

}  // namespace platform::video
