// The PC below the toolkit: the BIOS cursor and cell services, the adapter probes, the I/O ports
// the show touches (mode control, CRT status, timer channel 2 and the speaker gate), the
// processor's flags test, and the DOS console that the show prints its last words on.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/memory.h"

namespace platform {

enum class CpuClass { i8088, i80186, i80286, i80386 };

// What the probes find. A build that keeps the screen in memory reports a colour VGA with 25 rows
// and no retrace waiting; tests may describe other machines.
struct MachineProfile {
  bool monoEquipment = false;    // equipment word bits 4-5 both set: a monochrome initial mode
  int activeDisplay = 8;         // display-combination code of the active display; 0 = no service
  bool egaPresent = true;        // the EGA information service answers
  bool egaMonoMode = false;      // EGA/VGA in a monochrome mode
  int egaMemoryCode = 3;         // video memory in 64 KB steps, minus one
  int egaCharRows = 24;          // character rows, minus one
  int videoMode = 3;             // BIOS video mode
  int columns = 80;              // BIOS column count
  bool herculesSync = false;     // the Hercules vertical sync bit toggles
  bool textRetraceWait = false;  // text output must wait for retrace (a CGA without snow guard)
  CpuClass cpu = CpuClass::i80386;
};

const MachineProfile& machineProfile();

// --- probes --------------------------------------------------------------------------------------
std::uint16_t equipmentWord();
// The display-combination service: false when it does not answer; else the active display code.
bool displayCombination(int& activeDisplay);
// The EGA information service: false when there is no EGA or VGA.
bool egaInfo(bool& monoMode, int& memoryCode, int& charRows);
int videoMode();
int screenColumns();
// Writes 55AAh at segment:offset, reads it back and restores the word.
bool memoryPresent(Segment segment, std::uint16_t offset);
// Samples the Hercules sync bit (port 3BAh bit 7) for a change.
bool herculesSync();
void enableHerculesSecondPage();
// The CRT controller's status port: its base from the BIOS data area, plus 6.
std::uint16_t crtStatusPort();
// FLAGS as the processor keeps them after `value` was written to them.
std::uint16_t flagsAfterWriting(std::uint16_t value);

// --- ports ---------------------------------------------------------------------------------------
std::uint8_t inPort(std::uint16_t port);
void outPort(std::uint16_t port, std::uint8_t value);
// The BIOS copy of the mode-control port (BIOS data byte 65h).
std::uint8_t biosModeControl();
// The EGA/VGA blink service: bit 7 of an attribute blinks (true) or is a bright background.
void setBlinkBios(bool blink);
// Whether attribute bit 7 blinks now (rather than giving a bright background).
bool blinkEnabled();

// --- cursor and cells (0-based rows and columns)
// --------------------------------------------------
void setCursorShape(std::uint16_t shape);
std::uint16_t cursorShape();
void setCursorPosition(int page, int row, int column);
void getCursorPosition(int page, int& row, int& column);
int activePage();
// Whether the BIOS cursor shows: its shape is not switched off and lies inside the character cell.
bool cursorShown();
// What the screen shows besides its cells, in one look: the blink setting, and the cursor of the
// page shown (whether it shows, and where).
struct ScreenSettings {
  bool blinkEnabled = true;
  bool cursorVisible = false;
  int cursorRow = 0;
  int cursorColumn = 0;
};
ScreenSettings screenSettings();
void writeCellBios(int page, int row, int column, std::uint8_t character, std::uint8_t attribute);
void readCellBios(int page, int row, int column, std::uint8_t& character, std::uint8_t& attribute);

// --- the DOS console -----------------------------------------------------------------------------
// Clears page 0 to blanks in the console's ordinary colours (07h) and homes the cursor.
void consoleClear();
// Prints code page 437 text at the cursor of page 0 in the console's ordinary colours: "\n" ends
// the line, the screen scrolls up at its bottom. The text also reaches the backend's console.
void consolePrint(std::string_view text);

inline constexpr std::uint16_t kHiddenCursor = 0x2000;  // cursor shape bit 13: cursor off
inline constexpr std::uint8_t kConsoleAttribute = 0x07;

namespace detail {
void resetBios(const MachineProfile& profile);
}

}  // namespace platform
