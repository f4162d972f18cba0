// ADDQRV: installing the sharing units. A unit appears at every desk; the computers, then the
// printers, are cabled to the units; the units are linked into their own network; and each unit
// gets its ID number. Cables grow segment by segment with a note on each, and each kind of cable
// is shown for its explanation and removed again: the scene ends with the units alone.
#include "scenes/conventions.h"
#include "scenes/office.h"
#include "scenes/scenes.h"
#include "show/prompts.h"
#include "show/show_state.h"
#include "toolkit/platform/cp437.h"
#include "toolkit/video.h"

namespace scenes {
namespace {

using namespace platform::literals;
using show::continuePromptLight;
using show::showState;
using toolkit::paintAttr;
using toolkit::printAt;

struct ColorSet {
  std::int16_t boxBorder = 0;
  std::int16_t boxText = 0;
  std::int16_t benefitTitle = 0;  // the title of the "Special Benefit" boxes
  std::int16_t print = 0;         // the units, then the cables
  std::int16_t converter = 0;     // the protocol converter, and the border of its "Note"
  std::int16_t converterBlink = 0;
};

ColorSet colors;
constexpr double kChimeTicks = 8;

void print(std::string_view text, std::int16_t row, std::int16_t col) {
  printAt(text, 0, row, col, colors.print);
}

void printDown(std::int16_t firstRow, std::int16_t lastRow, std::int16_t col) {
  scenes::printDown("│"_cp, firstRow, lastRow, col, colors.print);
}

void chime(std::string_view text, std::int16_t row, std::int16_t col, std::string_view music) {
  scenes::chime(text, row, col, colors.print, music, kChimeTicks);
}

// The diagram with the units alone comes back from slots 2 and 3.
void restoreDiagram() {
  restoreRect(2, 1, 1, 7, 43);
  restoreRect(3, 8, 1, 24, 80);
}

// The explanations scroll in inside the box that stays open at the top right.
void explain(std::initializer_list<std::string_view> lines, std::int16_t left) {
  setCaptions(2, lines);
  scrollCaptionsIn(2, 5, {3, left, 30, 3, 5, left, colors.boxText});
}

void specialBenefit(std::int16_t top, std::int16_t left, std::int16_t bottom, std::int16_t right,
                    std::int16_t lastCaptionRow) {
  openCaptionBox(top, left, bottom, right, colors.boxBorder, colors.boxText, lastCaptionRow,
                 showState.soundLevel, "Special Benefit", colors.benefitTitle);
}

// The printer cables, drawn for their explanation and again with the ID numbers.
void laserCable(std::string_view music) {
  print("┌──"_cp, 3, 25);
  printDown(4, 6, 25);
  chime("──────┘"_cp, 7, 19, music);
}
void linePrinterCable(std::string_view music) {
  print("┌"_cp, 3, 34);
  printDown(4, 11, 34);
  chime("└────────────"_cp, 12, 34, music);
}
void plotterCable(std::string_view music) {
  chime("─────────"_cp, 22, 35, music);
}
void reportPrinterCable(std::string_view music) {
  chime("─────────────────"_cp, 22, 56, music);
}

struct IdBox {
  std::int16_t top, left, bottom, right;
  std::initializer_list<std::string_view> caption;  // rows top + 1 to bottom - 1
};

void openIdBox(const IdBox& box) {
  setCaptions(static_cast<std::int16_t>(box.top + 1), box.caption);
  openCaptionBox(box.top, box.left, box.bottom, box.right, colors.boxBorder, colors.boxText,
                 static_cast<std::int16_t>(box.bottom - 1), 0);
}

}  // namespace

void ADDQRV() {
  const bool colour = showState.colorMode == 1;
  initWindowStore();
  saveRect(1, 1, 44, 7, 80);
  colors = colour ? ColorSet{9, 14, 4, 124, 5, 245} : ColorSet{15, 15, 15, 15, 15, 248};
  if (colour) paintAttr(0, 1, 1, 120, 80);

  // Installation begins: this box stays open at the top right until the end of the scene.
  // (Its lines start at column 49, where the explanations scroll in later.)
  play("o5 L64 C");
  setCaptions(
      2, {"", "   Installation begins by", "   placing a QRV at each", "   person's computer."});
  openCaptionBox(1, 44, 7, 79, colors.boxBorder, colors.boxText, 5, showState.soundLevel);
  waitUnlessFast(1);

  // The units, one at every desk.
  chime(icons::kUnit, 7, 17, "o2 L32 C");
  chime(icons::kUnit, 12, 47, "C");
  chime(icons::kUnit, 12, 73, "C");
  chime(icons::kUnit, 22, 17, "C");
  chime(icons::kUnit, 22, 44, "C");
  chime(icons::kUnit, 22, 73, "F");
  pause(8);

  // Every user gets a processor of their own.
  saveRect(2, 1, 1, 7, 43);
  saveRect(3, 8, 1, 24, 80);
  if (colour) colors.boxBorder = 4;
  setCaptions(10, {"", " This distributed, parallel-processing",
                   " approach gives every user a personal", " control panel, print buffer and",
                   " processor: for convenience, for", " performance and for reliability.", ""});
  specialBenefit(9, 1, 18, 45, 16);
  continuePromptLight(15);
  restoreDiagram();

  // The computer cables.
  explain({"", "Each computer is connected", "to its QRV by a standard", "printer cable."}, 49);
  waitUnlessFast(1);
  if (colour) colors.print = 126;
  print("─┐"_cp, 5, 22);
  print("│"_cp, 6, 23);
  chime("────┘"_cp, 7, 19, "D");
  print("─┐"_cp, 20, 19);
  print(" │"_cp, 21, 19);
  chime("─┘"_cp, 22, 19, "D");
  print("─┐"_cp, 20, 47);
  print("│"_cp, 21, 48);
  chime("──┘"_cp, 22, 46, "D");
  print("─"_cp, 20, 75);
  printAt("██"_cp, 0, 20, 76, colors.converter);  // the protocol converter
  print("─┐"_cp, 20, 78);
  print("│"_cp, 21, 79);
  chime("────┘"_cp, 22, 75, "D");
  print("─┐"_cp, 10, 52);
  print("│"_cp, 11, 53);
  chime("────┘"_cp, 12, 49, "D");
  print("─┐"_cp, 10, 78);
  print("│"_cp, 11, 79);
  chime("────┘"_cp, 12, 75, "G");
  pause(8);

  setCaptions(10, {"", " Parallel connections are used where", " possible, so the computers unload",
                   " their print data into the QRVs at", " full speed. That makes computers and",
                   " the people using them more productive.", ""});
  specialBenefit(9, 1, 18, 43, 16);
  continuePromptLight(15);

  // A note on the terminal and its protocol converter.
  paintAttr(0, 20, 76, colors.converterBlink, 2);
  setCaptions(10, {"", " The accounting manager's terminal", " works with a distant mainframe, so",
                   " the printer port of his cluster", " controller goes to a protocol",
                   " converter, which is connected to", " a QRV."});
  openCaptionBox(9, 41, 18, 80, colors.converter, colors.boxText, 16, showState.soundLevel, "Note",
                 colors.boxText);
  continuePromptLight(15);
  restoreDiagram();

  // The printer cables.
  explain({"", "Each printer is then", "connected to the nearest", "QRV."}, 49);
  waitUnlessFast(1);
  laserCable("E2 P8");
  linePrinterCable("E");
  plotterCable("E");
  reportPrinterCable("E");
  pause(8);

  setCaptions(10,
              {"", " A QRV accepts both", " RS232 serial and", " parallel connections.", "",
               " Serial connections let", " the printers stand", " anywhere in the office.", ""});
  specialBenefit(9, 1, 20, 29, 18);
  continuePromptLight(15);
  restoreDiagram();

  // The network of the units.
  explain({"", "The QRVs are now linked", "together to form their", "own network."}, 48);
  waitUnlessFast(1);
  print("─────────────┐"_cp, 7, 19);
  printDown(8, 11, 32);
  chime("└──────────────"_cp, 12, 32, "L32 C");
  chime("────────────────────────"_cp, 12, 49, "C#");
  print("────┐"_cp, 12, 75);
  print("│"_cp, 13, 79);
  printDown(14, 21, 79);
  chime("────┘"_cp, 22, 75, "D");
  chime("───────────────────────────"_cp, 22, 46, "E");
  chime("─────────────────────────"_cp, 22, 19, "F");
  pause(8);

  setCaptions(
      11, {" The network wiring is a", " low-cost, four-wire cable", " you install yourself, at",
           " $9.95 for each 25 feet.", " Existing building wiring", " may also serve.", ""});
  specialBenefit(9, 1, 19, 29, 17);
  continuePromptLight(15);
  restoreDiagram();

  // The ID numbers, first for the units with printers.
  explain({"", "Last, each QRV is given its", "own ID number: its network", "address."}, 48);
  waitUnlessFast(1);
  openIdBox({9, 2, 13, 28, {" The QRV with the laser", " printer is assigned", " ID 1."}});
  laserCable("o1 C");
  openIdBox({17, 56, 21, 80, {" The QRV with the", " report printer gets", " ID 2."}});
  reportPrinterCable("G");
  openIdBox({7, 36, 11, 60, {" The QRV with the", " invoice printer gets", " ID 3."}});
  linePrinterCable(">D");
  openIdBox({17, 27, 21, 50, {" The QRV with the", " plotter is ID 4.", ""}});
  plotterCable("G");

  // Then for the others.
  continuePromptLight(3);
  explain({"", "The QRVs without printers", "get their IDs last.", ""}, 48);
  setCaptions(8, {" This QRV is", " assigned ID 5.", ""});
  openCaptionBox(7, 59, 11, 80, colors.boxBorder, colors.boxText, 10, 0);
  play(">C p20");
  setCaptions(18, {" This QRV is", " assigned ID 6.", ""});
  openCaptionBox(17, 1, 21, 24, colors.boxBorder, colors.boxText, 20, 0);
  play("<F");

  continuePromptLight(6);
  restoreRect(1, 1, 44, 7, 80);
  restoreDiagram();
  if (!colour) {
    for (const WorkplaceLayout& place : kWorkplaces)
      paintAttr(0, place.unitRow, place.unitCol, 7, 2);
  }
}

}  // namespace scenes
