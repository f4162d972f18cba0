// ADDCPU: the office and its computers. The floor plan of a branch office of the client firm is
// drawn, its six people are named one by one, and each person's computer appears with a caption
// about what it is used for. The finished plan stays on the screen for the next scene.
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
using show::showState;
using toolkit::paintAttr;
using toolkit::printAt;

struct ColorSet {
  std::int16_t boxBorder = 0;
  std::int16_t boxText = 0;  // also the label highlight
  std::int16_t print = 0;    // the plan, then the labels, then the icons
  std::int16_t labelNormal = 0;
};

ColorSet colors;

void print(std::string_view text, std::int16_t row, std::int16_t col) {
  printAt(text, 0, row, col, colors.print);
}

// The floor plan, rows 2 to 24.
constexpr auto kPlanTop =
    "┌──────────────────────┬───────────────────────────────────────────────────────┐"_cp;
constexpr auto kPlanDeskTop =
    "│            ┌───────┐ │                                                       │"_cp;
constexpr auto kPlanDesk =
    "│            │       │ │                                                       │"_cp;
constexpr auto kPlanDeskBottom =
    "│            └───────┘ │                   ┌───────┐                 ┌───────┐ │"_cp;
constexpr auto kPlanRoomDesks =
    "│                      │                   │       │                 │       │ │"_cp;
constexpr auto kPlanDoorDesks =
    "│                                          │       │                 │       │ │"_cp;
constexpr auto kPlanHall =
    "├──────────────────────┤                   └───────┘                 └───────┘ │"_cp;
constexpr auto kPlanOpen =
    "│                                                                              │"_cp;
constexpr auto kPlanWall =
    "│                      ├      ────────────────────┬      ──────────────────────┤"_cp;
constexpr auto kPlanLowerTops =
    "│            ┌───────┐ │                ┌───────┐ │                  ┌───────┐ │"_cp;
constexpr auto kPlanLowerDesks =
    "│            │       │ │                │       │ │                  │       │ │"_cp;
constexpr auto kPlanLowerBottoms =
    "│            └───────┘ │                └───────┘ │                  └───────┘ │"_cp;
constexpr auto kPlanBottom =
    "└──────────────────────┴──────────────────────────┴────────────────────────────┘"_cp;

void drawFloorPlan() {
  print(kPlanTop, 2, 1);
  print(kPlanDeskTop, 3, 1);
  for (std::int16_t row = 4; row <= 7; ++row)
    print(kPlanDesk, row, 1);
  print(kPlanDeskBottom, 8, 1);
  print(kPlanRoomDesks, 9, 1);
  for (std::int16_t row = 10; row <= 12; ++row)
    print(kPlanDoorDesks, row, 1);
  print(kPlanHall, 13, 1);
  for (std::int16_t row = 14; row <= 16; ++row)
    print(kPlanOpen, row, 1);
  print(kPlanWall, 17, 1);
  print(kPlanLowerTops, 18, 1);
  for (std::int16_t row = 19; row <= 22; ++row)
    print(kPlanLowerDesks, row, 1);
  print(kPlanLowerBottoms, 23, 1);
  print(kPlanBottom, 24, 1);
}

// The labels appear in this order, each with its note.
struct LabelBeat {
  Workplace workplace;
  const char* note;
};
constexpr LabelBeat kLabelBeats[] = {
    {Workplace::RegionalManager, "o3 L16 C"},
    {Workplace::SalesManager, ">C"},
    {Workplace::Designer, "o3 A"},
    {Workplace::AccountingManager, "A+"},
    {Workplace::ExecutiveSecretary, "A"},
    {Workplace::Bookkeeper, "G"},
};

// One computer beat: the icon appears and a caption tells what it is used for.
struct ComputerBeat {
  Workplace workplace;
  const char* note;
  std::int16_t spanRow, spanCol, spanCells;  // the label highlighted meanwhile
  std::int16_t savedTop, savedLeft, savedBottom, savedRight;
  std::int16_t boxTop, boxLeft, boxBottom, boxRight;
  std::initializer_list<std::string_view> caption;  // rows boxTop + 1 on
};

const ComputerBeat kComputerBeats[] = {
    {Workplace::RegionalManager,
     "o2 L4 C",
     5,
     7,
     7,
     7,
     7,
     13,
     37,
     7,
     7,
     13,
     29,
     {" Regional Manager:", " A Corvex 386 PC", " for planning,", " contracts and",
      " correspondence."}},
    {Workplace::SalesManager,
     ">C",
     20,
     6,
     8,
     10,
     7,
     18,
     37,
     10,
     7,
     18,
     29,
     {" Sales Manager:", " Uses and travels", " with a laptop for", " the customer",
      " database, sales", " presentations and", " correspondence."}},
    {Workplace::Designer,
     "o2A",
     20,
     35,
     6,
     12,
     31,
     18,
     57,
     12,
     31,
     18,
     55,
     {" Designer:", " A graphics desktop", " for designing and", " drawing blueprints",
      " of office layouts."}},
    {Workplace::AccountingManager,
     "A+",
     20,
     63,
     7,
     12,
     56,
     18,
     80,
     12,
     56,
     18,
     80,
     {" Accounting Manager:", " A terminal linked to", " the mainframe at the",
      " corporate office.", ""}},
    {Workplace::ExecutiveSecretary,
     "A",
     10,
     37,
     7,
     12,
     33,
     18,
     57,
     12,
     33,
     18,
     56,
     {" Executive Secretary:", " A dedicated word", " processor for", " contracts, proposals",
      " and correspondence."}},
    {Workplace::Bookkeeper,
     "G",
     10,
     62,
     8,
     12,
     56,
     17,
     80,
     12,
     56,
     17,
     79,
     {" Bookkeeper:", " A desktop PC for", " bookkeeping, payroll", " and invoicing."}},
};

}  // namespace

void ADDCPU() {
  const bool colour = showState.colorMode == 1;
  colors = colour ? ColorSet{9, 14, 120, 112} : ColorSet{15, 15, 7, 7};

  // The plan, on a grey screen in colour.
  paintAttr(0, 1, 1, colour ? 120 : 7, 80);
  drawFloorPlan();
  if (colour) {
    paintAttr(0, 25, 1, 120, 80);
    colors.print = 126;
  }

  // Welcome to the branch office.
  initWindowStore();
  saveRect(1, 6, 22, 15, 60);
  setCaptions(4, {"", "", "", "", " Welcome to a branch office of", " Tallowfield Design Group,",
                  " a nationwide consulting firm", " for office design and layout.", ""});
  openCaptionBox(6, 22, 14, 60, colors.boxBorder, colors.boxText, 12, showState.soundLevel);
  show::continuePromptLight(4);
  restoreRect(1, 6, 22, 15, 60);
  saveRect(1, 1, 45, 7, 80);

  // Six people work here, each at a computer or a terminal.
  play("MF MN o5 L64 C");
  // (Indented two blanks: the lines that scroll in later cover columns 49 to 77 of this box.)
  setCaptions(2, {"", "  The six people who work here", "  all use computers or",
                  "  terminals every day."});
  openCaptionBox(1, 45, 7, 80, colors.boxBorder, colors.boxText, 12, 0);
  waitUnlessFast(1);

  // Their names, one at a time.
  const WorkplaceLayout* previous = nullptr;
  for (const LabelBeat& beat : kLabelBeats) {
    const WorkplaceLayout& place = workplaceLayout(beat.workplace);
    play(beat.note);
    print(place.label, place.labelRow, place.labelCol);
    if (previous != nullptr) {
      paintAttr(0, previous->labelRow, previous->labelCol, colors.labelNormal,
                previous->labelLength);
    }
    pause(6);
    previous = &place;
  }
  paintAttr(0, previous->labelRow, previous->labelCol, colors.labelNormal, previous->labelLength);
  show::continuePromptLight(3);

  // All kinds of equipment.
  setCaptions(1, {"", " There is a wide variety of", " equipment in this office.", ""});
  scrollCaptionsIn(1, 4, {3, 49, 29, 3, 5, 50, colors.boxText});
  waitUnlessFast(2);

  // Each person's computer.
  bool firstComputer = true;
  for (const ComputerBeat& beat : kComputerBeats) {
    const WorkplaceLayout& place = workplaceLayout(beat.workplace);
    play(beat.note);
    paintAttr(0, beat.spanRow, beat.spanCol, colors.boxText, beat.spanCells);
    pause(6);
    if (firstComputer) colors.print = colour ? 121 : 7;
    firstComputer = false;
    for (std::size_t line = 0; line < place.icon.size(); ++line) {
      if (!place.icon[line].empty()) {
        print(place.icon[line], static_cast<std::int16_t>(place.iconRow + line), place.iconCol);
      }
    }
    saveRect(2, beat.savedTop, beat.savedLeft, beat.savedBottom, beat.savedRight);
    setCaptions(static_cast<std::int16_t>(beat.boxTop + 1), beat.caption);
    openCaptionBox(beat.boxTop, beat.boxLeft, beat.boxBottom, beat.boxRight, colors.boxBorder,
                   colors.boxText, static_cast<std::int16_t>(beat.boxBottom - 1), 0);
    show::continuePromptLight(4);
    paintAttr(0, beat.spanRow, beat.spanCol, colors.labelNormal, beat.spanCells);
    restoreRect(2, beat.savedTop, beat.savedLeft, beat.savedBottom, beat.savedRight);
  }
  restoreRect(1, 1, 45, 7, 80);
}

}  // namespace scenes
