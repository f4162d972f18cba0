// ADDCPU: the office and its computers. The floor plan of a branch office of the client firm is
// drawn, its six people are named one by one, and each person's computer appears with a caption
// about what it is used for. The finished plan stays on the screen for the next scene.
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
using show::showState;
using toolkit::paintAttr;

struct ColorSet {
  std::int16_t boxBorder = 0;
  std::int16_t boxText = 0;  // also the label highlight
  std::int16_t plan = 0;     // the floor plan, and row 1 around it
  std::int16_t labels = 0;   // the names as they appear
  std::int16_t icons = 0;    // the computers
  std::int16_t labelNormal = 0;
};

constexpr ColorSet kColour{
    .boxBorder = 9, .boxText = 14, .plan = 120, .labels = 126, .icons = 121, .labelNormal = 112};
constexpr ColorSet kMono{
    .boxBorder = 15, .boxText = 15, .plan = 7, .labels = 7, .icons = 7, .labelNormal = 7};

// The window-store slots: what the scene's box covers (the welcome box, then the people box that
// stays open while the labels and computers appear), and what a computer's caption box covers.
constexpr std::int16_t kSceneBoxSlot = 1;
constexpr std::int16_t kComputerBoxSlot = 2;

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

void drawFloorPlan(const Pen& plan) {
  plan.print(kPlanTop, 2, 1);
  plan.print(kPlanDeskTop, 3, 1);
  plan.printDown(kPlanDesk, 4, 7, 1);
  plan.print(kPlanDeskBottom, 8, 1);
  plan.print(kPlanRoomDesks, 9, 1);
  plan.printDown(kPlanDoorDesks, 10, 12, 1);
  plan.print(kPlanHall, 13, 1);
  plan.printDown(kPlanOpen, 14, 16, 1);
  plan.print(kPlanWall, 17, 1);
  plan.print(kPlanLowerTops, 18, 1);
  plan.printDown(kPlanLowerDesks, 19, 22, 1);
  plan.print(kPlanLowerBottoms, 23, 1);
  plan.print(kPlanBottom, 24, 1);
}

// The labels appear in this order, each with its note.
struct LabelBeat {
  Workplace workplace = Workplace::RegionalManager;
  const char* note = "";
};

// clang-format off
constexpr LabelBeat kLabelBeats[] = {
    // workplace                    note
    {Workplace::RegionalManager,    "o3 L16 C"},
    {Workplace::SalesManager,       ">C"},
    {Workplace::Designer,           "o3 A"},
    {Workplace::AccountingManager,  "A+"},
    {Workplace::ExecutiveSecretary, "A"},
    {Workplace::Bookkeeper,         "G"},
};
// clang-format on

// Cells of a row painted with one attribute.
struct Span {
  std::int16_t row = 0;
  std::int16_t col = 0;
  std::int16_t cells = 0;
};

// One computer beat: the icon appears and a caption tells what it is used for.
struct ComputerBeat {
  Workplace workplace = Workplace::RegionalManager;
  const char* note = "";
  Span highlight;  // the label, highlighted meanwhile
  Rect saved;
  Rect box;
  std::initializer_list<std::string_view> caption;  // rows box.top + 1 on
};

// clang-format off
const ComputerBeat kComputerBeats[] = {
    // workplace                    note       highlight     saved             box
    {Workplace::RegionalManager,    "o2 L4 C", { 5,  7, 7},  { 7,  7, 13, 37}, { 7,  7, 13, 29},
     {" Regional Manager:",
      " A Corvex 386 PC",
      " for planning,",
      " contracts and",
      " correspondence."}},
    {Workplace::SalesManager,       ">C",      {20,  6, 8},  {10,  7, 18, 37}, {10,  7, 18, 29},
     {" Sales Manager:",
      " A laptop he takes",
      " on his travels for",
      " the customer",
      " database, sales",
      " presentations and",
      " correspondence."}},
    {Workplace::Designer,           "o2A",     {20, 35, 6},  {12, 31, 18, 57}, {12, 31, 18, 55},
     {" Designer:",
      " A graphics computer",
      " for designing office",
      " layouts and drawing",
      " their blueprints."}},
    {Workplace::AccountingManager,  "A+",      {20, 63, 7},  {12, 56, 18, 80}, {12, 56, 18, 80},
     {" Accounting Manager:",
      " A terminal linked to",
      " the mainframe at",
      " head office.",
      ""}},
    {Workplace::ExecutiveSecretary, "A",       {10, 37, 7},  {12, 33, 18, 57}, {12, 33, 18, 56},
     {" Executive Secretary:",
      " A dedicated word",
      " processor for",
      " contracts, proposals",
      " and correspondence."}},
    {Workplace::Bookkeeper,         "G",       {10, 62, 8},  {12, 56, 17, 80}, {12, 56, 17, 79},
     {" Bookkeeper:",
      " A desktop PC for",
      " bookkeeping, payroll",
      " and invoicing."}},
};
// clang-format on

constexpr Rect kWelcomeBox{6, 22, 14, 60};
constexpr Rect kWelcomeSaved{6, 22, 15, 60};
constexpr Rect kPeopleBox{1, 45, 7, 80};  // stays while the labels and computers appear
constexpr ScrollIn kEquipment{.block = {3, 49, 5, 77}, .printRow = 5, .printColumn = 50};

}  // namespace

void ADDCPU() {
  const bool colour = showState.colorMode == 1;
  const ColorSet& colors = colour ? kColour : kMono;
  const Pen plan{.attr = colors.plan};
  const Pen labels{.attr = colors.labels};
  const Pen computers{.attr = colors.icons};

  // The plan, on a grey screen in colour.
  paintAttr(0, 1, 1, colors.plan, 80);
  drawFloorPlan(plan);
  if (colour) paintAttr(0, 25, 1, colors.plan, 80);

  // Welcome to the branch office.
  initWindowStore();
  saveRect(kSceneBoxSlot, kWelcomeSaved);
  setCaptions(4, {
                     "",
                     "",
                     "",
                     "",
                     " Welcome to a branch office of",
                     " Tallowfield Design Group,",
                     " a nationwide consulting firm",
                     " for office design and layout.",
                     "",
                 });
  openCaptionBox({.box = kWelcomeBox,
                  .borderAttr = colors.boxBorder,
                  .textAttr = colors.boxText,
                  .lastCaptionRow = 12,
                  .soundSwitch = showState.soundLevel});
  show::continuePromptLight(4);
  restoreRect(kSceneBoxSlot, kWelcomeSaved);
  saveRect(kSceneBoxSlot, kPeopleBox);

  // Six people work here, each at a computer or a terminal.
  playUnlessSilent("MF MN o5 L64 C");
  // (Indented two blanks: the lines that scroll in later cover columns 49 to 77 of this box.)
  setCaptions(2, {
                     "",
                     "  The six people who work here",
                     "  all use computers or",
                     "  terminals every day.",
                 });
  openCaptionBox({.box = kPeopleBox,
                  .borderAttr = colors.boxBorder,
                  .textAttr = colors.boxText,
                  .lastCaptionRow = 12,
                  .soundSwitch = kSilentBox});
  waitSecondsUnlessFast(1);

  // Their names, one at a time.
  const WorkplaceLayout* previous = nullptr;
  for (const LabelBeat& beat : kLabelBeats) {
    const WorkplaceLayout& place = workplaceLayout(beat.workplace);
    playUnlessSilent(beat.note);
    labels.print(place.label, place.labelRow, place.labelCol);
    if (previous != nullptr) {
      paintAttr(0, previous->labelRow, previous->labelCol, colors.labelNormal,
                previous->labelLength);
    }
    pauseTicks(6);
    previous = &place;
  }
  paintAttr(0, previous->labelRow, previous->labelCol, colors.labelNormal, previous->labelLength);
  show::continuePromptLight(3);

  // All kinds of equipment.
  setCaptions(1, {
                     "",
                     " There is a wide variety of",
                     " equipment in this office.",
                     "",
                 });
  scrollCaptionsIn(1, 4, kEquipment, colors.boxText);
  waitSecondsUnlessFast(2);

  // Each person's computer.
  for (const ComputerBeat& beat : kComputerBeats) {
    const WorkplaceLayout& place = workplaceLayout(beat.workplace);
    const Span& label = beat.highlight;
    playUnlessSilent(beat.note);
    paintAttr(0, label.row, label.col, colors.boxText, label.cells);
    pauseTicks(6);
    for (std::size_t line = 0; line < place.icon.size(); ++line) {
      if (!place.icon[line].empty()) {
        computers.print(place.icon[line], static_cast<std::int16_t>(place.iconRow + line),
                        place.iconCol);
      }
    }
    saveRect(kComputerBoxSlot, beat.saved);
    setCaptions(static_cast<std::int16_t>(beat.box.top + 1), beat.caption);
    openCaptionBox({.box = beat.box,
                    .borderAttr = colors.boxBorder,
                    .textAttr = colors.boxText,
                    .lastCaptionRow = static_cast<std::int16_t>(beat.box.bottom - 1),
                    .soundSwitch = kSilentBox});
    show::continuePromptLight(4);
    paintAttr(0, label.row, label.col, colors.labelNormal, label.cells);
    restoreRect(kComputerBoxSlot, beat.saved);
  }
  restoreRect(kSceneBoxSlot, kPeopleBox);
}

}  // namespace scenes
