// ADDQRV: installing the sharing units. A unit appears at every desk; the computers, then the
// printers, are cabled to the units; the units are linked into their own network; and each unit
// gets its ID number. Cables grow segment by segment with a note on each, and each kind of cable
// is shown for its explanation and removed again: the scene ends with the units alone.
#include "scenes/conventions.h"
#include "scenes/office.h"
#include "scenes/scenes.h"
#include "show_state/prompts.h"
#include "show_state/show_state.h"
#include "platform/cp437.h"
#include "toolkit/video.h"

namespace scenes {
namespace {

using namespace platform::literals;
using show::continuePromptLight;
using show::showState;
using toolkit::paintAttr;

struct ColorSet {
  std::int16_t installBorder = 0;  // the box that stays open at the top right
  std::int16_t boxBorder = 0;      // every box after it
  std::int16_t boxText = 0;
  std::int16_t benefitTitle = 0;  // the title of the "Special Benefit" boxes
  std::int16_t units = 0;
  std::int16_t cables = 0;
  std::int16_t converter = 0;  // the protocol converter, and the border of its "Note"
  std::int16_t converterBlink = 0;
  std::int16_t topRow = 0;       // row 1 above the plan; 0 leaves it as it is
  std::int16_t unitsAtRest = 0;  // the units once the scene is over; 0 leaves them as placed
};

// clang-format off
constexpr ColorSet kColour{.installBorder = 9,  .boxBorder = 4,  .boxText = 14, .benefitTitle = 4,
                           .units = 124, .cables = 126, .converter = 5,  .converterBlink = 245,
                           .topRow = 120, .unitsAtRest = 0};
constexpr ColorSet kMono{  .installBorder = 15, .boxBorder = 15, .boxText = 15, .benefitTitle = 15,
                           .units = 15,  .cables = 15,  .converter = 15, .converterBlink = 248,
                           .topRow = 0,   .unitsAtRest = 7};
// clang-format on

// The window-store slots: what the installation box covers, and the diagram with the units alone
// in two parts, which every explanation's box is drawn over and which comes back after it.
constexpr std::int16_t kInstallBoxSlot = 1;
constexpr std::int16_t kUpperLeftSlot = 2;
constexpr std::int16_t kLowerSlot = 3;

constexpr Rect kInstallBox{1, 44, 7, 79};  // open until the end of the scene
constexpr Rect kInstallSaved{1, 44, 7, 80};
// The diagram with the units alone, saved once they are placed.
constexpr Rect kUpperLeft{1, 1, 7, 43};
constexpr Rect kLower{8, 1, 24, 80};

// The diagram with the units alone comes back.
void restoreDiagram() {
  restoreRect(kUpperLeftSlot, kUpperLeft);
  restoreRect(kLowerSlot, kLower);
}

// The explanations scroll in inside the box that stays open at the top right: those of the cables
// from column 49, those of the network from column 48.
constexpr ScrollIn kCablesExplained{.block = {3, 49, 5, 78}, .printRow = 5, .printColumn = 49};
constexpr ScrollIn kNetworkExplained{.block = {3, 48, 5, 77}, .printRow = 5, .printColumn = 48};

void explain(const ColorSet& colors, const ScrollIn& scroll,
             std::initializer_list<std::string_view> lines) {
  setCaptions(2, lines);
  scrollCaptionsIn(2, 5, scroll, colors.boxText);
}

void specialBenefit(const ColorSet& colors, const Rect& box, std::int16_t lastCaptionRow) {
  openCaptionBox({.box = box,
                  .borderAttr = colors.boxBorder,
                  .textAttr = colors.boxText,
                  .lastCaptionRow = lastCaptionRow,
                  .soundSwitch = showState.soundLevel,
                  .title = "Special Benefit",
                  .titleAttr = colors.benefitTitle});
}

// The printer cables, drawn for their explanation and again with the ID numbers.
void laserCable(const Pen& cables, std::string_view music) {
  cables.print("┌──"_cp, 3, 25);
  cables.printDown("│"_cp, 4, 6, 25);
  cables.chime("──────┘"_cp, 7, 19, music);
}
void linePrinterCable(const Pen& cables, std::string_view music) {
  cables.print("┌"_cp, 3, 34);
  cables.printDown("│"_cp, 4, 11, 34);
  cables.chime("└────────────"_cp, 12, 34, music);
}
void plotterCable(const Pen& cables, std::string_view music) {
  cables.chime("─────────"_cp, 22, 35, music);
}
void reportPrinterCable(const Pen& cables, std::string_view music) {
  cables.chime("─────────────────"_cp, 22, 56, music);
}

void openIdBox(const ColorSet& colors, const Rect& box,
               std::initializer_list<std::string_view> caption) {
  setCaptions(static_cast<std::int16_t>(box.top + 1), caption);
  openCaptionBox({.box = box,
                  .borderAttr = colors.boxBorder,
                  .textAttr = colors.boxText,
                  .lastCaptionRow = static_cast<std::int16_t>(box.bottom - 1),
                  .soundSwitch = kSilentBox});
}

}  // namespace

void ADDQRV() {
  const ColorSet& colors = showState.colorMode == 1 ? kColour : kMono;
  const Pen units{.attr = colors.units};
  const Pen cables{.attr = colors.cables};
  initWindowStore();
  saveRect(kInstallBoxSlot, kInstallSaved);
  if (colors.topRow != 0) paintAttr(0, 1, 1, colors.topRow, 80);

  // Installation begins: this box stays open at the top right until the end of the scene.
  // (Its lines start at column 49, where the explanations scroll in later.)
  playUnlessSilent("o5 L64 C");
  setCaptions(2, {
                     "",
                     "   Installation begins by",
                     "   placing a QRV at each",
                     "   person's computer.",
                 });
  openCaptionBox({.box = kInstallBox,
                  .borderAttr = colors.installBorder,
                  .textAttr = colors.boxText,
                  .lastCaptionRow = 5,
                  .soundSwitch = showState.soundLevel});
  waitSecondsUnlessFast(1);

  // The units, one at every desk.
  units.chime(icons::kUnit, 7, 17, "o2 L32 C");
  units.chime(icons::kUnit, 12, 47, "C");
  units.chime(icons::kUnit, 12, 73, "C");
  units.chime(icons::kUnit, 22, 17, "C");
  units.chime(icons::kUnit, 22, 44, "C");
  units.chime(icons::kUnit, 22, 73, "F");
  pauseTicks(8);

  // Every user gets a processor of their own.
  saveRect(kUpperLeftSlot, kUpperLeft);
  saveRect(kLowerSlot, kLower);
  setCaptions(10, {
                      "",
                      " This distributed, parallel-processing",
                      " approach gives every user a personal",
                      " control panel, print buffer and",
                      " processor: for convenience, for",
                      " performance and for reliability.",
                      "",
                  });
  specialBenefit(colors, {9, 1, 18, 45}, 16);
  continuePromptLight(15);
  restoreDiagram();

  // The computer cables.
  explain(colors, kCablesExplained,
          {
              "",
              "Each computer is connected",
              "to its QRV by a standard",
              "printer cable.",
          });
  waitSecondsUnlessFast(1);
  cables.print("─┐"_cp, 5, 22);
  cables.print("│"_cp, 6, 23);
  cables.chime("────┘"_cp, 7, 19, "D");
  cables.print("─┐"_cp, 20, 19);
  cables.print(" │"_cp, 21, 19);
  cables.chime("─┘"_cp, 22, 19, "D");
  cables.print("─┐"_cp, 20, 47);
  cables.print("│"_cp, 21, 48);
  cables.chime("──┘"_cp, 22, 46, "D");
  cables.print("─"_cp, 20, 75);
  Pen{.attr = colors.converter}.print("██"_cp, 20, 76);  // the protocol converter
  cables.print("─┐"_cp, 20, 78);
  cables.print("│"_cp, 21, 79);
  cables.chime("────┘"_cp, 22, 75, "D");
  cables.print("─┐"_cp, 10, 52);
  cables.print("│"_cp, 11, 53);
  cables.chime("────┘"_cp, 12, 49, "D");
  cables.print("─┐"_cp, 10, 78);
  cables.print("│"_cp, 11, 79);
  cables.chime("────┘"_cp, 12, 75, "G");
  pauseTicks(8);

  // (No wider than column 40, where the note on the terminal opens over this box.)
  setCaptions(10, {
                      "",
                      " Parallel connections are used where",
                      " possible, so the computers unload",
                      " their print data into the QRVs at",
                      " full speed: computers and the people",
                      " who use them get more done.",
                      "",
                  });
  specialBenefit(colors, {9, 1, 18, 43}, 16);
  continuePromptLight(15);

  // A note on the terminal and its protocol converter.
  paintAttr(0, 20, 76, colors.converterBlink, 2);
  setCaptions(10, {
                      "",
                      " Felix's terminal works with the",
                      " mainframe at head office, so the",
                      " printer port of his cluster",
                      " controller goes to a protocol",
                      " converter, which is connected to",
                      " his QRV.",
                  });
  openCaptionBox({.box = {9, 41, 18, 80},
                  .borderAttr = colors.converter,
                  .textAttr = colors.boxText,
                  .lastCaptionRow = 16,
                  .soundSwitch = showState.soundLevel,
                  .title = "Note",
                  .titleAttr = colors.boxText});
  continuePromptLight(15);
  restoreDiagram();

  // The printer cables.
  explain(colors, kCablesExplained,
          {
              "",
              "Each printer is then",
              "connected to the nearest",
              "QRV.",
          });
  waitSecondsUnlessFast(1);
  laserCable(cables, "E2 P8");
  linePrinterCable(cables, "E");
  plotterCable(cables, "E");
  reportPrinterCable(cables, "E");
  pauseTicks(8);

  setCaptions(10, {
                      "",
                      " A QRV accepts both",
                      " RS232 serial and",
                      " parallel connections.",
                      "",
                      " Serial connections let",
                      " the printers stand",
                      " anywhere in the office.",
                      "",
                  });
  specialBenefit(colors, {9, 1, 20, 29}, 18);
  continuePromptLight(15);
  restoreDiagram();

  // The network of the units.
  explain(colors, kNetworkExplained,
          {
              "",
              "The QRVs are now linked",
              "together to form their",
              "own network.",
          });
  waitSecondsUnlessFast(1);
  cables.print("─────────────┐"_cp, 7, 19);
  cables.printDown("│"_cp, 8, 11, 32);
  cables.chime("└──────────────"_cp, 12, 32, "L32 C");
  cables.chime("────────────────────────"_cp, 12, 49, "C#");
  cables.print("────┐"_cp, 12, 75);
  cables.print("│"_cp, 13, 79);
  cables.printDown("│"_cp, 14, 21, 79);
  cables.chime("────┘"_cp, 22, 75, "D");
  cables.chime("───────────────────────────"_cp, 22, 46, "E");
  cables.chime("─────────────────────────"_cp, 22, 19, "F");
  pauseTicks(8);

  setCaptions(11, {
                      " The network wiring is",
                      " low-cost four-wire cable",
                      " you install yourself:",
                      " $9.95 for each 25 feet.",
                      "",
                      " Existing building wiring",
                      " can often be used, too.",
                  });
  specialBenefit(colors, {9, 1, 19, 29}, 17);
  continuePromptLight(15);
  restoreDiagram();

  // The ID numbers, first for the units with printers.
  explain(colors, kNetworkExplained,
          {
              "",
              "Last, each QRV is given its",
              "own ID number: its network",
              "address.",
          });
  waitSecondsUnlessFast(1);
  openIdBox(colors, {9, 2, 13, 28},
            {
                " The QRV with the laser",
                " printer gets ID 1.",
                "",
            });
  laserCable(cables, "o1 C");
  openIdBox(colors, {17, 56, 21, 80},
            {
                " The QRV with the",
                " report printer gets",
                " ID 2.",
            });
  reportPrinterCable(cables, "G");
  openIdBox(colors, {7, 36, 11, 60},
            {
                " The QRV with the",
                " invoice printer gets",
                " ID 3.",
            });
  linePrinterCable(cables, ">D");
  openIdBox(colors, {17, 27, 21, 50},
            {
                " The QRV with the",
                " plotter gets ID 4.",
                "",
            });
  plotterCable(cables, "G");

  // Then for the others.
  continuePromptLight(3);
  explain(colors, kNetworkExplained,
          {
              "",
              "The QRVs without printers",
              "get their IDs last.",
              "",
          });
  setCaptions(8, {
                     " This QRV gets",
                     " ID 5.",
                     "",
                 });
  openCaptionBox({.box = {7, 59, 11, 80},
                  .borderAttr = colors.boxBorder,
                  .textAttr = colors.boxText,
                  .lastCaptionRow = 10,
                  .soundSwitch = kSilentBox});
  playUnlessSilent(">C p20");
  setCaptions(18, {
                      " This QRV gets",
                      " ID 6.",
                      "",
                  });
  openCaptionBox({.box = {17, 1, 21, 24},
                  .borderAttr = colors.boxBorder,
                  .textAttr = colors.boxText,
                  .lastCaptionRow = 20,
                  .soundSwitch = kSilentBox});
  playUnlessSilent("<F");

  continuePromptLight(6);
  restoreRect(kInstallBoxSlot, kInstallSaved);
  restoreDiagram();
  if (colors.unitsAtRest != 0) {
    for (const WorkplaceLayout& place : kWorkplaces)
      paintAttr(0, place.unitRow, place.unitCol, colors.unitsAtRest, 2);
  }
}

}  // namespace scenes
