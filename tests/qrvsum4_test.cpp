// QRVSUM4 driven headless: the key waits and what AutoDemo answers at each, the producer box and
// the notices, the dealer who brings the show, the ways through the question and the offer and
// the closing each chooses, Fast Mode's skipped pauses, the LAN passage with its marks, tone and
// chimes and the screen it gives back, and every caption within its window.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <string>
#include <vector>

#include "animation/tick_animation.h"
#include "scenes/conventions.h"
#include "scenes/qrvsum4.h"
#include "scenes/scenes.h"
#include "screens/library.h"
#include "show_state/show_state.h"
#include "tests/harness.h"
#include "tests/speaker_capture.h"
#include "tests/summary_scenes.h"
#include "toolkit/images.h"
#include "platform/bios.h"
#include "platform/machine.h"
#include "platform/speaker.h"

namespace {

using harness::attrAt;
using harness::glyphAt;
using harness::Modes;
using harness::NoteScreens;
using harness::rowAttrs;
using harness::rowText;
using harness::Screen;
using harness::startScene;
using harness::Wait;
using platform::Nanos;

constexpr Nanos kTickNs = platform::kNanosPerSecond * 65536 / 1193180;
constexpr std::uint8_t kMark = 2;  // the LAN passage's marks on the cables

// Every caption line a box or a scroll-in shows must fit its window.
class CaptionWidths {
 public:
  CaptionWidths() {
    scenes::setCaptionWidthCheck([this](std::string_view line, int columns) {
      if (static_cast<int>(line.size()) > columns)
        overlong_.push_back(std::string(line) + " (" + std::to_string(columns) + ")");
    });
  }
  ~CaptionWidths() {
    scenes::setCaptionWidthCheck(nullptr);
    for (const std::string& line : overlong_)
      ADD_FAILURE() << "too long for its window: " << line;
  }
  CaptionWidths(const CaptionWidths&) = delete;
  CaptionWidths& operator=(const CaptionWidths&) = delete;

 private:
  std::vector<std::string> overlong_;
};

struct SceneRun {
  std::vector<Wait> waits;
  Screen last{};
  std::vector<harness::SpeakerChange> speaker;
  std::vector<Screen> noteScreens;  // at each note's start
  std::vector<Nanos> noteTimes;
  bool blinking = false;  // attribute bit 7 blinks, rather than brightening, when the scene returns
};

SceneRun runScene(const std::string& keys, const Modes& modes = {}) {
  CaptionWidths widths;
  harness::ShowHarness machine(keys);
  harness::SpeakerCapture speaker;
  NoteScreens notes;
  startScene(modes);
  scenes::QRVSUM4();
  EXPECT_FALSE(animation::anyRunning());
  SceneRun run{machine.waits(), harness::visibleScreen(), speaker.changes, notes.screens,
               notes.times};
  run.blinking = platform::blinkEnabled();
  return run;
}

// The waits as "kind:countdown" words, e.g. "more:15 dark:5 key:3 key".
std::string describe(const std::vector<Wait>& waits) {
  std::string text;
  for (const Wait& wait : waits) {
    std::string kind(platform::waitKindName(wait.kind));
    if (kind.rfind("prompt-", 0) == 0) kind = kind.substr(7);
    if (kind == "key-wait") kind = "key";
    if (!text.empty()) text += ' ';
    text += kind;
    if (wait.countdown) text += ":" + std::to_string(*wait.countdown);
  }
  return text;
}

std::string repeated(const std::string& word, int times) {
  std::string text;
  for (int i = 0; i < times; ++i)
    text += (i == 0 ? "" : " ") + word;
  return text;
}

// Pictures drawn in order on a fresh machine, as the scene's screens should show them.
Screen drawnScreen(std::initializer_list<const toolkit::ScreenImage*> pictures, bool mono = false) {
  harness::ShowHarness machine;
  if (mono) toolkit::monoMapOn();
  for (const toolkit::ScreenImage* picture : pictures)
    toolkit::drawImage(*picture, 0, 0);
  return harness::visibleScreen();
}

bool sameCell(const Screen& a, const Screen& b, int row, int col) {
  return glyphAt(a, row, col) == glyphAt(b, row, col) && attrAt(a, row, col) == attrAt(b, row, col);
}

void expectSameRows(const Screen& actual, const Screen& expected, int firstRow, int lastRow,
                    const std::string& what) {
  for (int row = firstRow; row <= lastRow; ++row) {
    EXPECT_EQ(rowText(actual, row), rowText(expected, row)) << what << ", row " << row;
    EXPECT_EQ(rowAttrs(actual, row), rowAttrs(expected, row)) << what << ", row " << row;
  }
}

// A text centred across the screen as the scene centres it: from column (80 − length) \ 2.
std::string centred(const std::string& text) {
  const std::size_t before = std::max<std::size_t>(1, (80 - text.size()) / 2) - 1;
  return std::string(before, ' ') + text + std::string(80 - before - text.size(), ' ');
}

std::string attrRun(std::uint8_t attr, int cells) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string text;
  for (int i = 0; i < cells; ++i)
    text += {kHex[attr >> 4], kHex[attr & 15]};
  return text;
}

// --- AutoDemo ------------------------------------------------------------------------------------

const std::string kAutoDemoWaits = "more:15 dark:15 key:3 key:3 key:5 dark:15 dark:11 key:10 key:5";

struct AutoDemoCase {
  const char* name;
  std::int16_t color;
  std::uint8_t producerBorder, text, endNotice, questionCaption;
};

void PrintTo(const AutoDemoCase& c, std::ostream* out) {
  *out << c.name;
}

class AutoDemo : public ::testing::TestWithParam<AutoDemoCase> {};

// AutoDemo answers every key wait by itself: 3 s at the notices and at the maker's lines, 5 s "M"
// at the question (so the maybe captions follow), 10 s "G" there (the offer declined), 5 s "G"
// at the catalogue question; the LAN passage is never entered. The key waits show only the
// scene's own prompt text, in the producer box's colours, and the farewell is left on the screen.
TEST_P(AutoDemo, AnswersEveryKeyWaitAndEndsOnTheFarewell) {
  const AutoDemoCase& c = GetParam();
  const bool mono = c.color == 0;
  const SceneRun run = runScene("", {.color = c.color, .autoDemo = 1});
  ASSERT_EQ(describe(run.waits), kAutoDemoWaits);
  // Each key wait lasts its countdown, a second of 18 ticks a step; then comes what follows it up
  // to the next wait: the trademarks' scroll, the question's picture and its second, the maybe
  // prompt's flash, the closing's pictures and their two seconds.
  struct Length {
    std::size_t wait;
    int seconds;
    int followingTicks;
  };
  for (const Length& l : {Length{2, 3, 7}, Length{3, 3, 28}, Length{4, 5, 10}, Length{7, 10, 42}}) {
    const Nanos waited = run.waits[l.wait + 1].t - run.waits[l.wait].t;
    EXPECT_GE(waited, l.seconds * 18 * kTickNs) << l.wait;
    EXPECT_LT(waited, (l.seconds * 18 + l.followingTicks) * kTickNs) << l.wait;
  }

  const Screen& notices = run.waits[2].screen;
  EXPECT_EQ(rowText(notices, 25),
            std::string(25, ' ') + "Press any key to continue..." + std::string(27, ' '))
      << "no status row, no (AutoDemo Mode)";
  EXPECT_EQ(rowAttrs(notices, 25).substr(50, 56), attrRun(c.endNotice, 28));
  EXPECT_EQ(rowText(notices, 10, 11, 34), "QUORVANE, QRV+, QRV Mail");
  EXPECT_EQ(attrAt(notices, 10, 11), c.text);
  EXPECT_EQ(attrAt(notices, 11, 9), 7) << "the scroll leaves its blanks grey on black";
  EXPECT_EQ(rowText(notices, 8, 8, 9) + rowText(notices, 18, 10, 10), "███");
  EXPECT_EQ(attrAt(notices, 8, 8), c.producerBorder);
  EXPECT_EQ(attrAt(notices, 18, 10), 112) << "the box's shadow of full blocks";
  EXPECT_EQ(attrAt(notices, 1, 1), 112) << "the grey screen";
  // The last note before the notices is the box's own, once its credit stands in it.
  std::size_t boxNote = 0;
  while (boxNote + 1 < run.noteTimes.size() && run.noteTimes[boxNote + 1] < run.waits[2].t)
    ++boxNote;
  ASSERT_LT(boxNote, run.noteScreens.size());
  EXPECT_EQ(rowText(run.noteScreens[boxNote], 12, 10, 35), "  Written and produced by ");

  const Screen& maker = run.waits[3].screen;
  EXPECT_EQ(rowText(maker, 10, 11, 21), "Corvex is a");
  EXPECT_EQ(rowText(maker, 22), centred("Alder Falls, Oregon"));
  EXPECT_EQ(rowText(maker, 23, 26, 49), "Telephone (503) 555-0142");
  EXPECT_EQ(attrAt(maker, 22, 1), c.endNotice);

  const Screen grid = drawnScreen({&screens::endingComputerGrid}, mono);
  const Screen question = drawnScreen({&screens::endingQuestionBox}, mono);
  const Screen& asked = run.waits[4].screen;
  expectSameRows(asked, grid, 1, 7, "the computers above the question");
  for (int row = 8; row <= 15; ++row)
    EXPECT_EQ(rowText(asked, row, 19, 61), rowText(question, row, 19, 61)) << row;
  EXPECT_EQ(attrAt(asked, 16, 21), 8) << "the question's shadow";
  const Screen& maybe = run.waits[5].screen;
  EXPECT_EQ(rowText(maybe, 9, 22, 53), "Perhaps you still have questions");
  EXPECT_EQ(attrAt(maybe, 9, 22), c.questionCaption);

  expectSameRows(run.last, drawnScreen({&screens::endingFarewell}, mono), 1, 25, "the farewell");
  EXPECT_EQ(run.waits.back().modes.autoDemo, 1);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Qrvsum4, AutoDemo,
    ::testing::Values(
        AutoDemoCase{"Colour",     1, 121, 14, 127, 63},
        AutoDemoCase{"Monochrome", 0,  15, 15, 112, 15}),
    [](const auto& info) { return std::string(info.param.name); });
// clang-format on

// In AutoDemo a key typed at a key wait answers it after its second, and Esc, S, F and D are keys
// like any other there: nothing quits and no mode changes.
TEST(Qrvsum4, AutoDemoKeyWaitsTakeEscSFAndDAsAnswers) {
  // One key a look: the two prompts, then the notices, the maker, the question, the two maybe
  // prompts, the last maybe question and the catalogue question.
  const SceneRun plain = runScene("", {.autoDemo = 1});
  const SceneRun run = runScene("x x {Esc} S F x x D x", {.autoDemo = 1});
  ASSERT_EQ(describe(run.waits), kAutoDemoWaits);
  const auto span = [](const SceneRun& r, std::size_t i) {
    return r.waits[i + 1].t - r.waits[i].t;
  };
  for (std::size_t i : {2u, 3u, 4u, 7u}) {
    const Nanos countdown = *plain.waits[i].countdown * 18 * kTickNs;
    EXPECT_GE(span(plain, i) - span(run, i), countdown - 19 * kTickNs) << "answered after a second";
  }
  for (const Wait& wait : run.waits) {
    EXPECT_EQ(wait.modes.fast, 0);
    EXPECT_EQ(wait.modes.silent, 0);
  }
  EXPECT_EQ(rowText(run.last, 13, 26, 55), "║    Thanks for watching!    ║");
}

// --- the dealer ----------------------------------------------------------------------------------

// With the dealer title file the maker's lines stand under the dealer's lines 4 and 5, "Brought to
// you by:" above them, and then the closing comes at once: no telephone line, no question, no
// offer. The file's bytes are glyphs on the screen, an Esc among them too.
TEST(Qrvsum4, TheDealerFileNamesTheDealerAndSkipsTheOffer) {
  harness::CurrentDirectory dir("qrvsum4_dealer");
  std::ofstream("QRVTITLE.OLV", std::ios::binary)
      << "unused\r\nunused\r\nunused\r\nFairview Office Systems\r\n\x1b[2J Bellbrook\r\n";
  const SceneRun run = runScene("", {.autoDemo = 1});
  ASSERT_EQ(describe(run.waits), "more:15 dark:15 key:3 key:3 key:5");
  const Screen& maker = run.waits[3].screen;
  EXPECT_EQ(rowText(maker, 2), centred("Brought to you by:"));
  EXPECT_EQ(rowText(maker, 4), centred("Fairview Office Systems"));
  EXPECT_EQ(rowText(maker, 5), std::string(32, ' ') + "←[2J Bellbrook" + std::string(34, ' '));
  EXPECT_EQ(rowText(maker, 3), std::string(80, ' '));
  EXPECT_EQ(rowText(maker, 21),
            centred("K E S T R E L  &  W Y N N   P E R I P H E R A L S,  I N C."));
  EXPECT_EQ(rowText(maker, 23), std::string(80, ' ')) << "no telephone line";
  expectSameRows(run.waits[4].screen, drawnScreen({&screens::endingCatalogQuestion}), 1, 25,
                 "the catalogue question");
}

// --- the question and the offer ------------------------------------------------------------------

// How the maker's initials come in at the closing, watched every 5 ms: by vertical blinds after
// the offer, scrolling down from the top when it was declined.
struct InitialsReveal {
  bool byBlinds = false;  // the initials' column 6 complete in every row before the rest
  bool byScroll = false;  // the initials' maker line above its own row
};

// clang-format off
constexpr int kBlindCentres[] = {6, 16, 26, 36, 46, 56, 66, 76};
// clang-format on

void watchInitials(const Screen& initials, Nanos from, Nanos to, InitialsReveal& seen) {
  int makerRow = 25;
  while (makerRow > 1 && rowText(initials, makerRow).find("K E S T R E L") == std::string::npos)
    --makerRow;
  const std::string makerLine = rowText(initials, makerRow);
  for (Nanos when = from; when < to; when += 5'000'000) {
    platform::scheduleAt(when, [&initials, &seen, makerLine, makerRow] {
      const Screen screen = harness::visibleScreen();
      if (screen == initials) return;
      bool centres = true;
      for (int row = 1; row <= 25; ++row) {
        for (const int col : kBlindCentres)
          centres = centres && sameCell(screen, initials, row, col);
      }
      if (centres) seen.byBlinds = true;
      for (int row = 1; row < makerRow; ++row) {
        if (rowText(screen, row) == makerLine) seen.byScroll = true;
      }
    });
  }
}

struct OfferCase {
  const char* name;
  std::string answers;  // from the question on
  std::string waits;    // from the question on
  bool declined;
};

void PrintTo(const OfferCase& c, std::ostream* out) {
  *out << c.name;
}

class Offer : public ::testing::TestWithParam<OfferCase> {};

const std::string kOfferWaits = "dark:5 dark:5 dark:5 dark:5 dark:5 more:5";
const std::string kOfferPictureWaits = "dark:5 dark:5 dark:5 dark:5 dark:5 dark:5";

// Each answer takes its way through the question, the maybe captions and the offer, and the
// closing's transition tells whether the offer was declined.
TEST_P(Offer, TakesItsWayAndClosesAsTheAnswerChose) {
  const OfferCase& c = GetParam();
  // The LAN teaser, the summary, the notices and the maker; then the answers.
  const std::string keys = "x x x x " + c.answers;
  const SceneRun first = runScene(keys);
  ASSERT_EQ(describe(first.waits), "more:15 dark:15 key key " + c.waits);
  expectSameRows(first.last, drawnScreen({&screens::endingFarewell}), 1, 25, "the farewell");
  EXPECT_TRUE(first.blinking) << "the farewell's stars blink again after the question";

  // Again, watching the closing between the last wait before it and the catalogue question.
  const Screen initials = drawnScreen({&screens::endingMakerInitials});
  InitialsReveal seen;
  {
    CaptionWidths widths;
    harness::ShowHarness machine(keys);
    startScene({});
    const std::size_t catalogue = first.waits.size() - 1;
    watchInitials(initials, first.waits[catalogue - 1].t, first.waits[catalogue].t, seen);
    scenes::QRVSUM4();
    ASSERT_EQ(describe(machine.waits()), describe(first.waits));
  }
  EXPECT_EQ(seen.byScroll, c.declined);
  EXPECT_EQ(seen.byBlinds, !c.declined);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Qrvsum4, Offer,
    ::testing::Values(
        OfferCase{"No",              "N G",
                  "key key", true},
        OfferCase{"Yes",             "Y x x x x x M x x x x x x G",
                  "key " + kOfferWaits + " " + kOfferPictureWaits + " key", false},
        OfferCase{"MaybeThenMore",   "q x x M x x x x x M x x x x x x G",
                  "key dark:15 dark:11 key " + kOfferWaits + " " + kOfferPictureWaits + " key",
                  false},
        OfferCase{"MaybeThenYes",    "q x x y x x x x x m x x x x x x G",
                  "key dark:15 dark:11 key " + kOfferWaits + " " + kOfferPictureWaits + " key",
                  false},
        OfferCase{"MaybeThenNo",     "q x x N G",
                  "key dark:15 dark:11 key key", true},
        OfferCase{"NotAtTheMoreBox", "Y x x x x x x G",
                  "key " + kOfferWaits + " key", true},
        OfferCase{"EscIsAnyKey",     "{Esc} x x {Esc} {Esc}",
                  "key dark:15 dark:11 key key", true}),
    [](const auto& info) { return std::string(info.param.name); });
// clang-format on

// Esc at the notices and at the maker's lines is a key like any other there: the show goes on.
TEST(Qrvsum4, EscAtTheNoticesGoesOn) {
  const SceneRun run = runScene("x x {Esc} {Esc} N G");
  EXPECT_EQ(describe(run.waits), "more:15 dark:15 key key key key");
  EXPECT_EQ(rowText(run.last, 13, 26, 55), "║    Thanks for watching!    ║");
}

// The offer's pictures: the items pile up on the blue screen, each wiped in after its tune has
// begun, and the one price stands over them; the More box and the direct-only box cast shadows.
TEST(Qrvsum4, TheOfferBuildsThePackageItemByItem) {
  const SceneRun run = runScene("x x x x Y x x x x x M x x x x x x G");
  const std::vector<Wait>& w = run.waits;
  ASSERT_EQ(w.size(), 18u);
  EXPECT_EQ(rowText(w[10].screen, 18, 43, 74), "   Press M for More about our   ");
  EXPECT_EQ(attrAt(w[10].screen, 21, 76), 8) << "the More box's shadow";
  const toolkit::ScreenImage* items[] = {
      &screens::endingPackageUnits, &screens::endingPackageMemory, &screens::endingPackageSoftware,
      &screens::endingPackageCables, &screens::endingPackageService};
  const Screen allItems =
      drawnScreen({&screens::endingBlueScreen, items[0], items[1], items[2], items[3], items[4]});
  expectSameRows(w[12].screen, allItems, 1, 24, "the five items");
  // Four notes a tune; at the first note of tune k the items before it are on the screen, and
  // item k is not yet.
  std::vector<Screen> tunes;
  int notes = 0;
  for (std::size_t i = 0; i < run.noteTimes.size(); ++i) {
    if (run.noteTimes[i] < w[11].t || run.noteTimes[i] >= w[12].t) continue;
    if (notes++ % 4 == 0) tunes.push_back(run.noteScreens[i]);
  }
  ASSERT_EQ(notes, 20);
  for (std::size_t k = 0; k < 5; ++k) {
    for (std::size_t j = 0; j < 5; ++j) {
      toolkit::DecodedImage header;
      ASSERT_TRUE(toolkit::readImageHeader(*items[j], header));
      const int lastRow = header.row + header.height - 1;
      EXPECT_EQ(rowText(tunes[k], lastRow) == rowText(allItems, lastRow), j < k)
          << "item " << j + 1 << " at tune " << k + 1;
    }
  }
  expectSameRows(w[13].screen, drawnScreen({&screens::endingBlueScreen, &screens::endingOnePrice}),
                 1, 24, "one price");
  EXPECT_EQ(rowText(w[16].screen, 3, 49, 72), "ONLY FROM KESTREL & WYNN");
  EXPECT_EQ(attrAt(w[16].screen, 16, 78), 8) << "the direct-only box's shadow";
}

// --- Fast Mode -----------------------------------------------------------------------------------

// Fast Mode skips the seconds-long pauses (the producer box's 3 s, the 1 s after each closing
// picture) but not the ticks of the box, the notices' scroll and its 3-tick wait; the key waits
// still wait for the viewer.
TEST(Qrvsum4, FastModeSkipsOnlyTheSecondsLongPauses) {
  // In Fast Mode the prompts only look at the first key: the notices' flush takes it.
  const SceneRun normal = runScene("x x x x N G", {.silent = 1});
  const SceneRun fast = runScene("z x x N G", {.fast = 1, .silent = 1});
  ASSERT_EQ(describe(fast.waits), describe(normal.waits));
  for (std::size_t i = 2; i < fast.waits.size(); ++i) {
    EXPECT_EQ(fast.waits[i].kind, platform::WaitKind::KeyWait);
    EXPECT_EQ(fast.waits[i].modes.fast, 1);
  }
  const auto span = [](const SceneRun& run, std::size_t from, std::size_t to) {
    return run.waits[to].t - run.waits[from].t;
  };
  // The summary to the notices: the producer box grows and the notices scroll in, tick by tick.
  EXPECT_GE(span(fast, 1, 2), 9 * kTickNs);
  EXPECT_NEAR(static_cast<double>(span(normal, 1, 2) - span(fast, 1, 2)),
              static_cast<double>(3 * 18 * kTickNs), static_cast<double>(kTickNs));
  // The question to the catalogue question: two 1 s pauses skipped.
  EXPECT_NEAR(static_cast<double>(span(normal, 4, 5) - span(fast, 4, 5)),
              static_cast<double>(2 * 18 * kTickNs), static_cast<double>(2 * kTickNs));
  // The question comes 1 s after the computers in normal speed.
  EXPECT_GE(span(normal, 3, 4) - span(fast, 3, 4), 17 * kTickNs);
}

// --- the LAN passage -----------------------------------------------------------------------------

// The LAN passage's own prompts: LAN pictures 2 and 3 unless the viewer answers N, LAN picture 4,
// and its nine captions.
constexpr int kLanPromptsAfterPicture3 = 10;
const std::string kAfterLan = "x x x N G";  // the summary, the notices, the maker, the closing

std::string lanKeys(const std::string& answer) {
  const int prompts = kLanPromptsAfterPicture3 + (answer == "N" || answer == "n" ? 0 : 2);
  return "M " + answer + " " + repeated("x", prompts) + " " + kAfterLan;
}

int marksIn(const Screen& screen, int top, int left, int bottom, int right) {
  int marks = 0;
  for (int row = top; row <= bottom; ++row) {
    for (int col = left; col <= right; ++col)
      marks += glyphAt(screen, row, col) == kMark ? 1 : 0;
  }
  return marks;
}

// The marks stand only on the path's cells, in their attributes.
void expectMarksOnlyOn(const Screen& screen, const std::vector<scenes::Rect>& paths,
                       std::vector<std::uint8_t> attrs, const std::string& what) {
  int marks = 0;
  for (int row = 1; row <= 24; ++row) {
    for (int col = 1; col <= 80; ++col) {
      if (glyphAt(screen, row, col) != kMark) continue;
      ++marks;
      bool onPath = false;
      for (const scenes::Rect& p : paths) {
        const bool inside = row >= p.top && row <= p.bottom && col >= p.left && col <= p.right;
        const bool border = row == p.top || row == p.bottom || col == p.left || col == p.right;
        onPath = onPath || (inside && border);
      }
      EXPECT_TRUE(onPath) << what << ": a mark at " << row << "," << col;
      EXPECT_NE(std::find(attrs.begin(), attrs.end(), attrAt(screen, row, col)), attrs.end())
          << what << " at " << row << "," << col;
    }
  }
  EXPECT_GT(marks, 0) << what;
}

constexpr scenes::Rect kRing{8, 13, 24, 66};
constexpr scenes::Rect kServerRow{4, 11, 4, 57};
constexpr scenes::Rect kSideCable{4, 11, 20, 11};
constexpr scenes::Rect kWorkstationRow{20, 11, 20, 57};
constexpr scenes::Rect kLanFrame{9, 17, 15, 64};

void expectSameOutsideFrame(const Screen& actual, const Screen& expected, const std::string& what) {
  for (int row = 1; row <= 24; ++row) {
    for (int col = 1; col <= 80; ++col) {
      const bool inFrame = row >= kLanFrame.top && row <= kLanFrame.bottom &&
                           col >= kLanFrame.left && col <= kLanFrame.right;
      if (inFrame) continue;
      EXPECT_TRUE(sameCell(actual, expected, row, col)) << what << " " << row << "," << col;
    }
  }
}

// M at the LAN teaser: the LAN's one good reason and its question, what a LAN takes and the same
// office with units; then the LAN with its print server, its marks, the units' own cabling, the
// tone of the LAN going down, the five printers placed with a chime each, the standalone devices,
// the mainframe and the second network; and at the end the screen as it was.
TEST(Qrvsum4, TheLanPassageShowsAllFourPicturesUnlessN) {
  const SceneRun reference = runScene("x " + kAfterLan);
  const SceneRun run = runScene(lanKeys("Y"));
  ASSERT_EQ(describe(run.waits),
            "more:15 key dark:15 dark:10 " + repeated("dark:5", 10) + " dark:15 key key key key");
  const std::vector<Wait>& w = run.waits;
  expectSameRows(w[1].screen, drawnScreen({&screens::lanSharedDatabase}), 1, 25, "LAN picture 1");
  expectSameRows(w[2].screen, drawnScreen({&screens::lanDemandsAndCosts}), 1, 24, "LAN picture 2");
  expectSameRows(w[3].screen, drawnScreen({&screens::lanSharingUnitsOffice}), 1, 24,
                 "LAN picture 3");
  const Screen server = drawnScreen({&screens::lanPrintServer});
  expectSameRows(w[4].screen, server, 1, 24, "LAN picture 4");

  // The ring's marks, the units' cabling and its marks, and the ring stopped when the LAN fails.
  EXPECT_EQ(rowText(w[5].screen, 11, 19, 58), "On a LAN, every print job travels to the");
  EXPECT_EQ(attrAt(w[5].screen, 11, 19), 94);
  expectMarksOnlyOn(w[5].screen, {kRing}, {14, 15}, "the ring");
  expectMarksOnlyOn(w[6].screen, {kRing, kServerRow, kSideCable, kWorkstationRow}, {14, 15},
                    "the units' cabling");
  EXPECT_GT(marksIn(w[6].screen, 4, 11, 4, 57), 0) << "the server row";
  expectMarksOnlyOn(w[8].screen, {kServerRow, kSideCable, kWorkstationRow}, {15}, "the LAN down");
  const Screen cabled = drawnScreen({&screens::lanPrintServer, &screens::lanServerRowCabling,
                                     &screens::lanSideCabling, &screens::lanWorkstationCabling});
  for (int col = kRing.left; col <= kRing.right; ++col) {
    EXPECT_TRUE(sameCell(w[8].screen, cabled, kRing.top, col)) << "the ring put back at " << col;
    EXPECT_TRUE(sameCell(w[8].screen, cabled, kRing.bottom, col)) << "the ring back at " << col;
  }

  // The falling tone: 23 tones from 500 Hz down to 60 Hz, a tick each, between the sixth and the
  // seventh caption's prompts. (The speaker comes on with the last note's pitch for the moment
  // before the first tone is set.)
  std::vector<harness::SpeakerChange> tone;
  for (const harness::SpeakerChange& change : run.speaker) {
    if (change.t >= w[7].t && change.t < w[8].t &&
        (!tone.empty() || std::abs(change.hz - 500.0) < 0.5))
      tone.push_back(change);
  }
  ASSERT_EQ(tone.size(), 24u);
  for (std::size_t i = 0; i < 23; ++i) {
    EXPECT_NEAR(tone[i].hz, 500.0 - 20.0 * static_cast<double>(i), 0.5) << i;
    EXPECT_NEAR(static_cast<double>(tone[i + 1].t - tone[i].t), static_cast<double>(kTickNs),
                static_cast<double>(kTickNs) / 2)
        << i;
  }
  EXPECT_EQ(tone.back().hz, 0.0);

  // The printers: each comes with its note, after the note has begun; all stopped marks leave
  // the cables clean.
  const toolkit::ScreenImage* printers[] = {
      &screens::lanPrinterNearTopLeft, &screens::lanPrinterNearTopRight,
      &screens::lanPrinterNearBottomLeft, &screens::lanPrinterNearBottomMiddle,
      &screens::lanPrinterNearBottomRight};
  const Screen placed =
      drawnScreen({&screens::lanPrintServer, &screens::lanServerRowCabling,
                   &screens::lanSideCabling, &screens::lanWorkstationCabling, printers[0],
                   printers[1], printers[2], printers[3], printers[4]});
  expectSameOutsideFrame(w[9].screen, placed, "five printers");
  std::vector<Screen> chimes;
  std::vector<Nanos> chimeTimes;
  for (std::size_t i = 0; i < run.noteTimes.size(); ++i) {
    if (run.noteTimes[i] < w[8].t || run.noteTimes[i] >= w[9].t) continue;
    chimes.push_back(run.noteScreens[i]);
    chimeTimes.push_back(run.noteTimes[i]);
  }
  ASSERT_EQ(chimes.size(), 5u);
  for (std::size_t k = 1; k < 5; ++k)
    EXPECT_GE(chimeTimes[k] - chimeTimes[k - 1], 9 * kTickNs) << "9 ticks after chime " << k;
  EXPECT_LT(w[9].t - chimeTimes[4], 14 * kTickNs) << "the prompt (and its flash) at once";
  for (std::size_t k = 0; k < 5; ++k) {
    for (std::size_t j = 0; j < 5; ++j) {
      toolkit::DecodedImage header;
      ASSERT_TRUE(toolkit::readImageHeader(*printers[j], header));
      bool shown = true;
      for (int row = header.row; row < header.row + header.height; ++row) {
        for (int col = header.col; col < header.col + header.width; ++col)
          shown = shown && sameCell(chimes[k], placed, row, col);
      }
      EXPECT_EQ(shown, j < k) << "printer " << j + 1 << " at chime " << k + 1;
    }
  }

  // The standalone devices, the mainframe and the second network, with no mark left anywhere.
  const Screen all = drawnScreen({&screens::lanPrintServer, &screens::lanServerRowCabling,
                                  &screens::lanSideCabling, &screens::lanWorkstationCabling,
                                  printers[0], printers[1], printers[2], printers[3], printers[4],
                                  &screens::lanStandaloneColumn, &screens::lanMainframe,
                                  &screens::lanSecondNetwork});
  expectSameOutsideFrame(w[13].screen, all, "everything added");

  // The screen comes back: the summary scrolls in over what it would have without the passage.
  expectSameRows(w[14].screen, reference.waits[1].screen, 1, 25, "after the passage");
}

// The columns of `row` from `first` to `last` that show a mark in `attr`; none in another.
std::vector<int> markColumns(const Screen& screen, int row, int first, int last, std::uint8_t attr,
                             const std::string& what) {
  std::vector<int> cols;
  for (int col = first; col <= last; ++col) {
    if (glyphAt(screen, row, col) != kMark) continue;
    EXPECT_EQ(attrAt(screen, row, col), attr) << what << " at " << row << "," << col;
    cols.push_back(col);
  }
  return cols;
}

// The marks' pace, watched tick by tick while the viewer holds the LAN's first two captions for a
// second each: while the LAN carries everything its ring steps every fourth tick; once the units
// take the print traffic the ring steps every tick with a mark on every second cell in the ring's
// colour, and the units' cables carry data marks three cells apart, leftwards along the server row
// and rightwards along the workstations' row, a cell a tick.
TEST(Qrvsum4, TheLanMarksKeepTheirPace) {
  const SceneRun first = runScene(lanKeys("Y"));
  constexpr Nanos kHold = platform::kNanosPerSecond;
  constexpr int kSamples = 17;  // a second holds 18 ticks
  const Nanos ringOnlyAt = first.waits[5].t;
  const Nanos relievedAt = first.waits[6].t + kHold;
  const auto at = [](Nanos t) {
    return "@" + std::to_string(static_cast<double>(t) / platform::kNanosPerSecond) + ":x";
  };
  const std::string keys = "M Y x x x " + at(ringOnlyAt + kHold) + " " + at(relievedAt + kHold) +
                           " " + repeated("x", 7) + " " + kAfterLan;
  std::vector<Screen> ringOnly;  // at the print jobs on the LAN's cable
  std::vector<Screen> relieved;  // at the units' own cabling
  {
    harness::ShowHarness machine(keys);
    startScene({});
    for (int k = 0; k < kSamples; ++k) {
      const Nanos after = kTickNs * (2 * k + 1) / 2;
      platform::scheduleAt(ringOnlyAt + after,
                           [&ringOnly] { ringOnly.push_back(harness::visibleScreen()); });
      platform::scheduleAt(relievedAt + after,
                           [&relieved] { relieved.push_back(harness::visibleScreen()); });
    }
    scenes::QRVSUM4();
    ASSERT_EQ(describe(machine.waits()), describe(first.waits));
  }
  ASSERT_EQ(ringOnly.size(), static_cast<std::size_t>(kSamples));
  ASSERT_EQ(relieved.size(), static_cast<std::size_t>(kSamples));

  const auto ringChanged = [](const Screen& a, const Screen& b) {
    for (int row = kRing.top; row <= kRing.bottom; ++row) {
      for (int col = kRing.left; col <= kRing.right; ++col) {
        const bool border =
            row == kRing.top || row == kRing.bottom || col == kRing.left || col == kRing.right;
        if (border && !sameCell(a, b, row, col)) return true;
      }
    }
    return false;
  };
  std::vector<int> ringSteps;
  for (int k = 1; k < kSamples; ++k) {
    if (ringChanged(ringOnly[static_cast<std::size_t>(k - 1)],
                    ringOnly[static_cast<std::size_t>(k)]))
      ringSteps.push_back(k);
  }
  ASSERT_EQ(ringSteps.size(), 4u) << "a step every 4 ticks";
  for (std::size_t i = 1; i < ringSteps.size(); ++i)
    EXPECT_EQ(ringSteps[i] - ringSteps[i - 1], 4);

  // Columns 14 to 56 keep clear of the crossings with the side cable and the ring.
  std::vector<int> serverBefore;
  std::vector<int> workstationsBefore;
  for (std::size_t k = 0; k < relieved.size(); ++k) {
    const Screen& screen = relieved[k];
    if (k > 0) {
      EXPECT_TRUE(ringChanged(relieved[k - 1], screen)) << "a step every tick, " << k;
    }
    const std::vector<int> ringTop =
        markColumns(screen, kRing.top, kRing.left, kRing.right, 14, "the ring");
    ASSERT_GE(ringTop.size(), 26u) << k;
    for (std::size_t i = 1; i < ringTop.size(); ++i)
      EXPECT_EQ(ringTop[i] - ringTop[i - 1], 2) << "the ring, " << k;
    const std::vector<int> server = markColumns(screen, 4, 14, 56, 15, "the server row");
    const std::vector<int> workstations = markColumns(screen, 20, 14, 56, 15, "the workstations");
    for (const std::vector<int>* cols : {&server, &workstations}) {
      ASSERT_GE(cols->size(), 14u) << k;
      for (std::size_t i = 1; i < cols->size(); ++i)
        EXPECT_EQ((*cols)[i] - (*cols)[i - 1], 3) << k;
    }
    if (k > 0) {
      EXPECT_EQ(server.front(), serverBefore.front() == 14 ? 16 : serverBefore.front() - 1) << k;
      EXPECT_EQ(workstations.front(),
                workstationsBefore.front() == 16 ? 14 : workstationsBefore.front() + 1)
          << k;
    }
    serverBefore = server;
    workstationsBefore = workstations;
  }
}

// N at LAN picture 1 skips what a LAN takes and the office with units.
TEST(Qrvsum4, NAtTheLanQuestionSkipsPictures2And3) {
  const SceneRun run = runScene(lanKeys("n"));
  ASSERT_EQ(describe(run.waits),
            "more:15 key " + repeated("dark:5", 10) + " dark:15 key key key key");
  expectSameRows(run.waits[2].screen, drawnScreen({&screens::lanPrintServer}), 1, 24,
                 "LAN picture 4");
}

// In AutoDemo (switched on before the passage, with no key to come) LAN picture 1 answers its
// question itself with yes after 10 s, and the whole passage runs on by itself.
TEST(Qrvsum4, InAutoDemoTheLanQuestionAnswersYesByItself) {
  harness::ShowHarness machine;
  startScene({.autoDemo = 1});
  scenes::qrvsum4::Values values;
  scenes::qrvsum4::lanPassage(scenes::qrvsum4::kColour, values);
  ASSERT_EQ(describe(machine.waits()),
            "key:10 dark:15 dark:10 " + repeated("dark:5", 10));
  expectSameRows(machine.waits()[1].screen, drawnScreen({&screens::lanDemandsAndCosts}), 1, 24,
                 "LAN picture 2");
}

// Silent Mode keeps the whole scene quiet, the LAN passage's tone and chimes too.
TEST(Qrvsum4, TheLanPassageIsSilentInSilentMode) {
  const SceneRun run = runScene(lanKeys("Y"), {.silent = 1});
  EXPECT_TRUE(run.speaker.empty());
  EXPECT_EQ(run.waits.size(), 19u);
}

}  // namespace
