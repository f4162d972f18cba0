// The file-transfer passage of QRVSUM2: data flows from one computer through the units to another,
// and then QRV Link is played through: its two directories, its help, five files chosen with any
// five keys and copied from the salesman's laptop with a counter of the bytes, and a conversation
// between the two of them typed out letter by letter.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "scenes/conventions.h"
#include "scenes/passages.h"
#include "scenes/qrvsum2.h"
#include "screens/library.h"
#include "show_state/prompts.h"
#include "show_state/show_state.h"
#include "toolkit/console.h"
#include "toolkit/images.h"
#include "toolkit/transitions.h"
#include "toolkit/video.h"

namespace scenes::qrvsum2 {
namespace {

using show::continuePromptDark;
using toolkit::drawImage;
using toolkit::paintAttr;
using toolkit::printAt;

// The network picture's caption window: lines 1 to 7 show on rows 2 to 8 inside its frame.
constexpr CaptionWindow kNetworkWindow = captionWindow(3, 26, 30, 6, 8, 7);
// The window inside the notes at row 3, column 24: lines 1 to 11 show on rows 4 to 14.
constexpr CaptionWindow kNoteWindow = captionWindow(5, 27, 28, 10, 14, 11);

// The window-store slot of the note kept over the directories while the files are chosen:
// boxedNote's, which the passage does not use while the note is kept.
constexpr std::int16_t kKeptNoteSlot = kNoteSlot;

// --- the data flow -------------------------------------------------------------------------------

constexpr std::int16_t kUpArrow = 30;
constexpr std::int16_t kDownArrow = 31;
constexpr std::int16_t kLeftArrow = 17;
constexpr std::int16_t kArrowSpacing = 3;
constexpr std::int16_t kArrowTicks = 1;

// Up the sender's drop cable (computer 3), along the network to unit 2, down to computer 2.
// clang-format off
constexpr Flow kDataFlow[] = {
    // run              n  path              mark        spacing        ticks
    {MarkRun::Marquee,  5, {13, 50, 15, 50}, kUpArrow,   kArrowSpacing, kArrowTicks},
    {MarkRun::Chase,    1, {12, 34, 12, 46}, kLeftArrow, kArrowSpacing, kArrowTicks},
    {MarkRun::Marquee,  1, {13, 30, 15, 30}, kDownArrow, kArrowSpacing, kArrowTicks},
};
// clang-format on

void startDataFlow(const ColorSet& colors) {
  for (const Flow& flow : kDataFlow)
    startFlow(flow, colors.transferArrows);
}

void stopDataFlow() {
  for (const Flow& flow : kDataFlow)
    stopFlow(flow);
}

// --- the copy ------------------------------------------------------------------------------------

constexpr std::int16_t kFirstChosenRow = 19;  // the five files at the bottom of the remote pane
constexpr std::int16_t kLastChosenRow = 23;
// In AutoDemo the first file is chosen as a key request answers itself, the others faster, one
// after another as a viewer would press Enter.
constexpr std::int16_t kNextFileAutoSeconds = 2;
constexpr std::string_view kEnterKey = "\r";
constexpr std::int16_t kActiveModeColumn = 59;  // "Esc : End Active Mode" on the top row
constexpr std::size_t kActiveModeCells = 22;    // to the end of the row
constexpr std::int16_t kMarkColumn = 42;
constexpr std::int16_t kEntryColumn = 43;
constexpr std::int16_t kEntryCells = 37;
constexpr std::int16_t kLocalEntryColumn = 3;
constexpr std::string_view kChosenMark = "\x10";  // a small triangle pointing right
constexpr std::int16_t kRemotePaneAttr = 15;
constexpr std::int16_t kLocalPaneAttr = 7;

// The copy dialog's fields: the file's name and size, and the bytes copied so far.
constexpr std::int16_t kNameRow = 10;
constexpr std::int16_t kNameColumn = 42;
constexpr std::size_t kNameCells = 12;
constexpr std::int16_t kSizeRow = 11;
constexpr std::int16_t kCopiedRow = 12;
constexpr std::int16_t kNumberColumn = 41;
constexpr std::size_t kNumberCells = 7;

constexpr int kCopyBlockBytes = 1024;
constexpr double kCopyBlockTicks = 8;  // also in Fast Mode: the counter must be seen to count

// The size of a directory entry: its 7 characters from the 16th, as a number (blanks before it
// ignored, and reading stops at the first character that is not a digit).
int entrySize(const std::string& fileLine) {
  const std::string field = fileLine.substr(15, 7);
  std::size_t at = field.find_first_not_of(' ');
  int size = 0;
  for (; at < field.size() && field[at] >= '0' && field[at] <= '9'; ++at)
    size = size * 10 + (field[at] - '0');
  return size;
}

// A number as the copy dialog shows it: one blank before it.
std::string field(int number) {
  std::string text(1, ' ');
  text += std::to_string(number);
  return text;
}

// Copies the file on `row` of the remote pane: the dialog names it and counts its bytes a block
// at a time, and then it shows in the local pane, on the row above.
void copyFile(const ColorSet& colors, std::int16_t row) {
  std::string fileLine(kEntryCells, ' ');
  toolkit::readCharsAt(fileLine, 0, row, kEntryColumn, kEntryCells);
  paintAttr(0, row, kEntryColumn, colors.currentFile, kEntryCells);
  const int fileSize = entrySize(fileLine);
  printAt(fileLine.substr(0, kNameCells), 0, kNameRow, kNameColumn, colors.dialogField);
  printAt(field(fileSize), 0, kSizeRow, kNumberColumn, colors.dialogField);
  waitSecondsUnlessFast(1);
  int remaining = fileSize;
  int copied = 0;
  while (remaining > 0) {
    remaining -= kCopyBlockBytes;
    copied += kCopyBlockBytes;
    if (copied > fileSize) copied = fileSize;
    printAt(field(copied), 0, kCopiedRow, kNumberColumn, colors.dialogField);
    pauseTicksAlways(kCopyBlockTicks);
  }
  printAt(fileLine, 0, static_cast<std::int16_t>(row - 1), kLocalEntryColumn, colors.selectionMark);
  printAt(std::string(kNameCells, ' '), 0, kNameRow, kNameColumn, colors.dialogField);
  printAt(std::string(kNumberCells, ' '), 0, kSizeRow, kNumberColumn, colors.dialogField);
  printAt(std::string(kNumberCells, ' '), 0, kCopiedRow, kNumberColumn, colors.dialogField);
  printAt(" ", 0, row, kMarkColumn, kRemotePaneAttr);
  paintAttr(0, row, kEntryColumn, kRemotePaneAttr, kEntryCells);
}

// --- the conversation ----------------------------------------------------------------------------

// Each message starts with who types it: 1 Helen at the local PC, 2 Marcus at the remote one.
// clang-format off
constexpr std::string_view kConversation[] = {
    "1Hi Marcus. Your backup came through fine. Got a minute?",
    "2Yes, sure. Go ahead.",
    "1While we're connected: do you want today's sales figures?",
    "2Please. Put them in my spreadsheet directory, C:\\SALES\\CALC.",
    "2Beats the old \"floppy express\" down the hall, doesn't it?",
    "2And no \"good buddy\" breaking in, like on the CB radio!",
    "1Ha! Talk to you tomorrow, Marcus.",
    "1TODAY317.CAL is on its way to C:\\SALES\\CALC now.",
};
// clang-format on

constexpr std::int16_t kFirstMessageRow = 5;
constexpr std::int16_t kMessageColumn = 10;
constexpr std::int16_t kLocalWriting = 112;   // black on the window's grey
constexpr std::int16_t kRemoteWriting = 127;  // bright white on the window's grey
constexpr std::string_view kQuickKeys = "weryuioasdfghjkl'xcvbm,.";
constexpr double kQuickKeyTicks = 1;  // the typing pauses are waited also in Fast Mode
constexpr double kSlowKeyTicks = 3;

// The cursor the messages are typed at; it moves one column right with every character.
struct TypingCursor {
  std::int16_t row = 1;
  std::int16_t col = 1;
};

void moveCursor(TypingCursor& cursor, std::int16_t row, std::int16_t col) {
  cursor.row = row;
  cursor.col = col;
  toolkit::locate(row, col);
}

void typeAtCursor(TypingCursor& cursor, char c, std::int16_t attr) {
  printAt(std::string(1, c), 0, cursor.row, cursor.col, attr);
  moveCursor(cursor, cursor.row, static_cast<std::int16_t>(cursor.col + 1));
}

// The messages appear letter by letter, each on its own row from column 10, in the colour of the
// one who types it, quick on the home keys and slower on capitals, blanks and the rest. Only a
// message's first character says who types it: a 1 or a 2 further on is text like any other.
void typeConversation() {
  TypingCursor cursor;
  std::int16_t writing = kLocalWriting;
  std::int16_t row = kFirstMessageRow;
  for (const std::string_view message : kConversation) {
    for (std::size_t i = 0; i < message.size(); ++i) {
      char c = message[i];
      if (i == 0) {
        writing = c == '1' ? kLocalWriting : kRemoteWriting;
        c = '\r';
      }
      pauseTicksAlways(kQuickKeys.find(c) != std::string_view::npos ? kQuickKeyTicks
                                                                    : kSlowKeyTicks);
      if (c == '\r') {
        moveCursor(cursor, row, kMessageColumn);
      } else {
        typeAtCursor(cursor, c, writing);
      }
    }
    ++row;
  }
}

// --- the passage ---------------------------------------------------------------------------------

// A caption of lines 0 to 11 scrolled into a note at row 3, column 24 (line 0 scrolls out again).
void noteCaption(const ColorSet& colors, std::initializer_list<std::string_view> lines) {
  setCaptions(0, lines);
  scrollPassageCaptionIn(kNoteWindow, colors.captionText);
}

}  // namespace

void transferPassage(const ColorSet& colors, std::int16_t transitionDelay,
                     std::string& pressedKey) {
  // 1. The network again.
  openPassage(screens::transferNetwork, toolkit::revealSlideSides, transitionDelay);

  // 2. Computer 3 sends data to computer 2.
  drawImage(screens::transferBusyComputer, 16, 41);
  printAt("SENDING", 0, 17, 47, colors.screenWords);
  printAt("DATA...", 0, 18, 47, colors.screenWords);
  startDataFlow(colors);
  drawImage(screens::transferBusyComputer, 16, 21);
  pauseTicks(8);
  printAt("RECVING", 0, 17, 27, colors.screenWords);
  printAt("DATA!  ", 0, 18, 27, colors.screenWords);
  continuePromptDark(15);

  // 3. A program for it comes free with the units.
  setCaptions(0, {
                     "",
                     "Almost any communications",
                     "program can send files from",
                     "one QRV+ unit to another.",
                     "",
                     "But every QRV+ owner gets a",
                     "powerful one free: QRV Link,",
                     "from Kestrel & Wynn.",
                 });
  scrollPassageCaptionIn(kNetworkWindow, colors.captionText);
  continuePromptDark(5);

  // 4. The data has arrived.
  stopDataFlow();

  // 5. QRV Link's two directories, and how it works.
  revealPicture(screens::transferDirectories, toolkit::revealFromMiddle, transitionDelay);
  drawWithShadow(screens::transferHowItWorksNote);
  continuePromptDark(5);

  // 6. Help is one key away.
  noteCaption(colors, {
                          "",
                          "",
                          "",
                          "Help is always on hand.",
                          "One key, H, brings up a",
                          "screen that lists every",
                          "operation of the program.",
                          "Try it now.",
                          "",
                          "",
                          "",
                          "",
                      });

  // 7. The viewer asks for it.
  keyRequest(pressedKey, "Press the H key to see Help screen...", colors.transferRequest, "H");

  // 8. The help screen. The note goes over the top row's "Esc : End Active Mode", whose end
  //    would show beside it: that part of the row is cleared first.
  drawImage(screens::transferHelp, 0, 0);
  printAt(std::string(kActiveModeCells, ' '), 0, 1, kActiveModeColumn, colors.transferTopRow);
  drawWithShadow(screens::transferRenameNote);
  continuePromptDark(5);

  // 9. The directories again.
  drawImage(screens::transferDirectories, 0, 0);

  // 10. The note again, with what it covers kept.
  shadowOn();
  const Rect noteRect =
      bubbleSave(screens::transferHowItWorksNote, kKeptNoteSlot, SaveMargin::Shadow);
  toolkit::shadowOff();

  // 11. What the example copies.
  noteCaption(colors, {
                          "",
                          "",
                          "In this example Helen backs",
                          "up the leads database that",
                          "Marcus keeps on his laptop:",
                          "five files copied from his",
                          "PC to hers.",
                          "",
                          "Select the five files with",
                          "the Enter key, then press C",
                          "to copy them.",
                          "",
                      });

  // 12. Any five keys choose the five files.
  showRequest("Press the Enter key to select the files...", colors.transferRequest);
  for (std::int16_t row = kFirstChosenRow; row <= kLastChosenRow; ++row) {
    const std::int16_t autoSeconds =
        row == kFirstChosenRow ? kAutoAnswerSeconds : kNextFileAutoSeconds;
    readKeystroke(pressedKey, AutoAnswer{autoSeconds, kEnterKey});
    printAt(kChosenMark, 0, row, kMarkColumn, colors.selectionMark);
    paintAttr(0, row, kEntryColumn, colors.chosenFile, kEntryCells);
  }

  // 13. The viewer starts the copy (a C among the five already has).
  keyRequest(pressedKey, "Press the C key to begin simulated copying...", colors.transferRequest,
             "C");
  printAt(std::string(46, ' '), 0, 25, 20, colors.selectionMark);

  // 14. The note goes; the copy dialog comes.
  restoreRect(kKeptNoteSlot, noteRect);
  drawImage(screens::transferCopyDialog, 0, 0);

  // 15. Each file in turn.
  for (std::int16_t row = kFirstChosenRow; row <= kLastChosenRow; ++row)
    copyFile(colors, row);

  // 16. Done.
  printAt("COPYING COMPLETED", 0, 9, 33, colors.success);
  continuePromptDark(5);

  // 17. The copies turn grey like the rest of the local pane.
  for (std::int16_t row = kFirstChosenRow - 1; row <= kLastChosenRow - 1; ++row)
    paintAttr(0, row, kLocalEntryColumn, kLocalPaneAttr, kEntryCells);

  // 18. The dialog goes: it lies inside what was kept under the note.
  restoreRect(kKeptNoteSlot, noteRect);

  // 19. Security.
  drawWithShadow(screens::transferSecurityNote);
  continuePromptDark(5);

  // 20. Conversation mode.
  noteCaption(colors, {
                          "",
                          "",
                          "QRV Link can also hold a",
                          "two-way conversation: what",
                          "one of you types appears on",
                          "the other's screen. It will",
                          "not replace mail or the",
                          "telephone, but now and then",
                          "it is just the thing.",
                          "",
                          "",
                          "",
                      });
  continuePromptDark(5);

  // 21. The conversation window, over the directories as they are now.
  copyScreenIntoPictureBuffer();
  drawIntoPictureBuffer(screens::transferConversation);
  revealPictureBuffer(toolkit::revealFromMiddle, transitionDelay);

  // 22. Helen and Marcus talk.
  typeConversation();

  // 23. The closing box again.
  continuePromptDark(10);
  endPassage(toolkit::revealColumnsOut, transitionDelay);
}

}  // namespace scenes::qrvsum2
