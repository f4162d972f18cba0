// The catalogue of the maker's other products, driven headless from the closing of the ending:
// its prompts in order with their countdowns, the MultiBuffer's configurations, the data running
// through the PortBridge and SerialBoost at their prompts, at its pace and its spacing and its way,
// and gone after, the SoloBuffer's buttons lit and painted back, the contact page with and
// without a dealer's title file, what Fast Mode skips, and every caption within its window.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "animation/tick_animation.h"
#include "scenes/conventions.h"
#include "scenes/passages.h"
#include "scenes/qrvsum4.h"
#include "scenes/scenes.h"
#include "screens/library.h"
#include "tests/front_panel_scenes.h"
#include "tests/harness.h"
#include "toolkit/images.h"
#include "platform/machine.h"

namespace {

using harness::attrAt;
using harness::Prompt;
using harness::rowText;
using harness::Screen;
using platform::WaitKind;
using scenes::qrvsum4::ColorSet;
using scenes::qrvsum4::Values;

constexpr auto kDark = WaitKind::PromptDark;

// clang-format off
const std::vector<Prompt> kPrompts = {
    {kDark, 5}, {kDark, 5}, {kDark, 3}, {kDark, 5}, {kDark, 3}, {kDark, 5}, {kDark, 5},  // family
    {kDark, 5},                                                                          // MultiBuffer
    {kDark, 5}, {kDark, 5}, {kDark, 5}, {kDark, 5}, {kDark, 5}, {kDark, 5}, {kDark, 5},  // configurations
    {kDark, 5},                                                                          // and firmware
    {kDark, 5}, {kDark, 5},                                                  // translation, function keys
    {kDark, 5}, {kDark, 5}, {kDark, 5}, {kDark, 5}, {kDark, 5}, {kDark, 5}, {kDark, 5},  // PortBridge
    {kDark, 5}, {kDark, 5}, {kDark, 5}, {kDark, 5}, {kDark, 5}, {kDark, 5},              // SoloBuffer
    {kDark, 5},                                                                          // MiniBuffer
    {kDark, 5},                                                                          // SerialBoost
    {kDark, 5},                                                                          // contact page
};
// clang-format on

// Some of the waits, by what they show.
constexpr std::size_t kFunctionKeysPrompt = 17;
constexpr std::size_t kParallelToSerialPrompt = 20;
constexpr std::size_t kSerialToParallelPrompt = 21;
constexpr std::size_t kAdaptingNote = 22;
constexpr std::size_t kLongCablePrompt = 23;
constexpr std::size_t kOneUnitPrompt = 24;
constexpr std::size_t kSoloBufferBox = 25;
constexpr std::size_t kFormsNote = 26;
constexpr std::size_t kCopyPrompt = 27;
constexpr std::size_t kPausesPrompt = 28;
constexpr std::size_t kPlotterPrompt = 29;
constexpr std::size_t kAcceleratorPrompt = 32;
constexpr std::size_t kContactPrompt = 33;

struct CatalogueRun {
  std::vector<harness::Wait> waits;
  Screen end{};
  platform::Nanos startNs = 0;
  platform::Nanos endNs = 0;
  bool shadowOn = false;   // the drop shadows, as the catalogue leaves them
  bool animating = false;  // any cable animation still running
  int captionLines = 0;    // caption lines shown, each held to its window's width
};

// The catalogue as the ending runs it after its closing: a fresh window store, the scene's
// colour set and values, and the screen of the catalogue question under it.
// `watch`, if given, is called once the machine stands, before the catalogue starts.
CatalogueRun runCatalogue(const harness::Modes& modes, std::int16_t dealerPresent,
                          const std::string& keys = "",
                          const std::function<void()>& watch = nullptr) {
  harness::ShowHarness machine(keys);
  harness::startShow(modes);
  if (watch) watch();
  harness::CaptionWidths widths;
  scenes::initWindowStore();
  if (modes.color == 0) toolkit::monoMapOn();
  const ColorSet& colors = modes.color == 1 ? scenes::qrvsum4::kColour : scenes::qrvsum4::kMono;
  Values values{
      .transitionDelay = scenes::passageTransitionDelay(scenes::TransitionSpeed::HalfDelayCount),
      .dealerPresent = dealerPresent,
      .offerDeclined = 1,
      .captionAttr = colors.caption};
  toolkit::drawImage(screens::endingCatalogQuestion, 0, 0);
  CatalogueRun run;
  run.startNs = platform::now();
  scenes::qrvsum4::showCatalogue(colors, values);
  run.endNs = platform::now();
  run.waits = machine.waits();
  run.end = harness::visibleScreen();
  run.shadowOn = toolkit::rendererSettings().shadowOn != 0;
  run.animating = animation::anyRunning();
  run.captionLines = widths.lines;
  return run;
}

std::vector<Prompt> promptsOf(const CatalogueRun& run) {
  std::vector<Prompt> prompts;
  for (const harness::Wait& wait : run.waits)
    prompts.emplace_back(wait.kind, wait.countdown.value_or(-1));
  return prompts;
}

std::string keysFor(std::size_t prompts) {
  std::string keys;
  for (std::size_t i = 0; i < prompts; ++i)
    keys += "x ";
  return keys;
}

// Rows first to last of two screens, text and attributes.
void expectSameRows(const Screen& screen, const Screen& expected, int first, int last,
                    const std::string& what) {
  for (int row = first; row <= last; ++row) {
    EXPECT_EQ(rowText(screen, row), rowText(expected, row)) << what << ", row " << row;
    EXPECT_EQ(harness::rowAttrs(screen, row), harness::rowAttrs(expected, row))
        << what << ", row " << row;
  }
}

// The screen as a picture (and the pictures over it) leaves it, drawn on a fresh machine.
Screen drawn(std::int16_t color, std::initializer_list<const toolkit::ScreenImage*> pictures) {
  harness::ShowHarness machine;
  harness::startShow({.color = color, .autoDemo = 1});
  if (color == 0) toolkit::monoMapOn();
  for (const toolkit::ScreenImage* picture : pictures)
    toolkit::drawImage(*picture, 0, 0);
  return harness::visibleScreen();
}

// --- the prompts -----------------------------------------------------------------------------

TEST(QrvSum4Catalog, PromptsInOrderWithTheirCountdownsInAutoDemo) {
  const CatalogueRun run = runCatalogue({.autoDemo = 1}, 0);
  EXPECT_EQ(promptsOf(run), kPrompts);
  EXPECT_GT(run.captionLines, 0);
  // It ends on the maker's initials, its animations stopped and its shadows still on.
  expectSameRows(run.end, drawn(1, {&screens::endingMakerInitials}), 1, 25, "the end");
  EXPECT_FALSE(run.animating);
  EXPECT_TRUE(run.shadowOn);
}

// The catalogue as the viewer asks for it at the ending's closing, with M at the catalogue
// question: the maker's contact page at its end, unless the dealer's title file names the dealer
// who brings the show; either way the show goes on to the farewell.
TEST(QrvSum4Catalog, FromTheEndingWithTheContactPageOnlyWithoutADealersTitleFile) {
  struct Case {
    const char* name;
    bool dealerFile;
    std::string keys;  // to the catalogue question: the LAN teaser, summary, notices, maker, no
    std::size_t catalogueQuestion;
  };
  const Case cases[] = {
      {"the maker", false, "x x x x N M", 5},
      {"a dealer", true, "x x x x M", 4},
  };
  for (const Case& c : cases) {
    harness::CurrentDirectory dir("qrvsum4_catalog_dealer");
    if (c.dealerFile) {
      std::ofstream("QRVTITLE.OLV", std::ios::binary)
          << "unused\r\nunused\r\nunused\r\nFairview Office Systems\r\nBellbrook\r\n";
    }
    const std::size_t prompts = c.dealerFile ? kPrompts.size() - 1 : kPrompts.size();
    // Two keys to spare, so that a prompt too many fails the test rather than ends it.
    harness::ShowHarness machine(c.keys + " " + keysFor(prompts + 2));
    harness::startShow({});
    scenes::QRVSUM4();
    const std::vector<harness::Wait>& waits = machine.waits();
    ASSERT_EQ(waits.size(), c.catalogueQuestion + 1 + prompts) << c.name;
    const std::vector<Prompt> catalogue(kPrompts.begin(),
                                        kPrompts.begin() + static_cast<long>(prompts));
    std::vector<Prompt> shown;
    for (std::size_t i = c.catalogueQuestion + 1; i < waits.size(); ++i)
      shown.emplace_back(waits[i].kind, waits[i].countdown.value_or(-1));
    EXPECT_EQ(shown, catalogue) << c.name;
    const auto contact = [](const harness::Wait& wait) {
      return rowText(wait.screen, 14).find("(503) 555-0142") != std::string::npos;
    };
    EXPECT_EQ(std::count_if(waits.begin(), waits.end(), contact), c.dealerFile ? 0 : 1) << c.name;
    EXPECT_EQ(rowText(13, 26, 55), "║    Thanks for watching!    ║") << c.name;
  }
}

// In Fast Mode the prompts go on at once and the seconds-long pauses are skipped, but every
// transition and scroll-in takes its time: between any two prompts a run at normal speed takes
// just its prompt's flash and the pauses skipped there longer.
TEST(QrvSum4Catalog, FastModeSkipsOnlyTheSecondsLongPauses) {
  const CatalogueRun normal = runCatalogue({}, 0, keysFor(kPrompts.size()));
  const CatalogueRun fast = runCatalogue({.fast = 1, .silent = 1}, 0);
  ASSERT_EQ(normal.waits.size(), kPrompts.size());
  ASSERT_EQ(fast.waits.size(), kPrompts.size());
  const std::size_t kEnd = kPrompts.size();
  // The seconds skipped before each of these waits (kEnd: the catalogue's return).
  const std::map<std::size_t, int> skippedSeconds = {{kFunctionKeysPrompt - 1, 3},
                                                     {kFunctionKeysPrompt, 3},
                                                     {kFormsNote, 3},
                                                     {kPausesPrompt, 3},
                                                     {kEnd, 2}};
  const auto secondTicks = [](int seconds) { return seconds * 18 + seconds / 5; };
  constexpr double kTickNs = 65536.0 / 1193180.0 * 1e9;
  constexpr double kFlashTicks = 9;
  const auto at = [](const CatalogueRun& run, std::size_t i) {
    return i < run.waits.size() ? run.waits[i].t : run.endNs;
  };
  platform::Nanos normalBefore = normal.startNs;
  platform::Nanos fastBefore = fast.startNs;
  for (std::size_t i = 0; i <= kEnd; ++i) {
    const auto skipped = skippedSeconds.find(i);
    const double expectedTicks =
        (i < kEnd ? kFlashTicks : 0) +
        (skipped == skippedSeconds.end() ? 0 : secondTicks(skipped->second));
    const double fastNs = static_cast<double>(at(fast, i) - fastBefore);
    const double longerNs = static_cast<double>(at(normal, i) - normalBefore) - fastNs;
    EXPECT_NEAR(longerNs / kTickNs, expectedTicks, 1.0) << "before wait " << i;
    // The same pages, but for the prompt row and the marks that run.
    const bool marksRun =
        (i >= kParallelToSerialPrompt && i <= kLongCablePrompt) || i == kAcceleratorPrompt;
    if (i < kEnd && !marksRun) {
      expectSameRows(fast.waits[i].screen, normal.waits[i].screen, 1, 24,
                     "wait " + std::to_string(i));
    }
    normalBefore = at(normal, i);
    fastBefore = at(fast, i);
  }
}

// --- the MultiBuffer's configurations --------------------------------------------------------

// Each configuration names itself in the buffer window and shows its computers and printers
// cabled into the panel's sockets.
TEST(QrvSum4Catalog, EachConfigurationWithItsComputersAndPrinters) {
  struct Case {
    std::size_t wait;
    const char* caption;  // on row 17, from column 22
    int computers, printers;
  };
  // clang-format off
  const Case cases[] = {
      { 8, "can buy, even for just one computer",    1, 1},
      { 9, "One computer to two printers...",        1, 2},
      {11, "One computer to three printers...",      1, 3},
      {12, "One computer to four printers...",       1, 4},
      {13, "TWO computers to one printer...",        2, 1},
      {14, "Two computers to two printers...",       2, 2},
      {15, "Even THREE computers to one printer...", 3, 1},
  };
  // clang-format on
  const CatalogueRun run = runCatalogue({.autoDemo = 1}, 0);
  ASSERT_EQ(run.waits.size(), kPrompts.size());
  for (const Case& c : cases) {
    const Screen& screen = run.waits[c.wait].screen;
    const std::string caption = c.caption;
    EXPECT_EQ(rowText(screen, 17, 22, 21 + static_cast<int>(caption.size())), caption);
    int computers = 0, printers = 0;
    for (int row = 1; row <= 12; ++row) {
      computers += rowText(screen, row, 17, 18) == "─╡";
      printers += rowText(screen, row, 62, 63) == "╞─";
    }
    EXPECT_EQ(computers, c.computers) << c.caption;
    EXPECT_EQ(printers, c.printers) << c.caption;
  }
}

// --- data on the cables ----------------------------------------------------------------------

struct Path {
  int top, left, bottom, right;
  char mark;
  bool serial;  // serial data, else parallel
};

struct FlowCase {
  const char* name;
  std::size_t running;  // the wait at which the marks run
  std::size_t after;    // a wait after they have stopped, the same pictures in sight
  std::vector<Path> paths;
};

// clang-format off
const FlowCase kFlows[] = {
    {"parallelToSerial", kParallelToSerialPrompt, kSerialToParallelPrompt,
     {{4, 11, 4, 18, 'S', true}, {4, 21, 4, 29, 'P', false}}},
    {"serialToParallel", kSerialToParallelPrompt, kLongCablePrompt,
     {{4, 52, 4, 59, 'S', true}, {4, 62, 4, 70, 'P', false}}},
    {"longCable",        kLongCablePrompt,        kOneUnitPrompt,
     {{16, 6, 18, 6, 'P', false}, {5, 6, 14, 6, 'S', true}, {5, 6, 5, 73, 'S', true},
      {5, 73, 14, 73, 'S', true}, {16, 73, 18, 73, 'P', false}}},
};
// clang-format on

// At its prompt every path carries its marks in its kind's colour, and nothing else but the
// cable it runs on; at a later prompt the cable is whole again, also where two paths meet.
TEST(QrvSum4Catalog, TheAdaptersDataRunsAtItsPromptAndLeavesTheCablesWhole) {
  for (const std::int16_t color : {1, 0}) {
    const ColorSet& colors = color == 1 ? scenes::qrvsum4::kColour : scenes::qrvsum4::kMono;
    const CatalogueRun run = runCatalogue({.color = color, .autoDemo = 1}, 0);
    ASSERT_EQ(run.waits.size(), kPrompts.size());
    const Screen cables =
        drawn(color, {&screens::catalogAdapterDiagram, &screens::catalogAdapterBox,
                      &screens::catalogParallelToSerial, &screens::catalogSerialToParallel,
                      &screens::catalogLongCableLeft, &screens::catalogLongCable,
                      &screens::catalogLongCableRight});
    for (const FlowCase& flow : kFlows) {
      const Screen& running = run.waits[flow.running].screen;
      const Screen& after = run.waits[flow.after].screen;
      for (const Path& p : flow.paths) {
        const std::uint8_t attr =
            static_cast<std::uint8_t>(p.serial ? colors.serialData : colors.parallelData);
        int marks = 0;
        for (int row = p.top; row <= p.bottom; ++row) {
          for (int col = p.left; col <= p.right; ++col) {
            const std::string where = std::string(flow.name) + " " + std::to_string(row) + "," +
                                      std::to_string(col) + (color == 1 ? " colour" : " mono");
            const std::string now = rowText(running, row, col, col);
            if (now == std::string(1, p.mark)) {
              ++marks;
              EXPECT_EQ(attrAt(running, row, col), attr) << where;
            } else if (rowText(running, row, col, col) == "S" ||
                       rowText(running, row, col, col) == "P") {
              // Where two paths meet, the other's mark.
            } else {
              EXPECT_EQ(now, rowText(cables, row, col, col)) << where;
            }
            EXPECT_EQ(rowText(after, row, col, col), rowText(cables, row, col, col)) << where;
            EXPECT_EQ(attrAt(after, row, col), attrAt(cables, row, col)) << where;
          }
        }
        EXPECT_GT(marks, 0) << flow.name << " at " << p.top << "," << p.left;
      }
    }
    // The adapting note comes while the serial-to-parallel data still runs.
    EXPECT_NE(rowText(run.waits[kAdaptingNote].screen, 4, 52, 70).find('S'), std::string::npos);
  }
}

// SerialBoost: the slow port and the fast one carry their arrows at the prompt.
TEST(QrvSum4Catalog, TheAcceleratorsArrowsRunOnBothPorts) {
  const CatalogueRun run = runCatalogue({.autoDemo = 1}, 0);
  ASSERT_EQ(run.waits.size(), kPrompts.size());
  const Screen& screen = run.waits[kAcceleratorPrompt].screen;
  for (const int row : {6, 22}) {
    int arrows = 0;
    for (int col = 15; col <= 30; ++col) {
      if (rowText(screen, row, col, col) == "►") {
        ++arrows;
        EXPECT_EQ(attrAt(screen, row, col), scenes::qrvsum4::kColour.buttonOn);
      }
    }
    EXPECT_GT(arrows, 1) << "row " << row;
  }
  EXPECT_FALSE(run.animating);
}

// One cable's marks, watched along a stretch of it: a row from `first` to `last`, or a column.
struct Track {
  const char* name;
  std::size_t prompt;  // the wait at which the marks run
  bool horizontal;
  int line;         // the row of a horizontal stretch, the column of a vertical one
  int first, last;  // its columns, or rows; clear of the cells another cable's marks share
  const char* mark;
  std::uint8_t attr;
  int direction;  // +1 rightwards, −1 leftwards; 0 for a column that lights all but one cell
  int spacing;
  int ticksPerStep;
};

// clang-format off
const Track kTracks[] = {
    {"serial out",        kParallelToSerialPrompt, true,   4, 11, 18, "S", 30, -1, 3, 4},
    {"parallel in",       kParallelToSerialPrompt, true,   4, 21, 29, "P", 27, -1, 3, 4},
    {"serial in",         kSerialToParallelPrompt, true,   4, 52, 59, "S", 30, +1, 3, 4},
    {"parallel out",      kSerialToParallelPrompt, true,   4, 62, 70, "P", 27, +1, 3, 4},
    {"long cable",        kLongCablePrompt,        true,   5,  7, 72, "S", 30, +1, 3, 4},
    {"left, parallel",    kLongCablePrompt,        false,  6, 16, 18, "P", 27,  0, 2, 4},
    {"left, serial",      kLongCablePrompt,        false,  6,  6, 14, "S", 30,  0, 2, 4},
    {"right, serial",     kLongCablePrompt,        false, 73,  6, 14, "S", 30,  0, 2, 4},
    {"right, parallel",   kLongCablePrompt,        false, 73, 16, 18, "P", 27,  0, 2, 4},
    {"slow port",         kAcceleratorPrompt,      true,   6, 15, 30, "►", 31, +1, 3, 4},
    {"fast port",         kAcceleratorPrompt,      true,  22, 15, 30, "►", 31, +1, 2, 1},
};
// clang-format on

// The marks keep their pace, their spacing and their way along every cable, watched tick by tick
// at their prompts: a chase's marks lie `spacing` cells apart and each moves one cell on at every
// step; a column's marks light all of it but one cell; a step comes every `ticksPerStep` ticks.
TEST(QrvSum4Catalog, TheMarksKeepTheirPaceSpacingAndWay) {
  constexpr platform::Nanos kTickNs = platform::kNanosPerSecond * 65536 / 1193180;
  constexpr int kSamples = 17;  // sixteen ticks apart from the first
  const CatalogueRun first = runCatalogue({.autoDemo = 1}, 0);
  ASSERT_EQ(first.waits.size(), kPrompts.size());
  std::map<std::size_t, std::vector<Screen>> samples;
  const CatalogueRun run = runCatalogue({.autoDemo = 1}, 0, "", [&] {
    for (const Track& t : kTracks) {
      if (samples.count(t.prompt) != 0) continue;
      samples[t.prompt];
      for (int k = 0; k < kSamples; ++k) {
        platform::scheduleAt(first.waits[t.prompt].t + kTickNs * (2 * k + 1) / 2, [&samples, &t] {
          samples[t.prompt].push_back(harness::visibleScreen());
        });
      }
    }
  });
  ASSERT_EQ(promptsOf(run), kPrompts);

  for (const Track& t : kTracks) {
    const std::vector<Screen>& screens = samples[t.prompt];
    ASSERT_EQ(screens.size(), static_cast<std::size_t>(kSamples)) << t.name;
    std::vector<std::vector<int>> marks;  // the positions along the stretch that show a mark
    for (const Screen& screen : screens) {
      std::vector<int> at;
      for (int i = t.first; i <= t.last; ++i) {
        const int row = t.horizontal ? t.line : i;
        const int col = t.horizontal ? i : t.line;
        if (rowText(screen, row, col, col) != t.mark) continue;
        EXPECT_EQ(attrAt(screen, row, col), t.attr) << t.name << " at " << row << "," << col;
        at.push_back(i);
      }
      if (t.direction == 0) {
        EXPECT_GE(static_cast<int>(at.size()), t.last - t.first) << t.name;
      } else {
        EXPECT_GE(at.size(), 2u) << t.name;
        for (std::size_t m = 1; m < at.size(); ++m)
          EXPECT_EQ(at[m] - at[m - 1], t.spacing) << t.name;
      }
      marks.push_back(at);
    }
    std::vector<int> steps;
    for (int k = 1; k < kSamples; ++k) {
      const std::vector<int>& before = marks[static_cast<std::size_t>(k - 1)];
      const std::vector<int>& now = marks[static_cast<std::size_t>(k)];
      if (now == before) continue;
      steps.push_back(k);
      // Each mark came from the cell behind it, unless it has just entered the stretch.
      for (const int i : now) {
        const int from = i - t.direction;
        if (t.direction == 0 || from < t.first || from > t.last) continue;
        EXPECT_NE(std::find(before.begin(), before.end(), from), before.end())
            << t.name << ": the mark at " << i << ", tick " << k;
      }
    }
    ASSERT_GE(steps.size(), static_cast<std::size_t>((kSamples - 1) / t.ticksPerStep - 1))
        << t.name;
    for (std::size_t s = 1; s < steps.size(); ++s)
      EXPECT_EQ(steps[s] - steps[s - 1], t.ticksPerStep) << t.name;
  }
}

// --- the SoloBuffer's buttons ----------------------------------------------------------------

// Each caption lights the buttons it speaks of and paints them back after; the pauses sketch
// goes with its shadow, so the panel is whole again for the last two captions.
TEST(QrvSum4Catalog, TheSoloBufferButtonsAreLitInTurnAndPaintedBack) {
  constexpr int kForm = 19, kMerge = 29, kCopy = 38, kRecall = 49, kPause = 59;
  struct Case {
    std::size_t wait;
    std::vector<int> lit;
    std::vector<int> unlit;  // the buttons in sight and not lit
  };
  const Case cases[] = {
      {kSoloBufferBox, {}, {kForm, kMerge, kCopy, kRecall, kPause}},
      {kFormsNote, {kForm}, {}},  // MERGE under the forms sketch
      {kCopyPrompt, {kCopy, kRecall}, {kForm, kMerge, kPause}},
      {kPausesPrompt, {kPause}, {}},  // the others under the pauses sketch
      {kPlotterPrompt, {}, {kForm, kMerge, kCopy, kRecall, kPause}},
  };
  for (const std::int16_t color : {1, 0}) {
    const ColorSet& colors = color == 1 ? scenes::qrvsum4::kColour : scenes::qrvsum4::kMono;
    const CatalogueRun run = runCatalogue({.color = color, .autoDemo = 1}, 0);
    ASSERT_EQ(run.waits.size(), kPrompts.size());
    for (const Case& c : cases) {
      const Screen& screen = run.waits[c.wait].screen;
      for (const auto& [buttons, attr] :
           {std::pair{c.lit, colors.buttonOn}, std::pair{c.unlit, colors.buttonOff}}) {
        for (const int col : buttons) {
          for (int cell = col; cell < col + 6; ++cell)
            EXPECT_EQ(attrAt(screen, 14, cell), attr) << "wait " << c.wait << ", column " << cell;
        }
      }
    }
    // Below the box, the panel as it was before the pauses sketch, shadow and all.
    expectSameRows(run.waits[kPlotterPrompt].screen, run.waits[kSoloBufferBox].screen, 9, 24,
                   "the panel");
  }
}

// The function keys blink in their block while the captions speak of them, before their box
// covers them: the screen is looked at every few ticks of a run at normal speed.
TEST(QrvSum4Catalog, TheFunctionKeysBlinkWhileTheCaptionsSpeakOfThem) {
  std::vector<Screen> looks;
  std::function<void()> look = [&] {
    looks.push_back(harness::visibleScreen());
    platform::scheduleAt(platform::now() + platform::kNanosPerSecond / 4, look);
  };
  harness::ShowHarness machine(keysFor(kPrompts.size()));
  platform::scheduleAt(platform::now(), look);
  harness::startShow({});
  const ColorSet& colors = scenes::qrvsum4::kColour;
  Values values{.transitionDelay = 0, .dealerPresent = 0, .captionAttr = colors.caption};
  scenes::qrvsum4::showCatalogue(colors, values);
  int blinking = 0;
  for (const Screen& screen : looks) {
    if (attrAt(screen, 6, 47) != colors.functionKeyBlink) continue;
    ++blinking;
    for (int row = 6; row <= 10; ++row) {
      for (int col = 47; col <= 59; ++col)
        EXPECT_EQ(attrAt(screen, row, col), colors.functionKeyBlink) << row << "," << col;
      EXPECT_EQ(attrAt(screen, row, 46) & 0x80, 0) << "row " << row;
      EXPECT_EQ(attrAt(screen, row, 60) & 0x80, 0) << "row " << row;
    }
    EXPECT_EQ(rowText(screen, 16, 22, 58), "And its 99 programmable function keys");
  }
  // Three seconds of it, looked at four times a second.
  EXPECT_GE(blinking, 10);
  EXPECT_LE(blinking, 13);
}

}  // namespace
