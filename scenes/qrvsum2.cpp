// QRVSUM2: electronic mail and file transfer. Two more teasers scroll through the closing box that
// the scene before left, each with the More prompt. The mail passage shows mail travelling from
// unit to unit and waiting in the recipient's unit, then walks through the screens of QRV Mail,
// where the viewer presses the program's own keys when asked; the file-transfer passage
// (qrvsum2_transfer.cpp) does the same for QRV Link.
#include "scenes/qrvsum2.h"

#include <string>
#include <string_view>

#include "animation/tick_animation.h"
#include "scenes/conventions.h"
#include "scenes/passages.h"
#include "scenes/scenes.h"
#include "screens/library.h"
#include "show_state/prompts.h"
#include "show_state/show_state.h"
#include "toolkit/console.h"
#include "toolkit/images.h"
#include "toolkit/transitions.h"
#include "toolkit/video.h"

namespace scenes {
namespace {

using namespace qrvsum2;
using show::continuePromptDark;
using show::showState;
using toolkit::drawImage;
using toolkit::paintAttr;
using toolkit::printAt;

// The network picture's caption window: lines 1 to 7 show on rows 2 to 8 inside its frame.
constexpr CaptionWindow kNetworkWindow = captionWindow(3, 26, 28, 6, 8, 7);
// The recent-mail directory's box: lines 1 to 9 show on rows 9 to 17.
constexpr CaptionWindow kDirectoryWindow = captionWindow(10, 21, 37, 8, 17, 9);

// --- mail travelling over the network ------------------------------------------------------------

constexpr std::int16_t kUnitRow = 12;
constexpr std::int16_t kUnitCells = 7;
constexpr std::int16_t kRecipientUnitColumn = 27;  // unit 2, NORA's
constexpr std::int16_t kLampColumn = 28;           // a cell inside unit 2
constexpr std::string_view kLamp = "\xDB";         // a full block
constexpr std::string_view kRecipient = "NORA! ";
constexpr std::int16_t kUpArrow = 30;
constexpr std::int16_t kLeftArrow = 17;
constexpr std::int16_t kRightArrow = 16;
constexpr std::int16_t kArrowSpacing = 3;
constexpr std::int16_t kArrowTicks = 1;
constexpr std::int16_t kDropMarquee = 5;  // rises up the sender's drop cable

// One sending to unit 2: the sending computer (1 to 4) and the chase along the network cable from
// its unit to unit 2.
struct Sending {
  std::int16_t computer;
  std::int16_t chase;
  std::int16_t cableLeft;
  std::int16_t cableRight;
  std::int16_t mark;
};

// clang-format off
constexpr Sending kFromComputer3 {3, 1, 34, 46, kLeftArrow };
constexpr Sending kFromComputer1 {1, 5, 14, 26, kRightArrow};
// clang-format on

constexpr std::int16_t computerColumn(std::int16_t computer) {
  return static_cast<std::int16_t>(20 * (computer - 1) + 1);
}

void paintRecipientUnit(std::int16_t attr) {
  paintAttr(0, kUnitRow, kRecipientUnitColumn, attr, kUnitCells);
}

// The computer says SEND MAIL.., then names the recipient while the mail rises up its drop cable
// and runs along the network to unit 2, which blinks as it takes the mail in. The marks keep
// running after the prompt; the caller stops them.
void sendMail(const ColorSet& colors, const Sending& sending) {
  const std::int16_t left = computerColumn(sending.computer);
  drawImage(screens::mailSendingComputer, 16, left);
  waitSecondsUnlessFast(1);
  printAt("TO    ", 0, 17, static_cast<std::int16_t>(left + 7), colors.screenWords);
  printAt(kRecipient, 0, 18, static_cast<std::int16_t>(left + 7), colors.screenWords);
  const auto dropCable = static_cast<std::int16_t>(left + 9);
  animation::marqueeStart(kDropMarquee, 13, dropCable, 15, dropCable, kUpArrow, colors.mailArrows,
                          kArrowSpacing, kArrowTicks);
  animation::chaseStart(sending.chase, kUnitRow, sending.cableLeft, kUnitRow, sending.cableRight,
                        sending.mark, colors.mailArrows, kArrowSpacing, kArrowTicks);
  paintRecipientUnit(static_cast<std::int16_t>(colors.mailArrows + 128));
  waitSecondsUnlessFast(1);
  paintRecipientUnit(colors.unit);
  continuePromptDark(15);
}

void stopSending(const Sending& sending) {
  animation::marqueeStop(kDropMarquee);
  animation::chaseStop(sending.chase);
  drawImage(screens::mailIdleComputer, 16, computerColumn(sending.computer));
}

// --- choosing the recipients and sending to them -------------------------------------------------

// The chosen name boxes, in the order they are chosen and the mail is sent.
struct Recipient {
  const toolkit::ScreenImage* box;
  std::string_view name;
};

// clang-format off
const Recipient kRecipients[] = {
    {&screens::mailSelectedIrene, "IRENE"},
    {&screens::mailSelectedNora,  "NORA" },
    {&screens::mailSelectedFelix, "FELIX"},
    {&screens::mailSelectedGrace, "GRACE"},
    {&screens::mailSelectedTom,   "TOM"  },
};
// clang-format on

constexpr std::int16_t kSendingRow = 19;
constexpr std::int16_t kNameColumn = 60;
constexpr std::size_t kNameCells = 16;
constexpr std::int16_t kReceivedColumn = 66;
constexpr double kSendingStepTicks = 11;  // also in Fast Mode: the names must be readable

void sendToRecipients(const ColorSet& colors) {
  printAt("Mail now being sent to the selected people...", 0, kSendingRow, 10, colors.screenWords);
  for (const Recipient& recipient : kRecipients) {
    std::string name(recipient.name);
    name.resize(kNameCells, ' ');
    printAt(name, 0, kSendingRow, kNameColumn, colors.screenWords);
    pauseTicksAlways(kSendingStepTicks);
    printAt("<RECEIVED>", 0, kSendingRow, kReceivedColumn, colors.success);
    pauseTicksAlways(kSendingStepTicks);
  }
  printAt(std::string(kNameCells, ' '), 0, kSendingRow, kNameColumn, colors.screenWords);
  pauseTicksAlways(kSendingStepTicks);
  paintAttr(0, kSendingRow, 10, colors.screenWords, 60);
  printAt("MAIL SENT SUCCESSFULLY!", 0, 20, 28, colors.success);
}

// --- the mail passage ----------------------------------------------------------------------------

// A caption of lines 0 to 7 scrolled into the network picture's frame (line 0 scrolls out again).
void networkCaption(const ColorSet& colors, std::initializer_list<std::string_view> lines) {
  setCaptions(0, lines);
  scrollPassageCaptionIn(kNetworkWindow, colors.captionText);
}

void revealFromMiddle(const toolkit::ScreenImage& picture, std::int16_t transitionDelay) {
  revealPicture(picture, toolkit::revealFromMiddle, transitionDelay);
}

void mailPassage(const ColorSet& colors, std::int16_t transitionDelay, std::string& pressedKey) {
  // 1. The word itself, over the whole screen.
  toolkit::shadowOff();
  openPassage(screens::mailGiantWord, toolkit::revealScrollDown, transitionDelay);
  waitSecondsUnlessFast(1);
  toolkit::locate(1, 1);

  // 2. Mail done right.
  drawWithShadow(screens::mailDoneRightNote);
  continuePromptDark(5);

  // 3. The network: a mailbox in every unit.
  revealPicture(screens::mailNetwork, toolkit::revealSlideSides, transitionDelay);
  continuePromptDark(15);

  // 4. The recipient's unit takes the mail in.
  networkCaption(colors, {
                             "",
                             "When you mail a message to",
                             "someone in the office, it",
                             "goes straight to her QRV+",
                             "unit. The unit receives it",
                             "and keeps it in its buffer,",
                             "and she does not have to",
                             "lift a finger.",
                         });

  // 5. Computer 3 mails Nora.
  sendMail(colors, kFromComputer3);
  stopSending(kFromComputer3);

  // 6. Nobody needs to be there.
  networkCaption(colors, {
                             "",
                             "",
                             "She does not even have to",
                             "be there. Her computer can",
                             "be switched off, or not",
                             "connected to the unit at",
                             "all: the mail still arrives.",
                             "",
                         });

  // 7. Computer 1 mails her too.
  sendMail(colors, kFromComputer1);

  // 8. The laptop's in-box, while the mail still runs.
  shadowOn();
  boxedNote(screens::mailLaptopInboxNote, 10, NoteShadow::OffAfterDrawing);

  // 9. The sending is over.
  stopSending(kFromComputer1);
  paintRecipientUnit(colors.unit);

  // 10. Her unit's lamp says mail is waiting.
  networkCaption(colors, {
                             "",
                             "When mail arrives, a lamp",
                             "on her unit starts to blink.",
                             "It tells her that mail is",
                             "waiting, and she can fetch",
                             "it whenever she likes, from",
                             "her own desk.",
                             "",
                         });
  printAt(kLamp, 0, kUnitRow, kLampColumn, colors.mailLamp);
  continuePromptDark(10);

  // 11. The mail program, and its word processor.
  revealFromMiddle(screens::mailProgramIntro, transitionDelay);
  continuePromptDark(10);
  revealFromMiddle(screens::mailEditMenu, transitionDelay);
  continuePromptDark(5);

  // 12. The four commands at the bottom; the viewer starts a new document.
  drawImage(screens::mailCommandKeysNote, 0, 0);
  keyRequest(pressedKey, "Press the N key to create a New document ...", colors.mailRequest, "N");

  // 13. A letter in the editor.
  revealFromMiddle(screens::mailSampleLetter, transitionDelay);
  continuePromptDark(10);

  // 14. The editor's help.
  drawImage(screens::mailEditorHelp, 0, 0);
  drawWithShadow(screens::mailHelpNote);
  continuePromptDark(10);

  // 15. The Mail menu; the viewer mails the letter.
  revealFromMiddle(screens::mailMailMenu, transitionDelay);
  keyRequest(pressedKey, "Press the M key to Mail your message...", colors.mailRequest, "M");

  // 16. Time, date and subject.
  revealFromMiddle(screens::mailInformationDialog, transitionDelay);
  drawWithShadow(screens::mailStampNote);
  continuePromptDark(10);

  // 17. The recipients, picked on a map of the network.
  revealFromMiddle(screens::mailSelectUsers, transitionDelay);
  shadowOn();
  boxedNote(screens::mailRecipientsNote, 10, NoteShadow::OffAfterDrawing);

  // 18. Five of them are chosen.
  for (const Recipient& recipient : kRecipients) {
    drawImage(*recipient.box, 0, 0);
    pauseTicksAlways(10);
  }

  // 19. The mail goes out to each.
  sendToRecipients(colors);
  continuePromptDark(10);

  // 20. Distribution lists and user names; the notes keep their shadows to the end.
  shadowOn();
  drawImage(screens::mailDistributionLists, 0, 0);
  continuePromptDark(5);
  drawImage(screens::mailUserNameNote, 0, 0);
  continuePromptDark(5);
  drawImage(screens::mailBannerNote, 0, 0);
  continuePromptDark(5);

  // 21. The unit's SYSTEM lamp.
  revealFromMiddle(screens::mailFrontPanel, transitionDelay);
  drawImage(screens::mailLampNote, 0, 0);
  continuePromptDark(10);

  // 22. The viewer fetches the mail.
  revealFromMiddle(screens::mailGetMailMenu, transitionDelay);
  keyRequest(pressedKey, "Press the G key to Get your mail...", colors.mailRequest, "G");

  // 23. What came in.
  revealFromMiddle(screens::mailRecentDirectory, transitionDelay);
  continuePromptDark(10);

  // 24. All three messages are chosen, one after another.
  paintAttr(0, 4, 3, colors.selectionBar, 75);
  pauseTicksAlways(14);
  paintAttr(0, 5, 3, colors.selectionBar, 75);
  pauseTicksAlways(14);
  paintAttr(0, 6, 3, colors.selectionBar, 75);

  // 25. They go to the word processor in turn.
  setCaptions(0, {
                     "",
                     "",
                     "",
                     "The selected messages are loaded",
                     "into the word processor one after",
                     "another, so you can read each of",
                     "them at your leisure.",
                     "",
                     "",
                     "",
                 });
  scrollPassageCaptionIn(kDirectoryWindow, colors.captionText);

  // 26. The viewer reads them.
  keyRequest(pressedKey, "Press the R key to Read your mail...", colors.mailRequest, "R");

  // 27. The first message, and whose eyes it is for.
  revealFromMiddle(screens::mailFirstMessage, transitionDelay);
  continuePromptDark(10);
  drawImage(screens::mailPrivacyNote, 0, 0);
  continuePromptDark(5);

  // 28. What to do with mail once read.
  revealPicture(screens::mailRecentDirectoryOptions, toolkit::revealFromEdges, transitionDelay);
  continuePromptDark(5);

  // 29. Mail as a filing system.
  revealFromMiddle(screens::mailFilingMenu, transitionDelay);
  continuePromptDark(5);

  // 30. All mail, easy to find again.
  revealFromMiddle(screens::mailAllMailDirectory, transitionDelay);
  drawImage(screens::mailFindingNote, 0, 0);
  continuePromptDark(5);

  // 31. The closing box again.
  endPassage(toolkit::revealColumnsOut, transitionDelay);
}

}  // namespace

void QRVSUM2() {
  // 1. Start.
  initWindowStore();
  const ColorSet& colors = showState.colorMode == 1 ? kColour : kMono;
  if (showState.colorMode == 0) toolkit::monoMapOn();
  const std::int16_t transitionDelay = passageTransitionDelay(TransitionSpeed::HalfDelayCount);
  std::string pressedKey;

  // 2. Mail.
  setCaptions(0, {
                     "",
                     "    Every QRV+ unit is also a post office. Your",
                     "    people get a complete, first-class electronic",
                     "    mail system, with an in-box on every desk and",
                     "    nothing else to buy.",
                     "",
                     kPressMForMore,
                     "",
                 });
  playUnlessSilent("MF o2 G#");
  scrollTeaserIn(colors.teaserText);
  offerPassage(show::Chapter::Mail, [&] { mailPassage(colors, transitionDelay, pressedKey); });

  // 3. File transfer; line 0 keeps its empty text.
  setCaptions(1, {
                     "    Your people can also copy files and programs",
                     "    from one computer to another over the QRV+",
                     "    network, and even hold a live, two-way",
                     "    conversation from keyboard to keyboard.",
                     "",
                     kPressMForMore,
                     "",
                 });
  playUnlessSilent("MF o2 A");
  scrollTeaserIn(colors.teaserText);
  offerPassage(show::Chapter::Transfer,
               [&] { transferPassage(colors, transitionDelay, pressedKey); });

  // 4. The closing box and the transfer teaser stay for the next scene.
}

}  // namespace scenes
