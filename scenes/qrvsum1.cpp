// QRVSUM1: the end of the overview and the modem and fax passage. A chime and a closing box end
// the overview (and Fast Mode with it); two teasers then offer side passages at the More prompt:
// an office that shares one modem and one fax machine, with the handshake between a computer, its
// unit and the modem acted out on the cables, and the plotter passage (qrvsum1_plotter.cpp). The
// closing box stays on the screen, with the second teaser in it, for the next scene.
#include "scenes/qrvsum1.h"
#include "scenes/conventions.h"
#include "scenes/passages.h"
#include "scenes/scenes.h"
#include "screens/library.h"
#include "show_state/prompts.h"
#include "show_state/show_state.h"
#include "toolkit/images.h"
#include "toolkit/transitions.h"
#include "toolkit/video.h"

namespace scenes {
namespace {

using namespace qrvsum1;
using show::continuePromptDark;
using show::showState;

constexpr Rect kClosingBox{2, 14, 11, 66};
constexpr std::int16_t kClosingLastCaptionRow = 15;
// The modem office's caption window: lines 1 to 8 show on rows 6 to 13 inside its frame.
constexpr CaptionWindow kModemWindow = captionWindow(7, 23, 36, 7, 13, 8);

// --- the handshake -----------------------------------------------------------------------------

constexpr std::int16_t kRightArrow = 175;  // »
constexpr std::int16_t kLeftArrow = 174;   // «
constexpr std::int16_t kArrowSpacing = 3;

// Traffic on one of the strip's two links, as a chase on one row: rightwards on row 13, leftwards
// on row 12. The link between unit and modem steps every second tick.
// clang-format off
//                              run             n  path              mark         spacing        ticks
constexpr Flow kComputerToUnit {MarkRun::Chase, 5, {13, 31, 13, 38}, kRightArrow, kArrowSpacing, 1};
constexpr Flow kUnitToComputer {MarkRun::Chase, 1, {12, 31, 12, 38}, kLeftArrow,  kArrowSpacing, 1};
constexpr Flow kUnitToModem    {MarkRun::Chase, 6, {13, 43, 13, 51}, kRightArrow, kArrowSpacing, 2};
constexpr Flow kModemToUnit    {MarkRun::Chase, 2, {12, 43, 12, 51}, kLeftArrow,  kArrowSpacing, 2};
// clang-format on

// One step of the dialogue: the words printed, the traffic that carries them, and the spaces that
// erase them a second later (none: the next words cover them).
struct HandshakeStep {
  const char* words;
  std::int16_t row;
  std::int16_t col;
  const Flow* flow;
  std::int16_t eraseCol;
  std::int16_t eraseSpaces;
  bool flowKeepsRunning;
};

// clang-format off
constexpr HandshakeStep kHandshake[] = {
    {"READY?",      10, 25, &kComputerToUnit, 24,  8, false},
    {"I'll CHECK ", 11, 36, &kUnitToComputer,  0,  0, false},
    {"  READY?   ", 11, 36, &kUnitToModem,    36, 10, false},
    {"READY ",      11, 51, &kModemToUnit,    51,  6, false},
    {"   READY   ", 11, 36, &kUnitToComputer, 36, 10, false},
    {"CARRIER?",    10, 24, &kComputerToUnit, 24,  8, false},
    {"I'll CHECK",  11, 36, &kUnitToComputer,  0,  0, false},
    {"  READY?   ", 11, 36, &kUnitToModem,    36, 10, false},
    {"  CD!",       11, 51, &kModemToUnit,    51,  6, false},
    {" DETECTED!",  11, 36, &kUnitToComputer, 36, 10, true },
};
// clang-format on

// The computer asks its unit, the unit asks the modem, and the carrier is found; each word goes
// down its link with arrows and stays a second, which Fast Mode does not shorten.
void actOutHandshake(const ColorSet& colors) {
  for (const HandshakeStep& step : kHandshake) {
    toolkit::printAt(step.words, 0, step.row, step.col, colors.handshake);
    startFlow(*step.flow, colors.handshake);
    waitSecondsAlways(1);
    if (!step.flowKeepsRunning) stopFlow(*step.flow);
    if (step.eraseSpaces > 0) {
      toolkit::printAt(std::string(static_cast<std::size_t>(step.eraseSpaces), ' '), 0, step.row,
                       step.eraseCol, colors.handshake);
    }
  }
  // The connection stands: data both ways on both links until the viewer goes on.
  startFlow(kComputerToUnit, colors.handshake);
  startFlow(kModemToUnit, colors.handshake);
  startFlow(kUnitToModem, colors.handshake);
  continuePromptDark(15);
  for (const Flow* flow : {&kUnitToComputer, &kModemToUnit, &kComputerToUnit, &kUnitToModem})
    stopFlow(*flow);
}

// --- the modem passage -------------------------------------------------------------------------

// A caption of lines 1 to 8 scrolled into the office's frame.
void caption(const ColorSet& colors, std::initializer_list<std::string_view> lines) {
  setCaptions(1, lines);
  scrollPassageCaptionIn(kModemWindow, colors.captionText);
}

void captionThenPrompt(const ColorSet& colors, std::initializer_list<std::string_view> lines) {
  caption(colors, lines);
  continuePromptDark(15);
}

void modemPassage(const ColorSet& colors, std::int16_t transitionDelay) {
  // 1. The office that shares one modem and one fax machine.
  openPassage(screens::modemOffice, toolkit::revealSlideSides, transitionDelay);
  continuePromptDark(15);

  // 2. Why share a modem, and a fax.
  setCaptions(0, {""});
  captionThenPrompt(colors, {
                                "",
                                "",
                                "When several people share one fast",
                                "modem and one telephone line, the",
                                "company saves on equipment and on",
                                "the cost of installing it.",
                                "",
                                "",
                            });
  captionThenPrompt(colors, {
                                "A shared high-speed modem, running",
                                "at 9600 to 19,200 baud, also cuts",
                                "two running costs:",
                                "",
                                "$ Long-distance telephone charges.",
                                "",
                                "$ The time your people spend",
                                "  sending and receiving.",
                            });
  captionThenPrompt(colors, {
                                "",
                                "",
                                "Sharing is what makes such fast",
                                "and costly modems affordable for",
                                "an office of any size.",
                                "",
                                "",
                                "",
                            });
  captionThenPrompt(colors, {
                                "Modems keep getting faster. When a",
                                "faster one comes along, it is far",
                                "cheaper to replace the one modem",
                                "that everybody shares than to",
                                "replace a modem at every desk in",
                                "the office. And every user moves",
                                "up to the new speed on the very",
                                "same day.",
                            });
  captionThenPrompt(colors, {
                                "",
                                "",
                                "",
                                "And then there are fax machines...",
                                "",
                                "",
                                "",
                                "",
                            });
  captionThenPrompt(colors, {
                                "Many fax machines can now be",
                                "connected to a computer. Your",
                                "people can send a document straight",
                                "from their PC, receive faxes, and",
                                "read them on the screen, all",
                                "without printing a page or feeding",
                                "in a single sheet of paper.",
                                "",
                            });
  captionThenPrompt(colors, {
                                "",
                                "",
                                "With QRV+ units, one such fax",
                                "machine serves a whole group of",
                                "PC users.",
                                "",
                                "",
                                "",
                            });
  captionThenPrompt(colors, {
                                "",
                                "A fax board inside a PC is shared",
                                "in just the same way. And when a",
                                "fax must be on paper, the office's",
                                "shared laser printer prints it, far",
                                "crisper than any fax machine's",
                                "thermal paper.",
                                "",
                            });
  captionThenPrompt(colors, {
                                "Public fax services accept text by",
                                "modem and deliver it as a fax to",
                                "any fax machine in the world. So",
                                "with one shared modem, every user",
                                "on the network can send faxes,",
                                "even if the office owns no fax",
                                "machine at all.",
                                "",
                            });
  captionThenPrompt(colors, {
                                "Sharing a modem or a fax makes",
                                "special demands. Data must flow",
                                "both ways, and the devices talk to",
                                "each other before a single byte is",
                                "sent. A product built to share",
                                "printers, where data flows one way",
                                "only, may not be able to manage",
                                "it at all.",
                            });
  caption(colors, {
                      "Only QUORVANE PLUS handles the",
                      "handshaking and two-way traffic",
                      "that a modem or a fax needs. Watch",
                      "them talk:",
                      "",
                      "",
                      "",
                      "",
                  });

  // 3. A computer, its unit and the modem, in the lower half of the frame.
  toolkit::drawImage(screens::modemHandshake, 0, 0);

  // 4. The handshake.
  actOutHandshake(colors);

  // 5. What else the unit does for modems and faxes; the captions scroll over the strip.
  captionThenPrompt(colors, {
                                "QUORVANE PLUS has special features",
                                "for sharing modems and faxes. The",
                                "first of them:",
                                "",
                                "\x10 A translation table that you",
                                "  program yourself, to filter or",
                                "  change the data that passes",
                                "  through the unit.",
                            });
  captionThenPrompt(colors, {
                                "\x10 Strip unneeded data before it is",
                                "  sent, and save on every call's",
                                "  telephone charges.",
                                "\x10 Scramble confidential data before",
                                "  it goes out over the line, with a",
                                "  code you can change every day, so",
                                "  only the unit at the other end",
                                "  can read it.",
                            });
  captionThenPrompt(colors, {
                                "The unit's buffer helps with modem",
                                "and fax work, too:",
                                "",
                                "\x10 Once the data is in the buffer,",
                                "  the computer is free for work.",
                                "\x10 The buffer can also serve as an",
                                "  electronic mailbox for messages",
                                "  that arrive by modem.",
                            });
  captionThenPrompt(colors, {
                                "",
                                "Because every unit has a processor",
                                "of its own, modem and fax traffic",
                                "never slows down the printing,",
                                "mail or file transfers of the",
                                "other people in the office. The",
                                "work is spread over the network.",
                                "",
                            });
  captionThenPrompt(colors, {
                                "Working at home tonight? With a PC",
                                "and a modem, you can call the",
                                "office modem and its QRV+ unit.",
                                "Then you send mail, transfer files",
                                "and print on the office printers,",
                                "just as if you were sitting at",
                                "your own desk. The whole office",
                                "comes home with you.",
                            });

  // 6. The closing box again.
  endPassage(toolkit::revealColumnsOut, transitionDelay);
}

}  // namespace

void QRVSUM1() {
  // 1. Start.
  initWindowStore();
  const ColorSet& colors = showState.colorMode == 1 ? kColour : kMono;
  if (showState.colorMode == 0) toolkit::monoMapOn();
  const std::int16_t transitionDelay = passageTransitionDelay(TransitionSpeed::HalfDelayCount);
  std::string answerKey;

  // 2. The chime; from here the show runs at normal speed with sound, whatever the viewer chose.
  playUnlessSilent("MF T150 o2 L8 C4 >C o2 AA+AG9 P6F1");
  pauseTicksAlways(10);
  if (showState.fastMode == 1) {
    showState.fastMode = 0;
    showState.silentMode = 0;
    showState.soundLevel = 2;
  }

  // 3. The closing box.
  setCaptions(3, {
                     "",
                     "",
                     "    This concludes our overview of QUORVANE.",
                     "    But it is far from the whole story: QRV+",
                     "    units do a great deal more than share",
                     "    printers. Here are a few highlights.",
                     "",
                     "",
                 });
  openCaptionBox({.box = kClosingBox,
                  .borderAttr = colors.closingBorder,
                  .textAttr = colors.closingText,
                  .lastCaptionRow = kClosingLastCaptionRow,
                  .soundSwitch = kSilentBox});
  continuePromptDark(10);

  // 4. Modems and fax machines.
  setCaptions(0, {
                     "",
                     "",
                     "    Printers and plotters are only the start.",
                     "    With QRV+ units, your people can also share",
                     "    modems and fax machines.",
                     "",
                     kPressMForMore,
                     "",
                 });
  playUnlessSilent("MF o2 F#");
  scrollTeaserIn(colors.closingText);
  offerPassage(show::Chapter::Modem, [&] { modemPassage(colors, transitionDelay); });

  // 5. Plotters; line 0 keeps its empty text.
  setCaptions(1, {
                     "    Plotters make special demands on any",
                     "    sharing system, and QUORVANE PLUS meets",
                     "    them all, for example with its built-in",
                     "    HP-GL emulation.",
                     "    ",
                     kPressMForMore,
                     "",
                 });
  playUnlessSilent("MF o2 G");
  scrollTeaserIn(colors.closingText);
  offerPassage(show::Chapter::Plotter, [&] { plotterPassage(colors, transitionDelay, answerKey); });

  // 6. The closing box and the plotter teaser stay for the next scene.
}

}  // namespace scenes
