// The front panel's key press: the key dark with its label blank, then back with a chirp, in
// colour and monochrome, Silent and Fast Mode; and the keys the digits name.
#include "scenes/panel.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "show/show_state.h"
#include "tests/harness.h"
#include "toolkit/platform/machine.h"
#include "toolkit/platform/speaker.h"
#include "toolkit/video.h"

namespace {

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

}  // namespace
