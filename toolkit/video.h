// Direct video text output: characters and attributes written straight into text memory at
// absolute positions, the display facts the toolkit caches, the adapter detection behind the
// display check, the speed factor that paces the transitions, and the blink switch.
//
// Rows and columns are 1-based, pages count from 0, and nothing is clipped: a text that passes
// column 80 goes on at column 1 of the next row. Texts are code page 437 bytes.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/memory.h"

namespace toolkit {

using platform::Segment;

// The text-output copy of the display facts, used by the text operations and the regions.
struct TextOutputDisplay {
  Segment videoSegment = 0;    // 0 until first use
  bool noRetraceWait = false;  // write at full speed
};

// The image copy, used by the renderer and the transitions.
struct ImageDisplay {
  std::uint16_t targetSegment = 0;    // where images go; 0 = not yet known
  std::uint16_t retracePort = 0xFF;   // CRT status port to wait on; 0 = none, FFh = not yet known
  std::uint16_t retraceDisabled = 0;  // never wait on retrace
  std::uint8_t egaPresent = 0;        // an EGA or VGA answered
  std::uint16_t rows = 0;
  std::uint16_t columns = 0;
};

struct DisplayState {
  TextOutputDisplay text;
  ImageDisplay image;
};

DisplayState& displayState();

// The text-output copy, filled in on first use.
const TextOutputDisplay& textOutputDisplay();
// Brings the image copy up to date when its target is not yet known, and returns it.
const ImageDisplay& imageDisplay();

// Waits for the start of a retrace on the CRT status port, as a write to a snowy adapter must.
void waitForRetrace(std::uint16_t statusPort);

void printAt(std::string_view text, std::int16_t page, std::int16_t row, std::int16_t col,
             std::int16_t attr);
void printCharsAt(std::string_view text, std::int16_t page, std::int16_t row, std::int16_t col);
void paintAttr(std::int16_t page, std::int16_t row, std::int16_t col, std::int16_t attr,
               std::int16_t count);
// Copies screen characters into the existing `buffer`: the smaller of count and its length.
void readCharsAt(std::string& buffer, std::int16_t page, std::int16_t row, std::int16_t col,
                 std::int16_t count);
void clearToLineEnd(std::int16_t attr, std::int16_t character);
void clearToScreenEnd(std::int16_t rows, std::int16_t attr, std::int16_t character);
void moveBytes(Segment srcSeg, std::uint16_t srcOff, std::uint16_t count, Segment dstSeg,
               std::uint16_t dstOff);

void detectDisplay(std::int16_t& mode, std::int16_t& columns, std::int16_t& rows,
                   std::int16_t& videoKB, std::int16_t& adapterBits);
void getSpeedFactor(std::int16_t& delayCount, std::uint16_t& videoSeg, std::uint16_t& retracePort);
void setScreenTarget(std::uint16_t segment);
void blinkOn();
void blinkOff();

namespace detail {
// Retrace-safe access to the text memory through the text-output copy, at a byte offset of the
// video segment (page × 4096 + cell × 2). Offsets outside the memory are dropped or read as 0.
void writeTextCell(long offset, std::uint8_t character, std::uint8_t attribute);
void writeTextByte(long offset, std::uint8_t value);
std::uint8_t readTextByte(long offset);

// The text memory straight, for a run of accesses made at once such as a slide, where no write
// waits for the retrace (direct): its bytes, taken for writing at the first write, one touch of
// memory for the run. Where writes wait, the run goes through the calls above, access by access.
class TextRun {
 public:
  TextRun()
      : segment_(textOutputDisplay().videoSegment),
        direct_(segment_ != platform::kColorTextSegment || textOutputDisplay().noRetraceWait),
        view_(platform::blockView(segment_)) {}
  platform::Segment segment() const { return segment_; }
  bool direct() const { return direct_; }
  // Whether the accesses go straight to memory that holds all of page 0.
  bool holdsPageZero() const { return direct_ && view_.size() >= platform::kScreenBytes; }
  // The bytes, taken for writing (the run's one touch of memory).
  std::span<std::uint8_t> bytes() {
    if (!taken_) {
      bytes_ = platform::blockBytes(segment_);
      taken_ = true;
    }
    return bytes_;
  }

 private:
  Segment segment_;
  bool direct_;
  std::span<const std::uint8_t> view_;
  std::span<std::uint8_t> bytes_;
  bool taken_ = false;
};
}  // namespace detail

}  // namespace toolkit
