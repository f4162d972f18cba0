// The machine under the show: the tick clock and its midnight, timers and tick handlers at poll
// points, the sleep of a spinning show, busy loops, the keyboard queue, memory bounds, the speaker
// ports and the key script parser.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "effects/kbclear.h"
#include "effects/tickdely.h"
#include "tests/harness.h"
#include "platform/bios.h"
#include "platform/headless.h"
#include "platform/keyboard.h"
#include "platform/keyscript.h"
#include "platform/machine.h"
#include "platform/memory.h"
#include "platform/speaker.h"
#include "platform/straight_viewer.h"
#include "toolkit/services.h"

namespace {

using platform::kNanosPerSecond;
using platform::Nanos;

harness::Options startingAt(int secondOfDay, std::string keys = "") {
  harness::Options options;
  options.startSecondOfDay = secondOfDay;
  options.keys = std::move(keys);
  return options;
}

TEST(TickClock, CountsSinceMidnightAtTheTimerRate) {
  harness::ShowHarness machine(startingAt(9 * 3600));
  // 09:00:00 is 32400 s: 32400 × 1193180 / 65536 = 589890.4 ticks.
  EXPECT_EQ(platform::readTicks(), 589890u);
  // Ten minutes later the count has risen by 600 × 18.2065 = 10923.9 ticks.
  const std::uint32_t start = platform::readTicks();
  // 600 × 18 + 600 / 5 = 10920 ticks, about 599.8 s, so the wait ends a little short of ten true
  // minutes.
  toolkit::waitSeconds(600);  // 10920 ticks
  EXPECT_EQ(platform::readTicks() - start, 10920u);
  const double seconds = static_cast<double>(platform::now()) / kNanosPerSecond;
  // The tolerance is just over one tick (0.055 s). 09:00:00 falls 0.4 of the way through a tick,
  // so the first tick counted arrives early and the elapsed time is a fraction of a tick less than
  // 10920 full ones.
  EXPECT_NEAR(seconds, 10920 * 65536.0 / 1193180.0, 0.06);
}

TEST(TickClock, TicksFallOnExactBoundariesAndNeverDrift) {
  harness::ShowHarness machine(startingAt(0));
  for (int i = 0; i < 1000; ++i)
    effects::TICKDELY(1.0);
  // 1000 ticks after midnight: exactly 1000 × 65536 / 1193180 s, to the nanosecond.
  const Nanos expected = (1000LL * 65536 * kNanosPerSecond + 1193180 - 1) / 1193180;
  // expected is rounded up to a whole nanosecond. A tick lasts 54,925,493.22 ns, so adding up a
  // length rounded to whole nanoseconds would be over 200 ns off after 1000 ticks. Equality holds
  // only if each boundary is worked out from the total count.
  EXPECT_EQ(platform::now(), expected);
  EXPECT_EQ(platform::readTicks(), 1000u);
}

TEST(TickClock, GoesBackToZeroAtMidnightAndWaitsStillEnd) {
  harness::ShowHarness machine(startingAt(86400 - 2));  // 23:59:58
  const std::uint32_t before = platform::readTicks();
  EXPECT_GT(before, 1573000u);
  // Midnight is two seconds away, about 36 ticks, so the count restarts inside this wait. A wait
  // that simply compared the count with start + 100 would not end.
  effects::TICKDELY(100.0);  // across midnight
  const std::uint32_t after = platform::readTicks();
  EXPECT_LT(after, 100u);
  // Adding a day's ticks undoes the restart. The sum is right for a wait that crosses midnight
  // once.
  EXPECT_EQ(after + platform::kTicksPerDay - before, 100u);
  toolkit::waitSeconds(1);
  EXPECT_EQ(platform::readTicks(), after + 18u);
  // The DOS clock counts on past midnight, so a difference of times stays right.
  EXPECT_GT(platform::clockSeconds(), 86400.0);
}

TEST(TickDelay, WaitsWholeTicksFromItsFirstReading) {
  harness::ShowHarness machine;
  struct Case {
    double ticks;
    std::uint32_t passed;
  };
  // The wait ends at the first whole tick that reaches the amount asked, so 2.5 takes 3 ticks.
  // Zero and negative amounts return before a tick passes.
  for (const Case& c : {Case{9.0, 9}, Case{1.0, 1}, Case{0.0, 0}, Case{-3.0, 0}, Case{2.5, 3}}) {
    const std::uint32_t before = platform::readTicks();
    effects::TICKDELY(c.ticks);
    EXPECT_EQ(platform::readTicks() - before, c.passed) << c.ticks;
  }
}

TEST(WaitSeconds, WaitsEighteenTicksASecondAndOneMoreEveryFive) {
  harness::ShowHarness machine;
  struct Case {
    std::int16_t seconds;
    std::uint32_t ticks;
  };
  // The extra tick comes from a whole division by five: 1 s gives 18 + 0, 5 s gives 90 + 1, and
  // 2000 s gives 36000 + 400. That last count is beyond a signed 16-bit integer, though the
  // seconds fit in one.
  for (const Case& c : {Case{1, 18}, Case{5, 91}, Case{0, 0}, Case{-4, 0}, Case{2000, 36400}}) {
    const std::uint32_t before = platform::readTicks();
    toolkit::waitSeconds(c.seconds);
    EXPECT_EQ(platform::readTicks() - before, c.ticks) << c.seconds;
  }
}

TEST(PollPoints, DeliverTimersAndTickHandlersStampedWithTheirMoment) {
  harness::ShowHarness machine;
  std::vector<Nanos> timerTimes;
  int ticksSeen = 0;
  platform::hookTick([&] { ++ticksSeen; });
  // About 2.2 tick lengths ahead, so the timer comes due inside the five-tick wait below. Its
  // callback must read exactly this moment from the clock, not the time the wait ends.
  const Nanos due = platform::now() + 123'456'789;
  platform::scheduleAt(due, [&] { timerTimes.push_back(platform::now()); });
  // Due at the same moment as the live timer. If cancelling failed, the -1 would show up as a
  // second entry.
  const platform::TimerId cancelled = platform::scheduleAt(due, [&] { timerTimes.push_back(-1); });
  platform::cancelTimer(cancelled);
  effects::TICKDELY(5.0);
  ASSERT_EQ(timerTimes.size(), 1u);
  EXPECT_EQ(timerTimes[0], due);
  EXPECT_EQ(ticksSeen, 5);
}

TEST(PollPoints, TickHandlersRunNewestFirst) {
  harness::ShowHarness machine;
  std::string order;
  platform::hookTick([&] { order += 'a'; });
  platform::hookTick([&] { order += 'b'; });
  effects::TICKDELY(1.0);
  EXPECT_EQ(order, "ba");
}

TEST(PollPoints, ASpinningShowSleepsUntilTheNextEvent) {
  harness::ShowHarness machine("@2.5:x");
  // The display check's kind of wait: non-blocking reads in a loop until a key comes.
  int reads = 0;
  while (platform::inkey().empty())
    ++reads;
  // The key is due between two ticks, so this exact time shows that the sleep ends at the key
  // itself and not at the tick after it.
  EXPECT_EQ(platform::now(), 2'500'000'000);
  // 2.5 s holds about 46 ticks, so one wake per tick stays far below the limit, while reads that
  // did not sleep would pass it.
  EXPECT_LT(reads, 200) << "each read sleeps until the next tick or key";
}

// A real-clock backend that sleeps as asked, notes how long the machine asked it to sleep, and
// types a key once `keyAfter` has passed.
class SleepNotingBackend final : public platform::Backend {
 public:
  explicit SleepNotingBackend(Nanos keyAfter, std::vector<Nanos>& sleeps)
      : keyAfter_(keyAfter), sleeps_(sleeps) {}
  void refresh(const platform::Frame&, platform::RefreshReason) override {}
  // The request is noted before it is shortened, so the list shows what the machine wanted. With
  // the key due at 300 ms, a request for 1 s made at 50 ms sleeps only 250 ms.
  void waitForInput(Nanos timeout) override {
    sleeps_.push_back(timeout);
    platform::Backend::waitForInput(std::min(timeout, keyAfter_ - platform::now()));
  }
  void pumpInput() override {
    // typed_ takes typeKey's own result, so the key is offered again at each pump until that
    // result is true, and not after that.
    if (!typed_ && platform::now() >= keyAfter_) typed_ = platform::typeKey(platform::keys::kSpace);
  }

 private:
  Nanos keyAfter_;
  bool typed_ = false;
  // A reference, because the backend is handed over to the machine while the test still has to
  // read the list. The vector must outlive the backend's use of it.
  std::vector<Nanos>& sleeps_;
};

// The tick of `count` ticks after midnight, on the machine's clock that started at midnight.
Nanos tickBoundary(std::int64_t count) {
  // Rounded up, so a boundary is the first whole nanosecond at which the tick has passed: tick 1
  // is at 54,925,494 ns.
  return (count * 65536 * kNanosPerSecond + 1193180 - 1) / 1193180;
}

TEST(PollPoints, AShowWaitingForAKeyWakesOnlyForTicksSomeoneNeeds) {
  struct Case {
    bool handlerWants;
    bool showReadsTicks;
    bool wakesEveryTick;
  };
  for (const Case c :
       {Case{false, false, false}, Case{true, false, true}, Case{false, true, true}}) {
    std::vector<Nanos> sleeps;
    platform::MachineConfig config;
    config.startSecondOfDay = 0;
    constexpr Nanos kKeyAfter = 300'000'000;
    platform::startMachine(config, std::make_unique<SleepNotingBackend>(kKeyAfter, sleeps));
    std::vector<Nanos> handled;
    platform::hookTick([&] { handled.push_back(platform::now()); }, [&] { return c.handlerWants; });
    platform::Key key;
    while (!platform::keyAvailable(key)) {
      if (c.showReadsTicks) platform::readTicks();
    }
    const Nanos woke = platform::now();
    const std::int64_t ticksPassed = platform::readTicks();
    EXPECT_GE(woke, kKeyAfter);
    // Every tick is counted at its moment, whether the machine woke for it or not.
    EXPECT_LE(tickBoundary(ticksPassed), platform::now());
    EXPECT_GT(tickBoundary(ticksPassed + 1), woke);
    const auto longSleeps =
        std::count_if(sleeps.begin(), sleeps.end(), [](Nanos t) { return t > 55'000'000; });
    if (c.wakesEveryTick) {
      EXPECT_EQ(longSleeps, 0) << c.handlerWants << c.showReadsTicks;
    } else {
      EXPECT_LE(sleeps.size(), 3u) << "one sleep for the tick before the wait, one to the key";
      // Nothing is due: the machine sleeps until the backend's input, with no timeout to wake it.
      EXPECT_EQ(sleeps.back(), platform::kUntilInput);
    }
    // A handler that wants its ticks gets each at its own moment; one that does not, none.
    EXPECT_EQ(handled.size(), c.handlerWants ? static_cast<std::size_t>(ticksPassed) : 0u);
    for (std::size_t i = 0; i < handled.size(); ++i)
      EXPECT_EQ(handled[i], tickBoundary(static_cast<std::int64_t>(i) + 1)) << i;
  }
}

TEST(ScreenSampler, TakesEveryFrameAJumpPassesWithTheScreenAsTheTicksBeforeItLeftIt) {
  harness::ShowHarness machine;
  // A tick handler moves a mark, as the cable animations do: the first cell counts the ticks.
  std::vector<Nanos> tickTimes;
  platform::hookTick([&] {
    tickTimes.push_back(platform::now());
    platform::pokeByte(platform::kColorTextSegment, 0,
                       static_cast<std::uint8_t>('0' + tickTimes.size() % 10));
  });
  struct Taken {
    std::int64_t index;
    Nanos now;
    std::uint8_t cell;
    bool blinkVisible;
  };
  std::vector<Taken> taken;
  platform::sampleScreen(10, [&](std::int64_t index, const platform::Frame& frame) {
    taken.push_back({index, frame.now, frame.cells[0], frame.blinkVisible});
  });
  const Nanos start = platform::now();
  toolkit::waitSeconds(2);  // one wait, through which the virtual clock jumps tick by tick
  platform::sampleScreen(0, {});
  ASSERT_GE(taken.size(), 20u);
  for (std::size_t i = 0; i < taken.size(); ++i) {
    const Taken& frame = taken[i];
    EXPECT_EQ(frame.index, static_cast<std::int64_t>(i));
    EXPECT_EQ(frame.now, platform::sampleTime(frame.index, 10));
    EXPECT_EQ(frame.blinkVisible, (frame.now / platform::kBlinkHalfPeriodNs) % 2 == 0);
    if (frame.now < start) continue;
    const auto ticksBefore = std::count_if(tickTimes.begin(), tickTimes.end(),
                                           [&](Nanos t) { return t <= frame.now; });
    EXPECT_EQ(frame.cell, ticksBefore == 0 ? 0 : '0' + ticksBefore % 10) << "frame " << frame.index;
  }
}

// A run that goes unseen (up to a chapter) and is shown again: the time it spent is taken out of
// the machine time but kept in the time of day, on either clock; a timer set before waits aside
// and comes at its own moment afterwards, one set meanwhile keeps its distance from the present.
TEST(Unseen, TheTimeSpentUnseenLeavesTheMachineTimeAndStaysInTheTimeOfDay) {
  constexpr Nanos kMs = kNanosPerSecond / 1000;
  for (const platform::ClockMode clock : {platform::ClockMode::Virtual, platform::ClockMode::Real}) {
    SCOPED_TRACE(clock == platform::ClockMode::Real ? "real clock" : "virtual clock");
    platform::startQuietMachine(clock);
    std::vector<Nanos> setBefore;
    std::vector<Nanos> setUnseen;
    const Nanos before = platform::now();
    const double dayBefore = platform::clockSeconds();
    platform::scheduleAt(before + 40 * kMs, [&] { setBefore.push_back(platform::now()); });
    platform::beginUnseen(platform::makeStraightViewer({}));
    EXPECT_TRUE(platform::runningUnseen());
    platform::scheduleAt(platform::now() + 10 * kNanosPerSecond,
                         [&] { setUnseen.push_back(platform::now()); });
    platform::scheduleAt(platform::now() + 130 * kNanosPerSecond,
                         [&] { setUnseen.push_back(platform::now()); });
    platform::spendTime(100 * kNanosPerSecond);
    EXPECT_TRUE(setBefore.empty()) << "the display's timers wait aside";
    EXPECT_EQ(setUnseen.size(), 1u);
    const Nanos spent = platform::endUnseen();
    EXPECT_FALSE(platform::runningUnseen());
    EXPECT_GE(spent, 100 * kNanosPerSecond);
    EXPECT_LT(spent, 101 * kNanosPerSecond);
    EXPECT_LT(platform::now() - before, 20 * kMs);
    EXPECT_NEAR(platform::clockSeconds() - dayBefore, static_cast<double>(spent) / 1e9, 0.03);
    platform::spendTime(50 * kMs);
    ASSERT_EQ(setBefore.size(), 1u);
    EXPECT_EQ(setBefore[0], before + 40 * kMs);
    EXPECT_EQ(setUnseen.size(), 1u) << "30 s are still to go for the timer set unseen";
  }
}

// A harness that runs shows one after another in one process leaves a run wherever it ended, also
// inside a timer: the next run starts from a machine as new, not from that moment.
TEST(StartMachine, ARunEndedInsideATimerLeavesNothingToTheNext) {
  struct RunEnded {};
  {
    harness::ShowHarness first;
    platform::setProgramExit([](int) { throw RunEnded{}; });
    platform::scheduleAt(5 * kNanosPerSecond, [] { platform::endProgram(0); });
    EXPECT_THROW(toolkit::waitSeconds(10), RunEnded);
    platform::setProgramExit(nullptr);
  }
  harness::ShowHarness second;
  EXPECT_EQ(platform::now(), 0);
  toolkit::waitSeconds(1);  // the clock moves, and timers and ticks are delivered again
  EXPECT_GT(platform::now(), 0);
}

TEST(BusyLoop, SpendsItsIterationsOfMachineTime) {
  harness::ShowHarness machine;
  const Nanos before = platform::now();
  platform::busyLoop(1000);
  EXPECT_EQ(platform::now() - before, 1000 * platform::kBusyLoopIterationNs);
  // Zero and negative counts must cost no time: the total checked next is still that of the first
  // loop.
  platform::busyLoop(0);
  platform::busyLoop(-5);
  EXPECT_EQ(platform::now() - before, 1000 * platform::kBusyLoopIterationNs);
}

TEST(Keyboard, HoldsFifteenKeysAndFlushesThemAll) {
  harness::ShowHarness machine;
  for (int i = 0; i < 20; ++i)
    platform::typeKey(*platform::keyForAscii('a'));
  // Five keys more than the buffer holds were typed, and the surplus does not raise the count.
  EXPECT_EQ(platform::keysWaiting(), platform::kKeyBufferCapacity);
  effects::KBCLEAR();
  EXPECT_EQ(platform::keysWaiting(), 0u);
  effects::KBCLEAR();  // with none waiting it returns at once
}

TEST(Keyboard, TheNonBlockingReadGivesExtendedKeysAsTwoCharacters) {
  harness::ShowHarness machine("q {F1} {Up} {Enter}");
  EXPECT_EQ(platform::inkey(), "q");
  // The length is given because a string built from the literal alone would stop at the leading
  // zero byte and be empty. The second character is the key's scan code, 0x3B for F1.
  EXPECT_EQ(platform::inkey(), std::string("\0;", 2));
  EXPECT_EQ(platform::inkey(), std::string("\0H", 2));
  EXPECT_EQ(platform::inkey(), "\r");
  EXPECT_EQ(platform::inkey(), "");
}

TEST(Keyboard, PeekKeyLeavesTheKeyAndWaitKeyAtIgnoresEarlierKeys) {
  harness::ShowHarness machine("@1:z");
  platform::typeKey(*platform::keyForAscii('y'));
  // -1 is none of the expected results, so an output left unwritten would show.
  std::int16_t shift = -1, scan = -1, ascii = -1;
  toolkit::peekKey(shift, scan, ascii);
  EXPECT_EQ(ascii, 'y');
  EXPECT_EQ(scan, 0x15);
  toolkit::peekKey(shift, scan, ascii);
  EXPECT_EQ(ascii, 'y') << "the key is left in the buffer";
  // y is still in the buffer here and must not end the wait, which lasts until the script types z
  // at one second. Row 25 and column 55 count from one, while getCursorPosition counts from zero,
  // hence 24 and 54 below.
  toolkit::waitKeyAt(0x0607, 0, 25, 55, shift, scan, ascii);
  EXPECT_EQ(ascii, 'z') << "keys typed before the wait are dropped";
  EXPECT_EQ(platform::cursorShape(), 0x1600) << "the cursor is hidden again";
  int row = 0, col = 0;
  platform::getCursorPosition(0, row, col);
  EXPECT_EQ(row, 24);
  EXPECT_EQ(col, 54);
  platform::inkey();
  // With no key waiting, all three outputs are set to zero and do not keep the values of the last
  // key.
  toolkit::peekKey(shift, scan, ascii);
  EXPECT_EQ(ascii, 0);
  EXPECT_EQ(scan, 0);
  EXPECT_EQ(shift, 0);
}

TEST(Memory, WritesPastABlockAreDroppedAndReadsThereGiveZero) {
  harness::ShowHarness machine;
  std::array<std::uint8_t, 8> block{};
  const platform::Segment segment = platform::registerBlock(block);
  platform::pokeByte(segment, 7, 0xAB);
  platform::pokeByte(segment, 8, 0xCD);
  platform::pokeWord(segment, 7, 0x1234);  // straddles the end: dropped whole
  // Had the straddling word been written in part, its low byte 0x34 would have replaced 0xAB here.
  EXPECT_EQ(block[7], 0xAB);
  EXPECT_EQ(platform::peekByte(segment, 8), 0);
  // A word read that crosses the end also fails as a whole: it gives 0 although byte 7 holds 0xAB.
  EXPECT_EQ(platform::peekWord(segment, 7), 0);
  platform::pokeWord(segment, 2, 0x1234);
  EXPECT_EQ(block[2], 0x34);
  EXPECT_EQ(block[3], 0x12);
  EXPECT_EQ(platform::blockBytes(0x4321).size(), 0u);
  platform::pokeByte(0x4321, 0, 1);  // a segment that names no block
  // Registering the same block again returns its existing segment, so addresses already handed out
  // stay valid.
  EXPECT_EQ(platform::registerBlock(block), segment);
}

TEST(Speaker, FollowsTheTimerAndTheGateBits) {
  harness::ShowHarness machine;
  struct Change {
    Nanos when;
    double hz;
  };
  struct Listener : platform::SpeakerListener {
    std::vector<Change> changes;
    void speakerChanged(Nanos when, const platform::SpeakerState& state) override {
      changes.push_back({when, state.hz()});
    }
  } listener;
  platform::addSpeakerListener(&listener);
  // Sets timer channel 2 to take its divisor as low byte, then high byte: 0x98 and 0x0A make
  // 0x0A98 = 2712.
  platform::outPort(0x43, 0xB6);
  platform::outPort(0x42, 0x98);  // 2712: 440 Hz
  platform::outPort(0x42, 0x0A);
  EXPECT_FALSE(platform::speakerState().sounding());
  // Bits 0 and 1 open the timer gate and connect the speaker. The port is read first so that its
  // other bits keep their values.
  platform::outPort(0x61, static_cast<std::uint8_t>(platform::inPort(0x61) | 0x03));
  EXPECT_TRUE(platform::speakerState().sounding());
  EXPECT_NEAR(platform::speakerState().hz(), 1193180.0 / 2712, 1e-9);
  platform::outPort(0x61, static_cast<std::uint8_t>(platform::inPort(0x61) & ~0x03));
  EXPECT_EQ(platform::speakerState().hz(), 0.0);
  // The listener was registered by address and is destroyed before the machine, so it has to be
  // taken off first.
  platform::removeSpeakerListener(&listener);
  ASSERT_FALSE(listener.changes.empty());
  EXPECT_EQ(listener.changes.back().hz, 0.0);
}

TEST(KeyScript, ParsesKeysNamesAndTimes) {
  const platform::KeyScript script =
      platform::parseKeyScript("x M 3 @ {Esc} {space} {F12} {PgDn} @1.25:{Enter} @0:q {");
  EXPECT_FALSE(script.error.empty()) << "a lone { is not a token";
  const platform::KeyScript good =
      platform::parseKeyScript("x M 3 @ {Esc} {space} {F12} {PgDn} @1.25:{Enter} @0:q");
  ASSERT_TRUE(good.error.empty()) << good.error;
  ASSERT_EQ(good.keys.size(), 10u);
  EXPECT_EQ(good.keys[0].key, (platform::Key{'x', 0x2D}));
  EXPECT_EQ(good.keys[1].key, (platform::Key{'M', 0x32}));
  // An @ standing alone is the key itself; it starts a time only when a number and a colon follow.
  EXPECT_EQ(good.keys[3].key.ascii, '@');
  EXPECT_EQ(good.keys[4].key, platform::keys::kEsc);
  EXPECT_EQ(good.keys[5].key, platform::keys::kSpace);
  EXPECT_EQ(good.keys[6].key, (platform::Key{0, 0x86}));
  EXPECT_EQ(good.keys[7].key, platform::keys::kPgDn);
  EXPECT_EQ(good.keys[8].at, 1'250'000'000);
  // Keys stay in the order written and are not sorted by time: this one is due before the Enter
  // ahead of it.
  EXPECT_EQ(good.keys[9].at, 0);
  // An untimed key holds no time at all, which keeps it distinct from one timed @0.
  EXPECT_FALSE(good.keys[0].at.has_value());
}

TEST(KeyScript, RejectsWhatIsNotAKey) {
  for (const char* bad : {"{Nope}", "{Esc", "xy", "@:x", "@1x", "@1.:x", "@1.0000000001:x",
                          "@5:", "{F0}", "{F13}", "\xC3\xA9"}) {
    const platform::KeyScript script = platform::parseKeyScript(bad);
    EXPECT_FALSE(script.error.empty()) << bad;
    // A script with an error yields no keys, not even those before the bad token.
    EXPECT_TRUE(script.keys.empty()) << bad;
  }
}

TEST(KeyScript, TypesUntimedKeysWhenTheShowNextSeeksOneNeverIntoAFlush) {
  harness::ShowHarness machine("a b");
  effects::KBCLEAR();
  EXPECT_EQ(platform::keysWaiting(), 0u) << "a flush types nothing";
  platform::Key key;
  // Looking for a key is what makes the script type the next untimed one. The key stays in the
  // buffer, so the second look finds the same a.
  EXPECT_TRUE(platform::keyAvailable(key));
  EXPECT_EQ(key.ascii, 'a');
  EXPECT_TRUE(platform::keyAvailable(key));
  EXPECT_EQ(key.ascii, 'a') << "b waits until a has left the buffer";
  EXPECT_EQ(platform::inkey(), "a");
  EXPECT_EQ(platform::inkey(), "b");
  EXPECT_EQ(platform::inkey(), "");
}

}  // namespace
