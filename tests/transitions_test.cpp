// The transitions: each ends with the source on the screen wherever the source is not
// transparent; its pauses come in the right number and length, with and without retrace waiting;
// the steps show the picture orders; the moves within the screen; and the two cell tables.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "show_state/show_state.h"
#include "tests/harness.h"
#include "platform/backend.h"
#include "platform/machine.h"
#include "platform/memory.h"
#include "toolkit/transitions.h"
#include "toolkit/video.h"

namespace {

using harness::Screen;
using platform::Segment;
using Transition = void (*)(Segment, std::int16_t);

// A backend that keeps the screen at every pause: a transition's busy loop is its only poll.
class PauseRecorder : public platform::Backend {
 public:
  struct Pause {
    platform::Nanos end = 0;
    Screen screen{};
  };
  // The fixture owns the list and the recorder only refers to it, so tests can read the pauses
  // after startMachine has taken over the recorder.
  explicit PauseRecorder(std::vector<Pause>& pauses) : pauses_(pauses) {}
  void refresh(const platform::Frame& frame, platform::RefreshReason reason) override {
    // Refreshes for other reasons would add entries that are not pauses and upset the counts and
    // step indices.
    if (reason != platform::RefreshReason::Poll) return;
    Pause pause;
    pause.end = frame.now;
    std::copy(frame.cells.begin(), frame.cells.end(), pause.screen.begin());
    pauses_.push_back(pause);
  }

 private:
  std::vector<Pause>& pauses_;
};

// The old screen: 'a'.. in attributes 1xh; the source: 'A'.. in 2xh, every cell differing.
std::uint8_t oldChar(int row, int col) {
  // Lower case here against upper case in the source: no old cell can pass for a source one. Row
  // 1, column 1 is 'a' + 8 = 'i' here and 'A' + 4 = 'E' in the source. One row on is seven
  // letters, one column one letter, so a shift by a single cell shows.
  return static_cast<std::uint8_t>('a' + (row * 7 + col) % 26);
}
std::uint8_t sourceChar(int row, int col) {
  return static_cast<std::uint8_t>('A' + (row * 3 + col) % 26);
}

std::uint8_t charAt(const Screen& s, int row, int col) {
  // Rows and columns count from 1, and a cell is two bytes, character first: row 2, column 1 is
  // cell 80, byte 160.
  return s[static_cast<std::size_t>((row - 1) * 80 + col - 1) * 2];
}

class TransitionTest : public ::testing::Test {
 protected:
  // Starts a machine that records pauses; `retrace` describes a CGA whose writes wait.
  void start(bool retrace = false) {
    harness::Options options;
    // With these two settings imageDisplay() reports a retrace port, which
    // PausesComeInTheirNumberAndLength asserts before it measures.
    if (retrace) {
      options.profile.egaPresent = false;
      options.profile.activeDisplay = 0;
    }
    machine_ = std::make_unique<harness::ShowHarness>(options);
    platform::MachineConfig config;
    // On the virtual clock the time taken can be compared exactly with a number of loop
    // iterations; real time would vary between runs.
    config.clock = platform::ClockMode::Virtual;
    config.profile = options.profile;
    // Started after the harness is built, and with the same profile, so that the transition's
    // pauses reach the recorder.
    platform::startMachine(config, std::make_unique<PauseRecorder>(pauses_));
    for (int row = 1; row <= 25; ++row) {
      for (int col = 1; col <= 80; ++col)
        setCell(screen(), row, col, oldChar(row, col), static_cast<std::uint8_t>(0x10 + row % 8));
    }
    for (int row = 1; row <= 25; ++row) {
      for (int col = 1; col <= 80; ++col)
        setCell(source(), row, col, sourceChar(row, col),
                static_cast<std::uint8_t>(0x20 + col % 8));
    }
  }

  static Segment screen() { return platform::kColorTextSegment; }
  static Segment source() { return show::pictureBufferSegment(); }
  static std::size_t at(int row, int col) {
    return static_cast<std::size_t>((row - 1) * 80 + col - 1) * 2;
  }
  static void setCell(Segment s, int row, int col, std::uint8_t c, std::uint8_t a) {
    platform::pokeByte(s, at(row, col), c);
    platform::pokeByte(s, at(row, col) + 1, a);
  }
  static bool fromSource(const Screen& s, int row, int col) {
    return charAt(s, row, col) == sourceChar(row, col) && s[at(row, col) + 1] == 0x20 + col % 8;
  }
  // Makes every seventh source cell transparent.
  void makeHoles() {
    // Zero in both bytes makes a cell transparent. As 7 does not divide 80, the holes shift from
    // row to row: 77 is row 1, column 78, and 84 is row 2, column 5. hole() must follow the same
    // rule.
    for (int i = 0; i < 2000; i += 7)
      setCell(source(), i / 80 + 1, i % 80 + 1, 0, 0);
  }
  static bool hole(int row, int col) { return ((row - 1) * 80 + col - 1) % 7 == 0; }

  std::unique_ptr<harness::ShowHarness> machine_;
  // start() does not empty this list, so a test that starts several times and reads the pauses has
  // to clear it in between.
  std::vector<PauseRecorder::Pause> pauses_;
};

struct TransitionCase {
  const char* name;
  Transition reveal;
  bool inPlace;          // copies every source cell only onto its own place
  bool movesOldPicture;  // moves cells within the screen
  int pauses;
  // The total for the whole transition, not for one pause: revealFromEdges has 12 pauses of 56 ×
  // 48 iterations, 32256 in all, against 12 × 14 × 48 = 8064 with retrace waiting.
  long iterations;         // at delay 48
  long retraceIterations;  // the same on a display that waits for the retrace
};

// Delay 48 divides by 16, so every unit is whole: 48, 96 (2×), 24 (half), 3 (÷16), 768 (16×),
// 312 (65 × 48 div 10), 192 (4×) and 384 (8×) iterations.
constexpr TransitionCase kTransitions[] = {
    {"revealVerticalBlinds", toolkit::revealVerticalBlinds, true, false, 6, 6 * 120 * 48,
     6 * 120 * 48},
    {"revealFromEdges", toolkit::revealFromEdges, false, false, 12, 12 * 56 * 48, 12 * 14 * 48},
    {"revealFromMiddle", toolkit::revealFromMiddle, false, true, 13, 13 * 56 * 48, 13 * 14 * 48},
    {"revealColumnsOut", toolkit::revealColumnsOut, false, false, 40, 40 * 10 * 96, 40 * 1 * 96},
    {"revealSlideSides", toolkit::revealSlideSides, false, true, 40, 40 * 10 * 48, 40 * 1 * 24},
    {"revealExplode", toolkit::revealExplode, true, false, 11, 11 * 40 * 48, 11 * 40 * 3},
    {"revealWipeRight", toolkit::revealWipeRight, true, false, 80, 80 * 768, 80 * 768},
    {"revealPushLeft", toolkit::revealPushLeft, false, true, 80, 80 * 312, 80 * 192},
    {"revealScrollDown", toolkit::revealScrollDown, false, true, 25, 25 * 384, 25 * 384},
    {"revealClockPair", toolkit::revealClockPair, true, false, 1040, 1040 * 48, 1040 * 48},
    {"revealClockSweep", toolkit::revealClockSweep, true, false, 2080, 2080 * 48, 2080 * 48},
    {"revealRandom", toolkit::revealRandom, true, false, 2000, 2000 * 48, 2000 * 48},
    {"revealFromCentreColumns", toolkit::revealFromCentreColumns, true, false, 40, 40 * 20 * 48,
     40 * 20 * 48},
};

TEST_F(TransitionTest, EachEndsWithTheSourceWhereverItIsNotTransparent) {
  for (const TransitionCase& t : kTransitions) {
    start();
    makeHoles();
    t.reveal(source(), 48);
    const Screen end = harness::visibleScreen();
    int wrong = 0;
    for (int row = 1; row <= 25; ++row) {
      for (int col = 1; col <= 80; ++col) {
        // Holes are checked only for in-place transitions, where the old character must survive.
        // Where cells travel, a hole may be left with a source cell that passed over it or with a
        // moved old one, so its content is left open.
        if (hole(row, col)) {
          // Where each source cell went only onto its own place, the old picture shows through.
          if (t.inPlace && charAt(end, row, col) != oldChar(row, col)) ++wrong;
        } else if (!fromSource(end, row, col)) {
          ++wrong;
        }
      }
    }
    EXPECT_EQ(wrong, 0) << t.name;
  }
}

TEST_F(TransitionTest, PausesComeInTheirNumberAndLength) {
  for (const bool retrace : {false, true}) {
    for (const TransitionCase& t : kTransitions) {
      pauses_.clear();
      start(retrace);
      ASSERT_EQ(toolkit::imageDisplay().retracePort != 0, retrace);
      const platform::Nanos begin = platform::now();
      t.reveal(source(), 48);
      EXPECT_EQ(static_cast<int>(pauses_.size()), t.pauses) << t.name;
      const long iterations = retrace ? t.retraceIterations : t.iterations;
      // Exact equality also means that copying cells and waiting for the retrace add nothing to
      // the virtual clock: the busy loops account for all of it.
      EXPECT_EQ(platform::now() - begin, iterations * platform::kBusyLoopIterationNs)
          << t.name << (retrace ? " with retrace" : "");
    }
  }
}

TEST_F(TransitionTest, WithDelayZeroNothingPauses) {
  for (const TransitionCase& t : kTransitions) {
    pauses_.clear();
    start();
    const platform::Nanos begin = platform::now();
    t.reveal(source(), 0);
    EXPECT_TRUE(pauses_.empty()) << t.name;
    EXPECT_EQ(platform::now(), begin) << t.name;
    EXPECT_TRUE(fromSource(harness::visibleScreen(), 13, 40)) << t.name;
  }
}

TEST_F(TransitionTest, AnAllTransparentSourceOnlyMovesTheOldPicture) {
  for (const TransitionCase& t : kTransitions) {
    start();
    for (int row = 1; row <= 25; ++row) {
      for (int col = 1; col <= 80; ++col)
        setCell(source(), row, col, 0, 0);
    }
    const Screen before = harness::visibleScreen();
    t.reveal(source(), 0);
    // revealFromEdges and revealColumnsOut carry source cells across the screen but leave the old
    // ones in place, so with nothing to carry they too must change nothing.
    if (t.movesOldPicture) {
      EXPECT_NE(harness::visibleScreen(), before) << t.name;
    } else {
      EXPECT_EQ(harness::visibleScreen(), before) << t.name;
    }
  }
}

// The cells that show the source at each pause, as "row,col" ranges checked by a predicate.
template <typename Revealed>
void expectSteps(const std::vector<PauseRecorder::Pause>& pauses, Revealed revealed,
                 const char* name) {
  // An empty list passes unchecked, so a caller that needs the steps must make sure of their
  // number itself. The step given to the predicate is the index in this list, not in the whole
  // transition.
  for (std::size_t step = 0; step < pauses.size(); ++step) {
    int wrong = 0;
    for (int row = 1; row <= 25; ++row) {
      for (int col = 1; col <= 80; ++col) {
        const bool shown = charAt(pauses[step].screen, row, col) == sourceChar(row, col);
        // Counts errors both ways, a source cell missing or one shown too early. Attributes are
        // not compared.
        wrong += shown != revealed(static_cast<int>(step), row, col);
      }
    }
    EXPECT_EQ(wrong, 0) << name << " step " << step;
  }
}

TEST_F(TransitionTest, TheExplosionCopiesTenGrowingRectanglesThenTheScreen) {
  start();
  toolkit::revealExplode(source(), 1);
  ASSERT_EQ(pauses_.size(), 11u);
  expectSteps(
      pauses_,
      [](int step, int row, int col) {
        if (step == 10) return true;
        // Step 0 shows rows 12 and 13 of columns 40 and 41. Each further step adds a row above and
        // below and four columns on either side, reaching rows 3 to 22 and columns 4 to 77 at step
        // 9.
        const int top = 12 - step, left = 40 - 4 * step;
        return row >= top && row < top + 2 + 2 * step && col >= left && col < left + 2 + 8 * step;
      },
      "revealExplode");
}

TEST_F(TransitionTest, TheCopyOnlyTransitionsRevealInTheirOrder) {
  struct Case {
    const char* name;
    Transition reveal;
    bool (*revealed)(int step, int row, int col);
  };
  const Case cases[] = {
      {"revealFromCentreColumns", toolkit::revealFromCentreColumns,
       [](int k, int, int col) { return col >= 40 - k && col <= 41 + k; }},
      {"revealWipeRight", toolkit::revealWipeRight,
       [](int k, int, int col) { return col <= k + 1; }},
      {"revealVerticalBlinds", toolkit::revealVerticalBlinds,
       [](int j, int, int col) {
         // The second % 10 brings columns below 6 into range, as C++ gives them a negative
         // remainder: column 1 gives -5, then 5.
         int fromCentre = ((col - 6) % 10 + 10) % 10;  // columns 6, 16, ... 76 are the centres
         // Above 5 the next centre is nearer: column 12 gives 6, so -4, four columns left of 16.
         // The distance is at most 5, so the sixth step, j = 5, shows the whole screen.
         if (fromCentre > 5) fromCentre -= 10;
         return std::abs(fromCentre) <= j;
       }},
  };
  for (const Case& c : cases) {
    pauses_.clear();
    start();
    c.reveal(source(), 1);
    expectSteps(pauses_, c.revealed, c.name);
  }
}

TEST_F(TransitionTest, TheSlidingTransitionsBringTheirHalvesInFromTheEdges) {
  start();
  toolkit::revealFromEdges(source(), 1);
  // The halves enter with their inner rows first, 13 at the top and 14 at the bottom, and move one
  // row inwards by the next pause. at() throws if too few pauses were recorded, so the test fails
  // instead of reading past the list.
  const Screen& first = pauses_.at(0).screen;
  EXPECT_EQ(charAt(first, 1, 5), sourceChar(13, 5)) << "source row 13 onto row 1";
  EXPECT_EQ(charAt(first, 25, 5), sourceChar(14, 5)) << "source row 14 onto row 25";
  // Still old: the incoming row covers the old picture and does not push it along.
  EXPECT_EQ(charAt(first, 2, 5), oldChar(2, 5));
  const Screen& second = pauses_.at(1).screen;
  EXPECT_EQ(charAt(second, 1, 5), sourceChar(12, 5));
  EXPECT_EQ(charAt(second, 2, 5), sourceChar(13, 5));
  EXPECT_EQ(charAt(second, 24, 5), sourceChar(14, 5));
  EXPECT_EQ(charAt(second, 25, 5), sourceChar(15, 5));

  pauses_.clear();
  start();
  toolkit::revealColumnsOut(source(), 1);
  const Screen& step1 = pauses_.at(0).screen;
  // The left half enters at column 1 with source column 40 in front, the right half at column 80
  // with column 41; by the second pause both have moved one column inwards.
  EXPECT_EQ(charAt(step1, 7, 1), sourceChar(7, 40));
  EXPECT_EQ(charAt(step1, 7, 80), sourceChar(7, 41));
  EXPECT_EQ(charAt(step1, 7, 2), oldChar(7, 2));
  const Screen& step2 = pauses_.at(1).screen;
  EXPECT_EQ(charAt(step2, 7, 1), sourceChar(7, 39));
  EXPECT_EQ(charAt(step2, 7, 2), sourceChar(7, 40));
  EXPECT_EQ(charAt(step2, 7, 80), sourceChar(7, 42));
}

TEST_F(TransitionTest, TheMovingTransitionsPushTheOldPictureAside) {
  start();
  toolkit::revealFromMiddle(source(), 1);
  // The gap opens at row 13. The first step moves only the upper half and uncovers one row; the
  // second moves both halves and uncovers two more. At that rate 1 + 12 × 2 = 25 rows take the 13
  // pauses of the table.
  const Screen& middle1 = pauses_.at(0).screen;
  EXPECT_EQ(charAt(middle1, 1, 9), oldChar(2, 9));
  EXPECT_EQ(charAt(middle1, 12, 9), oldChar(13, 9));
  EXPECT_EQ(charAt(middle1, 13, 9), sourceChar(13, 9));
  EXPECT_EQ(charAt(middle1, 14, 9), oldChar(14, 9)) << "the lower half moves from step 2 on";
  const Screen& middle2 = pauses_.at(1).screen;
  EXPECT_EQ(charAt(middle2, 11, 9), oldChar(13, 9));
  EXPECT_EQ(charAt(middle2, 12, 9), sourceChar(12, 9));
  EXPECT_EQ(charAt(middle2, 14, 9), sourceChar(14, 9));
  EXPECT_EQ(charAt(middle2, 15, 9), oldChar(14, 9));
  EXPECT_EQ(charAt(middle2, 25, 9), oldChar(24, 9));

  pauses_.clear();
  start();
  toolkit::revealSlideSides(source(), 1);
  const Screen& sides = pauses_.at(0).screen;
  EXPECT_EQ(charAt(sides, 4, 1), oldChar(4, 2));
  EXPECT_EQ(charAt(sides, 4, 39), oldChar(4, 40));
  EXPECT_EQ(charAt(sides, 4, 40), sourceChar(4, 40));
  EXPECT_EQ(charAt(sides, 4, 41), sourceChar(4, 41));
  EXPECT_EQ(charAt(sides, 4, 42), oldChar(4, 41));
  EXPECT_EQ(charAt(sides, 4, 80), oldChar(4, 79));

  pauses_.clear();
  start();
  toolkit::revealPushLeft(source(), 1);
  // The old picture moves right, one column a step, and the source follows from column 1 with its
  // column 80 in front. Old column 80 is the first to drop off.
  const Screen& push1 = pauses_.at(0).screen;
  EXPECT_EQ(charAt(push1, 6, 1), sourceChar(6, 80));
  EXPECT_EQ(charAt(push1, 6, 2), oldChar(6, 1));
  EXPECT_EQ(charAt(push1, 6, 80), oldChar(6, 79));
  const Screen& push2 = pauses_.at(1).screen;
  EXPECT_EQ(charAt(push2, 6, 1), sourceChar(6, 79));
  EXPECT_EQ(charAt(push2, 6, 2), sourceChar(6, 80));

  pauses_.clear();
  start();
  toolkit::revealScrollDown(source(), 1);
  // Source row 25 enters first at the top and is pushed down by row 24, so the rows stand in
  // reading order at every step checked.
  const Screen& scroll1 = pauses_.at(0).screen;
  EXPECT_EQ(charAt(scroll1, 1, 30), sourceChar(25, 30));
  EXPECT_EQ(charAt(scroll1, 2, 30), oldChar(1, 30));
  EXPECT_EQ(charAt(scroll1, 25, 30), oldChar(24, 30));
  const Screen& scroll2 = pauses_.at(1).screen;
  EXPECT_EQ(charAt(scroll2, 1, 30), sourceChar(24, 30));
  EXPECT_EQ(charAt(scroll2, 2, 30), sourceChar(25, 30));
}

TEST_F(TransitionTest, MovesSkipTransparentScreenCellsButThePushMovesEveryCell) {
  struct Case {
    const char* name;
    Transition reveal;
    int row, col;          // the old screen's transparent cell
    int intoRow, intoCol;  // where the first step moves it
    bool moved;
  };
  const Case cases[] = {
      {"revealSlideSides", toolkit::revealSlideSides, 5, 10, 5, 9, false},
      {"revealFromMiddle", toolkit::revealFromMiddle, 5, 10, 4, 10, false},
      {"revealScrollDown", toolkit::revealScrollDown, 5, 10, 6, 10, false},
      {"revealPushLeft", toolkit::revealPushLeft, 5, 10, 5, 11, true},
  };
  for (const Case& c : cases) {
    pauses_.clear();
    start();
    setCell(screen(), c.row, c.col, 0, 0);
    c.reveal(source(), 1);
    const Screen& step = pauses_.at(0).screen;
    const bool transparentThere =
        charAt(step, c.intoRow, c.intoCol) == 0 && step[at(c.intoRow, c.intoCol) + 1] == 0;
    EXPECT_EQ(transparentThere, c.moved) << c.name;
  }
}

TEST_F(TransitionTest, TheClocksAndTheDissolveFollowTheirTables) {
  start();
  toolkit::revealClockPair(source(), 1);
  // The second hand mirrors the first through the centre of the screen: row 26 - 1 = 25, column 81
  // - 41 = 40. Row 2, column 41 is second in quadrantOrder() and must still be old.
  const Screen& pair = pauses_.at(0).screen;
  EXPECT_EQ(charAt(pair, 1, 41), sourceChar(1, 41));
  EXPECT_EQ(charAt(pair, 25, 40), sourceChar(25, 40));
  EXPECT_EQ(charAt(pair, 2, 41), oldChar(2, 41));
  // After the first phase: the top right and the bottom left quarters.
  expectSteps(
      std::vector{pauses_.at(519)},
      [](int, int row, int col) { return (row <= 13 && col >= 41) || (row >= 13 && col <= 40); },
      "revealClockPair");

  pauses_.clear();
  start();
  toolkit::revealClockSweep(source(), 1);
  // Index 519 is the 520th pause, the end of a quadrant of 13 rows by 40 columns. The list passed
  // holds this one pause, so the predicate gets step 0 and ignores it.
  expectSteps(
      std::vector{pauses_.at(519)}, [](int, int row, int col) { return row <= 13 && col >= 41; },
      "revealClockSweep");
  // The right half has 1000 cells but is checked after 1040 pauses, as a quadrant takes 520 steps
  // with row 13 among them.
  expectSteps(
      std::vector{pauses_.at(1039)}, [](int, int, int col) { return col >= 41; },
      "revealClockSweep, half way");

  pauses_.clear();
  start();
  toolkit::revealRandom(source(), 1);
  const Screen& dissolve = pauses_.at(0).screen;
  EXPECT_EQ(charAt(dissolve, 20, 30), sourceChar(20, 30));
  EXPECT_EQ(charAt(dissolve, 1, 29), oldChar(1, 29));
}

TEST(TransitionTables, TheQuadrantIsSweptClockwiseFromColumn41ToRow13) {
  const auto order = toolkit::quadrantOrder();
  std::set<std::pair<int, int>> seen;
  for (const toolkit::CellPosition p : order) {
    EXPECT_TRUE(p.row >= 1 && p.row <= 13 && p.col >= 41 && p.col <= 80);
    seen.insert({p.row, p.col});
  }
  // The quadrant has 13 × 40 = 520 cells and the range was checked above, so 520 different
  // positions leave none out.
  EXPECT_EQ(seen.size(), 520u) << "every cell once";
  // These cells are listed one by one because they do not follow the angle: row 3, column 41 comes
  // after row 2, column 42 although it lies nearer the vertical.
  const std::vector<std::pair<int, int>> begins = {{1, 41}, {2, 41}, {1, 42}, {2, 42}, {3, 41},
                                                   {4, 41}, {1, 43}, {2, 43}, {3, 42}, {4, 42},
                                                   {5, 41}, {5, 42}, {6, 41}, {7, 41}, {1, 44}};
  for (std::size_t i = 0; i < begins.size(); ++i) {
    EXPECT_EQ(order[i].row, begins[i].first) << i;
    EXPECT_EQ(order[i].col, begins[i].second) << i;
  }
  for (int col = 61; col <= 80; ++col) {
    // Column 61 falls on index 500 and column 80 on 519, so the sweep ends with the outer half of
    // row 13.
    EXPECT_EQ(order[static_cast<std::size_t>(520 - 81 + col)].row, 13);
    EXPECT_EQ(order[static_cast<std::size_t>(520 - 81 + col)].col, col);
  }
  // Clockwise: after its first cells, the hand's angle never turns back.
  const auto angle = [](toolkit::CellPosition p) {
    // The column offset comes first, so 0 points straight up and row 13 gives a right angle. The
    // positions span a single quarter turn, so the angle cannot wrap round.
    return std::atan2((p.col - 40.5) * 9.0, (13 - p.row) * 16.0);
  };
  // Starts at index 16, so that the first pair compared, 15 and 16, lies past the 15 listed cells.
  // The tolerance allows for rounding between cells on the same ray.
  for (std::size_t i = begins.size() + 1; i < order.size(); ++i)
    EXPECT_LE(angle(order[i - 1]), angle(order[i]) + 1e-12) << i;
}

TEST(TransitionTables, TheDissolveIsAFixedPermutationOfTheScreen) {
  const auto order = toolkit::dissolveOrder();
  std::set<std::pair<int, int>> seen;
  for (const toolkit::CellPosition p : order) {
    EXPECT_TRUE(p.row >= 1 && p.row <= 25 && p.col >= 1 && p.col <= 80);
    seen.insert({p.row, p.col});
  }
  EXPECT_EQ(seen.size(), 2000u);
  // Pinning the first entries catches a different shuffle, which the set above would accept as
  // long as no cell were lost.
  EXPECT_EQ(order[0], (toolkit::CellPosition{20, 30}));
  EXPECT_EQ(order[1], (toolkit::CellPosition{1, 29}));
  EXPECT_EQ(order[2], (toolkit::CellPosition{20, 2}));
  EXPECT_EQ(order[3], (toolkit::CellPosition{25, 4}));
  int inRowOrder = 0;
  // Counts entries that directly follow their predecessor on the screen. Row 20, column 30 is cell
  // 1550 and row 1, column 29 is cell 29, so that pair adds nothing; plain reading order would
  // give 1999.
  for (std::size_t i = 1; i < order.size(); ++i)
    inRowOrder += (order[i].row - 1) * 80 + order[i].col ==
                  (order[i - 1].row - 1) * 80 + order[i - 1].col + 1;
  EXPECT_LT(inRowOrder, 20) << "shuffled, not in reading order";
}

}  // namespace
