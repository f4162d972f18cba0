// The front panel: its drawing in both looks; the key press, the key dark with its label blank,
// then back with a chirp, in colour and monochrome, Silent and Fast Mode; the keys the digits
// name; and the answer to a wrong key, a box and a buzz.
#include "scenes/panel.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "effects/sound.h"
#include "scenes/conventions.h"
#include "show_state/show_state.h"
#include "tests/front_panel_scenes.h"
#include "tests/harness.h"
#include "tests/speaker_capture.h"
#include "toolkit/console.h"
#include "platform/machine.h"
#include "platform/speaker.h"
#include "toolkit/video.h"

namespace {

using harness::repeated;
using harness::rowAttrs;
using harness::rowText;
using show::showState;

// The front panel's lower key 2, columns 14 to 23, with its label "1" on row 20.
void drawKey() {
  for (std::int16_t row = 18; row <= 22; ++row)
    toolkit::printAt("          ", 0, row, 14, 0x70);
  toolkit::printAt("1", 0, 20, 18, 0x70);
}

TEST(PanelKeyPress, DarkensTheKeyThenBringsItBackWithAChirp) {
  struct Recorder : platform::SpeakerListener {
    std::vector<std::pair<platform::Nanos, double>> tones;
    void speakerChanged(platform::Nanos when, const platform::SpeakerState& state) override {
      const double last = tones.empty() ? 0.0 : tones.back().second;
      if (state.hz() != last) tones.emplace_back(when, state.hz());
    }
  };
  for (const std::int16_t color : {1, 0}) {
    harness::ShowHarness machine;
    showState.colorMode = color;
    drawKey();
    Recorder speaker;
    platform::addSpeakerListener(&speaker);
    const std::uint32_t start = platform::readTicks();
    scenes::panelKeyPress(scenes::kKey1);
    platform::removeSpeakerListener(&speaker);
    EXPECT_EQ(platform::readTicks() - start, 16u) << "8 ticks before each step";
    EXPECT_EQ(rowText(20, 14, 23), "    1     ") << "the label is back";
    EXPECT_EQ(rowAttrs(18, 14, 23), "07070707070707070707");
    EXPECT_EQ(rowAttrs(19, 14, 14), color == 1 ? "70" : "07");
    EXPECT_EQ(rowAttrs(20, 15, 22), "7070707070707070");
    // 41 tones from 1000 Hz to 3000 Hz, then silence; each setTone takes half a millisecond.
    ASSERT_EQ(speaker.tones.size(), 42u);
    EXPECT_NEAR(speaker.tones.front().second, 1193180.0 / 1193, 1e-6);
    EXPECT_NEAR(speaker.tones[40].second, 1193180.0 / 398, 1e-6);
    EXPECT_EQ(speaker.tones.back().second, 0.0);
    const platform::Nanos chirp = speaker.tones.back().first - speaker.tones.front().first;
    EXPECT_NEAR(static_cast<double>(chirp) / 1e6, 20.5, 0.6);
  }
}

TEST(PanelKeyPress, IsSilentInSilentModeAndQuickInFastMode) {
  harness::ShowHarness machine;
  showState.silentMode = 1;
  showState.fastMode = 1;
  drawKey();
  struct Counter : platform::SpeakerListener {
    int sounding = 0;
    void speakerChanged(platform::Nanos, const platform::SpeakerState& s) override {
      sounding += s.sounding();
    }
  } speaker;
  platform::addSpeakerListener(&speaker);
  const platform::Nanos start = platform::now();
  scenes::panelKeyPress(scenes::kKey1);
  platform::removeSpeakerListener(&speaker);
  EXPECT_EQ(speaker.sounding, 0);
  EXPECT_EQ(platform::now(), start);
}

TEST(PanelKeys, TheDigitsNameTheirKeys) {
  EXPECT_EQ(scenes::digitKey("1"), &scenes::kKey1);
  EXPECT_EQ(scenes::digitKey("4"), &scenes::kKey4);
  for (const char* other : {"0", "5", "a", "", "12"})
    EXPECT_EQ(scenes::digitKey(other), nullptr) << other;
}

// The panel's cells, in the colour look and the monochrome look (hex attributes, one per cell).
struct PanelCells {
  int row = 0;
  int first = 0;
  int last = 0;
  const char* colour = "";
  const char* mono = "";
};
// clang-format off
constexpr PanelCells kPanelAttrs[] = {
    {12,  1, 80, "18", "07"},  // the top edge
    {13,  1,  1, "18", "07"},  // the left side: its top cell, the cells below
    {14,  1,  1, "08", "07"},
    {23,  1,  1, "08", "07"},
    {13, 80, 80, "08", "07"},  // the right side
    {23, 80, 80, "08", "07"},
    {13,  3, 12, "07", "07"},  // a key's top edge and a bottom edge
    {22, 58, 67, "07", "07"},
    {16,  2,  2, "06", "07"},  // between the keys, and right of them
    {20, 57, 57, "06", "07"},
    {21, 68, 79, "06", "07"},
    {15,  3,  3, "70", "07"},  // a face's sides, and its label between them
    {15, 12, 12, "70", "07"},
    {15,  4, 11, "70", "70"},
    {20, 14, 14, "70", "07"},
    {20, 15, 22, "70", "70"},
    {20, 67, 67, "70", "07"},
    {23,  2, 79, "3f", "70"},  // the name row
    {24,  1, 80, "08", "07"},  // the bottom edge
    {25,  1, 80, "08", "1e"},  // below the panel, in colour only
};
// clang-format on

TEST(FrontPanel, IsDrawnInTheColourAndTheMonochromeLook) {
  for (const std::int16_t color : {1, 0}) {
    harness::ShowHarness machine;
    harness::startShow({.color = color, .autoDemo = 1});
    toolkit::paintAttr(0, 25, 1, 0x1E, 80);
    scenes::drawFrontPanel();
    for (int row = 12; row <= 24; ++row) {
      EXPECT_EQ(rowText(row), harness::panelRow(harness::panelPicture(color), row))
          << "colour " << color << " row " << row;
    }
    for (const PanelCells& cells : kPanelAttrs) {
      EXPECT_EQ(rowAttrs(cells.row, cells.first, cells.last),
                repeated(color == 1 ? cells.colour : cells.mono, cells.last - cells.first + 1))
          << "colour " << color << " row " << cells.row << " columns " << cells.first;
    }
  }
}

// Tells of the screen when the buzz of a wrong key starts.
struct BuzzWatch : platform::SpeakerListener {
  std::vector<harness::Screen> screens;
  bool buzzing = false;
  void speakerChanged(platform::Nanos, const platform::SpeakerState& state) override {
    const bool buzz = state.hz() > 0 && state.hz() < 1000;
    if (buzz && !buzzing) screens.push_back(harness::visibleScreen());
    buzzing = buzz || (buzzing && state.hz() > 20000);
  }
};

// The slots before the one the answer saves into are placed, as in a scene.
void placeSlotsOneAndTwo() {
  scenes::initWindowStore();
  scenes::saveRect(1, {1, 1, 1, 1});
  scenes::saveRect(2, {1, 1, 1, 1});
}

TEST(WrongKeyResponse, IsABoxAndThirtyRisingTonesWithSilentGaps) {
  harness::ShowHarness machine;
  harness::startShow({.autoDemo = 1});
  scenes::drawFrontPanel();
  placeSlotsOneAndTwo();
  const harness::Screen before = harness::visibleScreen();
  harness::SpeakerCapture speaker;
  BuzzWatch watch;
  platform::addSpeakerListener(&watch);
  const std::uint32_t start = platform::readTicks();
  scenes::wrongKeyResponse("  Sorry, wrong button.", 0x4C, 0x4E);
  const std::uint32_t ticks = platform::readTicks() - start;
  scenes::pauseTicksAlways(2);  // the last gap
  platform::removeSpeakerListener(&watch);

  ASSERT_EQ(watch.screens.size(), 1u);
  const harness::Screen& box = watch.screens[0];
  EXPECT_EQ(rowText(box, 13, 25, 52), "╔══════════════════════════╗");
  EXPECT_EQ(rowText(box, 15, 25, 52), "║   Sorry, wrong button.   ║");
  EXPECT_EQ(rowText(box, 16, 25, 52), "║    T R Y  A G A I N !    ║");
  EXPECT_EQ(rowAttrs(box, 15).substr(25 * 2, 4), "4e4e");
  // 30 tones from 170 Hz up to 199 Hz, each followed by a gap far above hearing, then silence.
  ASSERT_EQ(speaker.changes.size(), 61u);
  for (int i = 0; i < 30; ++i) {
    const double hz = 1193180.0 / effects::toneDivisor(170 + i);
    EXPECT_NEAR(speaker.changes[static_cast<std::size_t>(2 * i)].hz, hz, 1e-6) << i;
    EXPECT_GT(speaker.changes[static_cast<std::size_t>(2 * i + 1)].hz, 20000.0) << i;
  }
  EXPECT_EQ(speaker.changes.back().hz, 0.0);
  // The tones and gaps last 2/60 × (60 + 58 + ... + 2) = 31 ticks; the box takes two to open,
  // and the last gap is still sounding when the box goes.
  EXPECT_NEAR(ticks, 2 + 31 - 1, 1);
  for (int row = 13; row <= 18; ++row)
    EXPECT_EQ(rowText(row), rowText(before, row)) << "the box is gone: " << row;
}

TEST(WrongKeyResponse, WaitsASecondInSilentModeAlsoInFastMode) {
  harness::ShowHarness machine;
  harness::startShow({.fast = 1, .silent = 1, .autoDemo = 1});
  placeSlotsOneAndTwo();
  harness::SpeakerCapture speaker;
  const std::uint32_t start = platform::readTicks();
  scenes::wrongKeyResponse("    Sorry, wrong key.", 15, 15);
  EXPECT_EQ(platform::readTicks() - start, 2u + 18u) << "the box's two steps and a second";
  EXPECT_TRUE(speaker.changes.empty());
}

}  // namespace
