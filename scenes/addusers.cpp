// ADDUSERS: the summary and two new users. The installation story is summed up; then the office
// changes: the two workplaces of the upper right room slide down, two new desks rise, two new
// people arrive, and their units are placed, cabled, linked into the network and numbered 7 and
// 8. The scene ends by announcing the look at how the unit works.
#include "effects/sound.h"
#include "effects/tickdely.h"
#include "scenes/conventions.h"
#include "scenes/office.h"
#include "scenes/scenes.h"
#include "show/prompts.h"
#include "show/show_state.h"
#include "toolkit/platform/cp437.h"
#include "toolkit/regions.h"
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
  std::int16_t boxText = 0;  // also the box titles
  std::int16_t idBorder = 0;
  std::int16_t print = 0;  // labels, units and cables
  std::int16_t slideFill = 0;
  std::int16_t unitErase = 0;
  std::int16_t labelNormal = 0;
};

ColorSet colors;
constexpr double kChimeTicks = 6;

void print(std::string_view text, std::int16_t row, std::int16_t col) {
  printAt(text, 0, row, col, colors.print);
}

void printDown(std::int16_t firstRow, std::int16_t lastRow, std::int16_t col) {
  scenes::printDown("│"_cp, firstRow, lastRow, col, colors.print);
}

void chime(std::string_view text, std::int16_t row, std::int16_t col, std::string_view music) {
  scenes::chime(text, row, col, colors.print, music, kChimeTicks);
}

// The summary box's text block: lines come in at its bottom row going up, or at its top row
// going down, without waits.
ScrollIn summaryUp() {
  return {9, 11, 59, 9, 17, 14, colors.boxText, false};
}
ScrollIn summaryDown() {
  return {9, 11, 59, 9, 9, 14, colors.boxText, false};
}

// The steps of the office change are told in the box at the lower left.
void tell(std::string_view first, std::string_view second) {
  setCaptions(18, {"", first, second, ""});
  scrollCaptionsIn(18, 21, {19, 2, 35, 3, 21, 3, colors.boxText});
}

void openIdBox(std::int16_t left, std::int16_t right, std::string_view line) {
  setCaptions(6, {"", " This QRV gets", line});
  openCaptionBox(5, left, 10, right, colors.idBorder, colors.boxText, 8, 0, "", 4);
}

}  // namespace

void ADDUSERS() {
  const bool colour = showState.colorMode == 1;
  initWindowStore();
  saveRect(1, 7, 10, 19, 70);
  colors = colour ? ColorSet{9, 14, 4, 126, 120, 124, 112} : ColorSet{15, 15, 15, 15, 7, 15, 7};

  // In summary: three easy steps.
  setCaptions(
      8, {"", " Installing QRVs takes three easy steps:", "", "   1. Place a QRV at each computer.",
          "", "   2. Connect each printer to the nearest QRV.", "",
          "   3. Link the QRVs together and give each one",
          "      its own ID number, the lowest numbers",
          "      going to the QRVs that have printers."});
  openCaptionBox(7, 10, 19, 70, colors.boxBorder, colors.boxText, 17, showState.soundLevel,
                 "In Summary...", colors.boxText);
  continuePromptLight(18);

  // What else the viewer has seen.
  setCaptions(8, {"", "You have also seen that:"});
  setCaptions(
      11, {"* A diverse mix of equipment works together", "  in practically any combination.", "",
           "* Parallel and serial connections, in any", "  combination.", "",
           "* Equipment can stand anywhere in the office."});
  scrollCaptionsIn(8, 17, summaryUp());
  continuePromptLight(7);

  // One more thing before the look at the unit itself.
  printAt(std::string(18, static_cast<char>(0xCD)), 0, 7, 11, colors.boxBorder);
  setCaptions(
      8, {"", "", "Before looking at how the QRV operates,", "there is one more important aspect",
          "of office equipment to be", "considered.", "", ""});
  setCaptions(17, {""});
  scrollCaptionsDown(8, 17, summaryDown());
  continuePromptLight(7);
  for (int step = 0; step < 10; ++step) {
    toolkit::slideBlock(0, 9, 11, 54, 9, toolkit::kSlideRight, 5, ' ', colors.boxText);
    effects::TICKDELY(1.0);
  }

  // Change is easy.
  setCaptions(10, {"", "Our customers tell us that a main benefit",
                   "of the QRV is how easily it adjusts to",
                   "changes in the office and its personnel.", ""});
  for (std::int16_t row = 11; row <= 14; ++row) {
    printAt(show::captionLines[static_cast<std::size_t>(row)], 0, row, 18, colors.boxText);
  }
  continuePromptLight(10);
  saveRect(2, 4, 50, 9, 78);
  if (colour) colors.boxBorder = 12;
  setCaptions(5, {"", " Change is one thing you", " can count on!", ""});
  openCaptionBox(4, 50, 9, 78, colors.boxBorder, colors.boxText, 8, showState.soundLevel);
  if (colour) colors.boxBorder = 9;
  continuePromptLight(3);
  restoreRect(2, 4, 50, 9, 78);
  setCaptions(10,
              {"", "This overview would not be complete", "without a look at how easy it is to add",
               "users to Tallowfield's computing setup.", ""});
  scrollCaptionsIn(10, 14, {11, 18, 43, 5, 14, 19, colors.boxText});
  continuePromptLight(10);
  restoreRect(1, 7, 10, 19, 70);

  // A few months later.
  saveRect(1, 17, 1, 22, 38);
  pause(10);
  setCaptions(18, {"", " A few months later, two new", " people join the office staff.", ""});
  openCaptionBox(17, 1, 22, 38, colors.boxBorder, colors.boxText, 21, showState.soundLevel);
  waitUnlessFast(2);

  // The room is cleared: its two workplaces slide down three rows.
  float toneHz = 3080.0f;
  if (showState.silentMode != 1) effects::speakerOn();
  for (int step = 0; step < 3; ++step) {
    toolkit::slideBlock(0, 8, 34, 46, 8, toolkit::kSlideDown, 1, ' ', colors.slideFill);
    effects::TICKDELY(2.0);
    if (showState.silentMode != 1) effects::setTone(toneHz);
    toneHz -= 880.0f;
  }
  effects::speakerOff();

  // Two new desks rise out of them.
  saveRect(2, 10, 34, 16, 78);
  printAt("  ", 0, 15, 47, colors.unitErase);
  printAt("  ", 0, 15, 73, colors.unitErase);
  saveRect(3, 11, 44, 16, 52);
  saveRect(4, 11, 70, 16, 78);
  restoreRect(2, 10, 34, 16, 78);
  if (showState.silentMode != 1) effects::speakerOn();
  for (std::int16_t row = 10; row >= 4; --row) {
    if (showState.silentMode != 1) effects::setTone(toneHz);
    toneHz += 440.0f;
    restoreRect(3, row, 44, static_cast<std::int16_t>(row + 5), 52);
    restoreRect(4, row, 70, static_cast<std::int16_t>(row + 5), 78);
    pause(2);
    restoreRect(2, 10, 34, 16, 78);
  }
  effects::speakerOff();

  // The new people.
  waitUnlessFast(1);
  setCaptions(18, {"", " With QRVs, adding the two new", " people will be easy.", ""});
  scrollCaptionsIn(18, 21, {19, 2, 35, 3, 21, 3, colors.boxText});
  pause(10);
  chime(kFirstNewLabel, 6, 38, "MS L32 o2 C");
  chime(kSecondNewLabel, 6, 63, "F");
  continuePromptLight(3);
  paintAttr(0, 6, 38, colors.labelNormal, 5);
  paintAttr(0, 6, 63, colors.labelNormal, 6);

  // Their units.
  tell(" First a QRV is placed at each", " of their desks.");
  if (colour) colors.print = 124;
  waitUnlessFast(1);
  chime(icons::kUnit, 8, 47, "o2 C");
  chime(icons::kUnit, 8, 73, "G");
  continuePromptLight(3);

  // Their cables.
  tell(" Next each QRV is connected to", " its computer.");
  saveRect(2, 1, 1, 24, 79);
  waitUnlessFast(1);
  if (colour) colors.print = 126;
  print("─┐"_cp, 6, 52);
  print("│"_cp, 7, 53);
  chime("────┘"_cp, 8, 49, "C");
  print("─┐"_cp, 6, 78);
  print("│"_cp, 7, 79);
  chime("────┘"_cp, 8, 75, "A");
  continuePromptLight(3);

  // The network, along row 15 now.
  restoreRect(2, 1, 1, 23, 79);
  tell(" Then the QRVs are connected", " to their network.");
  print("─────────────┐"_cp, 7, 19);
  printDown(8, 14, 32);
  print("└──────────────"_cp, 15, 32);
  print("────────────────────────"_cp, 15, 49);
  print("────┐"_cp, 15, 75);
  printDown(16, 21, 79);
  print("────┘"_cp, 22, 75);
  print("───────────────────────────"_cp, 22, 46);
  print("────"_cp, 22, 40);
  waitUnlessFast(1);
  print("────┐"_cp, 8, 49);
  printDown(9, 14, 53);
  chime("┴"_cp, 15, 53, "C");
  print("────┐"_cp, 8, 75);
  printDown(9, 14, 79);
  chime("┤"_cp, 15, 79, "A#");
  continuePromptLight(3);

  // Their ID numbers.
  restoreRect(2, 1, 1, 24, 79);
  tell(" Last, the new QRVs are given", " IDs 7 and 8.");
  waitUnlessFast(1);
  openIdBox(26, 45, " ID 7.");
  play("o3C8");
  effects::TICKDELY(14.0);
  openIdBox(52, 71, " ID 8.");
  play("o2F2");
  waitUnlessFast(2);
  tell(" The expansion is finished,", " and it was easy.");
  continuePromptLight(3);
  restoreRect(2, 1, 1, 24, 79);
  restoreRect(1, 17, 1, 22, 38);
  if (!colour) {
    paintAttr(0, 8, 47, 7, 2);
    paintAttr(0, 8, 73, 7, 2);
  }

  // Now, how the unit works.
  saveRect(1, 8, 23, 15, 60);
  setCaptions(10, {"Now for a look at how the QRV", "works, and how you work with", "it."});
  openCaptionBox(8, 23, 15, 60, colors.boxBorder, colors.boxText, 12, showState.soundLevel);
  continuePromptLight(5);
  restoreRect(1, 8, 23, 15, 60);
}

}  // namespace scenes
