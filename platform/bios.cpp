// The BIOS services, probes and ports of the machine, and the DOS console.
#include "platform/bios.h"

#include <algorithm>
#include <array>

#include "platform/backend.h"
#include "platform/machine.h"
#include "platform/speaker.h"

namespace platform {
namespace {

// Answers the BIOS, port and console calls from one in-memory record. Apart from the memory test,
// the probes report what the machine profile in that record says, while the port, cursor and blink
// calls read or change its other fields. Character cells are kept outside it and reached through
// the peek and poke calls or the visible page. The console prints at the cursor of page 0, scrolls
// when it passes the last row, and then hands the whole text to the backend.
constexpr int kRows = 25;
constexpr int kColumns = 80;

struct Bios {
  MachineProfile profile;
  std::uint16_t cursorShape = 0x0607;          // the BIOS's default underline cursor
  std::array<int, kPageCount> cursorRow{};     // per page, 0-based
  std::array<int, kPageCount> cursorColumn{};  // per page, 0-based
  std::uint8_t modeControl = 0x29;             // 80 × 25 colour text, video on, blink on
  bool blink = true;                           // attribute bit 7 blinks
  std::uint8_t retraceStatus = 0;              // toggles on every read of the status port
};

// The record is built on first use, so callers need no set-up call before reading the defaults.
Bios& bios() {
  static Bios b;
  return b;
}

// Each cell takes two bytes, character then attribute. Row 2, column 3 of page 1 lies at
// kPageBytes + (2 * 80 + 3) * 2, which is kPageBytes + 326. The arguments are not checked here, so
// callers run validCell first.
std::size_t cellOffset(int page, int row, int column) {
  return static_cast<std::size_t>(page) * kPageBytes +
         static_cast<std::size_t>(row * kColumns + column) * 2;
}

bool validCell(int page, int row, int column) {
  return page >= 0 && page < static_cast<int>(kPageCount) && row >= 0 && row < kRows &&
         column >= 0 && column < kColumns;
}

void scrollPageUp() {
  const auto page = writeVisiblePage();
  // Source and target overlap, so the copy must run upwards: each byte is read from 160 bytes
  // further on before the loop overwrites it there.
  for (std::size_t i = 0; i + kColumns * 2 < kScreenBytes; ++i)
    page[i] = page[i + kColumns * 2];
  for (std::size_t i = kScreenBytes - kColumns * 2; i < kScreenBytes; i += 2) {
    page[i] = ' ';
    page[i + 1] = kConsoleAttribute;
  }
}

}  // namespace

// The reference is to the live record, so its contents change when resetBios runs.
const MachineProfile& machineProfile() {
  return bios().profile;
}

// --- probes --------------------------------------------------------------------------------------

std::uint16_t equipmentWord() {
  // Bits 4-5: 11 a monochrome initial mode, 10 an 80-column colour mode. Bit 0: diskettes.
  return static_cast<std::uint16_t>((bios().profile.monoEquipment ? 0x30 : 0x20) | 0x01);
}

bool displayCombination(int& activeDisplay) {
  // On false the output argument keeps the caller's value; egaInfo behaves the same way.
  if (bios().profile.activeDisplay == 0) return false;
  activeDisplay = bios().profile.activeDisplay;
  return true;
}

bool egaInfo(bool& monoMode, int& memoryCode, int& charRows) {
  const MachineProfile& p = bios().profile;
  if (!p.egaPresent) return false;
  monoMode = p.egaMonoMode;
  memoryCode = p.egaMemoryCode;
  charRows = p.egaCharRows;
  return true;
}

int videoMode() {
  return bios().profile.videoMode;
}
int screenColumns() {
  return bios().profile.columns;
}

bool memoryPresent(Segment segment, std::uint16_t offset) {
  const std::uint16_t saved = peekWord(segment, offset);
  pokeWord(segment, offset, 0x55AA);
  const bool present = peekWord(segment, offset) == 0x55AA;
  // The old word goes back whatever the test found, since the location may hold live data such as
  // screen cells.
  pokeWord(segment, offset, saved);
  return present;
}

bool herculesSync() {
  return bios().profile.herculesSync;
}
void enableHerculesSecondPage() {
  outPort(0x3BF, 0x01);
}

std::uint16_t crtStatusPort() {
  // The BIOS keeps the CRT controller base at 0040:0063: 3B4h for mono, 3D4h for colour.
  return bios().profile.monoEquipment ? 0x3BA : 0x3DA;
}

// Lets a caller tell processors apart by the top four bits. Writing 7000h gives F000h on the 8088
// and 80186, 0000h on the 80286 and 7000h on the 80386.
std::uint16_t flagsAfterWriting(std::uint16_t value) {
  switch (bios().profile.cpu) {
    case CpuClass::i8088:
    case CpuClass::i80186:
      return static_cast<std::uint16_t>(value | 0xF000);  // bits 12-15 always set
    case CpuClass::i80286:
      return static_cast<std::uint16_t>(value & 0x0FFF);  // bits 12-15 clear in real mode
    case CpuClass::i80386:
      return static_cast<std::uint16_t>(value & 0x7FFF);  // bit 15 reserved, 12-14 writable
  }
  return value;
}

// --- ports ---------------------------------------------------------------------------------------

std::uint8_t inPort(std::uint16_t port) {
  Bios& b = bios();
  switch (port) {
    case 0x61:
      return detail::speakerPortRead(port);
    case 0x3DA:
    case 0x3BA:
      // Display enable and vertical retrace come and go; any wait on them ends within two reads.
      b.retraceStatus ^= 0x09;
      // Both bits flip together, so successive reads from a fresh record give 09h, 00h, 09h. The
      // two status ports share this one state.
      return b.retraceStatus;
    default:
      return 0xFF;
  }
}

void outPort(std::uint16_t port, std::uint8_t value) {
  Bios& b = bios();
  switch (port) {
    case 0x42:
    case 0x43:
    case 0x61:
      detail::speakerPortWrite(port, value);
      break;
    case 0x3D8:
    case 0x3B8:
      b.modeControl = value;
      // Bit 5 of the mode-control byte is the blink switch, so it must be copied out whenever the
      // port is written.
      b.blink = (value & 0x20) != 0;
      break;
    default:
      break;
  }
}

std::uint8_t biosModeControl() {
  return bios().modeControl;
}

// Changes the flag and bit 5 of the mode byte together, so biosModeControl and blinkEnabled agree.
// Switching blink off turns the default 29h into 09h.
void setBlinkBios(bool blink) {
  Bios& b = bios();
  b.blink = blink;
  b.modeControl =
      static_cast<std::uint8_t>(blink ? (b.modeControl | 0x20) : (b.modeControl & ~0x20));
}

bool blinkEnabled() {
  return bios().blink;
}

// --- cursor and cells ----------------------------------------------------------------------------

void setCursorShape(std::uint16_t shape) {
  bios().cursorShape = shape;
}
std::uint16_t cursorShape() {
  return bios().cursorShape;
}

void setCursorPosition(int page, int row, int column) {
  // A bad page is ignored, but row and column are stored unchecked; consolePrint clamps them
  // before it writes a character.
  if (page < 0 || page >= static_cast<int>(kPageCount)) return;
  bios().cursorRow[static_cast<std::size_t>(page)] = row;
  bios().cursorColumn[static_cast<std::size_t>(page)] = column;
}

void getCursorPosition(int page, int& row, int& column) {
  if (page < 0 || page >= static_cast<int>(kPageCount)) page = 0;
  row = bios().cursorRow[static_cast<std::size_t>(page)];
  column = bios().cursorColumn[static_cast<std::size_t>(page)];
}

int activePage() {
  return 0;
}

bool cursorShown() {
  const std::uint16_t shape = bios().cursorShape;
  const int start = (shape >> 8) & 0x1F;
  return (shape & 0x2000) == 0 && start < 16;
}

ScreenSettings screenSettings() {
  const Bios& b = bios();
  return {b.blink, cursorShown() && activePage() == 0, b.cursorRow[0], b.cursorColumn[0]};
}

void writeCellBios(int page, int row, int column, std::uint8_t character, std::uint8_t attribute) {
  if (!validCell(page, row, column)) return;
  const std::size_t offset = cellOffset(page, row, column);
  pokeByte(kColorTextSegment, offset, character);
  pokeByte(kColorTextSegment, offset + 1, attribute);
}

void readCellBios(int page, int row, int column, std::uint8_t& character, std::uint8_t& attribute) {
  if (!validCell(page, row, column)) {
    character = ' ';
    attribute = kConsoleAttribute;
    return;
  }
  const std::size_t offset = cellOffset(page, row, column);
  character = peekByte(kColorTextSegment, offset);
  attribute = peekByte(kColorTextSegment, offset + 1);
}

// --- the DOS console -----------------------------------------------------------------------------

void consoleClear() {
  const auto page = writeVisiblePage();
  for (std::size_t i = 0; i < kScreenBytes; i += 2) {
    page[i] = ' ';
    page[i + 1] = kConsoleAttribute;
  }
  setCursorPosition(0, 0, 0);
}

// The row and column are references into the record, so the cursor moves as the text is printed
// and the next call carries on from there.
void consolePrint(std::string_view text) {
  Bios& b = bios();
  int& row = b.cursorRow[0];
  int& column = b.cursorColumn[0];
  for (const char c : text) {
    if (c == '\n') {
      column = 0;
      ++row;
    } else {
      if (row < 0 || row >= kRows || column < 0 || column >= kColumns) {
        row = std::clamp(row, 0, kRows - 1);
        column = std::clamp(column, 0, kColumns - 1);
      }
      writeCellBios(0, row, column, static_cast<std::uint8_t>(c), kConsoleAttribute);
      // The wrap happens as soon as column 79 is filled, so a newline right after it moves down a
      // second row.
      if (++column == kColumns) {
        column = 0;
        ++row;
      }
    }
    // Checked after every character, so a wrap or newline on row 24 scrolls at once and leaves the
    // cursor on row 24.
    if (row >= kRows) {
      scrollPageUp();
      row = kRows - 1;
    }
  }
  // The cells are written even before the machine has started; only the backend's copy depends on
  // it.
  if (machineStarted()) detail::backend().consoleText(text);
}

namespace detail {
void resetBios(const MachineProfile& profile) {
  Bios& b = bios();
  // Clears cursor, blink and port state first; the profile must be set afterwards or this
  // assignment would wipe it.
  b = Bios{};
  b.profile = profile;
}
}  // namespace detail

}  // namespace platform
