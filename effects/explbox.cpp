// The exploding box. The set-up halves the box to find its centre and the column step, each step
// of the growth draws the whole box at its current size and waits, and the last step is exactly
// the finished rectangle.
#include "effects/explbox.h"

#include <algorithm>
#include <cmath>

#include "effects/rounding.h"
#include "effects/sound.h"
#include "effects/tickdely.h"
#include "toolkit/regions.h"
#include "toolkit/video.h"

namespace effects {
namespace {

constexpr double kSetUpDivisor = 2.0;  // half sizes, and the column step per half
constexpr float kStartToneHz = 1500.0f;

// The caption row as the box shows it when its left border is at column x: a blank, the line from
// its character k = x - left + 1 on, and a blank, cut to the width of the inside. A line shorter
// than k leaves the row blank: the text never shifts.
std::string captionField(std::span<const std::string> captionLines, long row, long lastRow, long k,
                         long fieldWidth) {
  std::string field(static_cast<std::size_t>(std::max(0L, fieldWidth)), ' ');
  if (row < 0 || row > lastRow || row >= static_cast<long>(captionLines.size()) || k < 1) {
    return field;
  }
  const std::string& line = captionLines[static_cast<std::size_t>(row)];
  if (static_cast<long>(line.size()) < k) return field;
  std::string shown(1, ' ');
  shown.append(line, static_cast<std::size_t>(k - 1));
  shown.push_back(' ');
  std::copy_n(shown.begin(), std::min(shown.size(), field.size()), field.begin());
  return field;
}

}  // namespace

void EXPLBOX(const std::int16_t& top, const std::int16_t& left, const std::int16_t& bottom,
             const std::int16_t& right, const double& stepDelayTicks,
             const std::int16_t& borderStyle, const std::int16_t& borderAttr,
             const std::int16_t& textAttr, const std::int16_t& shadowChar,
             const std::int16_t& shadowAttr, const std::string& title,
             const std::int16_t& titleAttr, const std::int16_t& soundSwitch,
             std::span<const std::string> captionLines, const std::int16_t& lastCaptionRow) {
  // Set-up.
  long m = roundHalfEven((bottom - top) / kSetUpDivisor + (top - 1));
  const long c = roundHalfEven((right - left) / kSetUpDivisor + left);
  // A box less than five rows high has its centre on its top row or above it: it opens at its
  // full size in one step, with no division by a zero or negative half height.
  if (m < top) m = top;
  long s = 1;
  if (m > top) {
    s = roundHalfEven(std::floor((right - left) / ((m - top) * kSetUpDivisor)));
    if (s < 1) s = 1;
  }
  float toneHz = kStartToneHz;
  float toneStepHz = 0.0f;
  if (soundSwitch != 0) {
    toneStepHz = static_cast<float>(roundHalfEven(kStartToneHz / ((m - top + 1) * kSetUpDivisor)));
    speakerOn();
  }

  const toolkit::FrameChars frame = toolkit::frameCharsFor(borderStyle);
  const auto put = [](const std::string& text, long row, long col, std::int16_t attr) {
    toolkit::printAt(text, 0, static_cast<std::int16_t>(row), static_cast<std::int16_t>(col), attr);
  };
  const auto border = [&](std::uint8_t leftCorner, std::uint8_t rightCorner, long inner) {
    std::string line(1, static_cast<char>(leftCorner));
    line.append(static_cast<std::size_t>(std::max(0L, inner)), static_cast<char>(frame.horizontal));
    line += static_cast<char>(rightCorner);
    return line;
  };

  // Growth: the box at top row t, left column x, height h and width w (border to border).
  long x = c;
  long h = 1;
  long w = 1;
  for (long t = m; t >= top; --t) {
    x = std::max<long>(x, left);
    w = std::min<long>(w, right - left - 1);
    h = std::min<long>(h, bottom - top - 1);
    if (t == top) {
      x = left;
      w = right - left;
      h = bottom - top;
    }
    if (lastCaptionRow == 0 || w - 1 < 1) {
      toolkit::drawBox(textAttr, borderStyle, borderAttr, 0, static_cast<std::int16_t>(t),
                       static_cast<std::int16_t>(x), static_cast<std::int16_t>(t + h),
                       static_cast<std::int16_t>(x + w));
      // A box two columns wide has no inside, and drawBox leaves its right corners out; the
      // box's first step shows all four corners.
      if (w == 1) {
        put(std::string(1, static_cast<char>(frame.topRight)), t, x + 1, borderAttr);
        put(std::string(1, static_cast<char>(frame.bottomRight)), t + h, x + 1, borderAttr);
      }
    } else {
      for (long r = t + 1; r <= t + h - 1; ++r) {
        put(captionField(captionLines, r, lastCaptionRow, x - left + 1, w - 1), r, x + 1, textAttr);
      }
      put(border(frame.topLeft, frame.topRight, w - 1), t, x, borderAttr);
      put(border(frame.bottomLeft, frame.bottomRight, w - 1), t + h, x, borderAttr);
      const std::string vertical(1, static_cast<char>(frame.vertical));
      for (long r = t + 1; r <= t + h - 1; ++r) {
        put(vertical, r, x, borderAttr);
        put(vertical, r, x + w, borderAttr);
      }
    }
    if (soundSwitch != 0) {
      setTone(toneHz);
      toneHz += toneStepHz;
    }
    TICKDELY(stepDelayTicks);
    x -= s;
    w += 2 * s;
    h += 2;
  }
  speakerOff();

  // The title in the top border, when it fits.
  if (!title.empty() && titleAttr > 0) {
    const std::string bracketed = "[ " + title + " ]";
    if (static_cast<long>(bracketed.size()) + 2 <= right - left) {
      put(bracketed, top, left + 2, titleAttr);
    }
  }
  // The drop shadow: two cells right of every row below the top, and the row under the box.
  if (static_cast<long>(shadowChar) * shadowAttr > 0) {
    const std::string two(2, static_cast<char>(shadowChar));
    for (long r = top + 1; r <= bottom + 1; ++r)
      put(two, r, right + 1, shadowAttr);
    put(std::string(static_cast<std::size_t>(std::max(0, right - left - 1)),
                    static_cast<char>(shadowChar)),
        bottom + 1, left + 2, shadowAttr);
  }
}

}  // namespace effects
