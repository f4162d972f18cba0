// QRVPART1: the front panel and the printer buttons. The unit's front panel is drawn across the
// lower half of the screen under the office as a backdrop, and the four numbered printer buttons
// are taught: what they stand for, how a press selects the unit with that ID, ALT for IDs 5 to 8,
// reprogramming, and the printer status light. The scene ends with the first question to the
// viewer, and leaves the panel with the light of button 3 on for the next scene.
#include <array>
#include <string>

#include "scenes/conventions.h"
#include "scenes/panel.h"
#include "scenes/scenes.h"
#include "show_state/prompts.h"
#include "show_state/show_state.h"
#include "platform/cp437.h"
#include "toolkit/video.h"

namespace scenes {
namespace {

using namespace platform::literals;
using show::continuePromptDark;
using show::showState;
using toolkit::paintAttr;

struct ColorSet {
  std::int16_t firstBorder = 0;  // the first two boxes
  std::int16_t bubbleBorder = 0;
  std::int16_t wrongBorder = 0;
  std::int16_t wrongText = 0;
  std::int16_t boxText = 0;  // also the side panel and the buttons' labels
  std::int16_t special = 0;  // border and title of the "Special" boxes
  std::int16_t blinkingDigit = 0;
  std::int16_t printerHighlight = 0;
  std::int16_t cableHighlight = 0;
  std::int16_t unitHighlight = 0;
  std::int16_t statusLight = 0;
  std::int16_t keyFace = 0;
  std::int16_t lineAsked = 0;  // the line printer while the question is about it
  std::int16_t lineAfterwards = 0;
  std::int16_t backdrop = 0;   // the office above the panel; 0 leaves it as it is
  std::int16_t dimLabels = 0;  // the labels not taught here; 0 leaves them as they are
};

// clang-format off
constexpr ColorSet kColour{.firstBorder = 12, .bubbleBorder = 11, .wrongBorder = 76, .wrongText = 78,
                           .boxText = 14, .special = 13, .blinkingDigit = 240,
                           .printerHighlight = 154, .cableHighlight = 158, .unitHighlight = 156,
                           .statusLight = 124, .keyFace = 112, .lineAsked = 26,
                           .lineAfterwards = 23, .backdrop = 23, .dimLabels = 120};
constexpr ColorSet kMono{  .firstBorder = 15, .bubbleBorder = 15, .wrongBorder = 15, .wrongText = 15,
                           .boxText = 15, .special = 15, .blinkingDigit = 240,
                           .printerHighlight = 143, .cableHighlight = 143, .unitHighlight = 143,
                           .statusLight = 112, .keyFace = 112, .lineAsked = 15,
                           .lineAfterwards = 7,  .backdrop = 0,  .dimLabels = 0};
// clang-format on

// The window-store slots: what the first box and then the side panel cover; what the keys' labels
// and the laser's highlights go over; the boxes over the panel, in the slot the wrong-key box
// also takes, so each is gone before a question; and a bubble over such a box.
constexpr std::int16_t kSideBoxSlot = 1;
constexpr std::int16_t kHighlightSlot = 2;
constexpr std::int16_t kBoxSlot = kWrongKeySlot;
constexpr std::int16_t kBubbleSlot = 4;

constexpr std::int16_t kBubbleText = 15;  // the speech bubbles and the congratulations

// The side panel: a box at the upper right whose text block scrolls up a line at a time.
constexpr Rect kSidePanelBox{1, 44, 10, 80};
constexpr ScrollIn kSidePanel{.block = {3, 46, 9, 78}, .printRow = 9, .printColumn = 46};

constexpr Rect kPanelIntroBox{2, 1, 10, 47};
constexpr Rect kPanelIntroSave{2, 1, 10, 48};
constexpr Rect kLabelledKeys{18, 14, 22, 70};
constexpr Rect kHintBox{13, 17, 17, 53};
constexpr Rect kLaserCorner{1, 8, 10, 39};  // the laser printer, its cable and Helen's unit
constexpr Rect kThoughtBox{9, 1, 16, 34};
constexpr Rect kFeatureBox{11, 34, 19, 80};
constexpr Rect kCongratulationsBox{12, 25, 17, 60};

// The line printer's two rows, painted while the question is about it.
constexpr std::int16_t kLinePrinterColumn = 35;
constexpr std::int16_t kLinePrinterWidth = 8;

// The cells of the labels the scene does not teach (row, first column; 8 cells each).
struct LabelCells {
  std::int16_t row = 0;
  std::int16_t col = 0;
};
// clang-format off
constexpr std::array<LabelCells, 10> kUntaughtLabels = {{
    {15,  3}, {15, 14}, {15, 25}, {15, 36}, {15, 47}, {15, 58},  // the upper keys
    {19,  3}, {20,  3}, {21,  3},                                // PLAY, RECORD, ERASE
    {20, 58},                                                    // ALT
}};

// The digits on row 20 as they light one by one, each with its note; and the IDs 5 to 8 that
// appear under them on row 21 once ALT is on.
struct DigitNote {
  std::string_view digit;
  std::int16_t row = 0;
  std::int16_t col = 0;
  std::string_view music;
};
constexpr std::array<DigitNote, 4> kDigits = {{
    {"1", 20, 18, "MF L8 o2 C"},
    {"2", 20, 29, "F"},
    {"3", 20, 40, "A"},
    {"4", 20, 51, ">C"},
}};
constexpr std::array<DigitNote, 4> kAltDigits = {{
    {"5", 21, 19, "MF o2 C#"},
    {"6", 21, 30, "F#"},
    {"7", 21, 41, "A#"},
    {"8", 21, 52, ">C#"},
}};
// clang-format on

void paintDigit(const DigitNote& digit, std::int16_t attr) {
  paintAttr(0, digit.row, digit.col, attr, 1);
}

void paintDigits(std::int16_t attr) {
  for (const DigitNote& digit : kDigits)
    paintDigit(digit, attr);
}

void paintLinePrinter(std::int16_t attr) {
  paintAttr(0, 3, kLinePrinterColumn, attr, kLinePrinterWidth);
  paintAttr(0, 4, kLinePrinterColumn, attr, kLinePrinterWidth);
}

void side(const ColorSet& colors, const SidePanelLines& lines) {
  tellSidePanel(kSidePanel, colors.boxText, lines);
}

void wrongButton(const ColorSet& colors, const std::string& answer) {
  // A digit key is pressed on the drawn panel first; another key only gets the answer.
  if (const PanelKey* key = digitKey(answer)) panelKeyPress(*key);
  wrongKeyResponse("  Sorry, wrong button.", colors.wrongBorder, colors.wrongText);
}

}  // namespace

void QRVPART1() {
  // 1. Start.
  const ColorSet& colors = showState.colorMode == 1 ? kColour : kMono;
  const Pen labels{.attr = colors.boxText};
  initWindowStore();
  waitSecondsUnlessFast(1);

  // 2. The front panel under the office.
  if (colors.backdrop != 0) {
    for (std::int16_t row = 1; row <= 11; ++row)
      paintAttr(0, row, 1, colors.backdrop, 80);
  }
  drawFrontPanel();

  // 3. Its fanfare.
  playUnlessSilent("MF L32 T100 o1 C16 P10 C.C.C.F4");
  waitSecondsUnlessFast(1);

  // 4. Twelve buttons; four of them are looked at here.
  saveRect(kSideBoxSlot, kPanelIntroSave);
  setCaptions(3, {
                     "This is the front panel of the QRV+. Most of",
                     "its 12 push buttons run the unit's special",
                     "productivity tools.",
                     "",
                     "This overview looks only at the four",
                     "numbered printer-selection buttons, which",
                     "decide where your printer data goes.",
                 });
  openCaptionBox({.box = kPanelIntroBox,
                  .borderAttr = colors.firstBorder,
                  .textAttr = colors.boxText,
                  .lastCaptionRow = 9,
                  .soundSwitch = showState.soundLevel});
  waitSecondsUnlessFast(2);

  // 5. The other labels fade; the four digits blink.
  if (colors.dimLabels != 0) {
    for (const LabelCells& label : kUntaughtLabels)
      paintAttr(0, label.row, label.col, colors.dimLabels, 8);
  }
  paintDigits(colors.blinkingDigit);

  // 6. The viewer reads on.
  continuePromptDark(15);
  restoreRect(kSideBoxSlot, kPanelIntroSave);

  // 7. The numbered buttons; this box stays as the side panel's frame.
  saveRect(kSideBoxSlot, kSidePanelBox);
  setCaptions(2, {
                     "",
                     " The numbered buttons are a",
                     " simple way to choose a printer",
                     " by hand.",
                     "",
                     " Each button stands for one of",
                     " the printers in the office.",
                     "",
                 });
  openCaptionBox({.box = kSidePanelBox,
                  .borderAttr = colors.firstBorder,
                  .textAttr = colors.boxText,
                  .lastCaptionRow = 9,
                  .soundSwitch = showState.soundLevel});

  // 8. The digits stop blinking.
  continuePromptDark(14);
  paintDigits(colors.keyFace);

  // 9. Each button gets a label of its printer.
  saveRect(kHighlightSlot, kLabelledKeys);
  panelKeyPress(kKey1);
  labels.print(" LASER ", 19, 15);
  labels.print("PRINTER", 21, 15);
  panelKeyPress(kKey2);
  labels.print("REPORT ", 19, 26);
  labels.print("PRINTER", 21, 26);
  panelKeyPress(kKey3);
  labels.print("INVOICE", 19, 37);
  labels.print("PRINTER", 21, 37);
  panelKeyPress(kKey4);
  labels.print("PLOTTER", 21, 48);
  pauseTicksAlways(6);

  // 10. A hint: Nora labelled them.
  saveRect(kBoxSlot, kHintBox);
  setCaptions(14, {
                      "To help everyone in the office,",
                      "Nora put descriptive labels on",
                      "the printer-selection buttons.",
                  });
  openCaptionBox({.box = kHintBox,
                  .borderAttr = colors.special,
                  .textAttr = colors.boxText,
                  .lastCaptionRow = 16,
                  .soundSwitch = showState.soundLevel,
                  .title = "Special Hint",
                  .titleAttr = colors.special});
  continuePromptDark(5);
  restoreRect(kHighlightSlot, kLabelledKeys);
  restoreRect(kBoxSlot, kHintBox);

  // 11. How the buttons work.
  side(colors, {
                   "",
                   " Here is a short look at how the",
                   " printer-selection buttons work.",
                   "",
                   " These are details the average",
                   " user never needs to know.",
                   "",
                   "",
               });
  continuePromptDark(12);

  // 12. A press sends a message naming an ID.
  side(colors, {
                   "",
                   " A press on a numbered button",
                   " makes your QRV+ send a message",
                   " over the network, naming the ID",
                   " number of the QRV+ that has the",
                   " printer you want.",
                   "",
                   "",
               });
  continuePromptDark(12);

  // 13. Button 1.
  panelKeyPress(kKey1);
  lightStatus(kKey1, colors.statusLight);

  // 14. What the user means by it.
  saveRect(kHighlightSlot, kLaserCorner);
  saveRect(kBoxSlot, kThoughtBox);
  setCaptions(10, {
                      "",
                      " \"I want to use the printer",
                      "  attached to the QRV+ whose",
                      "  ID number is the number on",
                      "  this button.\"",
                  });
  openCaptionBox({.box = kThoughtBox,
                  .borderAttr = colors.bubbleBorder,
                  .textAttr = kBubbleText,
                  .lastCaptionRow = 14,
                  .soundSwitch = showState.soundLevel});
  paintDigit(kDigits[0], colors.blinkingDigit);
  continuePromptDark(6);
  restoreRect(kBoxSlot, kThoughtBox);

  // 15. Helen's unit has the laser printer and ID 1.
  side(colors, {
                   " Helen's QRV+ is connected to",
                   " the laser printer, so it was",
                   " given ID number 1.",
                   "",
                   " Anyone in the office who wants",
                   " to print on the laser simply",
                   " presses button 1 on his or her",
                   " own QRV+.",
               });

  // 16. The laser, its cable and the unit with ID 1 light up.
  paintAttr(0, 3, 28, colors.printerHighlight, 5);
  paintAttr(0, 4, 28, colors.printerHighlight, 5);
  const Pen cable{.attr = colors.cableHighlight};
  cable.print("┌──"_cp, 3, 25);
  cable.printDown("│"_cp, 4, 5, 25);
  toolkit::printAt("HP LaserJet", 0, 5, 27, colors.printerHighlight);
  cable.print("│"_cp, 6, 25);
  cable.print("──────┘"_cp, 7, 19);
  paintAttr(0, 7, 17, colors.unitHighlight, 2);
  toolkit::printAt("ID 1", 0, 10, 16, colors.unitHighlight);
  continuePromptDark(12);

  // 17. The highlights go.
  putOutStatus(kKey1, colors.keyFace);
  paintDigit(kDigits[0], colors.keyFace);
  restoreRect(kHighlightSlot, kLaserCorner);

  // 18. Preprogrammed for IDs 1 to 8.
  side(colors, {
                   "",
                   " Every QRV+ comes preprogrammed",
                   " for printers at the QRVs with",
                   " IDs 1 to 8.",
                   "",
                   " Buttons 1 to 4 stand for the",
                   " QRVs with IDs 1 to 4.",
                   "",
               });
  continuePromptDark(8);

  // 19. The digits light one by one.
  for (std::size_t i = 0; i < kDigits.size(); ++i) {
    paintDigit(kDigits[i], colors.blinkingDigit);
    playUnlessSilent(kDigits[i].music);
    if (i + 1 < kDigits.size()) pauseTicksAlways(6);
  }
  continuePromptDark(4);

  // 20. ALT for IDs 5 to 8.
  side(colors, {
                   " To reach IDs 5 to 8, first",
                   " press ALT: its light comes on.",
                   " Like the Caps Lock key on your",
                   " keyboard, ALT stays on until",
                   " you press it again.",
                   "",
                   " Buttons 1 to 4 then reach the",
                   " QRVs with IDs 5 to 8.",
               });
  paintDigits(colors.keyFace);
  continuePromptDark(14);

  // 21. ALT on; the IDs 5 to 8 appear under the digits.
  panelKeyPress(kKeyAlt);
  lightStatus(kKeyAlt, colors.statusLight);
  pauseTicksAlways(6);
  for (std::size_t i = 0; i < kAltDigits.size(); ++i) {
    const DigitNote& id = kAltDigits[i];
    toolkit::printAt(id.digit, 0, id.row, id.col, colors.blinkingDigit);
    playUnlessSilent(id.music);
    if (i + 1 < kAltDigits.size()) pauseTicksAlways(6);
  }
  continuePromptDark(3);
  for (const DigitNote& id : kAltDigits)
    toolkit::printAt(" ", 0, id.row, id.col, colors.keyFace);
  putOutStatus(kKeyAlt, colors.keyFace);

  // 22. Reprogramming.
  side(colors, {
                   "",
                   " You can reprogram the buttons",
                   " at any time to request other",
                   " ID numbers, though the factory",
                   " setting of IDs 1 to 8 suits",
                   " most offices.",
                   "",
                   "",
               });
  continuePromptDark(10);

  // 23. A button can send control codes as well.
  saveRect(kBoxSlot, kFeatureBox);
  setCaptions(12, {
                      "",
                      "A button can also be programmed to select a",
                      "printer and, at the same time, send it the",
                      "control codes you need: to change the",
                      "typeface, say, or to choose a bin of the",
                      "sheet feeder.",
                  });
  openCaptionBox({.box = kFeatureBox,
                  .borderAttr = colors.special,
                  .textAttr = colors.boxText,
                  .lastCaptionRow = 17,
                  .soundSwitch = showState.soundLevel,
                  .title = "Special Feature",
                  .titleAttr = colors.special});
  continuePromptDark(12);
  panelKeyPress(kKey1);
  lightStatus(kKey1, colors.statusLight);
  saveRect(kBubbleSlot, kThoughtBox);
  setCaptions(10, {
                      "",
                      " \"I want the laser printer on",
                      "  the QRV+ with ID 1, and I",
                      "  want it to print in the",
                      "  Courier typeface.\"",
                  });
  openCaptionBox({.box = kThoughtBox,
                  .borderAttr = colors.bubbleBorder,
                  .textAttr = kBubbleText,
                  .lastCaptionRow = 14,
                  .soundSwitch = showState.soundLevel});
  paintDigit(kDigits[0], colors.blinkingDigit);
  continuePromptDark(6);
  paintDigit(kDigits[0], colors.keyFace);
  putOutStatus(kKey1, colors.keyFace);
  restoreRect(kBubbleSlot, kThoughtBox);
  restoreRect(kBoxSlot, kFeatureBox);

  // 24. The question: which button is the line printer's?
  side(colors, {
                   " The line printer next to the",
                   " laser is connected to the QRV+",
                   " with ID 3.",
                   "",
                   " Which button would you press to",
                   " select this line printer?",
                   "",
                   " (Press 1, 2, 3, or 4)",
               });
  paintLinePrinter(colors.lineAsked);
  expectedKeyQuestion("3", KeyCase::AsTyped,
                      [&](const std::string& answer) { wrongButton(colors, answer); });

  // 25. The right answer.
  panelKeyPress(kKey3);
  saveRect(kBoxSlot, kCongratulationsBox);
  playUnlessSilent("L8 T250 o2 D#G#>CD#..P8 CD#1");
  pauseTicksAlways(8);
  lightStatus(kKey3, colors.statusLight);
  setCaptions(13, {
                      " C O N G R A T U L A T I O N S !",
                      " ",
                      " You chose the right button for",
                      " the line printer.",
                  });
  openCaptionBox({.box = kCongratulationsBox,
                  .borderAttr = colors.bubbleBorder,
                  .textAttr = kBubbleText,
                  .lastCaptionRow = 16,
                  .soundSwitch = kSilentBox});
  paintLinePrinter(colors.printerHighlight);
  waitSecondsUnlessFast(2);
  paintLinePrinter(colors.lineAsked);

  // 26. The printer status light.
  side(colors, {
                   " See the little face at the lower",
                   " right of button 3? That is the",
                   " printer status light.",
                   "",
                   " It tells you whether the printer",
                   " you asked for is free to start",
                   " your job.",
                   "",
               });
  continuePromptDark(12);
  restoreRect(kBoxSlot, kCongratulationsBox);

  // 27. Steady or fluttering; on to another unit.
  side(colors, {
                   " A light that is fully on and",
                   " steady means the printer is",
                   " ready, and it is yours.",
                   "",
                   " A fluttering light means it is",
                   " off-line or out of paper.",
                   "",
                   " Now let's look at another QRV+.",
               });
  continuePromptDark(8);
  paintLinePrinter(colors.lineAfterwards);
  restoreRect(kSideBoxSlot, kSidePanelBox);
}

}  // namespace scenes
