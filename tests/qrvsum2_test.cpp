// QRVSUM2 driven headless: the two teasers alone in AutoDemo and Fast Mode; each passage entered
// with M, its prompts and key requests in order and the screen it gives back; the key requests
// with wrong keys and lower case; the marks of the sendings, the five names and the success line;
// the five files chosen by any keys and the copy counting their bytes; the local pane after the
// copy; the conversation's rows, colours and typing rhythm; Fast Mode; both looks; and every
// caption within its window.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "scenes/scenes.h"
#include "show_state/show_state.h"
#include "tests/front_panel_scenes.h"
#include "tests/harness.h"
#include "tests/summary_scenes.h"
#include "platform/machine.h"

namespace {

using harness::Modes;
using harness::Prompt;
using harness::rowAttrs;
using harness::rowText;
using harness::Screen;
using harness::startScene;
using harness::Wait;
using platform::WaitKind;
using show::showState;

constexpr auto kMore = WaitKind::PromptMore;
constexpr auto kDark = WaitKind::PromptDark;
constexpr auto kRequest = WaitKind::KeyRequest;

struct SceneRun {
  std::vector<Wait> waits;
  Screen last{};
};

SceneRun runScene(const std::string& keys, const Modes& modes = {}) {
  harness::ShowHarness machine(keys);
  startScene(modes);
  scenes::QRVSUM2();
  return {machine.waits(), harness::visibleScreen()};
}

std::vector<Prompt> prompts(const std::vector<Wait>& waits) {
  std::vector<Prompt> result;
  for (const Wait& wait : waits)
    result.emplace_back(wait.kind, wait.countdown.value_or(-1));
  return result;
}

std::vector<Prompt> concat(std::vector<std::vector<Prompt>> parts) {
  std::vector<Prompt> all;
  for (const auto& part : parts)
    all.insert(all.end(), part.begin(), part.end());
  return all;
}

void expectSameScreen(const Screen& actual, const Screen& expected, const std::string& what) {
  for (int row = 1; row <= 25; ++row) {
    EXPECT_EQ(rowText(actual, row), rowText(expected, row)) << what << ", row " << row;
    EXPECT_EQ(rowAttrs(actual, row), rowAttrs(expected, row)) << what << ", row " << row;
  }
}

// The attributes of `count` cells from (row, col), as hex.
std::string attrsAt(const Screen& screen, int row, int col, int count) {
  return rowAttrs(screen, row)
      .substr(static_cast<std::size_t>(col - 1) * 2, static_cast<std::size_t>(count) * 2);
}

std::string hexRun(int attr, int count) {
  static const char* const kDigits = "0123456789abcdef";
  std::string hex;
  for (int i = 0; i < count; ++i) {
    hex += kDigits[(attr >> 4) & 15];
    hex += kDigits[attr & 15];
  }
  return hex;
}

// Columns first to last of a row, at every clock tick at which they changed (and as they were at
// the first tick).
class RowWatch {
 public:
  struct Change {
    std::uint32_t tick = 0;
    std::string text;
    std::string attrs;
  };

  RowWatch(int row, int first, int last) : changes_(std::make_shared<std::vector<Change>>()) {
    platform::hookTick([changes = changes_, row, first, last] {
      const Screen screen = harness::visibleScreen();
      Change change{platform::readTicks(), rowText(screen, row, first, last),
                    attrsAt(screen, row, first, last - first + 1)};
      if (changes->empty() || changes->back().text != change.text ||
          changes->back().attrs != change.attrs)
        changes->push_back(std::move(change));
    });
  }

  const std::vector<Change>& changes() const { return *changes_; }

  std::vector<std::string> texts() const {
    std::vector<std::string> result;
    for (const Change& change : *changes_) {
      if (result.empty() || result.back() != change.text) result.push_back(change.text);
    }
    return result;
  }

  // The tick at which the text first became `text`.
  std::uint32_t tickOf(const std::string& text) const {
    for (const Change& change : *changes_) {
      if (change.text == text) return change.tick;
    }
    ADD_FAILURE() << "never showed \"" << text << "\"";
    return 0;
  }

 private:
  std::shared_ptr<std::vector<Change>> changes_;  // the machine's tick handler keeps it too
};

std::string blanks(int count) {
  return std::string(static_cast<std::size_t>(count), ' ');
}

// --- the waits of the scene ----------------------------------------------------------------------

// The mail passage, after the M at its teaser.
// clang-format off
const std::vector<Prompt> kMailWaits = {
    {kDark,  5}, {kDark, 15},                            // the giant word; the network
    {kDark, 15}, {kDark, 15}, {kDark, 10}, {kDark, 10},  // two sendings, the laptop, the lamp
    {kDark, 10}, {kDark,  5}, {kRequest, -1},            // the program, its Edit menu: N
    {kDark, 10}, {kDark, 10}, {kRequest, -1},            // a letter, help; the Mail menu: M
    {kDark, 10}, {kDark, 10}, {kDark, 10},               // the stamps, recipients, sending
    {kDark,  5}, {kDark,  5}, {kDark,  5}, {kDark, 10},  // lists, names, banners; the panel
    {kRequest, -1}, {kDark, 10}, {kRequest, -1},         // G; what came in; R
    {kDark, 10}, {kDark,  5}, {kDark,  5}, {kDark,  5}, {kDark,  5}};  // reading and filing
// The file-transfer passage, after the M at its teaser.
const std::vector<Prompt> kTransferWaits = {
    {kDark, 15}, {kDark,  5}, {kDark,  5}, {kRequest, -1}, {kDark,  5},  // data flow; H; help
    {kRequest, -1}, {kRequest, -1}, {kRequest, -1}, {kRequest, -1}, {kRequest, -1},  // five files
    {kRequest, -1},                                                      // C
    {kDark,  5}, {kDark,  5}, {kDark,  5}, {kDark, 10}};  // copied; security; talk; talked
// clang-format on

// Keys that answer every wait of a passage at once: any key at a prompt, the key asked for.
const std::string kMailKeys = "x x x x x x x x N x x M x x x x x x x G x R x x x x x";
const std::string kTransferKeys = "x x x H x a b c d e C x x x x";

// Waits of the run with both passages (the M, the mail passage, the M, the transfer passage).
constexpr std::size_t kMailStart = 1;
constexpr std::size_t kTransferStart = kMailStart + 27 + 1;
const std::string kBothKeys = "M " + kMailKeys + " M " + kTransferKeys;

// Some of the waits of that run, by what they show.
constexpr std::size_t kFromComputer3 = kMailStart + 2;
constexpr std::size_t kFromComputer1 = kMailStart + 3;
constexpr std::size_t kLamp = kMailStart + 5;
constexpr std::size_t kRecipients = kMailStart + 13;
constexpr std::size_t kMailSent = kMailStart + 14;
constexpr std::size_t kRecentMail = kMailStart + 20;
constexpr std::size_t kRequestR = kMailStart + 21;
constexpr std::size_t kDataFlow = kTransferStart;
constexpr std::size_t kRequestH = kTransferStart + 3;
constexpr std::size_t kRequestC = kTransferStart + 10;
constexpr std::size_t kCopied = kTransferStart + 11;
constexpr std::size_t kSecurity = kTransferStart + 12;
constexpr std::size_t kTalked = kTransferStart + 14;

// --- the teasers ---------------------------------------------------------------------------------

const char* const kTransferTeaser[] = {
    "                                                   ",
    "    Your people can also copy files and programs   ",
    "    from one computer to another over the QRV+     ",
    "    network, and even hold a live, two-way         ",
    "    conversation from keyboard to keyboard.        ",
    "                                                   ",
    "    (Press M for more information about this...)   ",
    "                                                   ",
};

void expectTransferTeaser(const Screen& screen) {
  for (int row = 3; row <= 10; ++row) {
    EXPECT_EQ(rowText(screen, row, 15, 65), kTransferTeaser[row - 3]) << row;
    EXPECT_EQ(attrsAt(screen, row, 15, 51), hexRun(14, 51)) << row;
  }
}

struct TeaserCase {
  const char* name;
  Modes modes;
};

void PrintTo(const TeaserCase& c, std::ostream* out) {
  *out << c.name;
}

class TeasersOnly : public ::testing::TestWithParam<TeaserCase> {};

// In AutoDemo and in Fast Mode the More prompts never ask for a passage, M or not: the scene is
// the two teasers, 15 seconds each in AutoDemo.
TEST_P(TeasersOnly, TheSceneIsTheTwoTeasers) {
  const SceneRun run = runScene("M M M", GetParam().modes);
  EXPECT_EQ(prompts(run.waits), (std::vector<Prompt>{{kMore, 15}, {kMore, 15}}));
  EXPECT_EQ(showState.moreWanted, 0);
  expectTransferTeaser(run.last);
}

INSTANTIATE_TEST_SUITE_P(Qrvsum2, TeasersOnly,
                         ::testing::Values(TeaserCase{"AutoDemo", {.autoDemo = 1}},
                                           TeaserCase{"FastMode", {.fast = 1, .silent = 1}}),
                         [](const auto& info) { return std::string(info.param.name); });

// Each passage runs for the teaser at which M was pressed, and gives the screen back as it was:
// the scene ends exactly as it does without them.
TEST(Qrvsum2, EachPassageRunsForItsTeaserAndGivesTheScreenBack) {
  const SceneRun none = runScene("x x");
  const SceneRun mail = runScene("M " + kMailKeys + " x");
  const SceneRun transfer = runScene("x M " + kTransferKeys);
  EXPECT_EQ(prompts(mail.waits), concat({{{kMore, 15}}, kMailWaits, {{kMore, 15}}}));
  EXPECT_EQ(prompts(transfer.waits), concat({{{kMore, 15}, {kMore, 15}}, kTransferWaits}));
  expectSameScreen(mail.waits.back().screen, none.waits.back().screen, "transfer teaser");
  expectSameScreen(mail.last, none.last, "after the mail passage");
  expectSameScreen(transfer.last, none.last, "after the transfer passage");
  expectTransferTeaser(none.last);
}

// --- the key requests ----------------------------------------------------------------------------

struct Request {
  std::size_t wait;  // in the run with wrong keys: the first of the two waits
  const char* text;
  int colour;
};

// At each request a wrong key first (a letter, a digit, Esc, Space), then the key in lower case:
// the wrong key changes nothing on the screen, the lower-case key goes on.
TEST(Qrvsum2, KeyRequestsTakeOnlyTheirKeyInEitherCase) {
  const std::string keys =
      "M x x x x x x x x q n x x 5 m x x x x x x x {Esc} g x {Space} r x x x x x "
      "M x x x z h x a b c d e 7 c x x x x";
  const SceneRun run = runScene(keys);
  // Four extra waits in the mail passage shift the transfer passage's.
  constexpr std::size_t kTransfer = kTransferStart + 4;
  // clang-format off
  const Request requests[] = {
      {kMailStart + 8,  "Press the N key to create a New document ...",  0x0e},
      {kMailStart + 12, "Press the M key to Mail your message...",       0x0e},
      {kMailStart + 21, "Press the G key to Get your mail...",           0x0e},
      {kMailStart + 24, "Press the R key to Read your mail...",          0x0e},
      {kTransfer + 3,   "Press the H key to see Help screen...",         0x0c},
      {kTransfer + 11,  "Press the C key to begin simulated copying...", 0x0c},
  };
  // clang-format on
  ASSERT_EQ(run.waits.size(), kTransfer + kTransferWaits.size() + 2);
  for (const Request& request : requests) {
    const Wait& first = run.waits[request.wait];
    const Wait& again = run.waits[request.wait + 1];
    const std::string text = request.text;
    const int length = static_cast<int>(text.size());
    EXPECT_EQ(first.kind, kRequest) << text;
    EXPECT_EQ(again.kind, kRequest) << text;
    EXPECT_FALSE(first.countdown.has_value()) << text;
    EXPECT_EQ(rowText(first.screen, 25, 20, 19 + length), text);
    EXPECT_EQ(attrsAt(first.screen, 25, 20, length), hexRun(request.colour, length)) << text;
    expectSameScreen(again.screen, first.screen, text);
    EXPECT_EQ(run.waits[request.wait + 2].kind, kDark)
        << "after " << text << " the passage goes on";
  }
}

// --- cells of the beats, in colour and in monochrome ---------------------------------------------

// At the wait, `count` cells from (row, col): their text (none to check when empty) and their one
// attribute in colour and in monochrome.
struct Cells {
  std::size_t wait = 0;
  int row = 0;
  int col = 0;
  int count = 0;
  const char* text = "";
  int colour = 0;
  int mono = 0;
};

// clang-format off
const Cells kBeatCells[] = {
    // computer 3 mails Nora; unit 2 has blinked and is cyan again
    {kFromComputer3, 17, 48,  6, "TO    ",  0x1e, 0x0f},
    {kFromComputer3, 18, 48,  6, "NORA! ",  0x1e, 0x0f},
    {kFromComputer3, 12, 27,  7, "▐█████▌", 0x03, 0x07},
    // the lamp blinks in unit 2; both computers are idle again
    {kLamp,          12, 27,  1, "▐",       0x03, 0x07},
    {kLamp,          12, 28,  1, "█",       0xb4, 0xf8},
    {kLamp,          12, 29,  5, "████▌",   0x03, 0x07},
    {kLamp,          17,  8,  6, "      ",  0x1e, 0x0f},
    {kLamp,          18, 48,  6, "      ",  0x1e, 0x0f},
    // sent to all five
    {kMailSent,      19, 10, 60, "Mail now being sent to the selected people...               ",
                                            0x1e, 0x0f},
    {kMailSent,      19, 70,  6, "      ",  0x1e, 0x0f},
    {kMailSent,      20, 28, 23, "MAIL SENT SUCCESSFULLY!", 0x1c, 0x0f},
    // all three messages selected, in a bar that stands out from the directory in both looks,
    // and the caption in the box below them
    {kRequestR,       4,  3, 75, "",        0x70, 0x70},
    {kRequestR,       5,  3, 75, "",        0x70, 0x70},
    {kRequestR,       6,  3, 75, "",        0x70, 0x70},
    {kRequestR,      11, 21, 37, "The selected messages are loaded     ", 0x5e, 0x0f},
    {kRequestR,      14, 21, 37, "them at your leisure.                ", 0x5e, 0x0f},
    // data flows from computer 3 to computer 2
    {kDataFlow,      17, 47,  7, "SENDING", 0x1e, 0x0f},
    {kDataFlow,      18, 47,  7, "DATA...", 0x1e, 0x0f},
    {kDataFlow,      17, 27,  7, "RECVING", 0x1e, 0x0f},
    {kDataFlow,      18, 27,  7, "DATA!  ", 0x1e, 0x0f},
    // the five files chosen: marked, and in monochrome too an entry that differs from the pane's
    {kRequestC,      19, 42,  1, "►",       0x0e, 0x0f},
    {kRequestC,      23, 42,  1, "►",       0x0e, 0x0f},
    {kRequestC,      19, 43, 37, "LEADS    DAT   11520  03-17-92 11:52 ", 0x0e, 0x70},
    {kRequestC,      23, 43, 37, "LEADDATE IDX     260  03-17-92 11:53 ", 0x0e, 0x70},
    // copied: in the local pane, unmarked in the remote one
    {kCopied,         9, 33, 17, "COPYING COMPLETED", 0x1c, 0x0f},
    {kCopied,        10, 42, 12, "            ", 0x1f, 0x0f},
    {kCopied,        17,  3, 37, "",        0x07, 0x07},
    {kCopied,        18,  3, 37, "LEADS    DAT   11520  03-17-92 11:52 ", 0x0e, 0x0f},
    {kCopied,        19,  3, 37, "LEADNAME IDX    2096  03-17-92 11:52 ", 0x0e, 0x0f},
    {kCopied,        20,  3, 37, "LEADZIP  IDX    1775  03-17-92 11:52 ", 0x0e, 0x0f},
    {kCopied,        21,  3, 37, "LEADCITY IDX     808  03-17-92 11:53 ", 0x0e, 0x0f},
    {kCopied,        22,  3, 37, "LEADDATE IDX     260  03-17-92 11:53 ", 0x0e, 0x0f},
    {kCopied,        19, 42, 38, " LEADS    DAT   11520  03-17-92 11:52 ", 0x0f, 0x0f},
    {kCopied,        23, 42, 38, " LEADDATE IDX     260  03-17-92 11:53 ", 0x0f, 0x0f},
    // the copies grey like the rest of the local pane
    {kSecurity,      18,  3, 37, "LEADS    DAT   11520  03-17-92 11:52 ", 0x07, 0x07},
    {kSecurity,      22,  3, 37, "LEADDATE IDX     260  03-17-92 11:53 ", 0x07, 0x07},
};
// clang-format on

TEST(Qrvsum2, TheBeatsInColourAndMonochrome) {
  for (const std::int16_t color : {1, 0}) {
    const SceneRun run = runScene(kBothKeys, {.color = color});
    ASSERT_EQ(run.waits.size(), kTransferStart + kTransferWaits.size());
    for (const Cells& cells : kBeatCells) {
      const Screen& screen = run.waits[cells.wait].screen;
      const std::string text = cells.text;
      if (!text.empty()) {
        EXPECT_EQ(rowText(screen, cells.row, cells.col, cells.col + cells.count - 1), text)
            << "colour " << color << " wait " << cells.wait << " row " << cells.row;
      }
      EXPECT_EQ(attrsAt(screen, cells.row, cells.col, cells.count),
                hexRun(color == 1 ? cells.colour : cells.mono, cells.count))
          << "colour " << color << " wait " << cells.wait << " row " << cells.row << " \"" << text
          << "\"";
    }
  }
}

// --- the mail travelling -------------------------------------------------------------------------

// The cells of a cable: which marks run on it, apart from its own line character.
std::string marksOn(const Screen& screen, int row, int first, int last, const std::string& line) {
  std::string marks;
  for (int col = first; col <= last; ++col) {
    const std::string cell = rowText(screen, row, col, col);
    if (cell != line && marks.find(cell) == std::string::npos) marks += cell;
  }
  return marks;
}

std::string marksDown(const Screen& screen, int col, int first, int last) {
  std::string marks;
  for (int row = first; row <= last; ++row) {
    const std::string cell = rowText(screen, row, col, col);
    if (cell != "│" && marks.find(cell) == std::string::npos) marks += cell;
  }
  return marks;
}

// Mail rises up the sender's drop cable and runs along the network to unit 2, which blinks for a
// second as it takes it in; once both sendings are over the cables are bare again.
TEST(Qrvsum2, TheSendingsRunTheirMarksToUnit2AndStopThem) {
  harness::ShowHarness machine(kBothKeys);
  const RowWatch unit2(12, 27, 33);
  startScene({});
  scenes::QRVSUM2();
  const std::vector<Wait>& waits = machine.waits();
  const Screen& fromComputer3 = waits[kFromComputer3].screen;
  EXPECT_EQ(marksOn(fromComputer3, 12, 34, 46, "─"), "◄");
  EXPECT_EQ(marksDown(fromComputer3, 50, 13, 15), "▲");
  EXPECT_EQ(marksOn(fromComputer3, 12, 14, 26, "─"), "");
  for (int col = 34; col <= 46; ++col) {
    if (rowText(fromComputer3, 12, col, col) == "◄") {
      EXPECT_EQ(attrsAt(fromComputer3, 12, col, 1), "0e") << "the mail's marks, column " << col;
    }
  }
  const Screen& fromComputer1 = waits[kFromComputer1].screen;
  EXPECT_EQ(marksOn(fromComputer1, 12, 14, 26, "─"), "►");
  EXPECT_EQ(marksDown(fromComputer1, 10, 13, 15), "▲");
  EXPECT_EQ(marksOn(fromComputer1, 12, 34, 46, "─"), "");
  EXPECT_EQ(marksDown(fromComputer1, 50, 13, 15), "");
  const Screen& after = waits[kLamp].screen;
  for (const int col : {10, 30, 50, 70})
    EXPECT_EQ(marksDown(after, col, 13, 15), "") << col;
  EXPECT_EQ(marksOn(after, 12, 2, 78, "─"), "▐█▌");

  std::vector<std::uint32_t> blinkTicks;
  const std::vector<RowWatch::Change>& changes = unit2.changes();
  for (std::size_t i = 0; i + 1 < changes.size(); ++i) {
    if (changes[i].attrs == hexRun(0x8e, 7))
      blinkTicks.push_back(changes[i + 1].tick - changes[i].tick);
  }
  EXPECT_EQ(blinkTicks, (std::vector<std::uint32_t>{18, 18}));
}

// The run of the mail passage with Fast Mode switched on at its first prompt.
SceneRun runMailInFastMode(std::vector<std::string>* namesSent = nullptr,
                           std::vector<std::uint32_t>* nameTicks = nullptr) {
  harness::ShowHarness machine("M F N M G R");
  const RowWatch names(19, 60, 75);
  startScene({});
  scenes::QRVSUM2();
  if (namesSent != nullptr) {
    bool started = false;
    for (const RowWatch::Change& change : names.changes()) {
      if (change.text.starts_with("IRENE")) started = true;
      if (!started) continue;
      if (!namesSent->empty() && namesSent->back() == change.text) continue;
      namesSent->push_back(change.text);
      nameTicks->push_back(change.tick);
      if (change.text == blanks(16)) break;
    }
  }
  return {machine.waits(), harness::visibleScreen()};
}

// The five names are sent one after another at the same place, each received 11 ticks later,
// and the last is cleared before the success line; these waits stay in Fast Mode.
TEST(Qrvsum2, TheFiveNamesAreSentOneAfterAnother) {
  std::vector<std::string> sent;
  std::vector<std::uint32_t> ticks;
  runMailInFastMode(&sent, &ticks);
  const std::vector<std::string> expected = {
      "IRENE           ", "IRENE <RECEIVED>", "NORA            ", "NORA  <RECEIVED>",
      "FELIX           ", "FELIX <RECEIVED>", "GRACE           ", "GRACE <RECEIVED>",
      "TOM             ", "TOM   <RECEIVED>", blanks(16)};
  EXPECT_EQ(sent, expected);
  for (std::size_t i = 1; i < ticks.size(); ++i)
    EXPECT_EQ(ticks[i] - ticks[i - 1], 11u) << sent[i];
}

// Fast Mode switched on in the passage skips the second-long pauses of the sendings, but not the
// waits of choosing and sending to the recipients or of the selection bar.
TEST(Qrvsum2, FastModeSkipsOnlyTheSendingsPauses) {
  const SceneRun fast = runMailInFastMode();
  const SceneRun normal = runScene(kBothKeys);
  ASSERT_EQ(prompts(fast.waits), concat({{{kMore, 15}}, kMailWaits, {{kMore, 15}}}));
  const auto gap = [](const SceneRun& run, std::size_t from, std::size_t to) {
    return run.waits[to].tick - run.waits[from].tick;
  };
  EXPECT_EQ(gap(fast, kFromComputer3, kFromComputer3 + 1), 0u);
  EXPECT_GE(gap(normal, kFromComputer3, kFromComputer3 + 1), 2u * 18u);
  EXPECT_EQ(gap(fast, kRecipients, kMailSent), 5u * 10u + 11u * 11u);
  EXPECT_EQ(gap(fast, kRecentMail, kRequestR), 2u * 14u);
  EXPECT_EQ(fast.waits[kMailSent].modes.fast, 1);
}

// --- the copy ------------------------------------------------------------------------------------

// The byte counter restarts for each file and counts in blocks of 1024 up to the file's size,
// 8 ticks a step.
TEST(Qrvsum2, TheCopyCountsEachFileUpToItsSize) {
  harness::ShowHarness machine("x M " + kTransferKeys);
  const RowWatch copied(12, 41, 47);
  const RowWatch size(11, 41, 47);
  startScene({});
  scenes::QRVSUM2();
  std::vector<std::string> counted;
  std::vector<std::uint32_t> ticks;
  for (const RowWatch::Change& change : copied.changes()) {
    if (counted.empty() && change.text != " 1024  ") continue;
    counted.push_back(change.text);
    ticks.push_back(change.tick);
    if (counted.size() == 24) break;
  }
  const std::string none = blanks(7);
  const std::vector<std::string> expected = {
      " 1024  ", " 2048  ", " 3072  ", " 4096  ", " 5120  ", " 6144  ", " 7168  ", " 8192  ",
      " 9216  ", " 10240 ", " 11264 ", " 11520 ", none,      " 1024  ", " 2048  ", " 2096  ",
      none,      " 1024  ", " 1775  ", none,      " 808   ", none,      " 260   ", none};
  EXPECT_EQ(counted, expected);
  for (std::size_t i = 1; i < 12 && i < ticks.size(); ++i)
    EXPECT_EQ(ticks[i] - ticks[i - 1], 8u) << counted[i];
  std::vector<std::string> sizes;
  for (const std::string& text : size.texts()) {
    if (text.starts_with(" ") && text.find_first_not_of(' ') != std::string::npos &&
        text.find_first_not_of(" 0123456789") == std::string::npos)
      sizes.push_back(text);
  }
  EXPECT_EQ(sizes,
            (std::vector<std::string>{" 11520 ", " 2096  ", " 1775  ", " 808   ", " 260   "}));
}

struct SelectionCase {
  const char* name;
  std::string selectionKeys;
  std::size_t keyRequests;  // from the H on
};

void PrintTo(const SelectionCase& c, std::ostream* out) {
  *out << c.name;
}

class FileSelection : public ::testing::TestWithParam<SelectionCase> {};

// Any five keys choose the five files; a C among them is a choice like any other, but as the
// fifth it also starts the copy.
TEST_P(FileSelection, AnyFiveKeysChooseTheFiles) {
  const SelectionCase& c = GetParam();
  const SceneRun run = runScene("x M x x x H x " + c.selectionKeys + " x x x x");
  std::size_t requests = 0;
  for (const Wait& wait : run.waits)
    requests += wait.kind == kRequest ? 1 : 0;
  EXPECT_EQ(requests, c.keyRequests);
  const std::size_t copied = 6 + c.keyRequests;  // after the two teasers and four waits
  ASSERT_GT(run.waits.size(), copied);
  EXPECT_EQ(rowText(run.waits[copied].screen, 9, 33, 49), "COPYING COMPLETED");
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Qrvsum2, FileSelection,
    ::testing::Values(
        SelectionCase{"AnyKeys",       "{Enter} 3 {Esc} {Down} x C", 7},
        SelectionCase{"CapitalCFifth", "a b c d C",                  6},
        SelectionCase{"LowerCFifth",   "1 2 3 4 c",                  6},
        SelectionCase{"CFirst",        "C C C C x C",                7}),
    [](const auto& info) { return std::string(info.param.name); });
// clang-format on

// --- the conversation ----------------------------------------------------------------------------

struct Message {
  int row;
  const char* text;
  int attr;  // 70h: Helen at the local PC, 7Fh: Marcus at the remote one
};

// clang-format off
const Message kMessages[] = {
    { 5, "Hi Marcus. Your backup came through fine. Got a minute?",       0x70},
    { 6, "Yes, sure. Go ahead.",                                          0x7f},
    { 7, "While we're connected: do you want today's sales figures?",     0x70},
    { 8, "Please. Put them in my spreadsheet directory, C:\\SALES\\CALC.", 0x7f},
    { 9, "Beats the old \"floppy express\" down the hall, doesn't it?",   0x7f},
    {10, "And no \"good buddy\" breaking in, like on the CB radio!",      0x7f},
    {11, "Ha! Talk to you tomorrow, Marcus.",                             0x70},
    {12, "TODAY317.CAL is on its way to C:\\SALES\\CALC now.",            0x70},
};
// clang-format on

// The messages end up on rows 5 to 12 from column 10, in the colour of the one who typed them
// (a 1 inside a message is text); around the window the directories show as they are after the
// copy, the copies in the local pane included.
TEST(Qrvsum2, TheConversationIsTypedOverTheDirectoriesAsTheyAre) {
  const SceneRun run = runScene(kBothKeys);
  const Screen& talked = run.waits[kTalked].screen;
  for (const Message& message : kMessages) {
    const std::string text = message.text;
    const int length = static_cast<int>(text.size());
    EXPECT_EQ(rowText(talked, message.row, 8, 73), "  " + text + blanks(64 - length));
    EXPECT_EQ(attrsAt(talked, message.row, 10, length), hexRun(message.attr, length)) << text;
  }
  const Screen& before = run.waits[kSecurity].screen;
  for (int row = 1; row <= 24; ++row) {
    const bool window = row >= 3 && row <= 20;
    for (const auto& [first, last] : window ? std::vector<std::pair<int, int>>{{1, 6}, {75, 80}}
                                            : std::vector<std::pair<int, int>>{{1, 80}}) {
      EXPECT_EQ(rowText(talked, row, first, last), rowText(before, row, first, last)) << row;
      EXPECT_EQ(attrsAt(talked, row, first, last - first + 1),
                attrsAt(before, row, first, last - first + 1))
          << row;
    }
  }
  EXPECT_EQ(rowText(talked, 22, 3, 14), "LEADDATE IDX");
}

// The messages come letter by letter: 1 tick for the quick letters, 3 for capitals, blanks and
// the rest, and the copy's 8-tick steps, also in Fast Mode; the second before each file is
// skipped there.
TEST(Qrvsum2, TypingAndCountingKeepTheirPaceInFastMode) {
  harness::ShowHarness machine("x M F H a b c d e C");
  const RowWatch firstMessage(5, 10, 19);
  startScene({});
  scenes::QRVSUM2();
  const std::vector<Wait>& waits = machine.waits();
  ASSERT_EQ(prompts(waits), concat({{{kMore, 15}, {kMore, 15}}, kTransferWaits}));
  constexpr std::size_t kC = 2 + 10;
  EXPECT_EQ(waits[kC + 1].tick - waits[kC].tick, 8u * (12u + 3u + 2u + 1u + 1u));
  // The tick at which each of the first ten letters is typed, in Helen's black on grey.
  std::vector<std::uint32_t> typedAt;
  std::string typedText;
  for (const RowWatch::Change& change : firstMessage.changes()) {
    std::size_t typed = 0;
    while (typed < 10 && change.attrs.substr(typed * 2, 2) == "70")
      ++typed;
    if (typed <= typedAt.size()) continue;
    typedAt.push_back(change.tick);
    typedText = change.text;
  }
  ASSERT_EQ(typedAt.size(), 10u);
  EXPECT_EQ(typedText, "Hi Marcus.");
  std::vector<std::uint32_t> gaps;
  for (std::size_t i = 1; i < typedAt.size(); ++i)
    gaps.push_back(typedAt[i] - typedAt[i - 1]);
  //                                    i  ' '  M  a  r  c  u  s  .
  EXPECT_EQ(gaps, (std::vector<std::uint32_t>{1, 3, 3, 1, 1, 1, 1, 1, 1}));
}

// --- captions ------------------------------------------------------------------------------------

TEST(Qrvsum2, EveryCaptionFitsItsWindow) {
  harness::ShowHarness machine(kBothKeys);
  const harness::CaptionWidths widths;
  startScene({});
  scenes::QRVSUM2();
  EXPECT_GT(widths.lines, 0);
}

// Where a caption stands in its window once it has scrolled in: its first and last rows of text
// (a blank row may lie between them), and the window's rows outside them blank.
struct CaptionRows {
  std::size_t wait;
  int top, bottom, left, right;  // the rows the window shows and its columns
  int firstText, lastText;
};

// clang-format off
const CaptionRows kCaptionRows[] = {
    // the network picture: lines 1 to 7 on rows 2 to 8
    {kFromComputer3,       2,  8, 26, 53,  2,  8},  // the recipient's unit takes the mail in
    {kFromComputer1,       2,  8, 26, 53,  3,  7},  // nobody needs to be there
    {kLamp,                2,  8, 26, 53,  2,  7},  // the lamp
    {kDataFlow + 1,        2,  8, 26, 55,  2,  8},  // a program for it comes free
    // the box of the recent-mail directory: lines 1 to 9 on rows 9 to 17
    {kRequestR,            9, 17, 21, 57, 11, 14},  // the messages go to the word processor
    // the notes over the directories: lines 1 to 11 on rows 4 to 14
    {kRequestH,            4, 14, 27, 54,  6, 10},  // help is one key away
    {kTransferStart + 5,   4, 14, 27, 54,  5, 13},  // what the example copies
    {kTransferStart + 13,  4, 14, 27, 54,  5, 11},  // conversation mode
};
// clang-format on

TEST(Qrvsum2, EachCaptionStandsOnItsRows) {
  const SceneRun run = runScene(kBothKeys);
  for (const CaptionRows& caption : kCaptionRows) {
    const Screen& screen = run.waits[caption.wait].screen;
    for (int row = caption.top; row <= caption.bottom; ++row) {
      const bool text = rowText(screen, row, caption.left, caption.right).find_first_not_of(' ') !=
                        std::string::npos;
      if (row == caption.firstText || row == caption.lastText) {
        EXPECT_TRUE(text) << "wait " << caption.wait << " row " << row;
      } else if (row < caption.firstText || row > caption.lastText) {
        EXPECT_FALSE(text) << "wait " << caption.wait << " row " << row;
      }
    }
  }
}

}  // namespace
