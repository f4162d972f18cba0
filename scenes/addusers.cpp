// ADDUSERS: the summary and two new users. The installation story is summed up; then the office
// changes: the two workplaces of the upper right room slide down, two new desks rise, two new
// people arrive, and their units are placed, cabled, linked into the network and numbered 7 and
// 8. The scene ends by announcing the look at how the unit works.
#include "effects/sound.h"
#include "scenes/conventions.h"
#include "scenes/office.h"
#include "scenes/scenes.h"
#include "show_state/prompts.h"
#include "show_state/show_state.h"
#include "platform/cp437.h"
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
  std::int16_t changeBorder = 0;  // the box that says change is certain
  std::int16_t boxText = 0;       // also the box titles
  std::int16_t idBorder = 0;
  std::int16_t drawing = 0;  // labels and cables
  std::int16_t units = 0;    // the new units as they are placed
  std::int16_t slideFill = 0;
  std::int16_t unitErase = 0;
  std::int16_t labelNormal = 0;
  std::int16_t unitsAtRest = 0;  // the new units once they have their IDs; 0 leaves them as placed
};

// clang-format off
constexpr ColorSet kColour{.boxBorder = 9,  .changeBorder = 12, .boxText = 14, .idBorder = 4,
                           .drawing = 126, .units = 124, .slideFill = 120, .unitErase = 124,
                           .labelNormal = 112, .unitsAtRest = 0};
constexpr ColorSet kMono{  .boxBorder = 15, .changeBorder = 15, .boxText = 15, .idBorder = 15,
                           .drawing = 15,  .units = 15,  .slideFill = 7,   .unitErase = 15,
                           .labelNormal = 7,   .unitsAtRest = 7};
// clang-format on

constexpr double kChimePauseTicks = 6;

// The window-store slots: what the box of the moment covers (the summary, the steps of the office
// change, the look ahead); what lies behind a box over it, the room while its desks rise and the
// office while the cables are drawn; and the two new desks.
constexpr std::int16_t kSceneBoxSlot = 1;
constexpr std::int16_t kBackdropSlot = 2;
constexpr std::int16_t kLeftDeskSlot = 3;
constexpr std::int16_t kRightDeskSlot = 4;

constexpr Rect kSummaryBox{7, 10, 19, 70};
// The summary box's text block: lines come in at its bottom row going up, or at its top row
// going down, without waits.
constexpr ScrollIn kSummaryUp{
    .block = {9, 11, 17, 69}, .printRow = 17, .printColumn = 14, .tickBetweenLines = false};
// The text then leaves the box to the right, ten slides of five columns over all but the box's
// last five columns; what stood in the block's first nine columns (11 to 19) ends in columns 61
// to 69 and stays there. So the lines that slide out start at column 20, leaving only blanks.
constexpr ScrollIn kSummaryDown{
    .block = {9, 11, 17, 69}, .printRow = 9, .printColumn = 20, .tickBetweenLines = false};
constexpr Rect kSummarySlide{9, 11, 17, 64};
constexpr Rect kChangeBox{4, 50, 9, 78};
constexpr ScrollIn kAddingUsers{.block = {11, 18, 15, 60}, .printRow = 14, .printColumn = 19};
// The steps of the office change are told in the box at the lower left.
constexpr Rect kStepsBox{17, 1, 22, 38};
constexpr ScrollIn kSteps{.block = {19, 2, 21, 36}, .printRow = 21, .printColumn = 3};
// The upper right room: its two workplaces slide down, and two desks rise in their place.
constexpr Rect kRoomSlide{8, 34, 15, 79};
constexpr Rect kRoom{10, 34, 16, 78};
constexpr Rect kLeftDesk{11, 44, 16, 52};
constexpr Rect kRightDesk{11, 70, 16, 78};
// The whole office but the last column, and without row 24 when the network is drawn.
constexpr Rect kOffice{1, 1, 24, 79};
constexpr Rect kOfficeAboveRow24{1, 1, 23, 79};
constexpr Rect kHowItWorksBox{8, 23, 15, 60};

void tell(const ColorSet& colors, std::string_view first, std::string_view second) {
  setCaptions(18, {
                      "",
                      first,
                      second,
                      "",
                  });
  scrollCaptionsIn(18, 21, kSteps, colors.boxText);
}

void openIdBox(const ColorSet& colors, std::int16_t left, std::int16_t right,
               std::string_view line) {
  setCaptions(6, {
                     "",
                     " This QRV gets",
                     line,
                 });
  openCaptionBox({.box = {5, left, 10, right},
                  .borderAttr = colors.idBorder,
                  .textAttr = colors.boxText,
                  .lastCaptionRow = 8,
                  .soundSwitch = kSilentBox});
}

}  // namespace

void ADDUSERS() {
  const ColorSet& colors = showState.colorMode == 1 ? kColour : kMono;
  const Pen drawing{.attr = colors.drawing, .chimePauseTicks = kChimePauseTicks};
  const Pen units{.attr = colors.units, .chimePauseTicks = kChimePauseTicks};
  initWindowStore();
  saveRect(kSceneBoxSlot, kSummaryBox);

  // In summary: three easy steps.
  setCaptions(8, {
                     "",
                     " Installing QRVs takes three easy steps:",
                     "",
                     "   1. Place a QRV at each computer.",
                     "",
                     "   2. Connect each printer to the nearest QRV.",
                     "",
                     "   3. Link the QRVs together and give each one",
                     "      its own ID number, the lowest numbers",
                     "      going to the QRVs that have printers.",
                 });
  openCaptionBox({.box = kSummaryBox,
                  .borderAttr = colors.boxBorder,
                  .textAttr = colors.boxText,
                  .lastCaptionRow = 17,
                  .soundSwitch = showState.soundLevel,
                  .title = "In Summary...",
                  .titleAttr = colors.boxText});
  continuePromptLight(18);

  // What else the viewer has seen.
  setCaptions(8, {
                     "",
                     "You have also seen that:",
                 });
  setCaptions(11, {
                      "* A diverse mix of equipment works together",
                      "  in practically any combination.",
                      "",
                      "* Parallel and serial connections can be",
                      "  mixed in any combination.",
                      "",
                      "* Equipment can stand anywhere in the office.",
                  });
  scrollCaptionsIn(8, 17, kSummaryUp, colors.boxText);
  continuePromptLight(7);

  // One more thing before the look at the unit itself.
  printAt(std::string(18, static_cast<char>(0xCD)), 0, 7, 11, colors.boxBorder);
  setCaptions(8, {
                     "",
                     "",
                     "Before we look at how the QRV works,",
                     "there is one more important point",
                     "to consider.",
                     "",
                     "",
                     "",
                 });
  setCaptions(17, {""});
  scrollCaptionsDown(8, 17, kSummaryDown, colors.boxText);
  continuePromptLight(7);
  for (int step = 0; step < 10; ++step) {
    slideRect(kSummarySlide, toolkit::kSlideRight, 5, colors.boxText);
    pauseTicksAlways(1);
  }

  // Change is easy.
  setCaptions(10, {
                      "",
                      "Our customers tell us that a main benefit",
                      "of the QRV is how easily it adjusts to",
                      "changes in the office and in its staff.",
                      "",
                  });
  for (std::int16_t row = 11; row <= 14; ++row) {
    printAt(show::captionLines[static_cast<std::size_t>(row)], 0, row, 18, colors.boxText);
  }
  continuePromptLight(10);
  saveRect(kBackdropSlot, kChangeBox);
  setCaptions(5, {
                     "",
                     " Change is one thing you",
                     " can count on!",
                     "",
                 });
  openCaptionBox({.box = kChangeBox,
                  .borderAttr = colors.changeBorder,
                  .textAttr = colors.boxText,
                  .lastCaptionRow = 8,
                  .soundSwitch = showState.soundLevel});
  continuePromptLight(3);
  restoreRect(kBackdropSlot, kChangeBox);
  setCaptions(10, {
                      "",
                      "This overview would not be complete",
                      "without a look at how easy it is to add",
                      "new users at Tallowfield.",
                      "",
                  });
  scrollCaptionsIn(10, 14, kAddingUsers, colors.boxText);
  continuePromptLight(10);
  restoreRect(kSceneBoxSlot, kSummaryBox);

  // A few months later.
  saveRect(kSceneBoxSlot, kStepsBox);
  pauseTicks(10);
  setCaptions(18, {
                      "",
                      " A few months later, two new",
                      " people join the office staff.",
                      "",
                  });
  openCaptionBox({.box = kStepsBox,
                  .borderAttr = colors.boxBorder,
                  .textAttr = colors.boxText,
                  .lastCaptionRow = 21,
                  .soundSwitch = showState.soundLevel});
  waitSecondsUnlessFast(2);

  // The room is cleared: its two workplaces slide down three rows.
  float toneHz = 3080.0f;
  speakerOnUnlessSilent();
  for (int step = 0; step < 3; ++step) {
    slideRect(kRoomSlide, toolkit::kSlideDown, 1, colors.slideFill);
    pauseTicksAlways(2);
    setToneUnlessSilent(toneHz);
    toneHz -= 880.0f;
  }
  effects::speakerOff();

  // Two new desks rise out of them.
  saveRect(kBackdropSlot, kRoom);
  printAt("  ", 0, 15, 47, colors.unitErase);
  printAt("  ", 0, 15, 73, colors.unitErase);
  saveRect(kLeftDeskSlot, kLeftDesk);
  saveRect(kRightDeskSlot, kRightDesk);
  restoreRect(kBackdropSlot, kRoom);
  speakerOnUnlessSilent();
  for (std::int16_t row = 10; row >= 4; --row) {
    setToneUnlessSilent(toneHz);
    toneHz += 440.0f;
    const auto bottom = static_cast<std::int16_t>(row + 5);
    restoreRect(kLeftDeskSlot, {row, kLeftDesk.left, bottom, kLeftDesk.right});
    restoreRect(kRightDeskSlot, {row, kRightDesk.left, bottom, kRightDesk.right});
    pauseTicks(2);
    restoreRect(kBackdropSlot, kRoom);
  }
  effects::speakerOff();

  // The new people.
  waitSecondsUnlessFast(1);
  setCaptions(18, {
                      "",
                      " With QRVs, adding the two new",
                      " people will be easy.",
                      "",
                  });
  scrollCaptionsIn(18, 21, kSteps, colors.boxText);
  pauseTicks(10);
  drawing.chime(kFirstNewLabel, 6, 38, "MS L32 o2 C");
  drawing.chime(kSecondNewLabel, 6, 63, "F");
  continuePromptLight(3);
  paintAttr(0, 6, 38, colors.labelNormal, 5);
  paintAttr(0, 6, 63, colors.labelNormal, 6);

  // Their units.
  tell(colors, " First, a QRV is placed on each", " of the new desks.");
  waitSecondsUnlessFast(1);
  units.chime(icons::kUnit, 8, 47, "o2 C");
  units.chime(icons::kUnit, 8, 73, "G");
  continuePromptLight(3);

  // Their cables.
  tell(colors, " Next, each QRV is connected to", " its computer.");
  saveRect(kBackdropSlot, kOffice);
  waitSecondsUnlessFast(1);
  drawing.print("─┐"_cp, 6, 52);
  drawing.print("│"_cp, 7, 53);
  drawing.chime("────┘"_cp, 8, 49, "C");
  drawing.print("─┐"_cp, 6, 78);
  drawing.print("│"_cp, 7, 79);
  drawing.chime("────┘"_cp, 8, 75, "A");
  continuePromptLight(3);

  // The network, along row 15 now.
  restoreRect(kBackdropSlot, kOfficeAboveRow24);
  tell(colors, " Then the new QRVs are linked", " into the network.");
  drawing.print("─────────────┐"_cp, 7, 19);
  drawing.printDown("│"_cp, 8, 14, 32);
  drawing.print("└──────────────"_cp, 15, 32);
  drawing.print("────────────────────────"_cp, 15, 49);
  drawing.print("────┐"_cp, 15, 75);
  drawing.printDown("│"_cp, 16, 21, 79);
  drawing.print("────┘"_cp, 22, 75);
  drawing.print("───────────────────────────"_cp, 22, 46);
  drawing.print("────"_cp, 22, 40);
  waitSecondsUnlessFast(1);
  drawing.print("────┐"_cp, 8, 49);
  drawing.printDown("│"_cp, 9, 14, 53);
  drawing.chime("┴"_cp, 15, 53, "C");
  drawing.print("────┐"_cp, 8, 75);
  drawing.printDown("│"_cp, 9, 14, 79);
  drawing.chime("┤"_cp, 15, 79, "A#");
  continuePromptLight(3);

  // Their ID numbers.
  restoreRect(kBackdropSlot, kOffice);
  tell(colors, " Last, the new QRVs are given", " IDs 7 and 8.");
  waitSecondsUnlessFast(1);
  openIdBox(colors, 26, 45, " ID 7.");
  playUnlessSilent("o3C8");
  pauseTicksAlways(14);
  openIdBox(colors, 52, 71, " ID 8.");
  playUnlessSilent("o2F2");
  waitSecondsUnlessFast(2);
  tell(colors, " That's all: the expansion is", " finished, quickly and easily.");
  continuePromptLight(3);
  restoreRect(kBackdropSlot, kOffice);
  restoreRect(kSceneBoxSlot, kStepsBox);
  if (colors.unitsAtRest != 0) {
    paintAttr(0, 8, 47, colors.unitsAtRest, 2);
    paintAttr(0, 8, 73, colors.unitsAtRest, 2);
  }

  // Now, how the unit works.
  saveRect(kSceneBoxSlot, kHowItWorksBox);
  setCaptions(10, {
                      "Now let's look at how the QRV",
                      "works, and how you work with it.",
                      "",
                  });
  openCaptionBox({.box = kHowItWorksBox,
                  .borderAttr = colors.boxBorder,
                  .textAttr = colors.boxText,
                  .lastCaptionRow = 12,
                  .soundSwitch = showState.soundLevel});
  continuePromptLight(5);
  restoreRect(kSceneBoxSlot, kHowItWorksBox);
}

}  // namespace scenes
