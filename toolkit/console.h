// The console as the show's own language gives it: placing the cursor, switching it off, clearing
// the screen and printing a line in the console's ordinary colours. 1-based rows and columns.
#pragma once

#include <cstdint>
#include <string_view>

namespace toolkit {

// Places the cursor of page 0 at (row, col).
void locate(std::int16_t row, std::int16_t col);
void cursorOff();
// Clears the screen to blanks in the console's ordinary colours and homes the cursor.
void clearScreen();
// Prints text at the cursor in the console's ordinary colours; "\n" starts a new line.
void printText(std::string_view text);

}  // namespace toolkit
