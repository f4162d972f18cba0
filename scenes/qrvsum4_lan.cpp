// The LAN passage of QRVSUM4: what a local area network is good for, what it takes, and what
// QRV+ units do for an office with one. On a LAN whose file server serves the printers, the
// units take the print traffic onto a cable of their own, keep everyone printing when the LAN
// goes down, bring printers to their users, and connect the standalone machines, a mainframe and
// a second network. The screen the passage started on comes back at its end.
#include "animation/tick_animation.h"
#include "effects/sound.h"
#include "scenes/conventions.h"
#include "scenes/passages.h"
#include "scenes/qrvsum4.h"
#include "screens/library.h"
#include "show/prompts.h"
#include "show/show_state.h"
#include "toolkit/images.h"
#include "toolkit/transitions.h"

namespace scenes::qrvsum4 {
namespace {

using show::continuePromptDark;
using show::showState;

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
// clang-format on

void chase(std::int16_t instance, const Rect& path, std::int16_t attr, std::int16_t spacing,
           std::int16_t ticksPerStep) {
  animation::chaseStart(instance, path.top, path.left, path.bottom, path.right, kMarkChar, attr,
                        spacing, ticksPerStep);
}

void marquee(std::int16_t instance, const Rect& path, std::int16_t attr, std::int16_t spacing,
             std::int16_t ticksPerStep) {
  animation::marqueeStart(instance, path.top, path.left, path.bottom, path.right, kMarkChar, attr,
                          spacing, ticksPerStep);
}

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

// A caption of lines 1 to 5 scrolled into the LAN's frame; line 0 is always empty.
void lanCaption(const Values& values, std::initializer_list<std::string_view> lines) {
  setCaptions(0, {""});
  setCaptions(1, lines);
  scrollPassageCaptionIn(kLanWindow, values.captionAttr);
}

// The LAN goes down: a tone that falls from 500 Hz to 60 Hz, a tick a step.
void failingTone() {
  if (showState.silentMode == 1) return;
  effects::speakerOn();
  for (float toneHz = kFailingToneFromHz; toneHz >= kFailingToneToHz;
       toneHz -= kFailingToneStepHz) {
    effects::setTone(toneHz);
    pauseTicksAlways(1);
  }
  effects::speakerOff();
}

}  // namespace

void lanPassage(const ColorSet& colors, const Values& values) {
  const std::int16_t delay = values.transitionDelay;

  // 1. A LAN's one good reason: many people on one database. Only the viewer answers the
  //    question, also in AutoDemo.
  openPassage(screens::lanSharedDatabase, toolkit::revealSlideSides, delay);
  const std::string answer = keyWait(KeyCase::UpperCased, std::nullopt, {.key = "Y"});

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
  lanCaption(values,
             {"", "On a LAN, every print job travels to the",
              "file server and out again, on the same", "cable as the programs and files.", ""});
  chase(5, kRing, colors.lanRing, 4, 4);
  chase(6, kRing, colors.lanData, 2, 4);
  continuePromptDark(5);

  // 5. QRV+ units take the print traffic onto their own cable; the LAN's data runs faster.
  lanCaption(values, {"", "QRV+ units take the \"print traffic\" off",
                      "the LAN, onto a cable of their own. The",
                      "LAN runs faster, and more reliably.", ""});
  animation::chaseStop(5);
  drawPicture(screens::lanServerRowCabling);
  drawPicture(screens::lanSideCabling);
  drawPicture(screens::lanWorkstationCabling);
  chase(1, kServerRow, colors.lanData, 3, 1);
  marquee(1, kSideCable, colors.lanData, 3, 1);
  chase(5, kWorkstationRow, colors.lanData, 3, 1);
  chase(6, kRing, colors.lanRing, 2, 1);
  continuePromptDark(5);

  // 6. Relieving a LAN costs less than replacing it.
  lanCaption(values,
             {"", "A LAN that has grown overloaded costs far",
              "more to replace with a bigger one than", "to relieve with a few QRV+ units.", ""});
  continuePromptDark(5);

  // 7. The LAN goes down, and the units go on.
  lanCaption(values, {"And when the LAN goes down, as every LAN",
                      "does now and then, the people with QRV+", "units keep working: they print,",
                      "copy files and send each other mail", "until the server is back."});
  failingTone();
  animation::chaseStop(6);
  continuePromptDark(5);
  animation::chaseStop(1);
  animation::marqueeStop(1);
  animation::chaseStop(5);

  // 8. More printers than the server can take, each beside its users.
  lanCaption(values,
             {"With QRV+ units an office can have more", "printers than a LAN allows, each one",
              "beside the people who use it, and the", "file server can be locked away where",
              "nobody can switch it off."});
  for (const PrinterChime& printer : kPrinterChimes) {
    playUnlessSilent(printer.note);
    drawPicture(*printer.picture);
    if (&printer != &kPrinterChimes[std::size(kPrinterChimes) - 1]) pauseTicksAlways(9);
  }
  continuePromptDark(5);

  // 9. Machines that are on no network at all share them too.
  lanCaption(values,
             {"PCs on the LAN can share printers with", "machines that are on no network at all:",
              "standalone PCs, terminals and even", "electronic typewriters.", ""});
  drawPicture(screens::lanStandaloneColumn);
  continuePromptDark(5);

  // 10. And the company's mainframe.
  lanCaption(values,
             {"", "Through a protocol converter, the", "company's mainframe takes part too, and",
              "prints on the office's printers.", ""});
  drawPicture(screens::lanMainframe);
  continuePromptDark(5);

  // 11. The LAN for those who need it, QRV+ units for everyone.
  lanCaption(values,
             {"So there is no need to put everyone on", "the LAN. Keep it for the people who share",
              "one large database, and connect", "everyone else with QRV+ units, at a",
              "fraction of the cost."});
  continuePromptDark(5);

  // 12. Two networks of different kinds, bridged.
  lanCaption(values,
             {"", "QRV+ units can also bridge two LANs of", "different, incompatible kinds: their",
              "users share printers, files and mail.", ""});
  drawPicture(screens::lanSecondNetwork);
  continuePromptDark(5);

  // 13. The screen as it was.
  endPassage(toolkit::revealColumnsOut, delay);
}

}  // namespace scenes::qrvsum4
