// QRVSUM4: the ending. A last teaser offers the LAN passage (qrvsum4_lan.cpp); a summary and a
// fanfare close the story; the producer box holds the notices and the maker's lines, or the
// dealer who brings the show. Without a dealer the viewer is asked whether QRV+ fits his company,
// and a yes (or a maybe that is talked round) leads to the TRIAD starter-package offer. The maker's
// catalogue is offered last (qrvsum4_catalog.cpp), and the farewell stays on the screen, where the
// driver prints the elapsed time over it.
#include "scenes/qrvsum4.h"

#include <string>

#include "effects/kbclear.h"
#include "effects/string.h"
#include "scenes/conventions.h"
#include "scenes/passages.h"
#include "scenes/scenes.h"
#include "screens/library.h"
#include "show_state/chapters.h"
#include "show_state/dealer_files.h"
#include "show_state/prompts.h"
#include "show_state/show_state.h"
#include "toolkit/console.h"
#include "toolkit/images.h"
#include "toolkit/transitions.h"
#include "toolkit/video.h"

namespace scenes {
namespace {

using namespace qrvsum4;
using show::continuePromptDark;
using show::morePrompt;
using show::showState;
using toolkit::printAt;

constexpr std::int16_t kBlank = 32;
constexpr std::int16_t kFullBlock = 219;
constexpr std::int16_t kPlainAttr = 7;
constexpr std::int16_t kGreyAttr = 112;

// The producer box, and the block of its inside through which the notices scroll (blanks in
// grey on black), each line printed on row 15 from column 11.
constexpr Rect kProducerBox{8, 8, 17, 71};
constexpr std::int16_t kProducerLastCaptionRow = 12;
constexpr ScrollIn kNoticeScroll{
    .block = {10, 9, 15, 68}, .printRow = 15, .printColumn = 11, .tickBetweenLines = true};
constexpr std::int16_t kFirstNoticeLine = 10;
constexpr std::int16_t kLastNoticeLine = 15;

// The bottom row's own prompt of the key waits, and the maker's and the dealer's lines, centred
// across the screen.
constexpr std::string_view kPressAnyKey = "Press any key to continue...";
constexpr std::int16_t kPromptRow = 25;
constexpr std::int16_t kPromptColumn = 26;
constexpr std::int16_t kScreenColumns = 80;
constexpr std::int16_t kTelephoneRow = 23;
constexpr std::int16_t kTelephoneColumn = 26;
constexpr std::size_t kDealerFileLines = 5;  // lines 1-3 unused, 4 and 5 name the dealer

// The question box's inside: lines 1 to 6 show on rows 9 to 14.
constexpr CaptionWindow kQuestionWindow = captionWindow(10, 22, 37, 5, 14, 6);

// The TRIAD's items, added one by one to the blue screen, each with its tune.
struct PackageItem {
  const toolkit::ScreenImage* picture;
  std::string_view tune;
};

// clang-format off
constexpr PackageItem kPackageItems[] = {
    {&screens::endingPackageUnits,    "o1 T120 L16 BBB L2 o2 E"},
    {&screens::endingPackageMemory,   "o2 T120 L16 CCC L2 F"},
    {&screens::endingPackageSoftware, "o2 T120 L16 C+C+C+ L2 F+"},
    {&screens::endingPackageCables,   "o2 T120 L16 DDD L2 G"},
    {&screens::endingPackageService,  "o2 T120 L16 D+D+D+ L2 G+"},
};
// clang-format on

void printPressAnyKey(const ColorSet& colors) {
  printAt(kPressAnyKey, 0, kPromptRow, kPromptColumn, colors.endNotice);
}

// What a viewer going straight on presses at a key wait that offers `chapter` with M.
platform::StraightAnswer askingFor(show::Chapter chapter) {
  return {.passage = show::chapterRow(chapter).name, .passageKey = "M"};
}

void printCentred(std::string_view text, std::int16_t row, std::int16_t attr) {
  printAt(effects::centerText(std::string(text), kScreenColumns), 0, row, 1, attr);
}

// A group of caption lines from firstLine on, scrolled into the question box.
void questionCaption(const Values& values, std::int16_t firstLine,
                     std::initializer_list<std::string_view> lines) {
  setCaptions(firstLine, lines);
  scrollPassageCaptionIn(kQuestionWindow, values.captionAttr);
}

// Beat 9: a viewer who is not sure is told how to find out, and asked about the offer once more.
// True when he wants to hear about it.
bool maybe(const Values& values) {
  setCaptions(0, {""});
  questionCaption(values, 1,
                  {
                      "Perhaps you still have questions",
                      "about how QRV+ units would fit your",
                      "own application. Any company with",
                      "more than one computer can benefit.",
                      "Why not find out for certain now,",
                      "while the facts are still fresh?",
                  });
  continuePromptDark(15);
  questionCaption(values, 1,
                  {
                      "Call us toll-free at 1-800-555-0163",
                      "and ask for an applications",
                      "specialist. He or she can answer",
                      "every question and arrange a",
                      "demonstration near you.",
                      "",
                  });
  continuePromptDark(11);
  questionCaption(values, 1,
                  {
                      "Are you quite sure you would not",
                      "like to hear about our special",
                      "get-acquainted offer?",
                      "",
                      "Press M for More about our offer...",
                      "",
                  });
  const std::string answer =
      keyWait(KeyCase::UpperCased, AutoAnswer{10, "G"}, askingFor(show::Chapter::Offer));
  return answer == "M" || answer == "Y";
}

// Beat 10: the ways to buy, and the offer for those who buy from the maker. True when the viewer
// asks for more about it at the More box.
bool offer(const Values& values) {
  questionCaption(values, 1,
                  {
                      "Congratulations! You are about to",
                      "join the thousands of companies",
                      "that have connected their offices",
                      "the QRV+ way.",
                      "",
                      "  You have a choice...",
                  });
  continuePromptDark(5);
  questionCaption(values, 1,
                  {
                      "",
                      "A \"K&W LinkPoint\" dealer in your",
                      "city will gladly give you a",
                      "demonstration. Call 1-800-555-0163",
                      "for the name of the nearest one.",
                      "",
                  });
  continuePromptDark(5);
  questionCaption(values, 2,
                  {
                      "Or work directly with Kestrel & Wynn:",
                      "call one of our applications",
                      "specialists at the same toll-free",
                      "number, 1-800-555-0163.",
                  });
  continuePromptDark(5);
  questionCaption(values, 1,
                  {
                      "Our specialists also look after",
                      "major corporate accounts. Ask them",
                      "about a volume purchasing",
                      "agreement if your company plans",
                      "to connect many offices or",
                      "departments the QRV+ way.",
                  });
  continuePromptDark(5);
  questionCaption(values, 1,
                  {
                      "Government departments and",
                      "agencies receive a special discount",
                      "under our government purchasing",
                      "contract, number GPC-92-04417.",
                      "Ask your specialist for details.",
                      "",
                  });
  continuePromptDark(5);
  questionCaption(values, 1,
                  {
                      "",
                      "The choice is yours. Would you",
                      "like to work directly with us, and",
                      "hear about our special offer for",
                      "first-time customers?",
                      "",
                  });
  drawWithShadow(screens::endingOfferMoreBox);
  morePrompt(5, show::Chapter::Offer);
  return showState.moreWanted == 1;
}

// Beat 11: the TRIAD starter package, its items one by one, its price and its three variants.
void offerPictures(const Values& values) {
  const std::int16_t delay = values.transitionDelay;
  revealPicture(screens::endingPackageLetters, toolkit::revealScrollDown, delay);
  waitSecondsUnlessFast(1);
  revealPicture(screens::endingOfferFrame, toolkit::revealSlideSides, delay);
  continuePromptDark(5);
  revealPicture(screens::endingBlueScreen, toolkit::revealPushLeft, delay);
  // The items pile up in the picture buffer over the blue screen, each wiped in with its tune.
  for (const PackageItem& item : kPackageItems) {
    drawIntoPictureBuffer(*item.picture);
    playUnlessSilent(item.tune);
    revealPictureBuffer(toolkit::revealWipeRight, delay);
    if (&item != &kPackageItems[std::size(kPackageItems) - 1]) waitSecondsUnlessFast(1);
  }
  continuePromptDark(5);
  playUnlessSilent("o2 T120 L16 E P8 EEEE P8 EEEE P20 E P16 E P12 L2 A");
  toolkit::drawImage(screens::endingOnePrice, 0, 0);
  continuePromptDark(5);
  revealPicture(screens::endingPriceFigure, toolkit::revealPushLeft, delay);
  continuePromptDark(5);
  revealPicture(screens::endingPackageChoice, toolkit::revealPushLeft, delay);
  continuePromptDark(5);
  drawWithShadow(screens::endingDirectOnlyBox);
  continuePromptDark(5);
  revealPicture(screens::endingPackageLetters, toolkit::revealColumnsOut, delay);
  waitSecondsUnlessFast(1);
}

// Beats 8 to 11, for a show without a dealer: the question, and the offer for a viewer who wants
// to hear it.
void questionAndOffer(const ColorSet& colors, Values& values) {
  // 8. Does the viewer see an application for QRV+ in his company? Esc is an answer like any.
  toolkit::blinkOff();
  revealPicture(screens::endingComputerGrid, toolkit::revealRandom, values.transitionDelay);
  waitSecondsUnlessFast(1);
  drawWithShadow(screens::endingQuestionBox);
  values.captionAttr = colors.questionCaption;
  const std::string answer = keyWait(KeyCase::UpperCased, AutoAnswer{5, "M"}, {.key = "Y"});
  if (answer == "N") {
    values.offerDeclined = 1;
    return;
  }

  // 9. Maybe: anything but yes or no.
  if (answer != "Y" && !maybe(values)) {
    values.offerDeclined = 1;
    return;
  }

  // 10. The offer.
  if (!offer(values)) {
    showState.moreWanted = 0;
    values.offerDeclined = 1;
    return;
  }

  // 11. The offer's pictures; moreWanted stays as the More box left it.
  offerPictures(values);
}

}  // namespace

void QRVSUM4() {
  // 1. Start.
  initWindowStore();
  const ColorSet& colors = showState.colorMode == 1 ? kColour : kMono;
  if (showState.colorMode == 0) toolkit::monoMapOn();
  Values values{.transitionDelay = passageTransitionDelay(TransitionSpeed::HalfDelayCount),
                .captionAttr = colors.caption};

  // 2. The LAN teaser; its line 0 is whatever the closing box's last teaser left there.
  setCaptions(1, {
                     "    Large companies run mainframes and local",
                     "    area networks, yet they chose QRV+ units",
                     "    to connect most of their PCs. To see how",
                     "    QUORVANE is both an alternative to a LAN",
                     "    and a way to make one work better,",
                     "    press M now.",
                     "",
                 });
  playUnlessSilent("MF o3 D");
  scrollTeaserIn(colors.text);
  offerPassage(show::Chapter::Lan, [&] { lanPassage(colors, values); });

  // 3. The summary teaser.
  setCaptions(0, {
                     " ",
                     "    In short: QUORVANE is a sound, long-term",
                     "    investment. It grows with your office, and",
                     "    it is the most cost-effective way there is",
                     "    to make your equipment, and your people,",
                     "    more productive.",
                     "",
                     "",
                 });
  playUnlessSilent("MF o3 D#");
  scrollTeaserIn(colors.text);
  continuePromptDark(15);

  // 4. The fanfare over the cleared screen, which then turns grey.
  toolkit::locate(1, 1);
  toolkit::clearToScreenEnd(25, kPlainAttr, kBlank);
  playUnlessSilent(
      "MF T150 MS o3 L12 ED#C#<B >C# <B o2 AG# AG#F#E F#ED#C# <B>CC#D CC#DD# E P8 G# P8");
  toolkit::locate(1, 1);
  toolkit::clearToScreenEnd(25, kGreyAttr, kBlank);

  // 5. The producer box, in full blocks with a shadow of them.
  setCaptions(9, {
                     "",
                     "",
                     "",
                     "  Written and produced by Dana Whitcombe for Kestrel & Wynn",
                 });
  openCaptionBox({.box = kProducerBox,
                  .borderAttr = colors.producerBorder,
                  .textAttr = colors.text,
                  .lastCaptionRow = kProducerLastCaptionRow,
                  .soundSwitch = kSilentBox,
                  .borderStyle = kFullBlock,
                  .shadowChar = kFullBlock,
                  .shadowAttr = colors.producerShadow});
  pauseTicksAlways(3);
  playUnlessSilent("E1");
  waitSecondsUnlessFast(3);

  // 6. The maker's notices, then the other firms' trademarks.
  // The last line stays empty: the second notice's scroll leaves it on the row above.
  setCaptions(kFirstNoticeLine, {
                                    "QUORVANE, QRV+, QRV Mail, QRV Mail Resident, QRV Link,",
                                    "QRV Setup, TRIAD, LinkPoint, MultiBuffer, SoloBuffer,",
                                    "MiniBuffer, PortBridge and SerialBoost are trademarks and",
                                    "service marks of Kestrel & Wynn Peripherals, Inc.",
                                    "QRV+ patent pending.",
                                    "",
                                });
  scrollCaptionsIn(kFirstNoticeLine, kLastNoticeLine, kNoticeScroll, colors.text, kPlainAttr);
  printPressAnyKey(colors);
  keyWait(KeyCase::AsTyped, AutoAnswer{3, "G"});
  effects::KBCLEAR();
  setCaptions(kFirstNoticeLine, {
                                    "Corvex is a trademark of Corvex Computer Corporation.",
                                    "HP LaserJet and HP-GL are trademarks of HP.",
                                    "LineForm CAD is a trademark of Tessaract Software, Inc.",
                                    "Halyard DOS is a trademark of Halyard Systems Corp.",
                                    "CountWell is a trademark of Brightwater Software, Inc.",
                                    "Other names are trademarks of their owners.",
                                });
  scrollCaptionsIn(kFirstNoticeLine, kLastNoticeLine, kNoticeScroll, colors.text, kPlainAttr);

  // 7. The maker, and the dealer who brings the show when the dealer title file is there.
  printCentred("Copyright (C) 1992 by:", 20, colors.endNotice);
  printCentred("K E S T R E L  &  W Y N N   P E R I P H E R A L S,  I N C.", 21, colors.endNotice);
  printCentred("Alder Falls, Oregon", 22, colors.endNotice);
  if (const auto dealer = show::findDealerFile(show::kDealerTitleFile, kDealerFileLines)) {
    values.dealerPresent = 1;
    printCentred("Brought to you by:", 2, colors.endNotice);
    printCentred((*dealer)[3], 4, colors.endNotice);
    printCentred((*dealer)[4], 5, colors.endNotice);
  } else {
    printAt("Telephone (503) 555-0142", 0, kTelephoneRow, kTelephoneColumn, colors.endNotice);
  }
  printPressAnyKey(colors);
  keyWait(KeyCase::AsTyped, AutoAnswer{3, "G"});

  // 8 to 11. The question and the offer, unless a dealer brings the show.
  if (values.dealerPresent == 0) {
    show::chapterBegins(show::Chapter::Offer);
    questionAndOffer(colors, values);
    show::chapterEnds(show::Chapter::Offer);
  }

  // 12. The closing, and the question about the catalogue.
  values.captionAttr = colors.caption;
  revealPicture(
      screens::endingMakerInitials,
      values.offerDeclined == 1 ? toolkit::revealScrollDown : toolkit::revealVerticalBlinds,
      values.transitionDelay);
  waitSecondsUnlessFast(1);
  revealPicture(screens::endingCatalogLetters, toolkit::revealPushLeft, values.transitionDelay);
  waitSecondsUnlessFast(1);
  revealPicture(screens::endingCatalogQuestion, toolkit::revealSlideSides, values.transitionDelay);

  // 13. The catalogue of the maker's other products.
  if (keyWait(KeyCase::UpperCased, AutoAnswer{5, "G"}, askingFor(show::Chapter::Catalogue)) ==
      "M") {
    show::chapterBegins(show::Chapter::Catalogue);
    showCatalogue(colors, values);
    show::chapterEnds(show::Chapter::Catalogue);
  }

  // 14. The farewell, which stays for the elapsed time.
  toolkit::blinkOn();
  revealPicture(screens::endingFarewell, toolkit::revealVerticalBlinds, values.transitionDelay);
  waitSecondsUnlessFast(1);
}

}  // namespace scenes
