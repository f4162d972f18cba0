// The plotter passage of QRVSUM1: six computers share one plotter. Eighteen captions tell why a
// plotter is worth sharing; then the CAD program of computer 6 asks the plotter its three
// questions, in bubbles, with arrows up and down the plotter cable, and the viewer is asked
// whether computer 2 could go on plotting without HP-GL emulation. Only N answers it; any other
// key brings the wrong-answer box and the buzzer.
#include "animation/tick_animation.h"
#include "effects/kbclear.h"
#include "scenes/conventions.h"
#include "scenes/passages.h"
#include "scenes/qrvsum1.h"
#include "screens/library.h"
#include "show_state/prompts.h"
#include "toolkit/images.h"
#include "toolkit/transitions.h"
#include "toolkit/video.h"

namespace scenes::qrvsum1 {
namespace {

using show::continuePromptDark;
using toolkit::paintAttr;

// The plotter office's caption window: lines 1 to 9 show on rows 4 to 12 inside its frame.
constexpr CaptionWindow kPlotterWindow = captionWindow(5, 20, 38, 8, 12, 9);

// The window-store slots: the boxes saved with their shadow's margin (the questions, the answers
// to the viewer) share boxedNote's slot, and each is gone before the boxed note near the end; the
// plotter's answers are saved bare.
constexpr std::int16_t kMarginSlot = kNoteSlot;
constexpr std::int16_t kAnswerSlot = 2;

// --- the office: six computers, their units and drop cables, and the plotter cable ---------------

constexpr std::int16_t kUnitRow = 16;
constexpr std::int16_t kUnitCells = 3;
constexpr std::int16_t kPlotterCable = 70;

// Computer k (1 to 6): its body's first column, its unit's first column, its drop cable's column.
constexpr std::int16_t bodyColumn(int k) {
  return static_cast<std::int16_t>(6 + 12 * (k - 1));
}
constexpr std::int16_t unitColumn(int k) {
  return static_cast<std::int16_t>(9 + 12 * (k - 1));
}
constexpr std::int16_t dropCable(int k) {
  return static_cast<std::int16_t>(10 + 12 * (k - 1));
}

// A computer's body: its screen on rows 20 and 21 and its keyboard on row 22.
void paintBody(int k, std::int16_t attr) {
  paintAttr(0, 20, bodyColumn(k), attr, 8);
  paintAttr(0, 21, bodyColumn(k), attr, 8);
  paintAttr(0, 22, bodyColumn(k), attr, 10);
}

void paintUnit(int k, std::int16_t attr) {
  paintAttr(0, kUnitRow, unitColumn(k), attr, kUnitCells);
}

// --- the arrows on the cables: marquees of one column, never on the unit's row -------------------

constexpr std::int16_t kUpArrow = 30;    // a small triangle pointing up
constexpr std::int16_t kDownArrow = 31;  // and down
constexpr std::int16_t kArrowSpacing = 3;
constexpr std::int16_t kArrowTicks = 1;

struct Cable {
  std::int16_t column;
  std::int16_t top;
  std::int16_t bottom;
};

// clang-format off
constexpr Cable kComputer6Drop {kPlotterCable, 17, 19};  // unit 6 down to computer 6
constexpr Cable kPlotterDrop   {kPlotterCable, 10, 15};  // the plotter down to unit 6
// clang-format on

void arrowsUp(const ColorSet& colors, std::int16_t instance, const Cable& cable) {
  animation::marqueeStart(instance, cable.top, cable.column, cable.bottom, cable.column, kUpArrow,
                          colors.toPlotter, kArrowSpacing, kArrowTicks);
}

void arrowsDown(const ColorSet& colors, std::int16_t instance, const Cable& cable) {
  animation::marqueeStart(instance, cable.top, cable.column, cable.bottom, cable.column, kDownArrow,
                          colors.fromPlotter, kArrowSpacing, kArrowTicks);
}

void dataToPlotter(const ColorSet& colors) {
  arrowsUp(colors, 5, kComputer6Drop);
  arrowsUp(colors, 6, kPlotterDrop);
}

// --- the questions and answers -------------------------------------------------------------------

// The question stays a moment; then the plotter's answer comes back down the cable.
void afterQuestion(const ColorSet& colors, const Rect& questionRect) {
  waitSecondsAlways(1);
  animation::marqueeStop(5);
  animation::marqueeStop(6);
  waitSecondsAlways(1);
  restoreRect(kMarginSlot, questionRect);
  arrowsDown(colors, 1, kComputer6Drop);
  arrowsDown(colors, 2, kPlotterDrop);
}

// The answer stays a moment; then the next data goes up to the plotter.
void afterAnswer(const ColorSet& colors, const Rect& answerRect) {
  waitSecondsAlways(1);
  animation::marqueeStop(1);
  animation::marqueeStop(2);
  waitSecondsAlways(1);
  restoreRect(kAnswerSlot, answerRect);
  dataToPlotter(colors);
}

// The box for any answer but N, with the wrong answer's buzz; it stays three seconds in all when
// silent.
void wrongAnswer() {
  shadowOn();
  const Rect saved = bubbleSave(screens::plotterWrongAnswer, kMarginSlot, SaveMargin::Shadow);
  wrongAnswerBuzz();
  waitSecondsAlways(2);
  restoreRect(kMarginSlot, saved);
  toolkit::shadowOff();
}

// A caption of lines 1 to 9 scrolled into the office's frame.
void caption(const ColorSet& colors, std::initializer_list<std::string_view> lines) {
  setCaptions(1, lines);
  scrollPassageCaptionIn(kPlotterWindow, colors.captionText);
}

void captionThenPrompt(const ColorSet& colors, std::initializer_list<std::string_view> lines) {
  caption(colors, lines);
  continuePromptDark(15);
}

}  // namespace

void plotterPassage(const ColorSet& colors, std::int16_t transitionDelay, std::string& answerKey) {
  // 1. Six computers share one plotter.
  openPassage(screens::plotterOffice, toolkit::revealSlideSides, transitionDelay);
  continuePromptDark(15);

  // 2. Why a plotter is worth sharing, and what the unit does for its users.
  setCaptions(0, {""});
  captionThenPrompt(colors, {
                                "\x10 A good plotter is costly. Sharing it",
                                "  makes it affordable for everyone",
                                "  who needs one now and then.",
                                "",
                                "\x10 Plotting is slow: a big drawing can",
                                "  tie up a computer for hours. The",
                                "  QRV+ buffer takes the whole plot at",
                                "  once, and frees both the computer",
                                "  and its user.",
                            });
  captionThenPrompt(colors, {
                                "",
                                "",
                                "And QUORVANE PLUS has several more",
                                "features that make life easier for",
                                "plotter users.",
                                "",
                                "",
                                "",
                                "",
                            });
  captionThenPrompt(colors, {
                                "With a control unit at every desk,",
                                "each user runs the plotter by remote",
                                "control: the lights and buttons on",
                                "his own QRV+ show what the plotter",
                                "is doing, and let him stop it to",
                                "change the paper or the pens at any",
                                "time, without leaving his chair or",
                                "disturbing anyone else's work in",
                                "the queue.",
                            });
  captionThenPrompt(colors, {
                                "",
                                "Compare that with a central sharing",
                                "box, which tells its users nothing.",
                                "At most it offers a single clear",
                                "button, and that button erases the",
                                "work of everyone waiting for the",
                                "plotter, not just the plot that",
                                "went wrong.",
                                "",
                            });
  setCaptions(2, {
                     "",
                     "Need the same drawing again? It can",
                     "be plotted once more, straight from",
                     "the unit's memory, instead of being",
                     "computed all over again by your",
                     "CAD program.",
                     "",
                 });
  scrollPassageCaptionIn(kPlotterWindow, colors.captionText);
  continuePromptDark(15);
  captionThenPrompt(colors, {
                                "The distributed design of QUORVANE",
                                "gives every user a processor and a",
                                "buffer of his own, so a network can",
                                "grow to:",
                                "   UP TO 31 MEGABYTES OF BUFFER,",
                                "   UP TO 31 PROCESSORS, AND",
                                "   UP TO 31 USERS,",
                                "all sharing one plotter without",
                                "waiting for each other.",
                            });
  captionThenPrompt(colors, {
                                "The computer can send plotter data",
                                "to its unit at 38,400 baud instead",
                                "of the plotter's usual 9600, so it",
                                "is free four times sooner. Some CAD",
                                "programs will not go above 9600",
                                "baud by themselves. For them, K&W",
                                "offers SerialBoost, a small program",
                                "that lets them send at the full",
                                "speed of 38,400 baud.",
                            });
  caption(colors, {
                      "",
                      "One more QRV+ unit can stand at the",
                      "plotter itself, as a large buffer",
                      "that all users share. Fitted with",
                      "one megabyte of memory, it adds that",
                      "megabyte to the buffer of every",
                      "unit on the network, whenever it",
                      "sends a plot.",
                      "",
                  });

  // 3. A unit at the plotter blinks, and goes again: the plotter cable is back.
  toolkit::printAt("\xDF\xDF\xDF", 0, 12, 69, static_cast<std::int16_t>(colors.unitNormal + 128));
  waitSecondsUnlessFast(3);
  paintAttr(0, 12, 69, colors.unitNormal, 3);
  continuePromptDark(15);
  toolkit::printAt(" \xB3 ", 0, 12, 69, colors.closingBorder);

  // 4. HP-GL emulation, with an example.
  captionThenPrompt(colors, {
                                "",
                                "The most important plotter feature",
                                "of QUORVANE PLUS is its built-in",
                                "HP-GL emulation. Without it, most",
                                "sharing devices cannot buffer plots.",
                                "",
                                "Here is an example of why it",
                                "matters so much.",
                                "",
                            });

  // 5. The CAD program's questions.
  caption(colors, {
                      "",
                      "",
                      "Professional CAD software, such as",
                      "LineForm CAD, does not simply start",
                      "plotting. First it asks the plotter",
                      "about its status and capabilities,",
                      "and waits for the answers.",
                      "",
                      "",
                  });

  // 6. Computer 6 is about to plot.
  paintBody(6, colors.computerBusy);
  continuePromptDark(10);

  // 7. Three questions up the cable, three answers down it.
  shadowOn();
  dataToPlotter(colors);
  const Rect questionRect = bubbleSave(screens::plotterQuestion1, kMarginSlot, SaveMargin::Shadow);
  afterQuestion(colors, questionRect);
  const Rect answerRect = bubbleSave(screens::plotterAnswer1, kAnswerSlot, SaveMargin::Bare);
  afterAnswer(colors, answerRect);
  toolkit::drawImage(screens::plotterQuestion2, 0, 0);
  afterQuestion(colors, questionRect);
  toolkit::drawImage(screens::plotterAnswer2, 0, 0);
  afterAnswer(colors, answerRect);
  toolkit::drawImage(screens::plotterQuestion3, 0, 0);
  afterQuestion(colors, questionRect);
  toolkit::drawImage(screens::plotterAnswer3, 0, 0);
  afterAnswer(colors, answerRect);
  toolkit::shadowOff();

  // 8. The plot goes to the free plotter.
  caption(colors, {
                      "",
                      "With all its questions answered,",
                      "the CAD program sends its plot.",
                      "The plotter is free, so the unit",
                      "passes the data straight on to it,",
                      "and the drawing takes shape on the",
                      "paper while the computer is already",
                      "back at work.",
                      "",
                  });

  // 9. The drawing on the paper.
  dataToPlotter(colors);
  toolkit::drawImage(screens::plotterPlot, 0, 0);
  if (colors.plotPaper != 0) {
    for (std::int16_t row = 6; row <= 9; ++row)
      paintAttr(0, row, 66, colors.plotPaper, 8);
  }
  continuePromptDark(15);

  // 10. The question.
  caption(colors, {
                      "Now computer #2 wants to plot. Its",
                      "unit has a big buffer, but suppose",
                      "it had no HP-GL emulation, like",
                      "other sharing devices.",
                      "",
                      "The plotter is busy. Could computer",
                      "#2 go ahead and send its plot into",
                      "the buffer?",
                      "               (Y or N)",
                  });

  // 11. Computer 2 blinks.
  paintBody(2, colors.computerBlink);
  waitSecondsUnlessFast(3);
  paintBody(2, colors.computerBusy);

  // 12. Only N answers it: no countdown and no Fast Mode answer; in AutoDemo (switched on inside
  // the passage) N answers itself.
  effects::KBCLEAR();
  while (answerKey != "N") {
    answerKey = waitForKeyOrAutoAnswer(KeyCase::UpperCased, platform::WaitKind::Question,
                                       AutoAnswer{kAutoAnswerSeconds, "N"}, {.key = "N"});
    effects::KBCLEAR();
    if (answerKey != "N") wrongAnswer();
  }

  // 13. Right.
  shadowOn();
  const Rect rightRect = bubbleSave(screens::plotterRightAnswer, kMarginSlot, SaveMargin::Shadow);
  captionThenPrompt(colors, {
                                "Without emulation, computer #2 could",
                                "not go ahead. The CAD program could",
                                "not ask the plotter its questions,",
                                "because the plotter is busy with",
                                "another plot. So it has to wait.",
                                "Some programs even ask more",
                                "questions while they plot, and they",
                                "stop until they get the answers.",
                                "",
                            });
  restoreRect(kMarginSlot, rightRect);

  // 14. Why plotters have always made people wait.
  captionThenPrompt(colors, {
                                "That is why plotter owners have",
                                "never been able to use ordinary",
                                "buffers or sharing devices with",
                                "their plotters. Everyone had to",
                                "wait until the plotter was free,",
                                "and the computers sat idle in the",
                                "meantime, however big the buffer",
                                "between them and the plotter may",
                                "have been.",
                            });

  // 15. With emulation the unit answers for the plotter.
  caption(colors, {
                      "With HP-GL emulation, computer #2",
                      "can go ahead. Its own QRV+ unit",
                      "answers all the status questions",
                      "itself, pretending to be the",
                      "plotter, so the CAD program never",
                      "notices that the real plotter is",
                      "busy. It sends its plot at once,",
                      "and the unit keeps it until the",
                      "plotter is free.",
                  });
  toolkit::shadowOff();

  // 16. Computer 2 sends.
  arrowsUp(colors, 7, {dropCable(2), 17, 19});
  paintUnit(2, colors.toPlotter);
  continuePromptDark(15);

  // 17. It may even stack a second plot.
  captionThenPrompt(colors, {
                                "Computer #2 fills its unit as fast",
                                "as it can, and its user goes back",
                                "to work. He may even send a second",
                                "plot after the first one; the unit",
                                "stacks them up and sends each to",
                                "the plotter in turn, as soon as it",
                                "is free. Nobody waits for the",
                                "plotter, and nobody has to give it",
                                "a moment's thought.",
                            });

  // 18. The full benefit, its text below the rows that the buffer note covers at 20.
  caption(colors, {
                      "",
                      "",
                      "",
                      "Only QUORVANE PLUS, with its HP-GL",
                      "emulation, gives all the users in",
                      "your office the full benefit of",
                      "plotter sharing and buffering.",
                      "Others just share the plotter.",
                      "",
                  });

  // 19. Computers 3 and 5 send too.
  paintBody(3, colors.computerBusy);
  paintBody(5, colors.computerBusy);
  arrowsUp(colors, 8, {dropCable(3), 17, 19});
  arrowsUp(colors, 9, {dropCable(5), 17, 19});
  paintUnit(3, colors.toPlotter);
  paintUnit(5, colors.toPlotter);
  continuePromptDark(15);

  // 20. The same emulation for a single user.
  shadowOn();
  boxedNote(screens::plotterBufferNote, 15, NoteShadow::OffAfterDrawing);

  // 21. Back to rest.
  for (int k = 2; k <= 6; ++k)
    paintBody(k, colors.computerIdle);
  for (const int k : {2, 3, 5})
    paintUnit(k, colors.unitNormal);
  for (const std::int16_t instance : {5, 6, 7, 8, 9})
    animation::marqueeStop(instance);

  // 22. One more benefit: check plots on a laser printer.
  caption(colors, {
                      "One more benefit:",
                      " ",
                      "The money you save by sharing one",
                      "plotter can buy a laser printer for",
                      "check plots. A laser prints a quick",
                      "draft of a drawing in a minute. The",
                      "plotter is spared for the final",
                      "version, and your people save hours",
                      "of waiting every week.",
                  });

  // 23. The laser printer blinks.
  for (const std::int16_t row : {7, 8})
    paintAttr(0, row, 5, colors.laserBlink, 10);
  waitSecondsUnlessFast(3);
  for (const std::int16_t row : {7, 8})
    paintAttr(0, row, 5, colors.laserNormal, 10);
  continuePromptDark(15);

  // 24. The closing box again.
  endPassage(toolkit::revealColumnsOut, transitionDelay);
}

}  // namespace scenes::qrvsum1
