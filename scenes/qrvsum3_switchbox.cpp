// The switchbox story: a growing office buys one printer switchbox after another. Each purchase
// comes as a small picture with its price, the outgrown boxes slide off to the storage corner,
// the devices move aside to make room, an adviser rolls his eyes in his speech bubbles, and at
// last six computers crowd one central box until it slows down, breaks down and leaves everyone
// idle; a summary then shows how the QRVs avoid all of it.
#include <initializer_list>
#include <iterator>
#include <string_view>

#include "animation/tick_animation.h"
#include "scenes/conventions.h"
#include "scenes/passages.h"
#include "scenes/qrvsum3.h"
#include "screens/library.h"
#include "show_state/prompts.h"
#include "show_state/show_state.h"
#include "toolkit/images.h"
#include "platform/cp437.h"
#include "toolkit/regions.h"
#include "toolkit/transitions.h"
#include "toolkit/video.h"

namespace scenes::qrvsum3 {
namespace {

using namespace platform::literals;
using show::continuePromptDark;
using toolkit::kSlideDown;
using toolkit::kSlideLeft;
using toolkit::kSlideRight;
using toolkit::kSlideUp;

constexpr std::int16_t kEquipmentAttr = 7;   // grey: what a blink paints back
constexpr std::int16_t kSlideFillAttr = 15;  // what a slide leaves behind
constexpr std::int16_t kBubbleSlot = 1;      // the window-store slot of the adviser's bubbles

// A block of the screen given as top, left, width and height.
constexpr Rect block(std::int16_t top, std::int16_t left, std::int16_t width, std::int16_t height) {
  return {top, left, static_cast<std::int16_t>(top + height - 1),
          static_cast<std::int16_t>(left + width - 1)};
}

// A block moved in a number of steps, each a fixed distance and then a wait (always made).
struct Slide {
  Rect block;
  std::int16_t direction = kSlideUp;
  std::int16_t distance = 1;
  int steps = 0;
  double waitTicks = 1;
};

// clang-format off
//                                  block (top, left, width, height)  direction    distance  steps  wait
constexpr Slide kComputerAside  {block(11, 20, 50, 3),              kSlideLeft,  1,         6,    1};
constexpr Slide kPrinterAway    {block( 2, 35, 10, 2),              kSlideUp,    1,         3,    3};
constexpr Slide kLaserAside     {block( 1, 25, 25, 3),              kSlideLeft,  1,         8,    1};
constexpr Slide kComputersAside {block(11, 19, 50, 3),              kSlideLeft,  1,        12,    1};
constexpr Slide kDotMatrixAway  {block( 2, 45, 35, 2),              kSlideRight, 2,        10,    1};
constexpr Slide kSwitchOut      {block( 7, 30, 50, 1),              kSlideRight, 3,        12,    1};
// clang-format on

// Where the switch that leaves lies once it has slid out: it drops from there to the storage
// corner, the first box to row 23 and each later one higher up the pile.
constexpr Rect kStorageDrop = block(7, 65, 15, 1);

// The switch's cells on row 7 that blink, and the central box of the office later.
constexpr std::int16_t kSwitchRow = 7;
constexpr std::int16_t kSwitchColumn = 36;
constexpr std::int16_t kSwitchCells = 10;
constexpr Rect kCentralBox{7, 37, 8, 43};
// The four computers, which blink when the switching software leaves no room for the database.
constexpr Rect kFourComputers = block(11, 18, 45, 3);

// The story's captions: rows 17 to 22 inside the first frame, and from the office later on rows
// 18 to 22 inside its smaller frame.
constexpr CaptionWindow kStoryWindow = captionWindow(18, 20, 44, 5, 22, 6);
constexpr CaptionWindow kLaterWindow = captionWindow(19, 24, 35, 4, 22, 5);

// The adviser's eyes, at column 6 of the row his bubble gives.
constexpr auto kEyesClosed = "≡ ≡"_cp;
constexpr auto kEyesSide = "Φ Φ"_cp;
constexpr auto kEyesOpen = "ô ô"_cp;
constexpr std::int16_t kEyesColumn = 6;
constexpr double kEyeRollTicks = 11;

// The marks of the data that flows through the central box.
constexpr std::int16_t kMarkRight = 16;  // ►
constexpr std::int16_t kMarkLeft = 17;   // ◄
constexpr std::int16_t kMarkUp = 30;     // ▲
constexpr std::int16_t kMarkDown = 31;   // ▼
constexpr std::int16_t kFlowSpacing = 3;

// One flow of the congestion: the stage that first starts it, and the data on its cable, which
// steps at the pace of the stage the congestion has reached.
struct CongestionFlow {
  int stage = 0;
  Flow flow;
};

// clang-format off
constexpr CongestionFlow kFlows[] = {
  // stage   run               n  path (top, left, bottom, right)  mark        spacing
  {1,       {MarkRun::Chase,   5, { 4, 19,  4, 38},                kMarkRight, kFlowSpacing}},
  {1,       {MarkRun::Marquee, 1, { 4, 38,  6, 38},                kMarkDown,  kFlowSpacing}},
  {1,       {MarkRun::Marquee, 2, { 9, 41, 16, 41},                kMarkDown,  kFlowSpacing}},
  {1,       {MarkRun::Chase,   6, {16, 41, 16, 61},                kMarkRight, kFlowSpacing}},
  {2,       {MarkRun::Chase,   7, { 8, 19,  8, 36},                kMarkRight, kFlowSpacing}},
  {2,       {MarkRun::Marquee, 3, { 9, 39, 16, 39},                kMarkDown,  kFlowSpacing}},
  {2,       {MarkRun::Chase,   1, {16, 19, 16, 39},                kMarkLeft,  kFlowSpacing}},
  {3,       {MarkRun::Chase,   8, {12, 19, 12, 38},                kMarkRight, kFlowSpacing}},
  {3,       {MarkRun::Marquee, 6, { 9, 38, 12, 38},                kMarkUp,    kFlowSpacing}},
  {3,       {MarkRun::Marquee, 7, { 3, 40,  6, 40},                kMarkUp,    kFlowSpacing}},
  {4,       {MarkRun::Chase,   2, { 4, 42,  4, 61},                kMarkLeft,  kFlowSpacing}},
  {4,       {MarkRun::Marquee, 4, { 4, 42,  6, 42},                kMarkDown,  kFlowSpacing}},
  {5,       {MarkRun::Chase,   3, { 8, 44,  8, 61},                kMarkLeft,  kFlowSpacing}},
  {6,       {MarkRun::Chase,   4, {12, 42, 12, 61},                kMarkLeft,  kFlowSpacing}},
  {6,       {MarkRun::Marquee, 8, { 9, 42, 12, 42},                kMarkUp,    kFlowSpacing}},
};

// A step of the congestion: one more computer gets busy, its fanfare is lower, and every flow
// steps more slowly.
struct CongestionStep {
  std::int16_t row = 0;
  std::int16_t col = 0;
  std::int16_t stepTicks = 0;
  std::string_view music;
};
constexpr CongestionStep kCongestion[] = {
  // computer  ticks  fanfare
  { 2, 10,     1,     "MF o2 MS T120 L16 CCCF P16 C L4 F"           },
  { 6, 10,     3,     "MF o1 MS T100 L16 BBB >E P16 <B L4 >E"       },
  {10, 10,     6,     "MF o1 MS T80 L16 B-B-B- >E- P16 <B- L4 >E-"  },
  { 2, 62,     8,     "MF o1 MS T60 L16 AAA >D P16 <A L4 >D"        },
  { 6, 62,    10,     "MF o1 MS T50 L16 A-A-A- >D- P16 <A- L4 G"    },
  {10, 62,    12,     "MF o1 MS T40 L8 GG-<A- L2 N1"                },
};
// clang-format on

constexpr double kIdleComputerTicks = 8;

// The falling tone of the breakdown: 200 Hz down to 50 Hz, a tick a tone.
constexpr float kBreakdownFromHz = 200;
constexpr float kBreakdownToHz = 50;
constexpr float kBreakdownStepHz = 5;
constexpr double kBreakdownStepTicks = 1;

// --- the beats' routines ---------------------------------------------------------------------

void slide(const Slide& s) {
  for (int step = 0; step < s.steps; ++step) {
    slideRect(s.block, s.direction, s.distance, kSlideFillAttr);
    pauseTicksAlways(s.waitTicks);
  }
}

// The current switch leaves along row 7 and drops `dropRows` rows onto the pile in the corner.
void switchOut(std::int16_t dropRows) {
  slide(kSwitchOut);
  slideRect(kStorageDrop, kSlideDown, dropRows, kSlideFillAttr);
}

void blinkSwitch(const ColorSet& colors) {
  toolkit::paintAttr(0, kSwitchRow, kSwitchColumn, colors.blinkHighlight, kSwitchCells);
  waitSecondsUnlessFast(2);
  toolkit::paintAttr(0, kSwitchRow, kSwitchColumn, kEquipmentAttr, kSwitchCells);
}

void blinkRows(const Rect& rows, std::int16_t attr) {
  for (std::int16_t row = rows.top; row <= rows.bottom; ++row)
    toolkit::paintAttr(0, row, rows.left, attr, rows.width());
}

// Sets caption lines 1 to the window's last line (blank where none is given) and scrolls them in.
void tell(const ColorSet& colors, const CaptionWindow& window,
          std::initializer_list<std::string_view> lines) {
  for (std::int16_t line = 0; line <= window.lastLine; ++line)
    show::captionLines[static_cast<std::size_t>(line)].clear();
  setCaptions(1, lines);
  scrollPassageCaptionIn(window, colors.storyCaption);
}

void tellStory(const ColorSet& colors, std::initializer_list<std::string_view> lines) {
  tell(colors, kStoryWindow, lines);
}
void tellLater(const ColorSet& colors, std::initializer_list<std::string_view> lines) {
  tell(colors, kLaterWindow, lines);
}

void rollEyes(std::int16_t faceRow) {
  waitSecondsUnlessFast(1);
  toolkit::printCharsAt(kEyesClosed.view(), 0, faceRow, kEyesColumn);
  pauseTicksAlways(kEyeRollTicks);
  toolkit::printCharsAt(kEyesSide.view(), 0, faceRow, kEyesColumn);
  pauseTicksAlways(kEyeRollTicks);
  toolkit::printCharsAt(kEyesClosed.view(), 0, faceRow, kEyesColumn);
  pauseTicksAlways(kEyeRollTicks);
  toolkit::printCharsAt(kEyesOpen.view(), 0, faceRow, kEyesColumn);
}

// The adviser comments in his bubble, rolls his eyes, and goes when the viewer goes on.
void adviserSays(const toolkit::ScreenImage& bubble, std::int16_t faceRow, std::int16_t countdown) {
  const Rect saved = bubbleSave(bubble, kBubbleSlot, SaveMargin::Shadow);
  rollEyes(faceRow);
  continuePromptDark(countdown);
  restoreRect(kBubbleSlot, saved);
}

// Starts the flows of stages 1 to `stage` in the table's order, every one at `stepTicks`: the
// flows already running start again at the new, slower pace.
void congestionStage(const ColorSet& colors, int stage, std::int16_t stepTicks) {
  for (const CongestionFlow& congestion : kFlows) {
    if (congestion.stage > stage) break;
    Flow paced = congestion.flow;
    paced.ticksPerStep = stepTicks;
    startFlow(paced, colors.flowMarks);
  }
}

// One more computer gets busy: its screen lights up, its fanfare sounds, and every flow slows.
void congestionStep(const ColorSet& colors, int stage) {
  const CongestionStep& step = kCongestion[stage - 1];
  toolkit::drawImage(screens::switchboxBusyComputer, step.row, step.col);
  playUnlessSilent(step.music);
  congestionStage(colors, stage, step.stepTicks);
  if (stage > 1) waitSecondsUnlessFast(2);
}

void stopAllFlows() {
  for (std::int16_t n = 1; n <= 4; ++n)
    animation::marqueeStop(n);
  for (std::int16_t n = 5; n <= 8; ++n)
    animation::marqueeStop(n);
  for (std::int16_t n = 5; n <= 8; ++n)
    animation::chaseStop(n);
  for (std::int16_t n = 1; n <= 4; ++n)
    animation::chaseStop(n);
}

// The central box gives up with a falling tone, the background music plays its lament, the
// flows stop, the box keeps blinking and the computers go idle one after another.
void breakdown(const ColorSet& colors) {
  fallingToneUnlessSilent(kBreakdownFromHz, kBreakdownToHz, kBreakdownStepHz, kBreakdownStepTicks);
  playUnlessSilent("MB L32 T120 o1 C6 P6 C6 P10 C12 C4 P10 D+6 P10 D9 D9 P10 C5 C5 P12 <B6.. >C2");
  stopAllFlows();
  blinkRows(kCentralBox, colors.blinkHighlight);
  for (std::size_t i = 0; i < std::size(kCongestion); ++i) {
    if (i > 0) pauseTicksAlways(kIdleComputerTicks);
    toolkit::drawImage(screens::switchboxIdleComputer, kCongestion[i].row, kCongestion[i].col);
  }
}

}  // namespace

void switchboxStory(const ColorSet& colors, std::int16_t transitionDelay) {
  // 1. The first office: one computer and its printer.
  toolkit::shadowOff();
  openPassage(screens::switchboxFirstOffice, toolkit::revealSlideSides, transitionDelay);
  continuePromptDark(5);

  // 2. A second computer, and the first switchbox.
  tellStory(colors, {
                        "Once upon a time a small firm had one PC",
                        "and one dot-matrix printer. Business was",
                        "good, so it bought a second PC, and a",
                        "simple A/B switchbox to let both of them",
                        "share the printer. Said the boss:",
                        "\"That's all we'll ever need!\"",
                    });
  continuePromptDark(5);

  // 3. The computer moves aside for the second one, and the box goes in.
  slide(kComputerAside);
  toolkit::drawImage(screens::switchboxSecondComputer, 0, 0);
  toolkit::drawImage(screens::switchboxAbSwitch, 0, 0);

  // 4. A laser printer.
  tellStory(colors, {
                        "At a trade show the boss saw a laser",
                        "printer and bought it on the spot. Its",
                        "crisp pages would make the firm look",
                        "bigger, and the noisy dot-matrix printer",
                        "could go at last: the laser was to take",
                        "its place on the switchbox.",
                    });
  continuePromptDark(10);

  // 5. The dot-matrix printer goes, the laser comes.
  slide(kPrinterAway);
  toolkit::drawImage(screens::switchboxLaserPrinter, 0, 0);

  // 6. The laser's manual forbids mechanical switches.
  tellStory(colors, {
                        "But the laser's manual warned: never",
                        "connect it through a mechanical switch,",
                        "whose spikes can damage it. Who knew?",
                        "So the A/B box went into the closet,",
                        "and an electronic switch was ordered",
                        "from a mail-order catalog.",
                    });

  // 7. The A/B box blinks; the adviser knew.
  blinkSwitch(colors);
  continuePromptDark(5);
  adviserSays(screens::switchboxAdviserPrinterMaker, 6, 10);

  // 8. The A/B box to the corner, the electronic switch in.
  switchOut(16);
  toolkit::drawImage(screens::switchboxElectronicSwitch, 0, 0);

  // 9. The dot-matrix printer is needed again.
  tellStory(colors, {
                        "Back in business!",
                        "",
                        "But accounting still needed the old",
                        "dot-matrix printer for its multi-part",
                        "forms, so it had to come back.",
                    });
  continuePromptDark(10);

  // 10. The laser moves aside, the dot-matrix printer returns.
  slide(kLaserAside);
  toolkit::drawImage(screens::switchboxDotMatrixBack, 0, 0);

  // 11. Two printers need a two-to-two switch.
  tellStory(colors, {
                        "",
                        "The electronic switch could join two PCs",
                        "to one printer only. Into the closet it",
                        "went, and a two-to-two switch was ordered.",
                    });

  // 12. The electronic switch blinks.
  blinkSwitch(colors);
  continuePromptDark(10);

  // 13. The electronic switch to the corner, the two-to-two switch in.
  switchOut(14);
  toolkit::drawImage(screens::switchboxTwoByTwoSwitch, 0, 0);

  // 14. The firm grows.
  tellStory(colors, {
                        "",
                        "The firm kept growing, and soon two",
                        "more people joined, each with a new PC.",
                        "",
                        "Four computers now, and two printers.",
                    });
  continuePromptDark(10);

  // 15. The computers move aside for two more.
  slide(kComputersAside);
  toolkit::drawImage(screens::switchboxTwoMoreComputers, 0, 0);

  // 16. Four in, two out.
  tellStory(colors, {
                        "Now a switch with four inputs and two",
                        "outputs was needed. The catalog had",
                        "dozens: serial, parallel, manual, auto,",
                        "code-activated, buffered, unbuffered...",
                        "After a week of comparing, the firm made",
                        "its choice and ordered one.",
                    });

  // 17. The two-to-two switch blinks.
  blinkSwitch(colors);
  continuePromptDark(10);

  // 18. The two-to-two switch to the corner, the four-by-two switch in.
  switchOut(12);
  toolkit::drawImage(screens::switchboxFourByTwoSwitch, 0, 0);

  // 19. Walking to the box, and switching it under someone's print.
  tellStory(colors, {
                        "The staff hated walking over to the box",
                        "every time they wanted to print. Worse,",
                        "people turned its knob while others were",
                        "printing, and half a report came out of",
                        "one printer, the other half out of the",
                        "other one.",
                    });
  continuePromptDark(5);

  // 20. The adviser on cheques.
  adviserSays(screens::switchboxAdviserCheques, 7, 10);

  // 21. Only switching by software will do.
  tellStory(colors, {
                        "An automatic switchbox would have been",
                        "better, but an automatic box picks the",
                        "printer by port, not by job. With two",
                        "printers to choose from, only a switch",
                        "run by software on every PC would do,",
                        "so the firm ordered one.",
                    });
  continuePromptDark(10);

  // 22. The four-by-two switch to the corner, the software switch in; the adviser on retraining.
  switchOut(10);
  toolkit::drawImage(screens::switchboxSoftwareSwitch, 0, 0);
  adviserSays(screens::switchboxAdviserRetraining, 7, 5);

  // 23. The software takes the database's memory.
  tellStory(colors, {
                        "The switching software had to stay in",
                        "memory on every PC, and now the database",
                        "no longer had room to run. Every PC",
                        "needed more memory, and a consultant had",
                        "to be hired to install it and to sort",
                        "out the conflicts.",
                    });

  // 24. The four computers blink.
  blinkRows(kFourComputers, colors.blinkHighlight);
  waitSecondsUnlessFast(2);
  blinkRows(kFourComputers, kEquipmentAttr);
  continuePromptDark(10);

  // 25. The consultant's invoice, and the noise of the dot-matrix printer.
  toolkit::drawImage(screens::switchboxConsultantInvoice, 0, 0);
  tellStory(colors, {
                        "With the laser so busy, the dot-matrix",
                        "printer was used more and more, and the",
                        "people who sat near it began to grumble:",
                        "\"It's like having a jackhammer right",
                        "next to my desk all day long!\"",
                    });
  continuePromptDark(10);

  // 26. The dot-matrix printer moves far away.
  slide(kDotMatrixAway);
  tellStory(colors, {
                        "So the printer moved to a far corner. But",
                        "a parallel cable reaches only 10 feet;",
                        "beyond that it takes a serial line, and",
                        "the switchbox had only parallel ports. Two",
                        "adapters solved that, or so it seemed.",
                    });
  continuePromptDark(10);

  // 27. The serial line and its adapters; then a plotter.
  toolkit::drawImage(screens::switchboxSerialAdapters, 0, 0);
  tellStory(colors, {
                        "For a while, all was quiet.",
                        "",
                        "Then the firm won a contract that called",
                        "for drawings, and a plotter was bought",
                        "to make them.",
                    });
  continuePromptDark(10);

  // 28. The plotter needs a two-way path.
  toolkit::drawImage(screens::switchboxPlotter, 0, 0);
  tellStory(colors, {
                        "But a plotter talks back: it needs a",
                        "two-way data path, which the software",
                        "switch could not give. Yet another switch",
                        "was needed, and the adapters had to go",
                        "as well: all along they had been",
                        "garbling the data.",
                    });

  // 29. The software switch blinks and goes; new cabling and a new switch; the adapters go.
  blinkSwitch(colors);
  continuePromptDark(10);
  switchOut(3);
  toolkit::drawImage(screens::switchboxNewCabling, 0, 0);
  toolkit::drawImage(screens::switchboxDiscardedAdapters, 0, 0);
  tellStory(colors, {
                        "",
                        "",
                        "There. That's settled, then.",
                    });
  continuePromptDark(10);

  // 30. The office, much later.
  revealPicture(screens::switchboxOfficeLater, toolkit::revealClockSweep, transitionDelay);
  continuePromptDark(5);

  // 31. The big day.
  tellLater(colors, {
                        "The big day: a consultant put in",
                        "the latest switchbox, all-new",
                        "cabling and adjusted software on",
                        "every PC. It cost a fortune, but",
                        "it looked most impressive.",
                    });
  continuePromptDark(10);

  // 32. The adviser on the cables.
  adviserSays(screens::switchboxAdviserCables, 23, 10);

  // 33. The first plot.
  tellLater(colors, {
                        "Time for a demonstration: the boss",
                        "and the consultant sit down at the",
                        "first computer and send a drawing",
                        "to the plotter, while the whole",
                        "office gathers around to watch.",
                    });
  continuePromptDark(10);

  // 34. Congestion: one computer after another joins in, and everything slows down.
  congestionStep(colors, 1);
  tellLater(colors, {
                        "It works! The boss and the",
                        "consultant beam at each other.",
                        "",
                        "The others rush back to their",
                        "desks to try it too.",
                    });
  continuePromptDark(10);
  congestionStep(colors, 2);
  tellLater(colors, {
                        "",
                        "Hmm... the printers seem to be",
                        "getting slower.",
                    });
  congestionStep(colors, 3);
  tellLater(colors, {
                        "",
                        "And now another computer seems",
                        "to be stuck.",
                    });
  congestionStep(colors, 4);
  tellLater(colors, {
                        "",
                        "The consultant remembers another",
                        "appointment, and leaves.",
                    });
  congestionStep(colors, 5);
  tellLater(colors, {
                        "",
                        "A computer beeps and shows \"NO",
                        "PRINTER AVAILABLE - TIME OUT!\"",
                    });
  congestionStep(colors, 6);
  tellLater(colors, {
                        "Everyone looks at the boss. The",
                        "boss glares at his assistant. The",
                        "assistant searches the switchbox",
                        "for a knob marked \"SPEED\", and",
                        "finds none.",
                    });
  continuePromptDark(10);

  // 35. The adviser's lesson.
  adviserSays(screens::switchboxAdviserBottleneck, 23, 5);

  // 36. The second lesson.
  tellLater(colors, {
                        "Lesson two: the whole office",
                        "hangs on that one central box.",
                        "When it fails, nobody can print",
                        "or plot at all, and everyone",
                        "waits for the repairman.",
                    });

  // 37. And it fails.
  breakdown(colors);
  continuePromptDark(5);

  // 38. With QRVs on the other hand.
  revealPicture(screens::switchboxSummary, toolkit::revealScrollDown, transitionDelay);
  continuePromptDark(5);

  // 39. The screen as it was.
  endPassage(toolkit::revealColumnsOut, transitionDelay);
}

}  // namespace scenes::qrvsum3
