// Direct video text output and the display facts behind it.
#include "toolkit/video.h"

#include <algorithm>

#include "platform/bios.h"

namespace toolkit {
namespace {

using platform::kColorTextSegment;
using platform::kMonoTextSegment;

// A page passes validPage only as 0 to 3; at 4096 bytes a page, the four take up 16 KB.
constexpr std::int16_t kPages = 4;
// 80 cells of two bytes each, the character first and its attribute after it.
constexpr long kRowBytes = 160;

// The byte offset of (row, col) of page; negative when it lies before the segment's start.
long cellOffset(std::int16_t page, std::int16_t row, std::int16_t col) {
  // Pages begin 4096 bytes apart although 25 rows fill just 4000. Page 1, row 2, column 3 gives
  // 160 + 4 + 4096 = 4260. Row and column are not checked, so column 81 lands on column 1 of the
  // next row.
  return (row - 1L) * kRowBytes + (col - 1L) * 2 + page * 4096L;
}

bool validPage(std::int16_t page) {
  return page >= 0 && page < kPages;
}

// Bits 4 and 5 both set mean a monochrome initial mode; any other pattern counts as colour.
Segment videoSegmentFromEquipment() {
  return (platform::equipmentWord() & 0x30) == 0x30 ? kMonoTextSegment : kColorTextSegment;
}

// One unit of a retrace-safe write: wait first when the text-output copy says so.
void beforeTextWrite(Segment segment) {
  const TextOutputDisplay& text = textOutputDisplay();
  if (segment == kColorTextSegment && !text.noRetraceWait) {
    waitForRetrace(platform::crtStatusPort());
  }
}

void writeByte(Segment segment, long offset, std::uint8_t value) {
  // A position above or left of the screen can give a negative offset; the cast would turn it into
  // a huge one, so the byte is dropped instead.
  if (offset >= 0) platform::pokeByte(segment, static_cast<std::size_t>(offset), value);
}

std::uint8_t readByte(Segment segment, long offset) {
  return offset >= 0 ? platform::peekByte(segment, static_cast<std::size_t>(offset)) : 0;
}

}  // namespace

// The one shared record, built on the first call. Its text and image halves are filled separately,
// so redirecting the image target leaves text output where it was.
DisplayState& displayState() {
  static DisplayState state;
  return state;
}

const TextOutputDisplay& textOutputDisplay() {
  TextOutputDisplay& text = displayState().text;
  // Segment 0 means not yet determined, so the hardware is asked once and later calls return the
  // stored facts.
  if (text.videoSegment == 0) {
    text.videoSegment = videoSegmentFromEquipment();
    // Monochrome memory never snows; this machine's colour memory does not either.
    text.noRetraceWait =
        text.videoSegment == kMonoTextSegment || !platform::machineProfile().textRetraceWait;
  }
  return text;
}

const ImageDisplay& imageDisplay() {
  ImageDisplay& image = displayState().image;
  // A target already set ends the work here. Below, 0 in rows or columns and 0xFF in retracePort
  // mean still to be determined; other values were set beforehand and are kept.
  if (image.targetSegment != 0) return image;
  if (image.rows == 0) image.rows = 25;
  if (image.columns == 0) image.columns = static_cast<std::uint16_t>(platform::screenColumns());
  if ((platform::equipmentWord() & 0x30) == 0x30) {
    image.targetSegment = kMonoTextSegment;
    if (image.retracePort == 0xFF) image.retracePort = 0;
    return image;
  }
  image.targetSegment = kColorTextSegment;
  if (image.retracePort == 0xFF) {
    image.retracePort = image.retraceDisabled != 0 ? 0 : platform::crtStatusPort();
  }
  bool mono = false;
  int memoryCode = 0;
  int charRows = 0;
  // An EGA information service that answers overrides the port chosen above: 0 there turns the
  // retrace waits off.
  if (platform::egaInfo(mono, memoryCode, charRows)) {
    image.retracePort = 0;
    image.egaPresent = 1;
  }
  return image;
}

void waitForRetrace(std::uint16_t statusPort) {
  // Lets a blanking interval already under way run out, then waits for the next to begin, so that
  // the caller gets a whole interval and not the tail of one. Neither loop has a limit, so the
  // port's bit 0 must keep changing.
  while ((platform::inPort(statusPort) & 0x01) != 0) {
  }
  while ((platform::inPort(statusPort) & 0x01) == 0) {
  }
}

void printAt(std::string_view text, std::int16_t page, std::int16_t row, std::int16_t col,
             std::int16_t attr) {
  if (!validPage(page) || text.empty()) return;
  const Segment segment = textOutputDisplay().videoSegment;
  long offset = cellOffset(page, row, col);
  // One wait covers both bytes of a cell. Text longer than the row runs on into the next one.
  for (const char c : text) {
    beforeTextWrite(segment);
    writeByte(segment, offset, static_cast<std::uint8_t>(c));
    writeByte(segment, offset + 1, static_cast<std::uint8_t>(attr));
    offset += 2;
  }
}

void printCharsAt(std::string_view text, std::int16_t page, std::int16_t row, std::int16_t col) {
  if (!validPage(page) || text.empty()) return;
  const Segment segment = textOutputDisplay().videoSegment;
  long offset = cellOffset(page, row, col);
  for (const char c : text) {
    beforeTextWrite(segment);
    writeByte(segment, offset, static_cast<std::uint8_t>(c));
    // Steps over the attribute byte, so the new characters take on the colours already there.
    offset += 2;
  }
}

void paintAttr(std::int16_t page, std::int16_t row, std::int16_t col, std::int16_t attr,
               std::int16_t count) {
  if (!validPage(page) || count <= 0) return;
  const Segment segment = textOutputDisplay().videoSegment;
  // The extra 1 moves from the character to the attribute byte; steps of 2 then leave the
  // characters alone.
  long offset = cellOffset(page, row, col) + 1;
  for (std::int16_t i = 0; i < count; ++i) {
    beforeTextWrite(segment);
    writeByte(segment, offset, static_cast<std::uint8_t>(attr));
    offset += 2;
  }
}

void readCharsAt(std::string& buffer, std::int16_t page, std::int16_t row, std::int16_t col,
                 std::int16_t count) {
  if (!validPage(page) || count <= 0 || buffer.empty()) return;
  const Segment segment = textOutputDisplay().videoSegment;
  // The string is overwritten in place and never grows: a count of 10 with a buffer of 4 reads 4
  // cells. Characters past the count stay as they were.
  const std::size_t n = std::min(static_cast<std::size_t>(count), buffer.size());
  long offset = cellOffset(page, row, col);
  for (std::size_t i = 0; i < n; ++i) {
    beforeTextWrite(segment);
    buffer[i] = static_cast<char>(readByte(segment, offset));
    offset += 2;
  }
}

void clearToLineEnd(std::int16_t attr, std::int16_t character) {
  const int page = platform::activePage();
  int row = 0;
  int column = 0;
  platform::getCursorPosition(page, row, column);
  const Segment segment = textOutputDisplay().videoSegment;
  // The cursor comes back 0-based while cellOffset takes 1-based positions, hence the two
  // additions.
  long offset = cellOffset(static_cast<std::int16_t>(page), static_cast<std::int16_t>(row + 1),
                           static_cast<std::int16_t>(column + 1));
  for (int c = column; c < 80; ++c) {
    beforeTextWrite(segment);
    writeByte(segment, offset, static_cast<std::uint8_t>(character));
    writeByte(segment, offset + 1, static_cast<std::uint8_t>(attr));
    offset += 2;
  }
}

void clearToScreenEnd(std::int16_t rows, std::int16_t attr, std::int16_t character) {
  int row = 0;
  int column = 0;
  platform::getCursorPosition(0, row, column);
  const Segment segment = textOutputDisplay().videoSegment;
  const long first = row * 80L + column;
  long offset = first * 2;
  // Works on page 0 with 0-based cell numbers. With 25 rows and the cursor at row 24, column 70,
  // cells 1990 to 1999 are filled; a cursor at or past the end fills nothing.
  for (long cell = first; cell < rows * 80L; ++cell) {
    beforeTextWrite(segment);
    writeByte(segment, offset, static_cast<std::uint8_t>(character));
    writeByte(segment, offset + 1, static_cast<std::uint8_t>(attr));
    offset += 2;
  }
}

void moveBytes(Segment srcSeg, std::uint16_t srcOff, std::uint16_t count, Segment dstSeg,
               std::uint16_t dstOff) {
  const bool wait = (srcSeg == kColorTextSegment || dstSeg == kColorTextSegment) &&
                    !textOutputDisplay().noRetraceWait;
  const auto copyOne = [&](long i) {
    if (wait) waitForRetrace(platform::crtStatusPort());
    writeByte(dstSeg, dstOff + i, readByte(srcSeg, srcOff + i));
  };
  // When the destination lies higher in the same segment, copying starts from the end. Moving 4
  // bytes from 0 to 2 upwards would overwrite bytes 2 and 3 before they were read. Overlap is
  // recognised only between equal segment values.
  if (srcSeg == dstSeg && srcOff <= dstOff) {
    for (long i = count - 1L; i >= 0; --i)
      copyOne(i);
  } else {
    for (long i = 0; i < count; ++i)
      copyOne(i);
  }
}

void detectDisplay(std::int16_t& mode, std::int16_t& columns, std::int16_t& rows,
                   std::int16_t& videoKB, std::int16_t& adapterBits) {
  // 1. The equipment word: a colour or a monochrome initial mode.
  int bits = (platform::equipmentWord() & 0x30) == 0x30 ? 0 : 0x80;
  // 2. The display-combination service names a VGA.
  int activeDisplay = 0;
  if (platform::displayCombination(activeDisplay) && (activeDisplay == 7 || activeDisplay == 8)) {
    bits += 0x10;
  }
  // 3. The EGA information service.
  bool monoMode = false;
  int memoryCode = 0;
  int charRows = 0;
  int foundRows = 0;
  if (platform::egaInfo(monoMode, memoryCode, charRows)) {
    if (monoMode) {
      // With the VGA bit set, adding 0x10 carries it into 0x20, so 0x90 becomes 0xA0 and a
      // monochrome VGA has a bit of its own.
      bits += (bits & 0x10) == 0 ? 0x08 : 0x10;
    } else if ((bits & 0x10) == 0) {
      bits += 0x04;
    }
    // Each step of the code is 64 KB: code 3 gives 256. Without an EGA service videoKB keeps the
    // caller's value.
    videoKB = static_cast<std::int16_t>((memoryCode + 1) * 64);
    // The service gives the number of the last row, so 24 means 25 rows.
    foundRows = charRows + 1;
  }
  // 4 and 5. Text memory that answers, where no EGA or VGA claimed it.
  if ((bits & 0x28) == 0 && platform::memoryPresent(kMonoTextSegment, 0x0FA0)) bits += 0x02;
  // 0x14 covers the colour EGA and VGA bits, 0x28 above the monochrome ones. Each memory is tested
  // on its own, so a colour EGA beside a monochrome card reports both.
  if ((bits & 0x14) == 0 && platform::memoryPresent(kColorTextSegment, 0x0FA0)) bits += 0x01;
  // 6. The BIOS mode and columns.
  mode = static_cast<std::int16_t>(platform::videoMode());
  columns = static_cast<std::int16_t>(platform::screenColumns());
  // 7. A Hercules card with its second page.
  if ((bits & 0x28) == 0 && platform::herculesSync()) {
    bool pagePresent = platform::memoryPresent(kMonoTextSegment, 0x7FFE);
    // The second page is enabled only if the memory does not answer at first, and the test is then
    // repeated.
    if (!pagePresent) {
      platform::enableHerculesSecondPage();
      pagePresent = platform::memoryPresent(kMonoTextSegment, 0x7FFE);
    }
    if (pagePresent) bits += 0x40;
  }
  // 8. Rows for the text modes when no EGA told them.
  if (foundRows == 0 && (mode <= 3 || mode == 7)) foundRows = 25;
  rows = static_cast<std::int16_t>(foundRows);
  adapterBits = static_cast<std::int16_t>(bits);
}

void getSpeedFactor(std::int16_t& delayCount, std::uint16_t& videoSeg, std::uint16_t& retracePort) {
  bool i386OrLater = false;
  if ((platform::flagsAfterWriting(0x0000) & 0x8000) == 0) {
    // Bit 15 can be cleared: an 80286 when bits 12-14 cannot be set.
    i386OrLater = (platform::flagsAfterWriting(0x7000) & 0x7000) != 0;
  }
  delayCount = i386OrLater ? 1000 : 200;
  const ImageDisplay& image = imageDisplay();
  videoSeg = image.targetSegment;
  retracePort = image.retracePort;
  // Retrace waits already slow the drawing, so the count is quartered: 1000 becomes 250 and 200
  // becomes 50.
  if (retracePort != 0) delayCount = static_cast<std::int16_t>(delayCount / 4);
}

void setScreenTarget(std::uint16_t segment) {
  ImageDisplay& image = displayState().image;
  // The markers go back to undetermined before imageDisplay runs, since an earlier off-screen
  // target may have left the port at 0. Segment 0 therefore returns to the detected screen.
  image.targetSegment = 0;
  image.rows = 0;
  image.columns = 0;
  image.retracePort = 0xFF;
  imageDisplay();
  if (segment != 0) {
    image.targetSegment = segment;
    // Only colour text memory needs the retrace wait; an off-screen buffer is written at full
    // speed.
    if (segment != kColorTextSegment) image.retracePort = 0;
  }
}

namespace {
void setBlink(bool on) {
  const ImageDisplay& image = imageDisplay();
  if (image.egaPresent != 0) {
    platform::setBlinkBios(on);
  } else if (image.targetSegment == kColorTextSegment) {
    // The two values differ only in bit 5, which enables blinking. Without an EGA, an off-screen
    // target matches neither segment and nothing is sent.
    platform::outPort(0x3D8, on ? 0x29 : 0x09);
  } else if (image.targetSegment == kMonoTextSegment) {
    platform::outPort(0x3B8, on ? 0x29 : 0x09);
  }
}
}  // namespace

void blinkOn() {
  setBlink(true);
}
void blinkOff() {
  setBlink(false);
}

namespace detail {

// The offset counts from the start of the segment, so the caller must include the page's own
// start.
void writeTextCell(long offset, std::uint8_t character, std::uint8_t attribute) {
  const Segment segment = textOutputDisplay().videoSegment;
  beforeTextWrite(segment);
  writeByte(segment, offset, character);
  writeByte(segment, offset + 1, attribute);
}

void writeTextByte(long offset, std::uint8_t value) {
  const Segment segment = textOutputDisplay().videoSegment;
  beforeTextWrite(segment);
  writeByte(segment, offset, value);
}

std::uint8_t readTextByte(long offset) {
  // Reads without a retrace wait, unlike readCharsAt; a negative offset gives 0.
  return readByte(textOutputDisplay().videoSegment, offset);
}

}  // namespace detail

}  // namespace toolkit
