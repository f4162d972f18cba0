// Fuzzes the cable animations: starts and stops any instance number on any rectangle, spacing
// and pace while clock ticks pass. Marks only ever appear on the border of a running instance's
// rectangle, a start that cannot run changes nothing, and every stop leaves the screen as it
// was. Starts that would overlap another running instance are left out: two animations on one
// cell save each other's marks, which is the scenes' business to avoid.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "animation/tick_animation.h"
#include "platform/headless.h"
#include "platform/machine.h"
#include "platform/memory.h"
#include "toolkit/video.h"

namespace {

constexpr int kInstances = animation::kMarqueeInstances + animation::kChaseInstances;
constexpr std::uint8_t kMarkAttr = 0x4F;

struct Rect {
  int top, left, bottom, right;
};

struct Model {
  std::array<std::optional<Rect>, kInstances> running;  // where each running instance runs
  std::array<std::uint8_t, platform::kScreenBytes> base{};
};

Model model;

bool isChase(int index) {
  return index >= animation::kMarqueeInstances;
}

std::int16_t numberOf(int index) {
  return static_cast<std::int16_t>(isChase(index) ? index - animation::kMarqueeInstances + 1
                                                  : index + 1);
}

// The mark of each instance tells them apart on screen.
std::uint8_t markOf(int index) {
  return static_cast<std::uint8_t>(0x80 + index);
}

bool engineRunning(int index) {
  const std::int16_t number = numberOf(index);
  return isChase(index) ? animation::chaseRunning(number) : animation::marqueeRunning(number);
}

bool onBorder(const Rect& r, int row, int col) {
  if (row < r.top || row > r.bottom || col < r.left || col > r.right) return false;
  return row == r.top || row == r.bottom || col == r.left || col == r.right;
}

bool overlaps(const Rect& a, const Rect& b) {
  return a.top <= b.bottom && b.top <= a.bottom && a.left <= b.right && b.left <= a.right;
}

// What the screen may show: the base everywhere, or a running instance's mark on its border.
void checkScreen() {
  const auto page = platform::visiblePage();
  for (int index = 0; index < kInstances; ++index) {
    if (engineRunning(index) != model.running[static_cast<std::size_t>(index)].has_value()) {
      __builtin_trap();
    }
  }
  for (int cell = 0; cell < 2000; ++cell) {
    const std::size_t at = static_cast<std::size_t>(cell) * 2;
    if (page[at] == model.base[at] && page[at + 1] == model.base[at + 1]) continue;
    bool marked = false;
    for (int index = 0; index < kInstances && !marked; ++index) {
      const std::optional<Rect>& r = model.running[static_cast<std::size_t>(index)];
      marked = r && onBorder(*r, cell / 80 + 1, cell % 80 + 1) && page[at] == markOf(index) &&
               page[at + 1] == kMarkAttr;
    }
    if (!marked) __builtin_trap();
  }
}

// Whether the engine can run an animation there, on an 80 × 25 screen.
bool canRun(const Rect& r, int spacing) {
  return spacing >= 1 && r.top >= 1 && r.left >= 1 && r.bottom >= r.top && r.right >= r.left &&
         r.bottom <= 25 && r.right <= 80 && r.bottom - r.top + 1 != 2;
}

// Starts instance `number` of its kind, in range or not.
void start(bool chase, int number, const Rect& r, std::uint8_t mark, int spacing,
           int ticksPerStep) {
  const std::int16_t n = static_cast<std::int16_t>(number);
  const std::int16_t top = static_cast<std::int16_t>(r.top);
  const std::int16_t left = static_cast<std::int16_t>(r.left);
  const std::int16_t bottom = static_cast<std::int16_t>(r.bottom);
  const std::int16_t right = static_cast<std::int16_t>(r.right);
  const std::int16_t markChar = mark;
  const std::int16_t markAttr = kMarkAttr;
  const std::int16_t space = static_cast<std::int16_t>(spacing);
  const std::int16_t pace = static_cast<std::int16_t>(ticksPerStep);
  if (chase) {
    animation::chaseStart(n, top, left, bottom, right, markChar, markAttr, space, pace);
  } else {
    animation::marqueeStart(n, top, left, bottom, right, markChar, markAttr, space, pace);
  }
}

void stop(bool chase, int number) {
  const std::int16_t n = static_cast<std::int16_t>(number);
  if (chase) {
    animation::chaseStop(n);
  } else {
    animation::marqueeStop(n);
  }
}

void passTicks(int count) {
  std::uint32_t last = platform::readTicks();
  for (int passed = 0; passed < count;) {
    const std::uint32_t now = platform::readTicks();
    if (now != last) ++passed;
    last = now;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  platform::startQuietMachine(platform::ClockMode::Virtual, 30 * platform::kNanosPerDay);
  platform::hookTick(checkScreen);  // before any instance hooks, so it runs after their steps
  animation::resetAnimations();
  model = Model{};
  for (std::int16_t row = 1; row <= 25; ++row) {
    std::string text;
    for (int col = 1; col <= 80; ++col)
      text += static_cast<char>('A' + (row * 7 + col) % 26);
    toolkit::printAt(text, 0, row, 1, 0x07);
  }
  const auto page = platform::visiblePage();
  std::copy(page.begin(), page.end(), model.base.begin());

  constexpr std::size_t kRecord = 7;
  for (std::size_t at = 0; at + kRecord <= size; at += kRecord) {
    const std::uint8_t* b = data + at;
    // An instance number from 0 to 10 of either kind: a few out of range.
    const int number = (b[0] >> 3) % 11;
    const bool chase = (b[0] & 4) != 0;
    const bool inRange = number >= 1 && number <= (chase ? animation::kChaseInstances
                                                         : animation::kMarqueeInstances);
    const int index = inRange ? (chase ? animation::kMarqueeInstances : 0) + number - 1 : -1;
    switch (b[0] & 3) {
      case 0:
      case 1: {
        const int top = b[1] % 30 - 2;
        const int left = b[2] % 86 - 2;
        const Rect r{top, left, top + b[3] % 9 - 1, left + b[4] % 70 - 1};
        const int spacing = b[5] % 7 - 1;
        const int ticksPerStep = b[6] % 7 - 1;
        bool clashes = false;
        for (int other = 0; other < kInstances; ++other) {
          const std::optional<Rect>& o = model.running[static_cast<std::size_t>(other)];
          if (other != index && o && overlaps(*o, r)) clashes = true;
        }
        if (clashes) break;
        std::array<std::uint8_t, platform::kScreenBytes> before{};
        std::copy(page.begin(), page.end(), before.begin());
        start(chase, number, r, index >= 0 ? markOf(index) : 0x80, spacing, ticksPerStep);
        if (index >= 0 && canRun(r, spacing)) {
          model.running[static_cast<std::size_t>(index)] = r;
        } else if (!std::equal(page.begin(), page.end(), before.begin())) {
          __builtin_trap();  // a start that cannot run changes nothing
        }
        break;
      }
      case 2:
        stop(chase, number);
        if (index >= 0) model.running[static_cast<std::size_t>(index)].reset();
        break;
      case 3:
        passTicks(b[1] % 16);
        break;
    }
    checkScreen();
  }
  for (int number = 1; number <= animation::kMarqueeInstances; ++number)
    stop(false, number);
  for (int number = 1; number <= animation::kChaseInstances; ++number)
    stop(true, number);
  if (animation::anyRunning() || !std::equal(page.begin(), page.end(), model.base.begin())) {
    __builtin_trap();
  }
  return 0;
}
