// The text screen as VGA pixels.
#include "platform/screen_pixels.h"

#include <algorithm>

#include "platform/vga_font.h"

namespace platform {
namespace {

// The VGA repeats the eighth pixel column into the ninth for the line-drawing codes, so that
// horizontal lines and blocks join up; every other character has a dark ninth column.
constexpr bool repeatsEighthColumn(std::uint8_t character) {
  return character >= 0xC0 && character <= 0xDF;
}

// How one cell looks: what a cell of `view` at `index` draws, as one comparable value.
struct CellLook {
  std::uint8_t character = 0;
  std::uint8_t foreground = 0;
  std::uint8_t background = 0;
  int cursorFirst = 0;  // cursor scan lines in this cell; none when first > last
  int cursorLast = -1;
  friend bool operator==(const CellLook&, const CellLook&) = default;
};

CellLook lookOf(const ScreenView& view, int row, int column) {
  const std::size_t at = static_cast<std::size_t>(row * kTextColumns + column) * 2;
  const std::uint8_t character = view.cells[at];
  const std::uint8_t attribute = view.cells[at + 1];
  CellLook look;
  look.character = character;
  look.foreground = attribute & 0x0F;
  look.background = view.blinkEnabled ? (attribute >> 4) & 0x07 : attribute >> 4;
  if (view.blinkEnabled && (attribute & 0x80) != 0 && !view.blinkVisible) {
    look.foreground = look.background;  // the blinking character in its dark half
  }
  if (view.cursorLit && row == view.cursorRow && column == view.cursorColumn) {
    look.cursorFirst = view.cursorFirstLine;
    look.cursorLast = view.cursorLastLine;
  }
  return look;
}

void drawCell(const CellLook& look, int row, int column,
              std::span<std::uint32_t, kScreenPixels> pixels) {
  const std::uint32_t fg = kVgaPalette[look.foreground];
  const std::uint32_t bg = kVgaPalette[look.background];
  const Glyph& glyph = kVgaFont[look.character];
  const bool ninth = repeatsEighthColumn(look.character);
  for (int line = 0; line < kCellHeightPx; ++line) {
    const unsigned glyphRow = glyph[static_cast<std::size_t>(line)];
    unsigned bits = glyphRow << 1;  // nine columns, the leftmost in bit 8
    if (ninth) bits |= glyphRow & 1u;
    if (line >= look.cursorFirst && line <= look.cursorLast) bits = 0x1FFu;
    std::uint32_t* out = &pixels[static_cast<std::size_t>(
        (row * kCellHeightPx + line) * kScreenWidthPx + column * kCellWidthPx)];
    for (int x = 0; x < kCellWidthPx; ++x) {
      out[x] = (bits & (0x100u >> x)) != 0 ? fg : bg;
    }
  }
}

}  // namespace

bool anyCellBlinks(const ScreenView& view) {
  if (!view.blinkEnabled) return false;
  for (std::size_t at = 1; at < view.cells.size(); at += 2) {
    if ((view.cells[at] & 0x80) != 0) return true;
  }
  return false;
}

Nanos nextBlinkChange(const ScreenView& view, const Frame& frame) {
  const auto nextFlip = [&](Nanos halfPeriod) { return (frame.now / halfPeriod + 1) * halfPeriod; };
  Nanos next = -1;
  if (anyCellBlinks(view)) next = nextFlip(kBlinkHalfPeriodNs);
  if (frame.cursorVisible) {
    const Nanos cursorFlip = nextFlip(kCursorBlinkHalfPeriodNs);
    next = next < 0 ? cursorFlip : std::min(next, cursorFlip);
  }
  return next;
}

ScreenView viewOfFrame(const Frame& frame, std::uint16_t cursorShape) {
  ScreenView view;
  std::copy(frame.cells.begin(), frame.cells.end(), view.cells.begin());
  view.blinkEnabled = frame.blinkEnabled;
  view.blinkVisible = frame.blinkVisible || !anyCellBlinks(view);
  // A start line past the end line shows no cursor on the VGA.
  const int first = (cursorShape >> 8) & 0x1F;
  const int last = std::min(cursorShape & 0x1F, kCellHeightPx - 1);
  const bool lit = (frame.now / kCursorBlinkHalfPeriodNs) % 2 == 0;
  const bool onScreen = frame.cursorRow >= 0 && frame.cursorRow < kTextRows &&
                        frame.cursorColumn >= 0 && frame.cursorColumn < kTextColumns;
  if (frame.cursorVisible && lit && onScreen && first <= last) {
    view.cursorLit = true;
    view.cursorRow = frame.cursorRow;
    view.cursorColumn = frame.cursorColumn;
    view.cursorFirstLine = first;
    view.cursorLastLine = last;
  }
  return view;
}

ChangedRows renderScreen(const ScreenView& view, std::span<std::uint32_t, kScreenPixels> pixels,
                         const ScreenView* previous) {
  ChangedRows changed;
  for (int row = 0; row < kTextRows; ++row) {
    for (int column = 0; column < kTextColumns; ++column) {
      const CellLook look = lookOf(view, row, column);
      if (previous != nullptr && lookOf(*previous, row, column) == look) continue;
      drawCell(look, row, column, pixels);
      changed.first = std::min(changed.first, row);
      changed.last = std::max(changed.last, row);
    }
  }
  return changed;
}

}  // namespace platform
