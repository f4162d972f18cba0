// The display check, driven headless with key scripts: the picture and version line for each mode,
// switching between them, the running-option keys in both cases, extended keys, the wait that no
// AutoDemo cuts short, and the early quit.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "screens/library.h"
#include "show/display_check.h"
#include "show_state/show_state.h"
#include "tests/harness.h"
#include "toolkit/images.h"
#include "platform/headless.h"
#include "platform/keyboard.h"
#include "platform/machine.h"

namespace {

using harness::repeated;
using harness::rowAttrs;
using harness::rowText;
using harness::ShowHarness;
using platform::WaitKind;
using show::showState;

// The screen a check picture gives on its own, mapped for monochrome or not.
harness::Screen pictureScreen(const toolkit::ScreenImage& image, bool mono) {
  // The mapping is a renderer setting, not an argument of the draw call, so it is chosen before
  // drawing and stays in force after the return.
  if (mono) {
    toolkit::monoMapOn();
  } else {
    toolkit::monoMapOff();
  }
  // Drawing replaces the live screen, so a caller has to compare the result with a screen recorded
  // earlier, such as the one kept in a wait.
  toolkit::drawImage(image, 0, 0);
  return harness::visibleScreen();
}

// Starts a headless machine with `keys`, in colour or monochrome, and runs the check.
struct CheckRun {
  // The machine member is built first, then the body sets the state and runs the check to its end.
  // A test therefore holds a finished run, and the script must contain a key that ends the check.
  // The sound level starts at 2 so that a key which silences the show is seen to bring it to 0.
  explicit CheckRun(const char* keys, int colour = 1) : machine(keys) {
    showState.colorMode = static_cast<std::int16_t>(colour);
    showState.soundLevel = 2;
    show::displayCheck();
  }
  ShowHarness machine;
};

TEST(DisplayCheck, ShowsThePictureAndVersionLineOfEachMode) {
  struct Case {
    int colour;
    const char* version;
    const char* versionAttr;
    const toolkit::ScreenImage* picture;
  };
  const Case cases[] = {{1, "K&W Version - Color", "0c", &screens::colorCheck},
                        {0, "K&W Version - Mono", "0f", &screens::monoCheck}};
  for (const Case& c : cases) {
    CheckRun run("x", c.colour);
    ASSERT_EQ(run.machine.waits().size(), 1u);
    const harness::Wait& wait = run.machine.waits()[0];
    EXPECT_EQ(wait.kind, WaitKind::DisplayCheck);
    EXPECT_EQ(wait.countdown, std::nullopt);
    const std::string version = c.version;
    EXPECT_EQ(rowText(wait.screen, 1).substr(0, version.size()), version);
    // Attributes come as two hex digits a cell: the 19 characters of the colour version line are
    // compared with 38 digits.
    EXPECT_EQ(rowAttrs(wait.screen, 1).substr(0, version.size() * 2),
              repeated(c.versionAttr, static_cast<int>(version.size())));
    const harness::Screen picture = pictureScreen(*c.picture, c.colour == 0);
    // Row 1 is left out because the version line stands there in place of the picture's own row.
    for (int row = 2; row <= 25; ++row) {
      EXPECT_EQ(rowText(wait.screen, row), rowText(picture, row)) << row;
      // The test line keeps its light blue on grey on the monochrome picture too.
      EXPECT_EQ(rowAttrs(wait.screen, row),
                row == 2 && c.colour == 0 ? repeated("79", 80) : rowAttrs(picture, row))
          << row;
    }
    EXPECT_EQ(toolkit::rendererSettings().monoMap, c.colour == 0);
  }
}

TEST(DisplayCheck, CAndMSwitchThePictureAndOnlyTheLastChoiceCounts) {
  // Starting in monochrome, c switches to colour, m switches back and x ends the check, which
  // makes three waits.
  CheckRun run("c m x", 0);
  const auto& waits = run.machine.waits();
  ASSERT_EQ(waits.size(), 3u) << "a wait for each picture shown";
  EXPECT_EQ(rowText(waits[0].screen, 1).substr(0, 18), "K&W Version - Mono");
  EXPECT_EQ(rowText(waits[1].screen, 1).substr(0, 19), "K&W Version - Color");
  EXPECT_EQ(waits[1].modes.color, 1);
  EXPECT_EQ(rowAttrs(waits[1].screen, 2).substr(0, 4), "7979") << "unmapped colours";
  EXPECT_EQ(rowText(waits[2].screen, 1).substr(0, 18), "K&W Version - Mono");
  // Offset 20 with two digits a cell is the eleventh cell, so these four digits cover columns 11
  // and 12.
  EXPECT_EQ(rowAttrs(waits[2].screen, 3).substr(20, 4), "0f07") << "mapped for monochrome";
  EXPECT_EQ(showState.colorMode, 0);
  EXPECT_TRUE(toolkit::rendererSettings().monoMap);
}

TEST(DisplayCheck, TheRunningOptionKeysInEitherCase) {
  struct Case {
    const char* keys;
    int fast, silent, soundLevel, autoDemo;
    bool silentNote;
  };
  // F silences the sound as well but leaves no note, while S silences it and shows one. D changes
  // only the AutoDemo flag, and the remaining keys leave every option as it was.
  const Case cases[] = {
      {"F", 1, 1, 0, 0, false},    {"f", 1, 1, 0, 0, false},     {"S", 0, 1, 0, 0, true},
      {"s", 0, 1, 0, 0, true},     {"D", 0, 0, 2, 1, false},     {"d", 0, 0, 2, 1, false},
      {"T", 0, 0, 2, 0, false},    {"x", 0, 0, 2, 0, false},     {"{Enter}", 0, 0, 2, 0, false},
      {"{F5}", 0, 0, 2, 0, false}, {"{Del}", 0, 0, 2, 0, false},
  };
  // Each row needs a fresh machine with cleared flags: the T row expects autoDemo 0 right after
  // the D rows set it, and CheckRun itself sets only the colour mode and sound level.
  for (const Case& c : cases) {
    CheckRun run(c.keys);
    EXPECT_EQ(run.machine.waits().size(), 1u) << c.keys << ": one key ends the check";
    EXPECT_EQ(showState.colorMode, 1) << c.keys;
    EXPECT_EQ(showState.fastMode, c.fast) << c.keys;
    EXPECT_EQ(showState.silentMode, c.silent) << c.keys;
    EXPECT_EQ(showState.soundLevel, c.soundLevel) << c.keys;
    EXPECT_EQ(showState.autoDemo, c.autoDemo) << c.keys;
    // Reads the live screen after the check has returned. Comparing with the flag also proves the
    // note absent for the other keys.
    EXPECT_EQ(rowText(25, 1, 11) == "Silent Mode", c.silentNote) << c.keys;
    EXPECT_EQ(platform::keysWaiting(), 0u) << c.keys;
  }
}

TEST(DisplayCheck, KeysTypedBeforeThePictureDoNotCount) {
  ShowHarness machine("x");
  showState.colorMode = 1;
  // This F is queued before the check begins. If it were taken as the answer, fastMode would be 1;
  // the scripted x has to end the wait instead.
  platform::typeKey(*platform::keyForAscii('F'));
  show::displayCheck();
  EXPECT_EQ(showState.fastMode, 0);
}

TEST(DisplayCheck, WaitsForAKeyAlsoInAutoDemo) {
  // The script holds x back until 90 seconds on the machine's clock, so a wait cut short by
  // AutoDemo would return before the time tested below.
  ShowHarness machine("@90:x");
  showState.colorMode = 1;
  showState.autoDemo = 1;
  show::displayCheck();
  ASSERT_EQ(machine.waits().size(), 1u);
  EXPECT_GE(platform::now(), 90 * platform::kNanosPerSecond);
  EXPECT_EQ(showState.autoDemo, 1);
}

TEST(DisplayCheck, EscQuitsWithTheEarlyQuitText) {
  // In this style the child process runs the test again from its start, so it computes the same
  // path and repeats the removal before any log is written.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const std::string path = ::testing::TempDir() + "check-quit.jsonl";
  // A log left by an earlier run could otherwise satisfy the searches below.
  std::remove(path.c_str());
  // The quit must end the process itself with code 0. Should the check return instead, the exit
  // with 99 makes the test fail.
  EXPECT_EXIT(
      {
        ShowHarness machine;
        platform::HeadlessOptions headless;
        headless.screenLogPath = path;
        headless.script = platform::parseKeyScript("{Esc}");
        std::string error;
        platform::MachineConfig config;
        config.clock = platform::ClockMode::Virtual;
        platform::startMachine(config, platform::makeHeadlessBackend(headless, error));
        showState.colorMode = 1;
        show::displayCheck();
        std::exit(99);
      },
      ::testing::ExitedWithCode(0), "");
  // The child's memory is gone by now, so its screens reach this process only through the log
  // file.
  std::ifstream in(path);
  const std::string log(std::istreambuf_iterator<char>(in), {});
  const std::string blank(80, ' ');
  // Pads to a full row of 80 columns; the text must not be longer, since the unsigned subtraction
  // would wrap.
  const auto line = [&](const std::string& text) {
    return "\"" + text + std::string(80 - text.size(), ' ') + "\"";
  };
  // Opening with the start of the text array ties these five lines to the top rows of one screen,
  // in this order.
  const std::string farewell = "\"text\":[" + line("Quitting so early??") + "," + line("") + "," +
                               line("Be sure to come back later then, and rerun this program,") +
                               "," + line("because you won't want to miss a moment of it.") + "," +
                               line("");
  EXPECT_NE(log.find("\"wait\":\"display-check\""), std::string::npos);
  EXPECT_NE(log.find("\"wait\":\"exit\""), std::string::npos);
  EXPECT_NE(log.find(farewell), std::string::npos) << log;
  EXPECT_NE(log.find("\"attr\":[\"" + repeated("07", 80) + "\""), std::string::npos)
      << "the console's ordinary colours";
}

}  // namespace
