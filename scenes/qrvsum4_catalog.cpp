// The catalogue of the maker's other products, at the end of QRVSUM4, for the viewer who asks for
// it: the QUORVANE family and the chart that compares it, the K&W MultiBuffer in its seven
// configurations, the K&W PortBridge with the data running through it, the K&W SoloBuffer with
// its buttons lit in turn, the K&W MiniBuffer, K&W SerialBoost, and how to reach the maker.
#include <initializer_list>
#include <span>
#include <string_view>

#include "scenes/conventions.h"
#include "scenes/passages.h"
#include "scenes/qrvsum4.h"
#include "screens/library.h"
#include "show_state/prompts.h"
#include "toolkit/images.h"
#include "toolkit/transitions.h"
#include "toolkit/video.h"

namespace scenes::qrvsum4 {
namespace {

using show::continuePromptDark;
using toolkit::paintAttr;

// The caption windows that scroll through the products' boxes.
constexpr CaptionWindow kBufferWindow = captionWindow(17, 22, 39, 4, 20, 5);
constexpr CaptionWindow kAdapterWindow = captionWindow(13, 19, 43, 4, 16, 5);
constexpr CaptionWindow kSingleBufferWindow = captionWindow(5, 12, 57, 4, 8, 5);

// The pauses sketch is saved with its shadow's margin: the shadows are on when it is drawn, and
// its shadow falls across the front panel, which must come back whole.
constexpr std::int16_t kPauseSlot = 2;

// The multi-port buffer's function keys, which blink while the captions speak of them.
constexpr Rect kFunctionKeys{6, 47, 10, 59};

// The single-port buffer's buttons on its front panel: six cells each on row 14.
constexpr std::int16_t kButtonRow = 14;
constexpr std::int16_t kButtonCells = 6;
constexpr std::int16_t kFormButton = 19;
constexpr std::int16_t kMergeButton = 29;
constexpr std::int16_t kCopyButton = 38;
constexpr std::int16_t kRecallButton = 49;
constexpr std::int16_t kPauseButton = 59;

// --- the data that runs along the cables -----------------------------------------------------

enum class Mark { Serial, Parallel, Accelerated };

// A flow and the kind of data it carries, which gives its marks their colour.
struct DataFlow {
  Flow flow;
  Mark mark = Mark::Serial;
};

constexpr std::int16_t kRightArrow = 16;  // a small triangle pointing right

// clang-format off
// The PortBridge between a parallel computer and a serial printer, and the other way round.
constexpr DataFlow kParallelToSerial[] = {
    // run              n  path             mark         spacing ticks  data
    {{MarkRun::Chase,   1, { 4, 11,  4, 18}, 'S',         3,      4},    Mark::Serial     },
    {{MarkRun::Chase,   2, { 4, 21,  4, 29}, 'P',         3,      4},    Mark::Parallel   },
};
constexpr DataFlow kSerialToParallel[] = {
    {{MarkRun::Chase,   5, { 4, 52,  4, 59}, 'S',         3,      4},    Mark::Serial     },
    {{MarkRun::Chase,   6, { 4, 62,  4, 70}, 'P',         3,      4},    Mark::Parallel   },
};
// Two PortBridges on a long serial cable: parallel at both ends, serial in between.
constexpr DataFlow kLongCable[] = {
    {{MarkRun::Marquee, 5, {16,  6, 18,  6}, 'P',         2,      4},    Mark::Parallel   },
    {{MarkRun::Marquee, 6, { 5,  6, 14,  6}, 'S',         2,      4},    Mark::Serial     },
    {{MarkRun::Chase,   5, { 5,  6,  5, 73}, 'S',         3,      4},    Mark::Serial     },
    {{MarkRun::Marquee, 1, { 5, 73, 14, 73}, 'S',         2,      4},    Mark::Serial     },
    {{MarkRun::Marquee, 2, {16, 73, 18, 73}, 'P',         2,      4},    Mark::Parallel   },
};
// SerialBoost: the serial port before (slow) and after (fast).
constexpr DataFlow kAccelerator[] = {
    {{MarkRun::Chase,   5, { 6, 15,  6, 30}, kRightArrow, 3,      4},    Mark::Accelerated},
    {{MarkRun::Chase,   6, {22, 15, 22, 30}, kRightArrow, 2,      1},    Mark::Accelerated},
};
// clang-format on

std::int16_t markAttr(const ColorSet& colors, Mark mark) {
  switch (mark) {
    case Mark::Serial:
      return colors.serialData;
    case Mark::Parallel:
      return colors.parallelData;
    case Mark::Accelerated:
      return colors.buttonOn;
  }
  return colors.serialData;
}

void startFlows(const ColorSet& colors, std::span<const DataFlow> flows) {
  for (const DataFlow& data : flows)
    startFlow(data.flow, markAttr(colors, data.mark));
}

// Flows that cross save each other's marks as they start, so they stop in the reverse order.
void stopFlows(std::span<const DataFlow> flows) {
  for (auto data = flows.rbegin(); data != flows.rend(); ++data)
    stopFlow(data->flow);
}

// --- the catalogue's own short forms ----------------------------------------------------------

void reveal(const toolkit::ScreenImage& picture, Transition transition, const Values& values) {
  revealPicture(picture, transition, values.transitionDelay);
}

// The catalogue letters between two products.
void nextProduct(const toolkit::ScreenImage& panel, const Values& values) {
  reveal(screens::endingCatalogLetters, toolkit::revealColumnsOut, values);
  reveal(panel, toolkit::revealSlideSides, values);
}

// Sets caption lines from `firstLine` on and scrolls lines 0 to 5 into `window`.
void caption(const CaptionWindow& window, const Values& values, std::int16_t firstLine,
             std::initializer_list<std::string_view> lines) {
  setCaptions(firstLine, lines);
  scrollPassageCaptionIn(window, values.captionAttr);
}

// A configuration of the multi-port buffer: its name on line 2, alone.
void configuration(const Values& values, std::string_view name) {
  caption(kBufferWindow, values, 1,
          {
              "",
              name,
              "",
          });
}

void paintButton(std::int16_t column, std::int16_t attr) {
  paintAttr(0, kButtonRow, column, attr, kButtonCells);
}

// --- the products --------------------------------------------------------------------------------

// 1. The QUORVANE family, its chart, and the MultiBuffer's page.
void family(const Values& values) {
  // The maker's initials, then the unit of the show and its two sister models.
  reveal(screens::endingMakerInitials, toolkit::revealColumnsOut, values);
  reveal(screens::catalogPlusPanel, toolkit::revealSlideSides, values);
  continuePromptDark(5);
  shadowOn();
  drawPicture(screens::catalogSisterModelsBox);
  continuePromptDark(5);
  // The first generation.
  reveal(screens::catalogClassicPanel, toolkit::revealPushLeft, values);
  continuePromptDark(3);
  drawPicture(screens::catalogClassicBox);
  continuePromptDark(5);
  // The budget unit.
  reveal(screens::catalogLitePanel, toolkit::revealPushLeft, values);
  continuePromptDark(3);
  drawPicture(screens::catalogLiteBox);
  continuePromptDark(5);
  // All five side by side.
  reveal(screens::catalogComparisonChart, toolkit::revealClockPair, values);
  continuePromptDark(5);
  // The MultiBuffer's front panel and its box, which the configurations scroll through.
  nextProduct(screens::catalogMultiBufferPanel, values);
  drawPicture(screens::catalogMultiBufferBox);
  toolkit::shadowOff();
  continuePromptDark(5);
}

// 2. The MultiBuffer's seven configurations, each sketch drawn over the one before.
void multiBufferConfigurations(const Values& values) {
  // One computer, one printer.
  caption(kBufferWindow, values, 0,
          {
              "",
              "It is the finest buffer and spooler you",
              "can buy, even for just one computer",
              "and one printer...",
              "",
              "",
          });
  drawPicture(screens::catalogOneComputer);
  drawPicture(screens::catalogOnePrinter);
  continuePromptDark(5);
  // Two printers, and the firmware for plotters.
  configuration(values, "One computer to two printers...");
  drawPicture(screens::catalogTwoPrinters);
  continuePromptDark(5);
  shadowOn();
  boxedNote(screens::catalogFirmwareBox, 5, NoteShadow::OffAfterDrawing);
  // Three and four printers.
  configuration(values, "One computer to three printers...");
  drawPicture(screens::catalogThreePrinters);
  continuePromptDark(5);
  configuration(values, "One computer to four printers...");
  drawPicture(screens::catalogFourPrinters);
  continuePromptDark(5);
  // Two computers sharing one printer, then two.
  configuration(values, "TWO computers to one printer...");
  drawPicture(screens::catalogTwoComputers);
  drawPicture(screens::catalogOnePrinter);
  continuePromptDark(5);
  configuration(values, "Two computers to two printers...");
  drawPicture(screens::catalogTwoPrinters);
  continuePromptDark(5);
  // Three computers to one printer.
  configuration(values, "Even THREE computers to one printer...");
  drawPicture(screens::catalogThreeComputers);
  drawPicture(screens::catalogOnePrinter);
  continuePromptDark(5);
}

// 3. Data translation, and the function keys that blink while the captions speak of them.
void multiBufferFeatures(const ColorSet& colors, const Values& values) {
  // The built-in interpreter, and the uses of it.
  caption(kBufferWindow, values, 1,
          {
              "A built-in interpreter translates data",
              "on its way through: one printer's codes",
              "become another's, so your programs can",
              "drive any printer you add, unchanged.",
              "No new drivers, no new software.",
          });
  waitSecondsUnlessFast(3);
  shadowOn();
  boxedNote(screens::catalogTranslationBox, 5, NoteShadow::Kept);
  // 99 function keys, a remote control for every printer.
  caption(kBufferWindow, values, 1,
          {
              "And its 99 programmable function keys",
              "are a remote control for the printers:",
              "one key picks a font, a paper tray or",
              "a whole printer setup, right from the",
              "front panel.",
          });
  toolkit::blinkOn();
  for (std::int16_t row = kFunctionKeys.top; row <= kFunctionKeys.bottom; ++row)
    paintAttr(0, row, kFunctionKeys.left, colors.functionKeyBlink, kFunctionKeys.width());
  waitSecondsUnlessFast(3);
  drawPicture(screens::catalogFunctionKeyBox);
  toolkit::shadowOff();
  continuePromptDark(5);
}

// 4. The PortBridge, with serial and parallel data running through it.
void serialParallelAdapter(const ColorSet& colors, const Values& values) {
  // The diagram and the adapter's box.
  nextProduct(screens::catalogAdapterDiagram, values);
  continuePromptDark(5);
  shadowOn();
  drawPicture(screens::catalogAdapterBox);
  continuePromptDark(5);
  toolkit::shadowOff();
  // A parallel computer to a serial printer.
  caption(kAdapterWindow, values, 1,
          {
              "",
              "A computer with only a parallel port can",
              "drive a serial printer or plotter...",
              "",
              "",
          });
  drawPicture(screens::catalogParallelToSerial);
  startFlows(colors, kParallelToSerial);
  continuePromptDark(5);
  stopFlows(kParallelToSerial);
  // A serial computer to a parallel printer, and the note on serial-only laptops.
  caption(kAdapterWindow, values, 2,
          {
              "...and the other way around: a serial",
              "computer to a parallel laser printer.",
          });
  drawPicture(screens::catalogSerialToParallel);
  startFlows(colors, kSerialToParallel);
  continuePromptDark(5);
  shadowOn();
  boxedNote(screens::catalogAdaptingNote, 5, NoteShadow::OffAfterDrawing);
  stopFlows(kSerialToParallel);
  // Two PortBridges and a long serial cable between two parallel ports.
  caption(kAdapterWindow, values, 2,
          {
              "Two PortBridges carry parallel data over",
              "hundreds of feet of plain serial cable.",
          });
  drawPicture(screens::catalogLongCableLeft);
  drawPicture(screens::catalogLongCable);
  drawPicture(screens::catalogLongCableRight);
  startFlows(colors, kLongCable);
  continuePromptDark(5);
  stopFlows(kLongCable);
  // One unit does all of it.
  caption(kAdapterWindow, values, 2,
          {
              "All of this in one small unit: one part",
              "number on your shelf, not a drawerful.",
          });
  continuePromptDark(5);
}

// 5. The SoloBuffer: each caption lights the buttons it speaks of, and paints them back after.
void singlePortBuffer(const ColorSet& colors, const Values& values) {
  // The front panel and the box; the shadows stay on from here to the end.
  nextProduct(screens::catalogSoloBufferPanel, values);
  shadowOn();
  drawPicture(screens::catalogSoloBufferBox);
  continuePromptDark(5);
  // FORM and MERGE: stored forms filled in with the incoming data.
  caption(kSingleBufferWindow, values, 1,
          {
              "Store up to eight forms in the SoloBuffer: invoices,",
              "labels, letterheads. Press FORM and MERGE, and the data",
              "your program sends is printed onto the form, so plain",
              "paper does the work of costly preprinted stock. Even a",
              "simple program prints like a typesetter.",
          });
  paintButton(kFormButton, colors.buttonOn);
  paintButton(kMergeButton, colors.buttonOn);
  waitSecondsUnlessFast(3);
  boxedNote(screens::catalogFormsSketch, 5, NoteShadow::Kept);
  paintButton(kFormButton, colors.buttonOff);
  paintButton(kMergeButton, colors.buttonOff);
  // COPY and RECALL: the last four jobs, ready to print again.
  caption(kSingleBufferWindow, values, 1,
          {
              "The SoloBuffer keeps your last four jobs. Need ten more",
              "copies of the report? Press COPY. Need yesterday's",
              "price list again? Press RECALL and pick it. Your",
              "computer never has to run the program a second time,",
              "and nobody waits for it.",
          });
  paintButton(kCopyButton, colors.buttonOn);
  paintButton(kRecallButton, colors.buttonOn);
  continuePromptDark(5);
  paintButton(kCopyButton, colors.buttonOff);
  paintButton(kRecallButton, colors.buttonOff);
  // PAUSE: between pages, between jobs, or at a string of your own.
  caption(kSingleBufferWindow, values, 1,
          {
              "PAUSE stops the printer between pages, between jobs,",
              "or wherever a string you choose turns up in the data:",
              "time to feed letterhead, change the paper or swap a pen",
              "on the plotter. One press and the SoloBuffer carries",
              "on where it left off.",
          });
  paintButton(kPauseButton, colors.buttonOn);
  waitSecondsUnlessFast(3);
  const Rect pauses = bubbleSave(screens::catalogPausesSketch, kPauseSlot, SaveMargin::Shadow);
  continuePromptDark(5);
  paintButton(kPauseButton, colors.buttonOff);
  restoreRect(kPauseSlot, pauses);
  // HP-GL for the plotter.
  caption(kSingleBufferWindow, values, 1,
          {
              "",
              "Built-in HP-GL emulation lets a plain dot-matrix or",
              "laser printer stand in for a pen plotter: check plots",
              "in seconds, and keep the plotter for the final copy.",
              "",
          });
  continuePromptDark(5);
  // Who gains from it.
  caption(kSingleBufferWindow, values, 1,
          {
              "Design offices, engineers, accounting departments: with",
              "256K to 2 MB of memory, the SoloBuffer frees the",
              "computer of anyone who prints or plots large jobs,",
              "fills in forms by the hundred, or needs the same",
              "document again and again.",
          });
  continuePromptDark(5);
}

// 6. The MiniBuffer.
void budgetBuffer(const Values& values) {
  nextProduct(screens::catalogMiniBufferPanel, values);
  shadowOn();
  drawPicture(screens::catalogMiniBufferBox);
  continuePromptDark(5);
}

// 7. SerialBoost: the same serial port, slow before and fast after.
void acceleratorSoftware(const ColorSet& colors, const Values& values) {
  nextProduct(screens::catalogSerialBoostPorts, values);
  drawPicture(screens::catalogSerialBoostBox);
  startFlows(colors, kAccelerator);
  continuePromptDark(5);
  stopFlows(kAccelerator);
}

// 8. How to reach the maker, unless a dealer brings the show; the maker's initials to close.
void contact(const Values& values) {
  reveal(screens::endingMakerInitials, toolkit::revealColumnsOut, values);
  if (values.dealerPresent == 0) {
    toolkit::blinkOff();
    reveal(screens::catalogContact, toolkit::revealSlideSides, values);
    continuePromptDark(5);
  }
  reveal(screens::endingMakerInitials, toolkit::revealColumnsOut, values);
  waitSecondsUnlessFast(2);
}

}  // namespace

void showCatalogue(const ColorSet& colors, Values& values) {
  family(values);
  multiBufferConfigurations(values);
  multiBufferFeatures(colors, values);
  serialParallelAdapter(colors, values);
  singlePortBuffer(colors, values);
  budgetBuffer(values);
  acceleratorSoftware(colors, values);
  contact(values);
}

}  // namespace scenes::qrvsum4
