// ADDPRT: the office printers. The four printers join the floor plan one by one with a caption on
// who uses each; then a run of boxes tells why the client firm's head office chose the sharing
// units for all its offices. The printers stay on the screen for the next scene.
#include "scenes/conventions.h"
#include "scenes/office.h"
#include "scenes/scenes.h"
#include "show/prompts.h"
#include "show/show_state.h"
#include "toolkit/video.h"

namespace scenes {
namespace {

using show::showState;
using toolkit::paintAttr;
using toolkit::printAt;

struct ColorSet {
  std::int16_t boxBorder = 0;
  std::int16_t boxText = 0;
  std::int16_t printer = 0;  // the printer icons
};

ColorSet colors;

struct PrinterBeat {
  Printer printer;
  std::int16_t savedTop, savedLeft, savedBottom, savedRight;
  const char* note;
  std::int16_t boxTop, boxLeft, boxBottom, boxRight;
  std::initializer_list<std::string_view> caption;  // rows boxTop + 1 to boxBottom - 1
  std::int16_t countdown;
};

const PrinterBeat kPrinterBeats[] = {
    {Printer::Laser,
     1,
     7,
     8,
     26,
     "o2 D",
     1,
     7,
     8,
     26,
     {" A laser printer", " everyone uses", " for letters,", " contracts and", " proposals.", ""},
     4},
    {Printer::Line,
     2,
     46,
     9,
     66,
     ">D",
     2,
     46,
     9,
     65,
     {" A dot-matrix", " line printer", " for invoices and", " statements, used", " by bookkeeping",
      " and accounting."},
     4},
    {Printer::Plotter,
     14,
     21,
     21,
     40,
     "o2 E",
     14,
     21,
     21,
     40,
     {" A plotter for", " the designer's", " blueprints, and", " the sales", " manager's slide",
      " graphics."},
     5},
    {Printer::Report,
     12,
     41,
     19,
     65,
     "F",
     12,
     41,
     19,
     65,
     {" A dot-matrix printer", " always loaded with", " wide green-bar paper,", " which everyone",
      " uses for reports.", ""},
     5},
};

// The reasons, four boxes that open one after another and stay until the scene ends.
struct ReasonBox {
  std::int16_t top, left, bottom, right;
  std::initializer_list<std::string_view> caption;  // rows top + 1 to bottom - 1
};

const ReasonBox kReasons[] = {
    {3,
     2,
     8,
     32,
     {" They liked giving users", " more printing capability", " with fewer, but better,",
      " printers."}},
    {3,
     44,
     8,
     76,
     {" Fewer printers mean less", " noise, and the units let them", " place printers anywhere in",
      " the office."}},
    {15,
     2,
     20,
     34,
     {" Unlike a local area network,", " the units need no support or",
      " expertise: local management", " wanted this independence."}},
    {15,
     44,
     20,
     76,
     {" The units work with all kinds", " of equipment in practically",
      " any combination, and they", " are easy to install."}},
};

}  // namespace

void ADDPRT() {
  const bool colour = showState.colorMode == 1;
  initWindowStore();
  saveRect(1, 9, 3, 16, 26);
  colors = colour ? ColorSet{9, 14, 114} : ColorSet{15, 15, 7};
  if (colour) paintAttr(0, 1, 1, 120, 80);

  // There are four printers here.
  setCaptions(11, {"", " There are four", " printers here."});
  if (showState.silentMode != 1) showState.soundLevel = 1;
  openCaptionBox(10, 3, 15, 26, colors.boxBorder, colors.boxText, 13, showState.soundLevel, "", 15);
  waitUnlessFast(2);

  // Each printer, and who uses it.
  for (const PrinterBeat& beat : kPrinterBeats) {
    const PrinterLayout& place = printerLayout(beat.printer);
    saveRect(2, beat.savedTop, beat.savedLeft, beat.savedBottom, beat.savedRight);
    play(beat.note);
    for (std::size_t line = 0; line < place.icon.size(); ++line) {
      if (!place.icon[line].empty()) {
        printAt(place.icon[line], 0, static_cast<std::int16_t>(place.row + line), place.col,
                colors.printer);
      }
    }
    pause(6);
    setCaptions(static_cast<std::int16_t>(beat.boxTop + 1), beat.caption);
    openCaptionBox(beat.boxTop, beat.boxLeft, beat.boxBottom, beat.boxRight, colors.boxBorder,
                   colors.boxText, static_cast<std::int16_t>(beat.boxBottom - 1), 0, "", 15);
    std::int16_t countdown = beat.countdown;
    show::continuePromptLight(countdown);
    restoreRect(2, beat.savedTop, beat.savedLeft, beat.savedBottom, beat.savedRight);
  }

  // The head office's decision.
  restoreRect(1, 9, 3, 16, 26);
  saveRect(1, 3, 2, 20, 76);
  // (No wider than columns 25 to 57, which the closing lines scroll over.)
  setCaptions(9,
              {"", "", "The head office decided to", "equip all its offices with QRVs.", "", ""});
  openCaptionBox(8, 23, 15, 60, colors.boxBorder, colors.boxText, 14, showState.soundLevel);
  if (colour) colors.boxBorder = 4;

  // Why they did.
  waitUnlessFast(2);
  for (const ReasonBox& reason : kReasons) {
    pause(8);
    setCaptions(static_cast<std::int16_t>(reason.top + 1), reason.caption);
    openCaptionBox(reason.top, reason.left, reason.bottom, reason.right, colors.boxBorder,
                   colors.boxText, static_cast<std::int16_t>(reason.bottom - 1),
                   showState.soundLevel);
  }
  show::continuePromptLight(15);

  // And why this model.
  setCaptions(2, {"They chose this model for its", "plotter sharing, and because",
                  "users can exchange electronic", "mail and data files."});
  scrollCaptionsIn(2, 5, {10, 25, 33, 4, 13, 25, colors.boxText});
  show::continuePromptLight(5);
  restoreRect(1, 3, 2, 20, 76);
}

}  // namespace scenes
