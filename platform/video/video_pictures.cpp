// The video's pictures from the screen's pixels.
#include "platform/video/video_pictures.h"

#include <algorithm>
#include <cstring>

#include "platform/window/window_layout.h"

namespace platform::video {
namespace {

constexpr int red(std::uint32_t rgb) {
  return static_cast<int>((rgb >> 16) & 0xFF);
}
constexpr int green(std::uint32_t rgb) {
  return static_cast<int>((rgb >> 8) & 0xFF);
}
constexpr int blue(std::uint32_t rgb) {
  return static_cast<int>(rgb & 0xFF);
}

// BT.709 in the limited range (Y' 16-235, Cb and Cr 16-240), in 16-bit fixed point: the
// coefficients times 219/255 (luma) or 224/255 (chroma), times 65536.
constexpr int kYr = 11966, kYg = 40254, kYb = 4064;
// Each row of chroma coefficients sums to zero within one unit (-1 and 0), so a grey comes out at
// the neutral 128 whatever its brightness.
constexpr int kCbR = -6596, kCbG = -22189, kCbB = 28784;
constexpr int kCrR = 28784, kCrG = -26145, kCrB = -2639;

// From sums of `count` pixels' components (count 1 or 4), rounded.
std::uint8_t lumaOfSums(int r, int g, int b, int count) {
  // Half the divisor is added to round to nearest. White gives 16 + (56284 × 255 + 32768) / 65536
  // = 16 + 219 = 235, the top of the range.
  return static_cast<std::uint8_t>(16 +
                                   (kYr * r + kYg * g + kYb * b + count * 32768) / (count * 65536));
}
std::uint8_t chromaOfSums(int kr, int kg, int kb, int r, int g, int b, int count) {
  const int value = kr * r + kg * g + kb * b;  // within ±224/2 × 255 × count × 65536
  // The offset of 128 goes in before the division to keep the dividend positive: integer division
  // truncates towards zero and would round negative values the other way. Pure blue's Cb is
  // (7339920 + 8388608 + 32768) / 65536 = 240, and yellow's is 16.
  return static_cast<std::uint8_t>(
      128 + (value + count * 128 * 65536 + count * 32768) / (count * 65536) - 128);
}

}  // namespace

// Works out once which screen lines feed each picture line, so that update() only has to look them
// up.
PictureScaler::PictureScaler(int scale, WindowAspect aspect, bool sharpLines) : scale_(scale) {
  const window::PixelRect size = window::windowSizeAt(scale, aspect);
  width_ = size.width;
  height_ = size.height;
  pixels_.assign(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_), 0);
  lines_.resize(static_cast<std::size_t>(height_));
  for (int y = 0; y < height_; ++y) {
    LineSource& line = lines_[static_cast<std::size_t>(y)];
    if (aspect == WindowAspect::Square) {
      line.upper = line.lower = y / scale;
      continue;
    }
    // The picture's line covers [y, y + 1) × 400 / height of the screen's lines: at most two.
    const std::int64_t from = static_cast<std::int64_t>(y) * kScreenHeightPx * 256 / height_;
    const std::int64_t to = static_cast<std::int64_t>(y + 1) * kScreenHeightPx * 256 / height_;
    line.upper = static_cast<int>(from / 256);
    line.lower = std::min(static_cast<int>((to - 1) / 256), kScreenHeightPx - 1);
    const std::int64_t lowerShare = to - static_cast<std::int64_t>(line.lower) * 256;
    if (line.lower != line.upper) {
      line.weight = static_cast<std::uint32_t>(lowerShare * 256 / (to - from));
      if (sharpLines) {
        line.weight = 0;
        if (lowerShare * 2 > to - from) line.upper = line.lower;
      }
    }
  }
}

PictureRows PictureScaler::update(std::span<const std::uint32_t, kScreenPixels> screen,
                                  ChangedRows changed) {
  int firstLine = changed.first * kCellHeightPx;
  int endLine = (changed.last + 1) * kCellHeightPx;
  // The first call draws everything, even when `changed` is empty, as the pixels still hold only
  // zeros.
  if (!drawn_) {
    firstLine = 0;
    endLine = kScreenHeightPx;
    drawn_ = true;
  } else if (changed.empty()) {
    return {};
  }
  // Starts as an empty range that the first drawn line narrows to itself; it stays empty if no
  // line is drawn.
  PictureRows rows{height_, 0};
  for (int y = 0; y < height_; ++y) {
    const LineSource& line = lines_[static_cast<std::size_t>(y)];
    // A line is skipped only when both its sources lie outside the change; a blend across the edge
    // of a changed row has to be redrawn for its one changed source.
    if (line.lower < firstLine || line.upper >= endLine) continue;
    rows.first = std::min(rows.first, y);
    rows.end = y + 1;
    std::uint32_t* out = &pixels_[static_cast<std::size_t>(y) * static_cast<std::size_t>(width_)];
    const std::uint32_t* upper = &screen[static_cast<std::size_t>(line.upper) * kScreenWidthPx];
    const std::uint32_t* lower = &screen[static_cast<std::size_t>(line.lower) * kScreenWidthPx];
    // The line above came from the same screen line: copy it.
    if (y > rows.first && line.weight == 0) {
      // Past rows.first the line above has been drawn in this same call, because the sources never
      // go backwards as y grows. Without that condition the copy could bring in old pixels.
      const LineSource& above = lines_[static_cast<std::size_t>(y - 1)];
      if (above.weight == 0 && above.upper == line.upper) {
        std::memcpy(out, out - width_, static_cast<std::size_t>(width_) * sizeof *out);
        continue;
      }
    }
    for (int x = 0; x < kScreenWidthPx; ++x) {
      std::uint32_t pixel = upper[x];
      // Equal pixels would blend to themselves, so skipping them changes nothing but the time
      // taken.
      if (line.weight != 0 && lower[x] != pixel) {
        const std::uint32_t w = line.weight;
        const auto mix = [&](int shift) {
          const std::uint32_t a = (upper[x] >> shift) & 0xFF;
          const std::uint32_t b = (lower[x] >> shift) & 0xFF;
          // The weights add up to 256 and 128 rounds, so a channel peaks at (255 × 256 + 128) >> 8
          // = 255 and cannot spill into its neighbour.
          return ((a * (256 - w) + b * w + 128) >> 8) << shift;
        };
        pixel = mix(16) | mix(8) | mix(0);
      }
      // Columns are only repeated, never blended, in either aspect; the width has to be
      // kScreenWidthPx × scale_ for this to fill the line.
      std::fill_n(out + x * scale_, scale_, pixel);
    }
  }
  return rows;
}

std::uint8_t lumaOf(std::uint32_t rgb) {
  return lumaOfSums(red(rgb), green(rgb), blue(rgb), 1);
}

void toYuv420(const std::uint32_t* rgb, int width, PictureRows rows, std::uint8_t* luma,
              int lumaStride, std::uint8_t* cb, std::uint8_t* cr, int chromaStride) {
  // Chroma is shared by pairs of lines, so an odd first row is rounded down to its pair: 5 starts
  // at 4. An odd end still writes the line after it, so the buffers must hold whole pairs, and the
  // width must be even as well.
  for (int y = rows.first & ~1; y < rows.end; y += 2) {
    const std::uint32_t* top = rgb + static_cast<std::ptrdiff_t>(y) * width;
    const std::uint32_t* bottom = top + width;
    std::uint8_t* yTop = luma + static_cast<std::ptrdiff_t>(y) * lumaStride;
    std::uint8_t* yBottom = yTop + lumaStride;
    std::uint8_t* u = cb + static_cast<std::ptrdiff_t>(y / 2) * chromaStride;
    std::uint8_t* v = cr + static_cast<std::ptrdiff_t>(y / 2) * chromaStride;
    for (int x = 0; x < width; x += 2) {
      const std::uint32_t a = top[x], b = top[x + 1], c = bottom[x], d = bottom[x + 1];
      yTop[x] = lumaOf(a);
      // Neighbours of the same colour reuse the luma already worked out, which gives the same
      // result.
      yTop[x + 1] = b == a ? yTop[x] : lumaOf(b);
      yBottom[x] = c == a ? yTop[x] : lumaOf(c);
      yBottom[x + 1] = d == c ? yBottom[x] : lumaOf(d);
      // The sums go on undivided, so that the mean is rounded only once, together with the fixed
      // point.
      const int r = red(a) + red(b) + red(c) + red(d);
      const int g = green(a) + green(b) + green(c) + green(d);
      const int bl = blue(a) + blue(b) + blue(c) + blue(d);
      u[x / 2] = chromaOfSums(kCbR, kCbG, kCbB, r, g, bl, 4);
      v[x / 2] = chromaOfSums(kCrR, kCrG, kCrB, r, g, bl, 4);
    }
  }
}

void toVgaIndices(const std::uint32_t* rgb, int width, PictureRows rows, std::uint8_t* indices,
                  int stride) {
  // The remembered colour and index must always match, so they start as palette entry 0. A run of
  // one colour then costs a single search, even across line ends.
  std::uint32_t lastColour = kVgaPalette[0];
  std::uint8_t lastIndex = 0;
  for (int y = rows.first; y < rows.end; ++y) {
    const std::uint32_t* in = rgb + static_cast<std::ptrdiff_t>(y) * width;
    std::uint8_t* out = indices + static_cast<std::ptrdiff_t>(y) * stride;
    for (int x = 0; x < width; ++x) {
      if (in[x] != lastColour) {
        lastColour = in[x];
        int best = 0;
        // Larger than the greatest possible distance, 3 × 255² = 195075, so entry 0 always
        // replaces it. The strict comparison below leaves a tie with the lower index.
        int bestDistance = 1 << 30;
        for (int i = 0; i < 16; ++i) {
          const std::uint32_t p = kVgaPalette[static_cast<std::size_t>(i)];
          const int dr = red(p) - red(lastColour), dg = green(p) - green(lastColour),
                    db = blue(p) - blue(lastColour);
          const int distance = dr * dr + dg * dg + db * db;
          if (distance < bestDistance) {
            best = i;
            bestDistance = distance;
          }
        }
        lastIndex = static_cast<std::uint8_t>(best);
      }
      out[x] = lastIndex;
    }
  }
}

}  // namespace platform::video
