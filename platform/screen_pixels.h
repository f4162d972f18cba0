// The one renderer of the text screen to pixels, as a VGA shows 80 × 25 text: 9 × 16 cells of
// the VGA font in the VGA palette, with blink and the cursor as the machine's frame says. The
// window and every screenshot draw through it, so a screenshot is what the window shows.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "platform/backend.h"

namespace platform {

inline constexpr int kTextColumns = 80;
inline constexpr int kTextRows = 25;
inline constexpr int kCellWidthPx = 9;  // the VGA's 9-dot character clock in 80-column text
inline constexpr int kCellHeightPx = 16;
inline constexpr int kScreenWidthPx = kTextColumns * kCellWidthPx;  // 720
inline constexpr int kScreenHeightPx = kTextRows * kCellHeightPx;   // 400
inline constexpr std::size_t kScreenPixels = 720 * 400;

// The VGA's 16 text colours as 0xRRGGBB: its default palette, whose 6-bit DAC levels 00h, 15h,
// 2Ah and 3Fh are exactly 00h, 55h, AAh and FFh in 8 bits. Brown is the one with half green.
inline constexpr std::array<std::uint32_t, 16> kVgaPalette = {
    0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
    0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF,
};

// The cursor blinks at twice the rate of text: 8 frames on, 8 off, at 70 Hz.
inline constexpr Nanos kCursorBlinkHalfPeriodNs = 8 * kNanosPerSecond / 70;

// Everything that decides the pixels of the screen, and nothing else: two views that compare
// equal give the same picture.
struct ScreenView {
  std::array<std::uint8_t, kScreenBytes> cells{};  // page 0: character, attribute, ...
  bool blinkEnabled = true;  // attribute bit 7 blinks; else it selects a bright background
  bool blinkVisible = true;  // blinking characters are shown; always true when none blinks
  bool cursorLit = false;    // the cursor is shown and in the lit half of its blink
  int cursorRow = 0;         // 0-based
  int cursorColumn = 0;      // 0-based
  int cursorFirstLine = 0;   // the scan lines of the cell that the cursor covers
  int cursorLastLine = 0;
  friend bool operator==(const ScreenView&, const ScreenView&) = default;
};

// The view of a frame, with the BIOS cursor shape (start line in the high byte, end line in
// the low byte) and the cursor's blink phase at the frame's time.
ScreenView viewOfFrame(const Frame& frame, std::uint16_t cursorShape);

// True when some cell blinks, so that the blink phase changes the picture.
bool anyCellBlinks(const ScreenView& view);

// The next moment after the frame's time at which a blink of the text or of the cursor changes
// the picture of `view`, the view of `frame`; -1 when nothing blinks. A display wakes the show
// by then, so the blink keeps its beat.
Nanos nextBlinkChange(const ScreenView& view, const Frame& frame);

// The text rows that a render changed, first to last (0-based); empty when first > last.
struct ChangedRows {
  int first = kTextRows;
  int last = -1;
  bool empty() const { return first > last; }
};

// Draws `view` into `pixels` (720 × 400, 0xRRGGBB, rows from the top). With `previous`, the
// view that `pixels` already shows, only the cells that look different are drawn again.
ChangedRows renderScreen(const ScreenView& view, std::span<std::uint32_t, kScreenPixels> pixels,
                         const ScreenView* previous = nullptr);

}  // namespace platform
