// What the tests of the front panel and its scenes share: the panel as drawn (rows 12 to 24, in
// the colour and the monochrome look), the picture they compare the screen with; the waits as
// prompts, every caption held to its box, the panel's sounds as heard, and the ticks a scene
// spends between its waits for the viewer.
#pragma once

#include <array>
#include <cstdint>
#include <ostream>
#include <string_view>

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "scenes/conventions.h"
#include "tests/harness.h"
#include "tests/scene_start.h"
#include "tests/speaker_capture.h"
#include "platform/machine.h"

namespace harness {

// clang-format off
inline constexpr std::array<std::string_view, 13> kColourPanel = {
    "▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄",
    "█ ▄▄▄▄▄▄▄▄▄▄ ▄▄▄▄▄▄▄▄▄▄ ▄▄▄▄▄▄▄▄▄▄ ▄▄▄▄▄▄▄▄▄▄ ▄▄▄▄▄▄▄▄▄▄ ▄▄▄▄▄▄▄▄▄▄            █",
    "█                                                                              █",
    "█   SYSTEM      TAPE      BYPASS     NEWJOB      COPY      PAUSE               █",
    "█                                                                              █",
    "█ ▀▀▀▀▀▀▀▀▀▀ ▀▀▀▀▀▀▀▀▀▀ ▀▀▀▀▀▀▀▀▀▀ ▀▀▀▀▀▀▀▀▀▀ ▀▀▀▀▀▀▀▀▀▀ ▀▀▀▀▀▀▀▀▀▀            █",
    "█ ▄▄▄▄▄▄▄▄▄▄ ▄▄▄▄▄▄▄▄▄▄ ▄▄▄▄▄▄▄▄▄▄ ▄▄▄▄▄▄▄▄▄▄ ▄▄▄▄▄▄▄▄▄▄ ▄▄▄▄▄▄▄▄▄▄            █",
    "█   PLAY                                                                       █",
    "█   RECORD       1          2          3          4         ALT                █",
    "█   ERASE                                                                      █",
    "█ ▀▀▀▀▀▀▀▀▀▀ ▀▀▀▀▀▀▀▀▀▀ ▀▀▀▀▀▀▀▀▀▀ ▀▀▀▀▀▀▀▀▀▀ ▀▀▀▀▀▀▀▀▀▀ ▀▀▀▀▀▀▀▀▀▀            █",
    "█ Q U O R V A N E   P L U S                   Kestrel & Wynn Peripherals, Inc. █",
    "▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀",
};
inline constexpr std::array<std::string_view, 13> kMonoPanel = {
    "▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄",
    "█ ▄▄▄▄▄▄▄▄▄▄ ▄▄▄▄▄▄▄▄▄▄ ▄▄▄▄▄▄▄▄▄▄ ▄▄▄▄▄▄▄▄▄▄ ▄▄▄▄▄▄▄▄▄▄ ▄▄▄▄▄▄▄▄▄▄            █",
    "█ █        █ █        █ █        █ █        █ █        █ █        █            █",
    "█ █ SYSTEM █ █  TAPE  █ █ BYPASS █ █ NEWJOB █ █  COPY  █ █ PAUSE  █            █",
    "█ █        █ █        █ █        █ █        █ █        █ █        █            █",
    "█ ▀▀▀▀▀▀▀▀▀▀ ▀▀▀▀▀▀▀▀▀▀ ▀▀▀▀▀▀▀▀▀▀ ▀▀▀▀▀▀▀▀▀▀ ▀▀▀▀▀▀▀▀▀▀ ▀▀▀▀▀▀▀▀▀▀            █",
    "█ ▄▄▄▄▄▄▄▄▄▄ ▄▄▄▄▄▄▄▄▄▄ ▄▄▄▄▄▄▄▄▄▄ ▄▄▄▄▄▄▄▄▄▄ ▄▄▄▄▄▄▄▄▄▄ ▄▄▄▄▄▄▄▄▄▄            █",
    "█ █ PLAY   █ █        █ █        █ █        █ █        █ █        █            █",
    "█ █ RECORD █ █   1    █ █   2    █ █   3    █ █   4    █ █  ALT   █            █",
    "█ █ ERASE  █ █        █ █        █ █        █ █        █ █        █            █",
    "█ ▀▀▀▀▀▀▀▀▀▀ ▀▀▀▀▀▀▀▀▀▀ ▀▀▀▀▀▀▀▀▀▀ ▀▀▀▀▀▀▀▀▀▀ ▀▀▀▀▀▀▀▀▀▀ ▀▀▀▀▀▀▀▀▀▀            █",
    "█ Q U O R V A N E   P L U S                   Kestrel & Wynn Peripherals, Inc. █",
    "▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀",
};
// clang-format on

using Prompt = std::pair<platform::WaitKind, int>;

// The waits from the `first` on: their kind and countdown (-1 for none).
inline std::vector<Prompt> promptsFrom(const ShowHarness& machine, std::size_t first) {
  std::vector<Prompt> prompts;
  for (std::size_t i = first; i < machine.waits().size(); ++i)
    prompts.emplace_back(machine.waits()[i].kind, machine.waits()[i].countdown.value_or(-1));
  return prompts;
}

// While it lives, every caption line a box or a scroll-in shows is held to the columns it has
// there, and counted.
class CaptionWidths {
 public:
  CaptionWidths() {
    scenes::setCaptionWidthCheck([this](std::string_view line, int columns) {
      ++lines;
      EXPECT_LE(static_cast<int>(line.size()), columns) << "\"" << line << "\"";
    });
  }
  ~CaptionWidths() { scenes::setCaptionWidthCheck(nullptr); }
  CaptionWidths(const CaptionWidths&) = delete;
  CaptionWidths& operator=(const CaptionWidths&) = delete;

  int lines = 0;
};

// What the speaker played from `from` up to `to`, told as the sounds of the front panel: 'c' the
// chirp of a key press (1000 to 3000 Hz), 'b' the buzz of a wrong key (below 200 Hz), each run
// of one kind once.
inline std::string panelSounds(const std::vector<SpeakerChange>& changes, platform::Nanos from,
                               platform::Nanos to) {
  std::string heard;
  for (const SpeakerChange& change : changes) {
    if (change.t < from || change.t >= to) continue;
    char kind = ' ';
    if (change.hz >= 1000 && change.hz < 3001) kind = 'c';
    if (change.hz > 0 && change.hz < 200) kind = 'b';
    if (kind != ' ' && (heard.empty() || heard.back() != kind)) heard += kind;
  }
  return heard;
}

// The clock ticks a scene spends by itself on each stretch: from its start to its first wait for
// the viewer, between each two waits, and from its last wait to its end. What the waits spend is
// left out: in AutoDemo a prompt flashes for 9 ticks before it starts to wait and then counts 18
// ticks for each second of its countdown, and a question counts its countdown in ticks; in Fast
// Mode neither waits at all.
inline std::vector<int> sceneTicks(const Modes& modes, void (*scene)()) {
  ShowHarness machine;
  startShow(modes);
  const bool counting = modes.fast == 0 && modes.autoDemo == 1;
  const auto flash = [&](const Wait& wait) {
    return counting && wait.kind == platform::WaitKind::PromptDark ? 9 : 0;
  };
  const auto counted = [&](const Wait& wait) {
    if (!counting) return 0;
    const int countdown = wait.countdown.value_or(0);
    return wait.kind == platform::WaitKind::PromptDark ? 18 * countdown : countdown;
  };
  std::uint32_t from = platform::readTicks();
  int spentByTheWait = 0;
  std::vector<int> ticks;
  scene();
  for (const Wait& wait : machine.waits()) {
    ticks.push_back(static_cast<int>(wait.tick - from) - spentByTheWait - flash(wait));
    from = wait.tick;
    spentByTheWait = counted(wait);
  }
  ticks.push_back(static_cast<int>(platform::readTicks() - from) - spentByTheWait);
  return ticks;
}

// A stretch of a scene: its clock ticks with the scene's pauses, and in Fast Mode, which skips
// all but those that are always waited.
struct Stretch {
  int withPauses = 0;
  int fast = 0;
  bool operator==(const Stretch&) const = default;
};
inline std::ostream& operator<<(std::ostream& out, const Stretch& stretch) {
  return out << "{" << stretch.withPauses << ", " << stretch.fast << "}";
}

// Checks each stretch of `scene` in Silent Mode (no music to take its own time) with AutoDemo,
// and in Fast Mode, against `expected`.
inline void expectStretches(void (*scene)(), const std::vector<Stretch>& expected) {
  const std::vector<int> withPauses = sceneTicks({.silent = 1, .autoDemo = 1}, scene);
  const std::vector<int> fast = sceneTicks({.fast = 1, .silent = 1}, scene);
  ASSERT_EQ(withPauses.size(), expected.size());
  ASSERT_EQ(fast.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i)
    EXPECT_EQ((Stretch{withPauses[i], fast[i]}), expected[i]) << "stretch " << i;
}

using PanelPicture = std::array<std::string_view, 13>;

// The row of the panel's picture for screen row `row` (12 to 24).
constexpr std::string_view panelRow(const PanelPicture& panel, int row) {
  return panel[static_cast<std::size_t>(row - 12)];
}

inline const PanelPicture& panelPicture(std::int16_t color) {
  return color == 1 ? kColourPanel : kMonoPanel;
}

}  // namespace harness
