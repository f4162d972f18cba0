// The cable animations: each path walked by a single mark, the steps of both kinds as the screen
// shows them, the pace, stop and restart, the starts that cannot run, the real screen under any
// screen target, and the marks at the show's waits.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "animation/tick_animation.h"
#include "show_state/prompts.h"
#include "show_state/show_state.h"
#include "tests/harness.h"
#include "platform/cp437.h"
#include "platform/machine.h"
#include "toolkit/video.h"

namespace {

using harness::Screen;

enum class Kind { Marquee, Chase };

struct Rect {
  std::int16_t top, left, bottom, right;
};

struct Cell {
  int row, col;
  bool operator==(const Cell&) const = default;
};

[[maybe_unused]] std::ostream& operator<<(std::ostream& out, const Cell& cell) {
  return out << cell.row << ":" << cell.col;
}

void start(Kind kind, std::int16_t instance, Rect r, std::int16_t mark, std::int16_t spacing,
           std::int16_t ticksPerStep = 1) {
  const std::int16_t attr = 0x0E;
  if (kind == Kind::Marquee) {
    animation::marqueeStart(instance, r.top, r.left, r.bottom, r.right, mark, attr, spacing,
                            ticksPerStep);
  } else {
    animation::chaseStart(instance, r.top, r.left, r.bottom, r.right, mark, attr, spacing,
                          ticksPerStep);
  }
}

void stop(Kind kind, std::int16_t instance) {
  if (kind == Kind::Marquee) {
    animation::marqueeStop(instance);
  } else {
    animation::chaseStop(instance);
  }
}

bool running(Kind kind, std::int16_t instance) {
  return kind == Kind::Marquee ? animation::marqueeRunning(instance)
                               : animation::chaseRunning(instance);
}

std::string glyphAt(const Screen& screen, int row, int col) {
  return std::string(platform::cp437::glyphUtf8(
      screen[static_cast<std::size_t>((row - 1) * 160 + (col - 1) * 2)]));
}

// A rectangle's glyphs: a column top to bottom, or its rows joined by "/".
std::string rectText(const Screen& screen, Rect r) {
  std::string text;
  if (r.left == r.right) {
    for (int row = r.top; row <= r.bottom; ++row)
      text += glyphAt(screen, row, r.left);
    return text;
  }
  for (int row = r.top; row <= r.bottom; ++row) {
    if (row > r.top) text += "/";
    text += harness::rowText(screen, row, r.left, r.right);
  }
  return text;
}

std::vector<Cell> differingCells(const Screen& a, const Screen& b) {
  std::vector<Cell> cells;
  for (int i = 0; i < 2000; ++i) {
    if (a[i * 2] != b[i * 2] || a[i * 2 + 1] != b[i * 2 + 1])
      cells.push_back({i / 80 + 1, i % 80 + 1});
  }
  return cells;
}

// A test machine on the letter pattern that records the screen after every clock tick, once the
// steps of that tick have run: its recorder is hooked before any instance.
class Animations : public ::testing::Test {
 protected:
  Animations() {
    platform::hookTick([this] { screens.push_back(harness::visibleScreen()); });
    harness::fillLetterPattern();
    base = harness::visibleScreen();
  }

  // Lets `n` clock ticks pass.
  void ticks(int n) {
    const std::size_t target = screens.size() + static_cast<std::size_t>(n);
    while (screens.size() < target)
      platform::readTicks();
  }

  harness::ShowHarness machine;
  std::vector<Screen> screens;  // after each tick
  Screen base;                  // the pattern before any animation
};

// --- paths ---------------------------------------------------------------------------------------

// The cells of a straight line from one cell to another, both included, in that order.
std::vector<Cell> line(int row1, int col1, int row2, int col2) {
  std::vector<Cell> cells;
  const int rowStep = row2 > row1 ? 1 : (row2 < row1 ? -1 : 0);
  const int colStep = col2 > col1 ? 1 : (col2 < col1 ? -1 : 0);
  for (Cell cell{row1, col1};; cell.row += rowStep, cell.col += colStep) {
    cells.push_back(cell);
    if (cell == Cell{row2, col2}) return cells;
  }
}

std::vector<Cell> onRow(int row, std::vector<int> cols) {
  std::vector<Cell> cells;
  for (int col : cols)
    cells.push_back({row, col});
  return cells;
}

std::vector<Cell> operator+(std::vector<Cell> a, const std::vector<Cell>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

struct PathCase {
  const char* name;
  Kind kind;
  std::int16_t instance;
  Rect rect;
  std::vector<Cell> path;
};

[[maybe_unused]] void PrintTo(const PathCase& c, std::ostream* out) {
  *out << c.name;
}

// clang-format off
const PathCase kPathCases[] = {
  {"MarqueeRowEven",        Kind::Marquee, 5, {5, 1, 5, 8},     onRow(5, {4, 5, 3, 6, 2, 7, 1, 8})},
  {"MarqueeRowOdd",         Kind::Marquee, 6, {5, 11, 5, 17},   onRow(5, {14, 15, 13, 16, 12, 17, 11})},
  {"MarqueeColumn",         Kind::Marquee, 7, {17, 70, 19, 70}, {{17, 70}, {18, 70}, {18, 70}, {19, 70}}},
  {"MarqueeFrame",          Kind::Marquee, 8, {3, 20, 5, 24},   onRow(3, {22, 23, 21, 24, 20}) +
                                                                onRow(4, {20, 24}) +
                                                                onRow(5, {20, 24, 21, 23, 22})},
  {"MarqueeOneCell",        Kind::Marquee, 9, {1, 1, 1, 1},     onRow(1, {1})},
  {"ChaseLeftwardRow",      Kind::Chase,   1, {12, 34, 12, 46}, line(12, 46, 12, 34)},
  {"ChaseRightwardRow",     Kind::Chase,   5, {25, 71, 25, 80}, line(25, 71, 25, 80)},
  {"ChaseCounterClockwise", Kind::Chase,   2, {4, 10, 7, 14},   line(4, 14, 4, 10) + line(5, 10, 6, 10) +
                                                                line(7, 10, 7, 14) + line(6, 14, 5, 14)},
  {"ChaseClockwise",        Kind::Chase,   6, {4, 10, 7, 14},   line(4, 10, 4, 14) + line(5, 14, 6, 14) +
                                                                line(7, 14, 7, 10) + line(6, 10, 5, 10)},
  {"ChaseColumn",           Kind::Chase,   7, {3, 40, 5, 40},   line(3, 40, 5, 40) + onRow(4, {40})},
  {"ChaseFullFrame",        Kind::Chase,   8, {8, 13, 24, 66},  line(8, 13, 8, 66) + line(9, 66, 23, 66) +
                                                                line(24, 66, 24, 13) + line(23, 13, 9, 13)},
};
// clang-format on

class Paths : public Animations, public ::testing::WithParamInterface<PathCase> {};

// A single mark walks the path: with a spacing as long as the path (a chase's one longer), step
// k lights path position k alone.
TEST_P(Paths, ASingleMarkWalksThePathInOrder) {
  const PathCase& c = GetParam();
  const int length = static_cast<int>(c.path.size());
  start(c.kind, c.instance, c.rect, '*',
        static_cast<std::int16_t>(c.kind == Kind::Chase ? length + 1 : length));
  std::vector<Cell> walked;
  for (int k = 0; k < length; ++k) {
    ticks(1);
    const std::vector<Cell> lit = differingCells(screens.back(), base);
    ASSERT_EQ(lit.size(), 1u) << "step " << k;
    walked.push_back(lit[0]);
  }
  EXPECT_EQ(walked, c.path);
}

INSTANTIATE_TEST_SUITE_P(Animations, Paths, ::testing::ValuesIn(kPathCases),
                         [](const auto& info) { return std::string(info.param.name); });

// --- steps ---------------------------------------------------------------------------------------

struct StepCase {
  const char* name;
  Kind kind;
  std::int16_t instance;
  Rect rect;
  std::int16_t mark;
  std::int16_t spacing;
  std::vector<std::string> afterStep;  // the rectangle after steps 1, 2, ...
};

[[maybe_unused]] void PrintTo(const StepCase& c, std::ostream* out) {
  *out << c.name;
}

// clang-format off
const StepCase kStepCases[] = {
  // Marks leave the cells behind them as they were.
  {"ChaseFiveOnRow13",     Kind::Chase,   5, {13, 31, 13, 38}, 175, 3, {"»tu»wx»z", "s»uv»xy»", "st»vw»yz", "»tu»wx»z"}},
  {"ChaseOneRunsLeft",     Kind::Chase,   1, {12, 34, 12, 46}, 174, 3, {"«vw«yz«bc«ef«", "uv«xy«ab«de«g",
                                                                        "u«wx«za«cd«fg", "«vw«yz«bc«ef«"}},
  // The column's path is rows 17, 18, 18, 19.
  {"MarqueeOneOnColumn70", Kind::Marquee, 1, {17, 70, 19, 70}, 31,  3, {"▼k▼", "j▼l", "j▼l", "▼k▼"}},
  // Two of three middle cells lit; the dark one moves down (1-4) or up (5-9).
  {"MarqueeFalls",         Kind::Marquee, 4, {10, 5, 15, 5},   31,  3, {"▼q▼▼t▼", "p▼r▼▼u", "p▼▼s▼u", "▼q▼▼t▼"}},
  {"MarqueeRises",         Kind::Marquee, 5, {10, 5, 15, 5},   30,  3, {"▲q▲▲t▲", "p▲▲s▲u", "p▲r▲▲u", "▲q▲▲t▲"}},
  {"MarqueeFrame",         Kind::Marquee, 9, {3, 20, 5, 24},   '#', 4, {"#y#ab/yzabc/zabc#", "xyz#b/#zabc/z#bcd",
                                                                        "x#zab/yzab#/zab#d", "xyza#/yzabc/#a#cd"}},
};
// clang-format on

class Steps : public Animations, public ::testing::WithParamInterface<StepCase> {};

TEST_P(Steps, ShowThePatternMovingOnePositionAStep) {
  const StepCase& c = GetParam();
  start(c.kind, c.instance, c.rect, c.mark, c.spacing);
  ticks(static_cast<int>(c.afterStep.size()));
  for (std::size_t k = 0; k < c.afterStep.size(); ++k)
    EXPECT_EQ(rectText(screens[k], c.rect), c.afterStep[k]) << "step " << k + 1;
  // Nothing outside the rectangle is touched.
  for (const Cell& cell : differingCells(screens.back(), base)) {
    EXPECT_TRUE(cell.row >= c.rect.top && cell.row <= c.rect.bottom && cell.col >= c.rect.left &&
                cell.col <= c.rect.right)
        << cell;
  }
}

INSTANTIATE_TEST_SUITE_P(Animations, Steps, ::testing::ValuesIn(kStepCases),
                         [](const auto& info) { return std::string(info.param.name); });

// --- pace ----------------------------------------------------------------------------------------

struct PaceCase {
  const char* name;
  Kind kind;
  std::int16_t ticksPerStep;
  std::vector<int> steppingTicks;  // of the first nine
};

[[maybe_unused]] void PrintTo(const PaceCase& c, std::ostream* out) {
  *out << c.name;
}

// clang-format off
const PaceCase kPaceCases[] = {
  {"ChaseZero",   Kind::Chase,   0, {1, 2, 3, 4, 5, 6, 7, 8, 9}},
  {"ChaseOne",    Kind::Chase,   1, {1, 2, 3, 4, 5, 6, 7, 8, 9}},
  {"ChaseTwo",    Kind::Chase,   2, {1, 3, 5, 7, 9}},
  {"ChaseFour",   Kind::Chase,   4, {1, 5, 9}},
  {"MarqueeTwo",  Kind::Marquee, 2, {1, 3, 5, 7, 9}},
  {"MarqueeFour", Kind::Marquee, 4, {1, 5, 9}},
};
// clang-format on

// The ticks among the recorded ones (counted from 1) on which the screen changed.
std::vector<int> changingTicks(const std::vector<Screen>& screens, const Screen& before,
                               std::size_t first = 0) {
  std::vector<int> changed;
  for (std::size_t k = first; k < screens.size(); ++k) {
    if (screens[k] != (k == first ? before : screens[k - 1]))
      changed.push_back(static_cast<int>(k - first + 1));
  }
  return changed;
}

class Pace : public Animations, public ::testing::WithParamInterface<PaceCase> {};

TEST_P(Pace, StepsOnTheFirstTickAndThenEveryNth) {
  start(GetParam().kind, 3, {10, 5, 15, 5}, 31, 3, GetParam().ticksPerStep);
  ticks(9);
  EXPECT_EQ(changingTicks(screens, base), GetParam().steppingTicks);
}

INSTANTIATE_TEST_SUITE_P(Animations, Pace, ::testing::ValuesIn(kPaceCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Animations, AStartWaitsOutTheCountdownLeftByTheRunBefore) {
  start(Kind::Chase, 5, {13, 31, 13, 38}, 175, 3, 4);
  ticks(2);  // a step, then one tick of the three to the next
  stop(Kind::Chase, 5);
  const Screen stopped = harness::visibleScreen();
  start(Kind::Chase, 5, {13, 31, 13, 38}, 175, 3, 1);
  ticks(4);
  EXPECT_EQ(changingTicks(screens, stopped, 2), (std::vector<int>{3, 4}));
}

// --- stop and restart ----------------------------------------------------------------------------

TEST_F(Animations, StopPutsBackExactlyWhatThePathsShowedBeforeTheStart) {
  start(Kind::Chase, 5, {8, 13, 24, 66}, 2, 4, 1);
  start(Kind::Marquee, 2, {4, 11, 20, 11}, 2, 3, 1);
  start(Kind::Chase, 1, {4, 12, 4, 57}, 2, 3, 2);
  ticks(7);
  ASSERT_NE(harness::visibleScreen(), base);
  stop(Kind::Chase, 5);
  stop(Kind::Marquee, 2);
  stop(Kind::Chase, 1);
  EXPECT_EQ(harness::visibleScreen(), base);
  EXPECT_FALSE(animation::anyRunning());
  ticks(3);
  EXPECT_EQ(harness::visibleScreen(), base);
}

TEST_F(Animations, StoppingAnIdleInstanceChangesNothing) {
  start(Kind::Marquee, 3, {10, 5, 15, 5}, 31, 3);
  ticks(2);
  stop(Kind::Marquee, 3);
  toolkit::printAt("written over the old path", 0, 12, 1, 0x1F);
  const Screen drawn = harness::visibleScreen();
  stop(Kind::Marquee, 3);  // stopped before
  stop(Kind::Marquee, 6);  // never started
  stop(Kind::Chase, 4);    // never started
  stop(Kind::Marquee, 0);  // no such instance
  stop(Kind::Chase, 9);    // no such instance
  ticks(2);
  EXPECT_EQ(harness::visibleScreen(), drawn);
}

TEST_F(Animations, ARestartPutsTheOldRectangleBackAndStepsOnceATickOnTheNewOne) {
  start(Kind::Chase, 5, {13, 31, 13, 38}, 175, 3);
  ticks(2);
  start(Kind::Chase, 5, {20, 31, 20, 38}, 175, 3);
  EXPECT_EQ(harness::visibleScreen(), base);  // old path back, new one not stepped yet
  stop(Kind::Chase, 5);
  start(Kind::Chase, 5, {20, 31, 20, 38}, 175, 3);
  ticks(1);
  // Hooked once however often started: one step a tick, from phase 0 again.
  EXPECT_EQ(rectText(harness::visibleScreen(), {20, 31, 20, 38}), "»ab»de»g");
  EXPECT_EQ(differingCells(harness::visibleScreen(), base).size(), 3u);
}

// A cell whose character and attribute are both 0 is never written back: the mark stays on it.
TEST_F(Animations, ASavedCellOfTwoZeroBytesIsNotWrittenBack) {
  toolkit::printAt("abcd", 0, 13, 31, 7);
  for (std::int16_t col = 35; col <= 38; ++col)
    toolkit::printAt(std::string(1, '\0'), 0, 13, col, 0);
  start(Kind::Chase, 5, {13, 31, 13, 38}, 175, 3);
  ticks(3);
  stop(Kind::Chase, 5);
  EXPECT_EQ(harness::rowText(13, 31, 38), "abcd»»»»");
}

// The renderer may draw off-screen; the marks still run on page 0 of the real screen.
TEST_F(Animations, TheMarksRunOnTheRealScreenWhateverTheScreenTarget) {
  toolkit::setScreenTarget(show::pictureBufferSegment());
  start(Kind::Chase, 5, {13, 31, 13, 38}, 175, 3);
  ticks(1);
  EXPECT_EQ(harness::rowText(13, 31, 38), "»tu»wx»z");
  for (const std::uint16_t word : show::pictureBuffer)
    ASSERT_EQ(word, 0u);
  toolkit::setScreenTarget(0);
}

// Steps run at poll points only, so a foreground write is never cut into; a marquee then puts
// its saved cells back over whatever was drawn on its path.
TEST_F(Animations, AMarqueeWritesItsSavedCellsOverTextDrawnOnItsPath) {
  start(Kind::Marquee, 5, {10, 5, 15, 5}, 30, 3);
  ticks(2);
  toolkit::printAt("XXXXXXXXXX", 0, 12, 1, 7);
  EXPECT_EQ(harness::rowText(12, 1, 10), "XXXXXXXXXX");
  ticks(1);  // row 12 dark in this step
  EXPECT_EQ(harness::rowText(12, 1, 10), "XXXXrXXXXX");
}

// --- starts that cannot run ----------------------------------------------------------------------

struct InvalidCase {
  const char* name;
  Kind kind;
  std::int16_t instance;
  Rect rect;
  std::int16_t spacing;
};

[[maybe_unused]] void PrintTo(const InvalidCase& c, std::ostream* out) {
  *out << c.name;
}

// clang-format off
const InvalidCase kInvalidCases[] = {
  {"MarqueeZero",      Kind::Marquee,  0, {13, 31, 13, 38},                 3},
  {"MarqueeTen",       Kind::Marquee, 10, {13, 31, 13, 38},                 3},
  {"ChaseZero",        Kind::Chase,    0, {13, 31, 13, 38},                 3},
  {"ChaseNine",        Kind::Chase,    9, {13, 31, 13, 38},                 3},
  {"ChaseNegative",    Kind::Chase,   -1, {13, 31, 13, 38},                 3},
  {"HeightTwoMarquee", Kind::Marquee,  1, {5, 10, 6, 20},                   3},
  {"HeightTwoChase",   Kind::Chase,    5, {5, 10, 6, 20},                   3},
  {"SpacingZero",      Kind::Chase,    5, {13, 31, 13, 38},                 0},
  {"SpacingNegative",  Kind::Marquee,  5, {10, 5, 15, 5},                  -3},
  {"RowZero",          Kind::Chase,    5, {0, 31, 0, 38},                   3},
  {"ColumnZero",       Kind::Chase,    5, {13, 0, 13, 8},                   3},
  {"BelowTheScreen",   Kind::Marquee,  5, {20, 5, 26, 5},                   3},
  {"RightOfTheScreen", Kind::Chase,    1, {13, 75, 13, 81},                 3},
  {"BottomAboveTop",   Kind::Chase,    5, {15, 31, 13, 38},                 3},
  {"RightBeforeLeft",  Kind::Marquee,  5, {13, 38, 13, 31},                 3},
  {"FarOff",           Kind::Chase,    5, {-32768, -32768, 32767, 32767},   3},
};
// clang-format on

class CannotRun : public Animations, public ::testing::WithParamInterface<InvalidCase> {};

TEST_P(CannotRun, AndTheStartDoesNothing) {
  const InvalidCase& c = GetParam();
  start(c.kind, c.instance, c.rect, 175, c.spacing);
  ticks(3);
  EXPECT_EQ(harness::visibleScreen(), base);
  EXPECT_FALSE(animation::anyRunning());
}

INSTANTIATE_TEST_SUITE_P(Animations, CannotRun, ::testing::ValuesIn(kInvalidCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Animations, AStartThatCannotRunLeavesARunningInstanceRunningWhereItWas) {
  start(Kind::Chase, 5, {13, 31, 13, 38}, 175, 3);
  ticks(1);
  start(Kind::Chase, 5, {5, 10, 6, 20}, 175, 3);
  ticks(1);
  EXPECT_TRUE(running(Kind::Chase, 5));
  EXPECT_EQ(harness::rowText(13, 31, 38), "s»uv»xy»");
  stop(Kind::Chase, 5);
  EXPECT_EQ(harness::visibleScreen(), base);
}

// A path has room for 300 cells; on a screen wider than 80 columns a frame can need more, and
// every cell must lie on page 0.
TEST(WideScreen, APathOfUpTo300CellsOnPageZeroRunsAndNoOtherDoes) {
  harness::Options options;
  options.profile.columns = 160;
  harness::ShowHarness machine(options);
  struct Case {
    Rect rect;
    bool runs;
  };
  const Case cases[] = {
      {{1, 1, 12, 140}, true},     // 2 × 140 + 2 × 10 = 300 cells
      {{1, 1, 12, 141}, false},    // 302
      {{13, 1, 13, 128}, true},    // ends on the last byte of page 0
      {{13, 1, 13, 129}, false},   // would end on page 1
      {{13, 150, 13, 160}, false}  // wholly on page 1
  };
  for (const Case& c : cases) {
    const Screen before = harness::visibleScreen();
    animation::chaseStart(5, c.rect.top, c.rect.left, c.rect.bottom, c.rect.right, 175, 14, 3, 1);
    EXPECT_EQ(animation::chaseRunning(5), c.runs) << c.rect.right;
    animation::chaseStop(5);
    EXPECT_EQ(harness::visibleScreen(), before);
  }
}

// A colour adapter without EGA or VGA: every cell write waits for the retrace first.
TEST(PlainColourAdapter, TheMarksStillRunOnTheColourScreen) {
  harness::Options options;
  options.profile.activeDisplay = 0;
  options.profile.egaPresent = false;
  harness::ShowHarness machine(options);
  harness::fillLetterPattern();
  animation::chaseStart(5, 13, 31, 13, 38, 175, 14, 3, 1);
  const std::uint32_t tick = platform::readTicks();
  while (platform::readTicks() == tick) {
  }
  EXPECT_EQ(harness::rowText(13, 31, 38), "»tu»wx»z");
}

// --- at the show's waits -------------------------------------------------------------------------

// The show sleeps at a wait until the next tick; the marks step on every tick of it, and the
// screen log of the wait shows them where that tick put them.
TEST_F(Animations, MarksStepOnEveryTickOfAWaitAndItsScreenLogShowsThem) {
  const std::uint32_t startTick = platform::readTicks();
  start(Kind::Chase, 5, {13, 31, 13, 38}, 175, 3);
  show::showState.autoDemo = 1;
  std::int16_t countdown = 1;
  show::continuePromptDark(countdown);

  const std::vector<harness::Wait>& waits = machine.waits();
  ASSERT_EQ(waits.size(), 1u);
  const std::string afterStep[] = {"»tu»wx»z", "s»uv»xy»", "st»vw»yz"};
  const std::uint32_t steps = waits[0].tick - startTick;
  ASSERT_GT(steps, 0u);
  EXPECT_EQ(harness::rowText(waits[0].screen, 13, 31, 38), afterStep[(steps - 1) % 3]);

  ASSERT_GT(screens.size(), 18u);
  for (std::size_t k = 0; k < screens.size(); ++k) {
    EXPECT_EQ(harness::rowText(screens[k], 13, 31, 38), afterStep[k % 3]) << "tick " << k + 1;
  }
}

}  // namespace
