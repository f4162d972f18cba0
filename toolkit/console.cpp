// The console operations, over the machine's BIOS cursor and DOS console.
#include "toolkit/console.h"

#include "platform/bios.h"

namespace toolkit {

void locate(std::int16_t row, std::int16_t col) {
  platform::setCursorPosition(0, row - 1, col - 1);
}

void cursorOff() {
  platform::setCursorShape(platform::kHiddenCursor);
}

void clearScreen() {
  platform::consoleClear();
}

void printText(std::string_view text) {
  platform::consolePrint(text);
}

}  // namespace toolkit
