// Fixed sequences of screens for the terminal writer's checks and its benchmark: the kinds of
// change the show makes (an exploding box, a scroll, a running mark, blink, a column wipe, a
// full-screen change), and seeded random screens that use every code and attribute.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/memory.h"

namespace frames {

using Cells = std::array<std::uint8_t, platform::kScreenBytes>;

struct TestFrame {
  Cells cells{};
  bool blinkEnabled = true;
  bool blinkVisible = true;
  std::string kind;  // "full", "box", "scroll", "mark", "blink", "wipe", "unchanged"
};

// The benchmark's sequence: always the same frames in the same order.
std::vector<TestFrame> committedSequence();

// `count` frames of random changes from `seed`: rectangles, single cells, whole screens, blink
// switched on and off.
std::vector<TestFrame> randomSequence(std::uint32_t seed, int count);

}  // namespace frames
