// The LAN passage of QRVSUM4: what a local area network is good for, what it takes, and what
// QRV+ units do for an office with one. On a LAN whose file server serves the printers, the
// units take the print traffic onto a cable of their own, keep everyone printing when the LAN
// goes down, bring printers to their users, and connect the standalone machines, a mainframe and
// a second network. The screen the passage started on comes back at its end.
#include "scenes/conventions.h"
#include "scenes/passages.h"
#include "scenes/qrvsum4.h"
#include "screens/library.h"
#include "show_state/prompts.h"
#include "toolkit/images.h"
#include "toolkit/transitions.h"

namespace scenes::qrvsum4 {
namespace {

using show::continuePromptDark;

// The LAN's frame: lines 1 to 5 show on rows 10 to 14.
constexpr CaptionWindow kLanWindow = captionWindow(11, 19, 44, 4, 14, 5);

// The marks on the cables: the LAN's ring round the frame, and the units' own cable along the
// server row, down column 11 and along the workstations' row.
constexpr std::int16_t kMarkChar = 2;  // a small face: a packet of data

// clang-format off
constexpr Rect kRing            { 8, 13, 24, 66};
constexpr Rect kServerRow       { 4, 11,  4, 57};
constexpr Rect kSideCable       { 4, 11, 20, 11};
constexpr Rect kWorkstationRow  {20, 11, 20, 57};

// The LAN's traffic round its ring, slow while the print jobs share it and faster once the units
// have taken them off; and the print jobs on the LAN, then on the units' own cable.
//                                      run               n  path             mark       spacing ticks
constexpr Flow kLanTraffic            {MarkRun::Chase,   5, kRing,           kMarkChar, 4,      4};
constexpr Flow kLanPrintJobs          {MarkRun::Chase,   6, kRing,           kMarkChar, 2,      4};
constexpr Flow kLanTrafficRelieved    {MarkRun::Chase,   6, kRing,           kMarkChar, 2,      1};
constexpr Flow kPrintJobsServerRow    {MarkRun::Chase,   1, kServerRow,      kMarkChar, 3,      1};
constexpr Flow kPrintJobsSideCable    {MarkRun::Marquee, 1, kSideCable,      kMarkChar, 3,      1};
constexpr Flow kPrintJobsWorkstations {MarkRun::Chase,   5, kWorkstationRow, kMarkChar, 3,      1};
// clang-format on

// The printers placed near their users, each with its note.
struct PrinterChime {
  const toolkit::ScreenImage* picture;
  std::string_view note;
};

// clang-format off
constexpr PrinterChime kPrinterChimes[] = {
    {&screens::lanPrinterNearTopLeft,      "MF o3 L32 C"},
    {&screens::lanPrinterNearTopRight,     "F"},
    {&screens::lanPrinterNearBottomLeft,   "G"},
    {&screens::lanPrinterNearBottomMiddle, ">C"},
    {&screens::lanPrinterNearBottomRight,  "F"},
};
// clang-format on

constexpr float kFailingToneFromHz = 500;
constexpr float kFailingToneToHz = 50;  // the last tone is 60 Hz
constexpr float kFailingToneStepHz = 20;
constexpr double kFailingToneStepTicks = 1;

// A caption of lines 1 to 5 scrolled into the LAN's frame; line 0 is always empty.
void lanCaption(const Values& values, std::initializer_list<std::string_view> lines) {
  setCaptions(0, {""});
  setCaptions(1, lines);
  scrollPassageCaptionIn(kLanWindow, values.captionAttr);
}

}  // namespace

void lanPassage(const ColorSet& colors, const Values& values) {
  const std::int16_t delay = values.transitionDelay;

  // 1. A LAN's one good reason: many people on one database. In AutoDemo (switched on inside the
  //    passage) the question answers itself with yes, the whole comparison.
  openPassage(screens::lanSharedDatabase, toolkit::revealSlideSides, delay);
  const std::string answer =
      keyWait(KeyCase::UpperCased, AutoAnswer{kAutoAnswerSeconds, "Y"}, {.key = "Y"});

  // 2. What a LAN takes, and the same office with QRV+ units, unless the viewer said no.
  if (answer != "N") {
    revealPicture(screens::lanDemandsAndCosts, toolkit::revealSlideSides, delay);
    continuePromptDark(15);
    revealPicture(screens::lanSharingUnitsOffice, toolkit::revealClockSweep, delay);
    continuePromptDark(10);
  }

  // 3. A LAN whose file server also serves the printers.
  revealPicture(screens::lanPrintServer, toolkit::revealSlideSides, delay);
  continuePromptDark(5);

  // 4. Print jobs and program data share the LAN's cable.
  lanCaption(values, {
                         "",
                         "On a LAN, every print job travels to the",
                         "file server and out again, on the same",
                         "cable as the programs and files.",
                         "",
                     });
  startFlow(kLanTraffic, colors.lanRing);
  startFlow(kLanPrintJobs, colors.lanData);
  continuePromptDark(5);

  // 5. QRV+ units take the print traffic onto their own cable; the LAN's data runs faster.
  lanCaption(values, {
                         "",
                         "QRV+ units take the \"print traffic\" off",
                         "the LAN, onto a cable of their own. The",
                         "LAN runs faster, and more reliably.",
                         "",
                     });
  stopFlow(kLanTraffic);
  drawPicture(screens::lanServerRowCabling);
  drawPicture(screens::lanSideCabling);
  drawPicture(screens::lanWorkstationCabling);
  startFlow(kPrintJobsServerRow, colors.lanData);
  startFlow(kPrintJobsSideCable, colors.lanData);
  startFlow(kPrintJobsWorkstations, colors.lanData);
  startFlow(kLanTrafficRelieved, colors.lanRing);
  continuePromptDark(5);

  // 6. Relieving a LAN costs less than replacing it.
  lanCaption(values, {
                         "",
                         "A LAN that has grown overloaded costs far",
                         "more to replace with a bigger one than",
                         "to relieve with a few QRV+ units.",
                         "",
                     });
  continuePromptDark(5);

  // 7. The LAN goes down, and the units go on.
  lanCaption(values, {
                         "And when the LAN goes down, as every LAN",
                         "does now and then, the people with QRV+",
                         "units keep working: they print,",
                         "copy files and send each other mail",
                         "until the server is back.",
                     });
  fallingToneUnlessSilent(kFailingToneFromHz, kFailingToneToHz, kFailingToneStepHz,
                          kFailingToneStepTicks);
  stopFlow(kLanTrafficRelieved);
  continuePromptDark(5);
  stopFlow(kPrintJobsServerRow);
  stopFlow(kPrintJobsSideCable);
  stopFlow(kPrintJobsWorkstations);

  // 8. More printers than the server can take, each beside its users.
  lanCaption(values, {
                         "With QRV+ units an office can have more",
                         "printers than a LAN allows, each one",
                         "beside the people who use it, and the",
                         "file server can be locked away where",
                         "nobody can switch it off.",
                     });
  for (const PrinterChime& printer : kPrinterChimes) {
    playUnlessSilent(printer.note);
    drawPicture(*printer.picture);
    if (&printer != &kPrinterChimes[std::size(kPrinterChimes) - 1]) pauseTicksAlways(9);
  }
  continuePromptDark(5);

  // 9. Machines that are on no network at all share them too.
  lanCaption(values, {
                         "PCs on the LAN can share printers with",
                         "machines that are on no network at all:",
                         "standalone PCs, terminals and even",
                         "electronic typewriters.",
                         "",
                     });
  drawPicture(screens::lanStandaloneColumn);
  continuePromptDark(5);

  // 10. And the company's mainframe.
  lanCaption(values, {
                         "",
                         "Through a protocol converter, the",
                         "company's mainframe takes part too, and",
                         "prints on the office's printers.",
                         "",
                     });
  drawPicture(screens::lanMainframe);
  continuePromptDark(5);

  // 11. The LAN for those who need it, QRV+ units for everyone.
  lanCaption(values, {
                         "So there is no need to put everyone on",
                         "the LAN. Keep it for the people who share",
                         "one large database, and connect",
                         "everyone else with QRV+ units, at a",
                         "fraction of the cost.",
                     });
  continuePromptDark(5);

  // 12. Two networks of different kinds, bridged.
  lanCaption(values, {
                         "",
                         "QRV+ units can also bridge two LANs of",
                         "different, incompatible kinds: their",
                         "users share printers, files and mail.",
                         "",
                     });
  drawPicture(screens::lanSecondNetwork);
  continuePromptDark(5);

  // 13. The screen as it was.
  endPassage(toolkit::revealColumnsOut, delay);
}

}  // namespace scenes::qrvsum4
