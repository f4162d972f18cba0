// The exploding box: the title panel's growth frame by frame with its rising tone, the caption
// text that stands still while the box opens, the borders, title, shadow, and the small boxes.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "effects/explbox.h"
#include "effects/sound.h"
#include "show_state/show_state.h"
#include "tests/harness.h"
#include "tests/speaker_capture.h"
#include "platform/cp437.h"
#include "platform/machine.h"
#include "toolkit/video.h"

namespace {

using namespace platform::literals;
using harness::repeated;
using harness::rowAttrs;
using harness::rowText;
using harness::Screen;
using harness::ShowHarness;

// The screen at every clock tick: each growth step waits one, so these are the steps' frames.
struct Frames {
  std::vector<Screen> screens;
  Frames() {
    platform::hookTick([this] { screens.push_back(harness::visibleScreen()); });
  }
};

// The title panel, as the title and credits open it.
void titlePanel(const std::array<std::string, 26>& lines, std::int16_t sound) {
  effects::EXPLBOX(3, 10, 20, 71, 1.0, 219, 121, 14, 219, 112, "", 7, sound, lines, 12);
}

TEST(ExplodingBox, GrowsTheTitlePanelAsTheWorkedExampleSays) {
  ShowHarness machine;
  harness::fillLetterPattern();
  const Screen before = harness::visibleScreen();
  Frames frames;
  harness::SpeakerCapture speaker;
  titlePanel({}, 2);

  // Centre row 10, centre column 40, 4 columns and 2 rows a step, the tone up 94 Hz a step.
  struct Step {
    int top, left, bottom, right;
    float hz;
  };
  const Step steps[] = {
      {10, 40, 11, 41, 1500}, {9, 36, 12, 45, 1594}, {8, 32, 13, 49, 1688}, {7, 28, 14, 53, 1782},
      {6, 24, 15, 57, 1876},  {5, 20, 16, 61, 1970}, {4, 16, 17, 65, 2064}, {3, 10, 20, 71, 2158},
  };
  ASSERT_EQ(frames.screens.size(), std::size(steps));
  const std::string block = "█";
  for (std::size_t k = 0; k < std::size(steps); ++k) {
    const Step& s = steps[k];
    const Screen& frame = frames.screens[k];
    const int width = s.right - s.left + 1;
    EXPECT_EQ(rowText(frame, s.top, s.left, s.right), repeated(block, width)) << k;
    EXPECT_EQ(rowText(frame, s.bottom, s.left, s.right), repeated(block, width)) << k;
    for (int row = s.top + 1; row < s.bottom; ++row) {
      EXPECT_EQ(rowText(frame, row, s.left, s.right), block + repeated(" ", width - 2) + block)
          << k << " row " << row;
      EXPECT_EQ(harness::rowAttrs(frame, row).substr(std::size_t(s.left - 1) * 2, width * 2),
                "79" + repeated("0e", width - 2) + "79")
          << k << " row " << row;
    }
    // Around the box the screen is as it was (the earlier, smaller boxes lie inside it).
    if (s.left > 10) {
      EXPECT_EQ(rowText(frame, s.top + 1, s.left - 1, s.left - 1),
                rowText(before, s.top + 1, s.left - 1, s.left - 1))
          << k;
    }
    EXPECT_EQ(rowText(frame, s.top - 1), rowText(before, s.top - 1)) << k;
    ASSERT_LT(k, speaker.changes.size());
    EXPECT_DOUBLE_EQ(speaker.changes[k].hz, 1193180.0 / effects::toneDivisor(s.hz)) << k;
  }
  ASSERT_EQ(speaker.changes.size(), std::size(steps) + 1);
  EXPECT_EQ(speaker.changes.back().hz, 0.0);

  // The finished panel with its shadow: two cells right of rows 4 to 21 and row 21 below it.
  for (int row = 4; row <= 21; ++row) {
    EXPECT_EQ(rowText(row, 72, 73), "██") << row;
    EXPECT_EQ(harness::rowAttrs(row, 72, 73), "7070") << row;
  }
  EXPECT_EQ(rowText(21, 12, 71), repeated(block, 60));
  EXPECT_EQ(rowText(21, 10, 11), rowText(before, 21, 10, 11));
  EXPECT_EQ(rowText(21, 74, 74), rowText(before, 21, 74, 74));
}

TEST(ExplodingBox, OpensOverCaptionTextThatStandsStill) {
  ShowHarness machine;
  harness::fillLetterPattern();
  const Screen before = harness::visibleScreen();
  std::array<std::string, 26> lines;
  lines[8] = "  The line on row 8 of the box: its text stands still";
  lines[9] = "Hi";  // shorter than what the box covers after its first steps
  lines[12] = "Row 12 holds text but lies below the last caption row";
  Frames frames;
  // Centre row 8, centre column 40, 10 columns a step: boxes from column 40, 30, 20 and 10.
  effects::EXPLBOX(5, 10, 14, 71, 1.0, 2, 31, 30, 0, 7, "", 0, 0, lines, 11);
  ASSERT_EQ(frames.screens.size(), 4u);
  const std::string borders = "║═╔╗╚╝";
  for (const Screen& frame : frames.screens) {
    // Each cell of row 8 is the pattern (outside the box), a border, a blank, or character k of
    // the line at column 11 + k: never a shifted one.
    for (int col = 12; col <= 70; ++col) {
      const std::string cell = rowText(frame, 8, col, col);
      const std::size_t k = static_cast<std::size_t>(col - 11);
      const bool fits = cell == rowText(before, 8, col, col) || cell == " " ||
                        borders.find(cell) != std::string::npos ||
                        (k <= lines[8].size() && cell == std::string(1, lines[8][k - 1]));
      EXPECT_TRUE(fits) << col << " " << cell;
    }
    EXPECT_EQ(rowText(frame, 12, 11, 70).find("Row"), std::string::npos);
  }
  // The second step (columns 30 to 51) opened row 8 from the line's 21st character on, after
  // a blank inside the border.
  EXPECT_EQ(rowText(frames.screens[1], 8, 30, 51), "║ " + lines[8].substr(20, 19) + "║");
  // Row 9 stays blank until the box is open: "Hi" never moves into view shifted.
  EXPECT_EQ(rowText(frames.screens[2], 9, 21, 59), std::string(39, ' '));
  std::string row8 = " " + lines[8] + " ";
  row8.resize(60, ' ');
  EXPECT_EQ(rowText(8, 11, 70), row8);
  EXPECT_EQ(rowText(9, 11, 70), " Hi" + std::string(57, ' '));
  EXPECT_EQ(rowText(12, 11, 70), std::string(60, ' '));
}

TEST(ExplodingBox, WithoutCaptionRowsDrawsEmptyFrames) {
  ShowHarness machine;
  std::array<std::string, 26> lines;
  lines[10] = "text that a box without caption rows does not show";
  Frames frames;
  effects::EXPLBOX(8, 20, 14, 60, 1.0, 1, 7, 7, 0, 0, "", 0, 0, lines, 0);
  ASSERT_EQ(frames.screens.size(), 3u);
  EXPECT_EQ(rowText(frames.screens[0], 10, 40, 41), "┌┐");  // the first step: four corners
  EXPECT_EQ(rowText(frames.screens[0], 11, 40, 41), "└┘");
  EXPECT_EQ(rowText(frames.screens[1], 10, 30, 51), "│" + std::string(20, ' ') + "│");
  EXPECT_EQ(rowText(8, 20, 60), "┌" + repeated("─", 39) + "┐");
  EXPECT_EQ(rowText(10, 20, 60), "│" + std::string(39, ' ') + "│");
  EXPECT_EQ(rowText(14, 20, 60), "└" + repeated("─", 39) + "┘");
}

TEST(ExplodingBox, DrawsEveryBorderStyle) {
  struct Case {
    std::int16_t style;
    const char* top;
    const char* side;
    const char* bottom;
  };
  const Case cases[] = {
      {1, "┌───┐", "│   │", "└───┘"},   {2, "╔═══╗", "║   ║", "╚═══╝"},
      {3, "╒═══╕", "│   │", "╘═══╛"},   {4, "╓───╖", "║   ║", "╙───╜"},
      {177, "▒▒▒▒▒", "▒   ▒", "▒▒▒▒▒"},
  };
  for (const Case& c : cases) {
    for (const std::int16_t lastRow : {std::int16_t{0}, std::int16_t{20}}) {
      ShowHarness machine;
      effects::EXPLBOX(10, 30, 14, 34, 1.0, c.style, 7, 7, 0, 0, "", 0, 0, show::captionLines,
                       lastRow);
      EXPECT_EQ(rowText(10, 30, 34), c.top) << c.style << " " << lastRow;
      EXPECT_EQ(rowText(12, 30, 34), c.side) << c.style << " " << lastRow;
      EXPECT_EQ(rowText(14, 30, 34), c.bottom) << c.style << " " << lastRow;
    }
  }
}

TEST(ExplodingBox, ShowsATitleOnlyWhenItFitsAndHasAnAttribute) {
  struct Case {
    const char* title;
    std::int16_t attr;
    const char* top;  // the box's top row, 21 columns
  };
  const Case cases[] = {
      {"Note", 79, "╔═[ Note ]══════════╗"},
      {"Fourteen chars", 79, "╔═[ Fourteen chars ]╗"},   // its length + 2 is just 20
      {"Special Benefit", 79, "╔═══════════════════╗"},  // 21: too long, not shown at all
      {"Note", 0, "╔═══════════════════╗"},
      {"", 79, "╔═══════════════════╗"},
  };
  for (const Case& c : cases) {
    ShowHarness machine;
    effects::EXPLBOX(5, 20, 9, 40, 1.0, 2, 7, 7, 0, 0, c.title, c.attr, 0, show::captionLines, 0);
    EXPECT_EQ(rowText(5, 20, 40), c.top) << c.title << " " << c.attr;
    if (c.attr > 0 && std::string(c.title) == "Note") {
      EXPECT_EQ(rowAttrs(5, 22, 22), "4f");
    }
  }
}

TEST(ExplodingBox, SilencesTheSpeakerEvenWithoutSound) {
  ShowHarness machine;
  effects::speakerOn();
  effects::setTone(440.0f);
  effects::EXPLBOX(5, 20, 12, 40, 1.0, 2, 7, 7, 0, 0, "", 0, 0, show::captionLines, 0);
  EXPECT_FALSE(platform::speakerState().sounding());
}

TEST(ExplodingBox, OpensASmallBoxAtItsFullSizeInOneStep) {
  // Under five rows the centre falls on the top row or above it (at three rows the set-up would
  // divide by zero): the box opens in one step, with one tone.
  for (const std::int16_t bottom : {10, 11, 12, 13}) {
    ShowHarness machine;
    Frames frames;
    harness::SpeakerCapture speaker;
    effects::EXPLBOX(10, 20, bottom, 30, 1.0, 1, 7, 7, 0, 0, "", 0, 2, show::captionLines, 12);
    EXPECT_EQ(frames.screens.size(), 1u) << bottom;
    // A box of one row has its bottom border drawn over its top border.
    EXPECT_EQ(rowText(10, 20, 30), bottom == 10 ? "└─────────┘" : "┌─────────┐") << bottom;
    EXPECT_EQ(rowText(bottom, 20, 30), "└─────────┘") << bottom;
    ASSERT_EQ(speaker.changes.size(), 2u) << bottom;
    EXPECT_DOUBLE_EQ(speaker.changes[0].hz, 1193180.0 / 795) << bottom;  // 1500 Hz
    EXPECT_EQ(speaker.changes[1].hz, 0.0) << bottom;
  }
}

}  // namespace
