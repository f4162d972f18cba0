// QRVPART2: a busy printer, the flow of data, releasing the printer and the ways of logging on.
// The panel that QRVPART1 left is copied up so that two units are seen; the viewer, as a second
// user at the lower unit, meets a busy printer and picks another. A small diagram shows the print
// data rushing from the computer into the unit's buffer and on to the printer; then the printer is
// released, automatically (which can go wrong) or by hand, and four boxes tell of the log-on
// options. The scene ends on the screen it began with, the panel's lights out.
#include <array>
#include <cstdlib>
#include <string>

#include "effects/sound.h"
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
  std::int16_t panelFill = 0;  // what the panel leaves behind as it is copied up
  std::int16_t mainBorder = 0;
  std::int16_t bubbleBorder = 0;
  std::int16_t wrongBorder = 0;
  std::int16_t wrongText = 0;
  std::int16_t goodNewsBorder = 0;
  std::int16_t goodNewsText = 0;
  std::int16_t autoLogOn = 0;        // border and title of its box
  std::int16_t boxText = 0;          // also the side panel
  std::int16_t screenText = 0;       // the computer's screen
  std::int16_t softwareCommand = 0;  // border and title of its box
  std::int16_t statusLight = 0;
  std::int16_t busyLight = 0;  // blinking: the printer is busy
  std::int16_t unitBox = 0;
  std::int16_t cables = 0;
  std::int16_t computerBox = 0;
  std::int16_t printerBox = 0;
  std::int16_t dataInComputer = 0;
  std::int16_t computerEmptied = 0;
  std::int16_t dataInBuffer = 0;
  std::int16_t dataOnCable = 0;
  std::int16_t dataAtPrinter = 0;
  std::int16_t unitTop = 0;  // the unit's top row once the data has gone on
  std::int16_t blinkingScreenText = 0;
  std::int16_t printerCodes = 0;
  std::int16_t letterPaper = 0;
  // Only in colour; 0 leaves the cells as they are:
  std::int16_t copyCover = 0;       // row 12, in full blocks, before the panel is copied up
  std::int16_t belowPanel = 0;      // row 25, under the lower panel
  std::int16_t cableToPrinter = 0;  // the cable from the unit to the printer as the data runs on
  std::int16_t panelTopEdge = 0;    // row 12 once the panel is back in its place
};

// clang-format off
constexpr ColorSet kColour{.panelFill = 119, .mainBorder = 12, .bubbleBorder = 11,
                           .wrongBorder = 76, .wrongText = 78, .goodNewsBorder = 27,
                           .goodNewsText = 31, .autoLogOn = 10, .boxText = 14, .screenText = 30,
                           .softwareCommand = 13, .statusLight = 124, .busyLight = 252,
                           .unitBox = 4, .cables = 14, .computerBox = 9, .printerBox = 2,
                           .dataInComputer = 89, .computerEmptied = 9, .dataInBuffer = 92,
                           .dataOnCable = 5, .dataAtPrinter = 82, .unitTop = 4,
                           .blinkingScreenText = 158, .printerCodes = 28, .letterPaper = 31,
                           .copyCover = 120, .belowPanel = 8, .cableToPrinter = 5,
                           .panelTopEdge = 24};
constexpr ColorSet kMono{  .panelFill = 15, .mainBorder = 15, .bubbleBorder = 15,
                           .wrongBorder = 15, .wrongText = 15, .goodNewsBorder = 15,
                           .goodNewsText = 15, .autoLogOn = 15, .boxText = 15, .screenText = 120,
                           .softwareCommand = 15, .statusLight = 112, .busyLight = 248,
                           .unitBox = 15, .cables = 15, .computerBox = 15, .printerBox = 15,
                           .dataInComputer = 120, .computerEmptied = 15, .dataInBuffer = 120,
                           .dataOnCable = 15, .dataAtPrinter = 120, .unitTop = 15,
                           .blinkingScreenText = 248, .printerCodes = 15, .letterPaper = 7,
                           .copyCover = 0,   .belowPanel = 0, .cableToPrinter = 0,
                           .panelTopEdge = 0};
// clang-format on

// The window-store slots: the office and the panel as the scene finds them; the bubbles and boxes
// over the panel, in the slot the wrong-key box also takes, so each is gone before a question;
// and the computer picture, which comes back after the diagram.
constexpr std::int16_t kOfficeSlot = 1;
constexpr std::int16_t kPanelSlot = 2;
constexpr std::int16_t kBoxSlot = kWrongKeySlot;
constexpr std::int16_t kComputerSlot = 4;

constexpr std::int16_t kBubbleText = 15;     // the speech bubbles and the congratulations
constexpr std::int16_t kPictureFrames = 15;  // the drawn frames of the computer, in both modes

// The two halves of the screen as the scene finds them, and the panel's copy upwards.
constexpr Rect kOfficeRows{1, 1, 11, 80};
constexpr Rect kPanelRows{12, 1, 24, 80};
constexpr Rect kPanelCopy{12, 1, 23, 80};
constexpr std::int16_t kPanelCopyRows = 12;

// The side panel: a box at the upper right whose text block scrolls up a line at a time.
constexpr Rect kSidePanelBox{1, 48, 10, 80};
constexpr ScrollIn kSidePanel{.block = {3, 51, 9, 78}, .printRow = 9, .printColumn = 51};

constexpr Rect kBubbleSave{13, 30, 18, 56};
constexpr Rect kBusyBox{13, 30, 17, 54};
constexpr Rect kStoreItBox{14, 32, 18, 56};
constexpr Rect kRightBox{13, 15, 18, 50};

// The computer picture, its box, and the diagram that follows it in the same box.
constexpr Rect kComputerBox{1, 1, 15, 46};
constexpr Rect kComputerSinks{3, 7, 13, 41};
constexpr Rect kDiagramSinks{2, 2, 13, 45};
constexpr std::int16_t kSinkSteps = 12;
constexpr Rect kGoodNewsBox{3, 4, 7, 20};
constexpr std::int16_t kBlankBorder = 0;  // a border of character 0, shown blank

// The screen of the computer picture: four lines of 18 characters on rows 5 to 8.
using ScreenLines = std::array<std::string_view, 4>;
constexpr std::int16_t kScreenRow = 5;
constexpr std::int16_t kScreenColumn = 15;

constexpr Rect kReleaseSave{12, 18, 17, 43};
constexpr Rect kReleaseBox{13, 18, 17, 41};
constexpr Rect kOopsBox{12, 20, 16, 43};
constexpr Rect kOptionsBox{8, 10, 16, 70};
constexpr Rect kAutoLogOnBox{1, 1, 13, 38};
constexpr Rect kAutoScanBox{1, 40, 11, 80};
constexpr Rect kSoftwareCommandBox{14, 1, 22, 39};
constexpr Rect kOwnInterfaceBox{10, 61, 22, 80};

// The sample letter: a page at rows 12 to 22 from column 39, its printer codes and its text.
constexpr std::int16_t kLetterTop = 12;
constexpr std::int16_t kLetterColumn = 39;
// clang-format off
constexpr std::array<std::string_view, 9> kLetterRows = {{  // rows 13 to 21, inside the page
    "",
    "  Dear Owen,",
    "",
    "  We are glad to",
    "  accept your",
    "  proposal.",
    "",
    "          Helen",
    "",
}};
// clang-format on
constexpr std::int16_t kLetterCodesColumn = 42;

// The siren of a printer released too soon: three times 16 tones from 400 to 680 Hz and back,
// each 0.3 ticks.
constexpr int kSirenRounds = 3;
constexpr int kSirenFromX = 300;
constexpr int kSirenStepX = 40;
constexpr int kSirenCentreHz = 700;
constexpr double kSirenToneTicks = 0.3;

void side(const ColorSet& colors, const SidePanelLines& lines) {
  tellSidePanel(kSidePanel, colors.boxText, lines);
}

void wrongKey(const ColorSet& colors) {
  wrongKeyResponse("    Sorry, wrong key.", colors.wrongBorder, colors.wrongText);
}

void showScreenText(std::int16_t attr, const ScreenLines& lines) {
  for (std::size_t i = 0; i < lines.size(); ++i) {
    toolkit::printAt(lines[i], 0, static_cast<std::int16_t>(kScreenRow + i), kScreenColumn, attr);
  }
}

void drawComputer(const ColorSet& colors) {
  const Pen frame{.attr = kPictureFrames};
  // clang-format off
  constexpr std::array<std::string_view, 6> kScreen = {
      "                  ",
      "     PRESS        ",
      "     ENTER        ",
      "     TO BEGIN     ",
      "     PRINTING...  ",
      "                  ",
  };
  // clang-format on
  frame.print("┌────────────────────┐"_cp, 3, 13);
  for (std::size_t i = 0; i < kScreen.size(); ++i) {
    const auto row = static_cast<std::int16_t>(4 + i);
    frame.print("│ "_cp, row, 13);
    toolkit::printAt(kScreen[i], 0, row, 15, colors.screenText);
    frame.print(" │"_cp, row, 33);
  }
  frame.print("┌─────┴────────────────────┴─────┐"_cp, 10, 7);
  frame.print("│                      ═══════   │"_cp, 11, 7);
  frame.print("├────────────────────────────────┤"_cp, 12, 7);
  frame.print("└────────────────────────────────┘"_cp, 13, 7);
}

void drawDiagram(const ColorSet& colors) {
  const Pen computer{.attr = colors.computerBox};
  computer.print("▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄"_cp, 2, 3);
  computer.print("█     ┌─────┐     █"_cp, 3, 3);
  computer.print("█     │     │     █"_cp, 4, 3);
  computer.print("█  ┌──┴─────┴──┐  █"_cp, 5, 3);
  computer.print("█  │ COMPUTER  │  █"_cp, 6, 3);
  computer.print("█  └───────────┘  █"_cp, 7, 3);
  computer.print("▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀"_cp, 8, 3);
  const Pen unit{.attr = colors.unitBox};
  unit.print("▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄"_cp, 2, 24);
  unit.print("█                █"_cp, 3, 24);
  unit.print("█    QUORVANE    █"_cp, 4, 24);
  unit.print("█      PLUS      █"_cp, 5, 24);
  unit.print("█    ┌──────┐    █"_cp, 6, 24);
  unit.print("█    └──────┘    █"_cp, 7, 24);
  unit.print("▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀"_cp, 8, 24);
  const Pen cables{.attr = colors.cables};
  cables.print("▀▀"_cp, 6, 22);
  cables.print("▀▀█"_cp, 6, 42);
  cables.printDown("  █"_cp, 7, 11, 42);
  cables.print("▄▄▄▄▄▄▄▄▄▄▄▄█"_cp, 12, 32);
  const Pen printer{.attr = colors.printerBox};
  printer.print("▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄"_cp, 9, 15);
  printer.print("█    ┌─────┐    █"_cp, 10, 15);
  printer.print("█  ┌─┴─────┴─┐  █"_cp, 11, 15);
  printer.print("█  │ PRINTER │  █"_cp, 12, 15);
  printer.print("█  └─────────┘  █"_cp, 13, 15);
  printer.print("▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀"_cp, 14, 15);
}

void drawLetter(const ColorSet& colors) {
  const Pen paper{.attr = colors.letterPaper};
  paper.print("┌───────────────────┐"_cp, kLetterTop, kLetterColumn);
  for (std::size_t i = 0; i < kLetterRows.size(); ++i) {
    std::string row(19, ' ');
    row.replace(0, kLetterRows[i].size(), kLetterRows[i]);
    const auto screenRow = static_cast<std::int16_t>(kLetterTop + 1 + i);
    paper.print("│"_cp, screenRow, kLetterColumn);
    paper.print(row, screenRow, kLetterColumn + 1);
    paper.print("│"_cp, screenRow, kLetterColumn + 20);
  }
  paper.print("└───────────────────┘"_cp, kLetterTop + 10, kLetterColumn);
  const Pen codes{.attr = colors.printerCodes};
  codes.print("<<PRINTER2>>", kLetterTop + 1, kLetterCodesColumn);
  codes.print("<<LOGOFF>> ", kLetterTop + 9, kLetterCodesColumn);
}

}  // namespace

void QRVPART2() {
  // 1. Start.
  const ColorSet& colors = showState.colorMode == 1 ? kColour : kMono;
  // AutoDemo gives the three questions 180 ticks in all.
  std::int16_t questionTicks = kExpectedKeyTicks;
  initWindowStore();
  saveRect(kOfficeSlot, kOfficeRows);

  // 2. Two units: the panel is copied up over the office, and comes back below.
  if (colors.copyCover != 0)
    toolkit::printAt(std::string(80, static_cast<char>(0xDB)), 0, 12, 1, colors.copyCover);
  saveRect(kPanelSlot, kPanelRows);
  slideRect(kPanelCopy, toolkit::kSlideUp, kPanelCopyRows, colors.panelFill);
  restoreRect(kPanelSlot, kPanelRows);

  // 3. The lower unit has no printer yet.
  putOutStatus(kKey3, colors.statusLight);
  if (colors.belowPanel != 0) paintAttr(0, 25, 1, colors.belowPanel, 80);

  // 4. Another user wants printer 3; this box stays as the side panel's frame.
  setCaptions(2, {
                     " The upper QRV+ is the one",
                     " you just used. It is still",
                     " logged on to printer 3, the",
                     " line printer.",
                     " Pretend you are someone else",
                     " who wants printer 3, using",
                     " the lower QRV+.",
                     " (Press 3 on your keyboard.)",
                 });
  openCaptionBox({.box = kSidePanelBox,
                  .borderAttr = colors.mainBorder,
                  .textAttr = colors.boxText,
                  .lastCaptionRow = 9,
                  .soundSwitch = showState.soundLevel});

  // 5. The first question.
  expectedKeyQuestion("3", KeyCase::AsTyped, questionTicks,
                      [&](const std::string&) { wrongKey(colors); });

  // 6. Printer 3 is busy: its light blinks.
  panelKeyPress(kKey3);
  saveRect(kBoxSlot, kBubbleSave);
  lightStatus(kKey3, colors.busyLight);
  setCaptions(14, {
                      "     S O R R Y",
                      "  ",
                      " 'Printer 3 is busy!'",
                  });
  openCaptionBox({.box = kBusyBox,
                  .borderAttr = colors.bubbleBorder,
                  .textAttr = kBubbleText,
                  .lastCaptionRow = 16,
                  .soundSwitch = showState.soundLevel});
  waitSecondsUnlessFast(2);

  // 7. Nothing to be sorry about: the buffer.
  side(colors, {
                   "But there's no need to be",
                   "sorry! The QRV+ can still",
                   "take your data and hold it",
                   "in its buffer (up to one",
                   "megabyte), then forward it",
                   "to printer 3 as soon as the",
                   "printer becomes free.",
                   "",
               });
  continuePromptDark(12);

  // 8. The unit says so.
  setCaptions(15, {
                      "'I'll store your data",
                      " and send it on when",
                      " printer 3 is free.'",
                  });
  openCaptionBox({.box = kStoreItBox,
                  .borderAttr = colors.bubbleBorder,
                  .textAttr = kBubbleText,
                  .lastCaptionRow = 17,
                  .soundSwitch = showState.soundLevel});
  continuePromptDark(3);
  restoreRect(kBoxSlot, kBubbleSave);

  // 9. Two choices.
  side(colors, {
                   "When you find the printer",
                   "busy, you have two choices:",
                   "",
                   "* Let the QRV+ store your",
                   "  data and print it later,",
                   "  automatically.",
                   "",
                   "* Or select another printer.",
               });
  continuePromptDark(10);

  // 10. The second question: printer 2.
  side(colors, {
                   "",
                   "Let's select a different",
                   "printer instead: printer 2,",
                   "the report printer, from",
                   "the lower QRV+.",
                   "",
                   "(press 2 on your keyboard)",
                   "",
               });
  expectedKeyQuestion("2", KeyCase::AsTyped, questionTicks,
                      [&](const std::string&) { wrongKey(colors); });

  // 11. Printer 2 is free: its light is steady; the request for 3 is gone.
  panelKeyPress(kKey2);
  lightStatus(kKey2, colors.statusLight);
  putOutStatus(kKey3, colors.statusLight);

  // 12. The third question: is printer 2 in use?
  side(colors, {
                   "Changing to 2 canceled",
                   "your request for printer 3.",
                   "",
                   "Button 2's light is on",
                   "steady, not blinking.",
                   "Is printer 2 being used by",
                   "someone else?",
                   "    (press Y or N)",
               });
  expectedKeyQuestion("N", KeyCase::UpperCased, questionTicks,
                      [&](const std::string&) { wrongKey(colors); });

  // 13. Right.
  saveRect(kBoxSlot, kRightBox);
  playUnlessSilent("o3 T240 MS L8 CCFCFAF..");
  pauseTicksAlways(8);
  setCaptions(14, {
                      " C O N G R A T U L A T I O N S !",
                      "         You're right! ",
                      " Printer 2 is available, and",
                      " it's yours to use.",
                  });
  openCaptionBox({.box = kRightBox,
                  .borderAttr = colors.bubbleBorder,
                  .textAttr = kBubbleText,
                  .lastCaptionRow = 17,
                  .soundSwitch = kSilentBox});
  waitSecondsUnlessFast(2);

  // 14. The data rushes into the buffer.
  side(colors, {
                   "The lower QRV+ is now",
                   "logged on to printer 2, the",
                   "report printer.",
                   "",
                   "When the computer starts",
                   "sending, the data rushes",
                   "into the QRV+ buffer as fast",
                   "as the computer can send it.",
               });
  continuePromptDark(12);
  restoreRect(kBoxSlot, kRightBox);

  // 15. The computer.
  openCaptionBox({.box = kComputerBox,
                  .borderAttr = colors.boxText,
                  .textAttr = kPictureFrames,
                  .lastCaptionRow = 0,
                  .soundSwitch = showState.soundLevel});
  drawComputer(colors);
  saveRect(kComputerSlot, kComputerBox);
  continuePromptDark(4);

  // 16. It sinks out of sight.
  for (std::int16_t step = 0; step < kSinkSteps; ++step)
    slideRect(kComputerSinks, toolkit::kSlideDown, 1, kPictureFrames);

  // 17. The diagram: computer, unit and printer.
  drawDiagram(colors);
  waitSecondsUnlessFast(1);

  // 18. The data fills the computer, with a rising tone.
  float toneHz = 880.0f;
  speakerOnUnlessSilent();
  for (std::int16_t row = 7; row >= 3; --row) {
    setToneUnlessSilent(toneHz);
    toneHz += 440.0f;
    paintAttr(0, row, 4, colors.dataInComputer, 17);
    pauseTicksAlways(5);
  }
  effects::speakerOff();
  pauseTicksAlways(6);

  // 19. It moves along the cable into the unit's buffer, with a falling tone.
  speakerOnUnlessSilent();
  for (std::int16_t row = 3; row <= 7; ++row) {
    toneHz -= 440.0f;
    setToneUnlessSilent(toneHz);
    paintAttr(0, row, 4, colors.computerEmptied, 17);
    paintAttr(0, static_cast<std::int16_t>(10 - row), 25, colors.dataInBuffer, 16);
    for (int pulse = 0; pulse < 3; ++pulse) {
      toolkit::printAt(" \xDF", 0, 6, 22, colors.dataOnCable);
      pauseTicksAlways(1);
      toolkit::printAt("\xDF ", 0, 6, 22, colors.dataOnCable);
      pauseTicksAlways(1);
    }
  }
  effects::speakerOff();
  toolkit::printAt("\xDF\xDF", 0, 6, 22, colors.boxText);

  // 20. And on to the printer, with a sweep.
  waitSecondsUnlessFast(1);
  sweepUnlessSilent(1000.0f, 5000.0f, 50.0f);
  paintAttr(0, 13, 16, colors.dataAtPrinter, 15);
  paintAttr(0, 3, 25, colors.unitTop, 16);
  if (colors.cableToPrinter != 0) {
    for (std::int16_t row = 6; row <= 11; ++row)
      paintAttr(0, row, 42, colors.cableToPrinter, 3);
    paintAttr(0, 12, 32, colors.cableToPrinter, 13);
  }
  waitSecondsUnlessFast(1);

  // 21. The printer takes it as fast as it can.
  side(colors, {
                   "",
                   "At the same time, because",
                   "the printer is free, the",
                   "QRV+ passes the data on to",
                   "it, just as fast as the",
                   "printer can take it.",
                   "",
                   " ",
               });
  continuePromptDark(8);

  // 22. The good news.
  side(colors, {
                   "The good news: the QRV+",
                   "takes the data at the",
                   "computer's speed, not the",
                   "printer's. Your computer is",
                   "free again much sooner, so",
                   "everyone gets more work",
                   "done, faster.",
                   "",
               });

  // 23. The computer is finished already.
  setCaptions(4, {
                     "   G O O D",
                     "   N E W S !",
                     "I'm Finished.",
                 });
  openCaptionBox({.box = kGoodNewsBox,
                  .borderAttr = colors.goodNewsBorder,
                  .textAttr = colors.goodNewsText,
                  .lastCaptionRow = 6,
                  .soundSwitch = showState.soundLevel,
                  .borderStyle = kBlankBorder});
  continuePromptDark(12);

  // 24. The diagram sinks out of the box.
  for (std::int16_t step = 0; step < kSinkSteps; ++step)
    slideRect(kDiagramSinks, toolkit::kSlideDown, 1, kPictureFrames);

  // 25. The computer is back, finished.
  restoreRect(kComputerSlot, kComputerBox);
  showScreenText(colors.screenText, {
                                        "                  ",
                                        "     FINISHED     ",
                                        "     PRINTING...  ",
                                        "                  ",
                                    });

  // 26. Releasing the printer.
  side(colors, {
                   "When the computer has sent",
                   "all its data and won't need",
                   "the printer for a while,",
                   "the printer should be",
                   "released for others to use.",
                   "",
                   "So let's look at how a",
                   "printer is released.",
               });
  continuePromptDark(10);

  // 27. The time-out.
  side(colors, {
                   "At installation, a QRV+ can",
                   "be set to time out and",
                   "release the printer by",
                   "itself once the data has",
                   "been sent.",
                   "",
                   "It's simpler for you, and",
                   "it frees printers sooner.",
               });
  continuePromptDark(10);

  // 28. The unit lets go.
  saveRect(kBoxSlot, kReleaseSave);
  setCaptions(14, {
                      "'I'm finished. Now",
                      " I'm releasing the",
                      " printer.'",
                  });
  openCaptionBox({.box = kReleaseBox,
                  .borderAttr = colors.bubbleBorder,
                  .textAttr = kBubbleText,
                  .lastCaptionRow = 16,
                  .soundSwitch = showState.soundLevel});

  // 29. Its light goes out as button 2 is released.
  putOutStatus(kKey2, colors.statusLight);
  panelKeyPress(kKey2);
  lightStatus(kKey2, colors.statusLight);
  pauseTicksAlways(8);
  putOutStatus(kKey2, colors.statusLight);

  // 30. Not always the right way.
  side(colors, {
                   "This fully automatic",
                   "release is what most",
                   "printer-sharing products",
                   "and networks offer, often",
                   "as their only method.",
                   "",
                   "But it isn't always the",
                   "right choice...",
               });
  continuePromptDark(10);

  // 31. The computer wants to go on.
  showScreenText(colors.blinkingScreenText, {
                                                "     NOW          ",
                                                "     READY        ",
                                                "     TO PRINT     ",
                                                "     PAGE 2...    ",
                                            });

  // 32. A siren.
  if (showState.silentMode != 1) {
    for (int round = 0; round < kSirenRounds; ++round) {
      for (int x = kSirenFromX; x >= -kSirenFromX; x -= kSirenStepX) {
        effects::queueTone(static_cast<std::int16_t>(kSirenCentreHz - std::abs(x)),
                           kSirenToneTicks);
      }
    }
  }

  // 33. Oops.
  setCaptions(13, {
                      "    O O P S !",
                      "  Sorry, I didn't",
                      "  know...",
                  });
  openCaptionBox({.box = kOopsBox,
                  .borderAttr = colors.bubbleBorder,
                  .textAttr = kBubbleText,
                  .lastCaptionRow = 15,
                  .soundSwitch = showState.soundLevel});

  // 34. The printer was released too soon.
  side(colors, {
                   "What happened? The computer",
                   "paused in mid-job because it",
                   "was busy with other work.",
                   "",
                   "Now it's ready to go on",
                   "printing, but the printer",
                   "has already been released!",
                   "",
               });
  for (std::int16_t row = 5; row <= 8; ++row)
    paintAttr(0, row, 19, colors.screenText, 9);
  continuePromptDark(10);
  restoreRect(kBoxSlot, kReleaseSave);

  // 35. Printing goes on.
  lightStatus(kKey2, colors.statusLight);
  showScreenText(colors.screenText, {
                                        "    CONTINUING    ",
                                        "    PRINTING.     ",
                                        "    THANKS FOR    ",
                                        "    WAITING...    ",
                                    });

  // 36. Manual Log-Off.
  side(colors, {
                   "Users who want to decide",
                   "for themselves when the",
                   "printer is released set",
                   "their QRV+ to 'Manual",
                   "Log-Off' mode.",
                   "",
                   "They release the printer",
                   "by pressing its button.",
               });
  continuePromptDark(10);

  // 37. Button 2 pressed: the printer is released.
  putOutStatus(kKey2, colors.statusLight);
  panelKeyPress(kKey2);
  lightStatus(kKey2, colors.statusLight);
  pauseTicksAlways(8);
  putOutStatus(kKey2, colors.statusLight);

  // 38. Back to the office and one panel.
  restoreRect(kOfficeSlot, kOfficeRows);
  restoreRect(kPanelSlot, kPanelRows);
  if (colors.panelTopEdge != 0)
    toolkit::printAt(std::string(80, static_cast<char>(0xDC)), 0, 12, 1, colors.panelTopEdge);
  putOutStatus(kKey3, colors.statusLight);
  putOutStatus(kKey2, colors.statusLight);

  // 39. The ways of logging on and off.
  saveRect(kBoxSlot, kOptionsBox);
  setCaptions(9, {
                     "",
                     " The QRV+ offers several ways of logging on to a",
                     " printer, and of logging off again.",
                     "",
                     " So far you have seen only the manual push-button",
                     " log-on, and the manual and automatic log-off.",
                 });
  openCaptionBox({.box = kOptionsBox,
                  .borderAttr = colors.mainBorder,
                  .textAttr = colors.boxText,
                  .lastCaptionRow = 14,
                  .soundSwitch = showState.soundLevel});
  continuePromptDark(15);
  restoreRect(kBoxSlot, kOptionsBox);

  // 40. Auto Log On.
  setCaptions(2, {
                     "",
                     "A QRV+ can log on by itself to",
                     "your favorite printer as soon as",
                     "data arrives from your computer:",
                     "there is no button to press.",
                     "",
                     "And the buttons can still choose",
                     "another printer whenever you like.",
                     "",
                     "",
                 });
  openCaptionBox({.box = kAutoLogOnBox,
                  .borderAttr = colors.autoLogOn,
                  .textAttr = colors.boxText,
                  .lastCaptionRow = 11,
                  .soundSwitch = showState.soundLevel,
                  .title = "Auto Log On",
                  .titleAttr = colors.autoLogOn});
  continuePromptDark(14);

  // 41. Auto Scan.
  setCaptions(2, {
                     "",
                     "When several printers are of the same",
                     "type and hold the same paper, a QRV+",
                     "can scan them for the first one that",
                     "is free, and log on to it.",
                     "",
                     "Your job goes to whichever printer",
                     "can start it first.",
                 });
  openCaptionBox({.box = kAutoScanBox,
                  .borderAttr = colors.bubbleBorder,
                  .textAttr = colors.boxText,
                  .lastCaptionRow = 9,
                  .soundSwitch = showState.soundLevel,
                  .title = "Auto Scan",
                  .titleAttr = colors.bubbleBorder});
  continuePromptDark(12);

  // 42. Software Command, and a letter that selects its own printer.
  setCaptions(15, {
                      "From a word processor, or from",
                      "Halyard DOS batch files, commands",
                      "sent to the QRV+ select printers.",
                      "",
                      "The commands can even go right",
                      "inside the text of the document,",
                      "like this letter.",
                  });
  openCaptionBox({.box = kSoftwareCommandBox,
                  .borderAttr = colors.softwareCommand,
                  .textAttr = colors.boxText,
                  .lastCaptionRow = 21,
                  .soundSwitch = showState.soundLevel,
                  .title = "Software Command",
                  .titleAttr = colors.softwareCommand});
  drawLetter(colors);
  continuePromptDark(15);

  // 43. A user interface of its own for each unit.
  setCaptions(11, {
                      "",
                      "And each QRV+",
                      "can be installed",
                      "with its own",
                      "user interface,",
                      "suited to the",
                      "person who uses",
                      "it and to the",
                      "work they do.",
                      "",
                  });
  openCaptionBox({.box = kOwnInterfaceBox,
                  .borderAttr = colors.mainBorder,
                  .textAttr = colors.boxText,
                  .lastCaptionRow = 20,
                  .soundSwitch = showState.soundLevel});

  // 44. The viewer reads the four boxes.
  continuePromptDark(10);

  // 45. The office and the panel as the scene found them, its lights out.
  restoreRect(kPanelSlot, kPanelRows);
  putOutStatus(kKey3, colors.statusLight);
  restoreRect(kOfficeSlot, kOfficeRows);
  if (colors.panelTopEdge != 0)
    toolkit::printAt(std::string(80, static_cast<char>(0xDC)), 0, 12, 1, colors.panelTopEdge);
}

}  // namespace scenes
