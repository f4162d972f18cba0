// QRVSUM3: proven technology. Four more teasers scroll through the closing box that the modem
// scene left: the QRV is proven, its customers' needs were alike (with a passage of what they
// valued, over a wall of their names), they could have had anything, and they chose it over the
// switchboxes (with the story of an office that bought one switchbox after another).
#include "scenes/qrvsum3.h"
#include "scenes/conventions.h"
#include "scenes/passages.h"
#include "scenes/scenes.h"
#include "screens/library.h"
#include "show_state/prompts.h"
#include "show_state/show_state.h"
#include "toolkit/images.h"
#include "toolkit/transitions.h"

namespace scenes {
namespace {

using namespace qrvsum3;
using show::continuePromptDark;
using show::showState;

// What the customers valued, one box after another over their names; none is taken away.
constexpr const toolkit::ScreenImage* kCustomerBoxes[] = {
    &screens::customersWantedConnectivity, &screens::customersEasyReconfiguration,
    &screens::customersNoCostlyCabling,    &screens::customersFiveMinuteTraining,
    &screens::customersAutonomy,           &screens::customersLanAlternative,
    &screens::customersUniversalSolution,  &screens::customersWhyTheMaker,
};

void customerPassage(std::int16_t transitionDelay) {
  // The wall of customer names comes in from the middle, after its fanfare.
  saveScreenForPassage();
  drawIntoPictureBuffer(screens::customersNameWall);
  playUnlessSilent("MF MS L32 T100 o2 C16 P10 C.C.C.F4");
  revealPictureBuffer(toolkit::revealExplode, transitionDelay);
  waitSecondsUnlessFast(2);

  // The boxes pile up over the names, each with its shadow.
  shadowOn();
  for (const toolkit::ScreenImage* box : kCustomerBoxes) {
    toolkit::drawImage(*box, 0, 0);
    continuePromptDark(5);
  }

  // The screen as it was.
  endPassage(toolkit::revealColumnsOut, transitionDelay);
}

}  // namespace

void QRVSUM3() {
  const ColorSet& colors = showState.colorMode == 1 ? kColour : kMono;
  initWindowStore();
  if (showState.colorMode == 0) toolkit::monoMapOn();
  const std::int16_t transitionDelay = passageTransitionDelay(TransitionSpeed::WholeDelayCount);

  // 1. Proven technology.
  setCaptions(1, {
                     "    QRV+ is proven technology. Its way of",
                     "    sharing printers and data is a standard at",
                     "    many of the nation's largest corporations",
                     "    and in the federal government. Tens of",
                     "    thousands of QRV+ units are at work in",
                     "    offices across the country every day.",
                     "",
                 });
  playUnlessSilent("MF o2 A#");
  scrollTeaserIn(colors.teaserText);
  continuePromptDark(15);

  // 2. The customers' needs, with the passage of what they valued.
  setCaptions(1, {
                     "    We asked the top managers of our customers",
                     "    to tell us, on video, why they chose the",
                     "    QRV+. Their organizations differ widely, but",
                     "    their needs turned out to be much alike.",
                     "",
                     kPressMForMore,
                     "",
                 });
  playUnlessSilent("MF o2 B");
  scrollTeaserIn(colors.teaserText);
  offerPassage(show::Chapter::Customers, [&] { customerPassage(transitionDelay); });

  // 3. They could have had anything (line 7 stays the blank of the teaser before).
  setCaptions(1, {
                     "    These organizations could have had anything.",
                     "    Every alternative was open to them, from",
                     "    simple switchboxes to local area networks,",
                     "    PBX systems and 3270 links, and their own",
                     "    experts weighed each of them carefully",
                     "    before they decided.",
                 });
  playUnlessSilent("MF o3 C");
  scrollTeaserIn(colors.teaserText);
  continuePromptDark(15);

  // 4. They chose it over the switchboxes, with the story of one office that did not.
  setCaptions(1, {
                     "    They chose QRV+ over hundreds of units of",
                     "    the switchbox type, because a switchbox that",
                     "    looks cheap at first so often turns out to",
                     "    be false economy.",
                     "",
                     kPressMForMore,
                 });
  playUnlessSilent("MF o3 C#");
  scrollTeaserIn(colors.teaserText);
  offerPassage(show::Chapter::Switchbox, [&] { switchboxStory(colors, transitionDelay); });
}

}  // namespace scenes
