// ADDPRT: the office printers. The four printers join the floor plan one by one with a caption on
// who uses each; then a run of boxes tells why the client firm's head office chose the sharing
// units for all its offices. The printers stay on the screen for the next scene.
#include "scenes/conventions.h"
#include "scenes/office.h"
#include "scenes/scenes.h"
#include "show_state/prompts.h"
#include "show_state/show_state.h"
#include "toolkit/video.h"

namespace scenes {
namespace {

using show::showState;
using toolkit::paintAttr;

struct ColorSet {
  std::int16_t boxBorder = 0;
  std::int16_t reasonBorder = 0;  // the boxes of the head office's reasons
  std::int16_t boxText = 0;
  std::int16_t printer = 0;  // the printer icons
  std::int16_t topRow = 0;   // row 1 above the plan; 0 leaves it as it is
};

// clang-format off
constexpr ColorSet kColour{.boxBorder = 9,  .reasonBorder = 4,  .boxText = 14, .printer = 114,
                           .topRow = 120};
constexpr ColorSet kMono{  .boxBorder = 15, .reasonBorder = 15, .boxText = 15, .printer = 7,
                           .topRow = 0};
// clang-format on

// The window-store slots: what the scene's box covers (the four printers' box, then the decision
// and its reasons), and what a printer's caption box covers.
constexpr std::int16_t kSceneBoxSlot = 1;
constexpr std::int16_t kPrinterBoxSlot = 2;

struct PrinterBeat {
  Printer printer = Printer::Laser;
  Rect saved;
  const char* note = "";
  Rect box;
  std::int16_t countdown = 0;
  std::initializer_list<std::string_view> caption;  // rows box.top + 1 to box.bottom - 1
};

// clang-format off
const PrinterBeat kPrinterBeats[] = {
    // printer         saved             note    box              continue
    {Printer::Laser,   { 1,  7,  8, 26}, "o2 D", { 1,  7,  8, 26}, 4,
     {" A laser printer",
      " everyone uses",
      " for letters,",
      " contracts and",
      " proposals.",
      ""}},
    {Printer::Line,    { 2, 46,  9, 66}, ">D",   { 2, 46,  9, 65}, 4,
     {" A dot-matrix",
      " line printer for",
      " the invoices and",
      " statements that",
      " Walter and Felix",
      " print."}},
    {Printer::Plotter, {14, 21, 21, 40}, "o2 E", {14, 21, 21, 40}, 5,
     {" A plotter for",
      " the blueprints",
      " Nora designs and",
      " the presentation",
      " graphics Marcus",
      " shows clients."}},
    {Printer::Report,  {12, 41, 19, 65}, "F",    {12, 41, 19, 65}, 5,
     {" A dot-matrix printer",
      " always loaded with",
      " wide green-bar paper,",
      " which everyone",
      " uses for reports.",
      ""}},
};
// clang-format on

// The reasons, four boxes that open one after another and stay until the scene ends.
struct ReasonBox {
  Rect box;
  std::initializer_list<std::string_view> caption;  // rows box.top + 1 to box.bottom - 1
};

// clang-format off
const ReasonBox kReasons[] = {
    // box, and its caption beneath
    {{ 3,  2,  8, 32},
     {" They liked giving users",
      " more printing capability",
      " with fewer, but better,",
      " printers."}},
    {{ 3, 44,  8, 76},
     {" Fewer printers mean less",
      " noise, and the units let them",
      " place printers anywhere in",
      " the office."}},
    {{15,  2, 20, 34},
     {" Unlike a local area network,",
      " the units need no support or",
      " expertise: local management",
      " wanted this independence."}},
    {{15, 44, 20, 76},
     {" The units work with all kinds",
      " of equipment in practically",
      " any combination, and they",
      " are easy to install."}},
};
// clang-format on

constexpr Rect kFourPrintersSaved{9, 3, 16, 26};
constexpr Rect kFourPrintersBox{10, 3, 15, 26};
constexpr Rect kDecisionSaved{3, 2, 20, 76};  // the decision and its reasons
constexpr Rect kDecisionBox{8, 23, 15, 60};
constexpr ScrollIn kThisModel{.block = {10, 25, 13, 57}, .printRow = 13, .printColumn = 25};

}  // namespace

void ADDPRT() {
  const ColorSet& colors = showState.colorMode == 1 ? kColour : kMono;
  initWindowStore();
  saveRect(kSceneBoxSlot, kFourPrintersSaved);
  if (colors.topRow != 0) paintAttr(0, 1, 1, colors.topRow, 80);

  // There are four printers here.
  setCaptions(11, {
                      "",
                      " There are four",
                      " printers here.",
                  });
  if (showState.silentMode != 1) showState.soundLevel = 1;
  openCaptionBox({.box = kFourPrintersBox,
                  .borderAttr = colors.boxBorder,
                  .textAttr = colors.boxText,
                  .lastCaptionRow = 13,
                  .soundSwitch = showState.soundLevel});
  waitSecondsUnlessFast(2);

  // Each printer, and who uses it.
  const Pen printers{.attr = colors.printer};
  for (const PrinterBeat& beat : kPrinterBeats) {
    const PrinterLayout& place = printerLayout(beat.printer);
    saveRect(kPrinterBoxSlot, beat.saved);
    playUnlessSilent(beat.note);
    for (std::size_t line = 0; line < place.icon.size(); ++line) {
      if (!place.icon[line].empty())
        printers.print(place.icon[line], static_cast<std::int16_t>(place.row + line), place.col);
    }
    pauseTicks(6);
    setCaptions(static_cast<std::int16_t>(beat.box.top + 1), beat.caption);
    openCaptionBox({.box = beat.box,
                    .borderAttr = colors.boxBorder,
                    .textAttr = colors.boxText,
                    .lastCaptionRow = static_cast<std::int16_t>(beat.box.bottom - 1),
                    .soundSwitch = kSilentBox});
    std::int16_t countdown = beat.countdown;
    show::continuePromptLight(countdown);
    restoreRect(kPrinterBoxSlot, beat.saved);
  }

  // The head office's decision.
  restoreRect(kSceneBoxSlot, kFourPrintersSaved);
  saveRect(kSceneBoxSlot, kDecisionSaved);
  // (No wider than columns 25 to 57, which the closing lines scroll over.)
  setCaptions(9, {
                     "",
                     "",
                     "The head office decided to",
                     "equip all its offices with QRVs.",
                     "",
                     "",
                 });
  openCaptionBox({.box = kDecisionBox,
                  .borderAttr = colors.boxBorder,
                  .textAttr = colors.boxText,
                  .lastCaptionRow = 14,
                  .soundSwitch = showState.soundLevel});

  // Why they did.
  waitSecondsUnlessFast(2);
  for (const ReasonBox& reason : kReasons) {
    pauseTicks(8);
    setCaptions(static_cast<std::int16_t>(reason.box.top + 1), reason.caption);
    openCaptionBox({.box = reason.box,
                    .borderAttr = colors.reasonBorder,
                    .textAttr = colors.boxText,
                    .lastCaptionRow = static_cast<std::int16_t>(reason.box.bottom - 1),
                    .soundSwitch = showState.soundLevel});
  }
  show::continuePromptLight(15);

  // And why this model.
  setCaptions(2, {
                     "They chose the QRV+ model for",
                     "its plotter sharing, and because",
                     "users can also exchange",
                     "electronic mail and data files.",
                 });
  scrollCaptionsIn(2, 5, kThisModel, colors.boxText);
  show::continuePromptLight(5);
  restoreRect(kSceneBoxSlot, kDecisionSaved);
}

}  // namespace scenes
