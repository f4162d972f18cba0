// The viewer's prompts, driven headless with key scripts: countdowns, the mode keys in each kind
// of wait, Fast Mode's peeking, the looks' attributes, and the early quit.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "show_state/prompts.h"
#include "show_state/show_state.h"
#include "tests/harness.h"
#include "platform/headless.h"
#include "platform/keyboard.h"
#include "platform/machine.h"
#include "platform/memory.h"

namespace {

using harness::repeated;
using harness::rowAttrs;
using harness::rowText;
using harness::ShowHarness;
using platform::WaitKind;
using show::showState;

// An 80-column row of blanks with each text placed at its 1-based column.
std::string rowOf(std::initializer_list<std::pair<int, std::string>> texts) {
  // Each text replaces as many blanks as it has bytes, so the row stays 80 long as long as the
  // text ends by column 80; a longer one would make the string grow and no row would match it. For
  // example, "(ESC quits)" at column 69 fills indexes 68 to 78.
  std::string row(80, ' ');
  for (const auto& [column, text] : texts)
    row.replace(static_cast<std::size_t>(column - 1), text.size(), text);
  return row;
}

TEST(AutoDemoPrompt, CountsDownInTheCallersVariableAndClearsTheRow) {
  ShowHarness machine;
  showState.colorMode = 1;
  showState.autoDemo = 1;
  std::int16_t countdown = 3;
  show::continuePromptLight(countdown);

  ASSERT_EQ(machine.waits().size(), 1u);
  // The recorded wait holds the screen as it stood while the prompt was up. The later rowText(25)
  // and rowAttrs(25) take no screen and read what is left after the prompt has returned.
  const harness::Wait& wait = machine.waits()[0];
  EXPECT_EQ(wait.kind, WaitKind::PromptLight);
  EXPECT_EQ(wait.countdown, 3);
  EXPECT_EQ(
      rowText(wait.screen, 25),
      rowOf({{1, "(AutoDemo Mode)"}, {26, "Press any key to continue..."}, {69, "(ESC quits)"}}));
  EXPECT_EQ(countdown, 0);
  EXPECT_EQ(platform::readTicks() - wait.tick, 3u * 18u);  // three one-second steps
  EXPECT_EQ(rowText(25), std::string(80, ' '));
  EXPECT_EQ(rowAttrs(25), repeated("78", 80));
}

TEST(AutoDemoPrompt, ACountdownOfZeroStillWaitsOneSecond) {
  ShowHarness machine;
  showState.autoDemo = 1;
  std::int16_t countdown = 0;
  show::continuePromptDark(countdown);
  // One step of 18 ticks passes and is counted before the end is tested, so a start at 0 leaves -1
  // rather than 0.
  EXPECT_EQ(countdown, -1);
  EXPECT_EQ(platform::readTicks() - machine.waits().at(0).tick, 18u);
}

TEST(AutoDemoPrompt, AKeyEndsTheWaitAfterTheCurrentSecondAndIsRemoved) {
  ShowHarness machine("x");
  showState.autoDemo = 1;
  std::int16_t countdown = 5;
  show::continuePromptLight(countdown);
  // The second in progress runs out and is counted, 5 to 4, before the key ends the wait; the
  // other four seconds are skipped.
  EXPECT_EQ(countdown, 4);
  EXPECT_EQ(platform::readTicks() - machine.waits().at(0).tick, 18u);
  // A key left in the buffer here could be seen by whatever reads the keyboard next.
  EXPECT_EQ(platform::keysWaiting(), 0u);
}

// One row of the mode-key table: the first three fields set up the wait, the four numbers are the
// state expected after it.
struct ModeKeyCase {
  const char* name;
  // A key script in which blanks separate the keys of successive waits: "S x" gives S to the first
  // wait and x to the one that follows it.
  const char* keys;
  bool autoDemo;
  std::int16_t fast, silent, sound, autoAfter;
};

class ModeKeys : public ::testing::TestWithParam<ModeKeyCase> {};

TEST_P(ModeKeys, SetTheModesTheWaitAllows) {
  const ModeKeyCase& c = GetParam();
  ShowHarness machine(c.keys);
  // Starting from 2 lets the table tell keys that turn the sound off (0) from keys that leave it
  // alone (2).
  showState.soundLevel = 2;
  showState.autoDemo = c.autoDemo ? 1 : 0;
  std::int16_t countdown = 2;
  show::continuePromptDark(countdown);
  EXPECT_EQ(showState.fastMode, c.fast);
  EXPECT_EQ(showState.silentMode, c.silent);
  EXPECT_EQ(showState.soundLevel, c.sound);
  EXPECT_EQ(showState.autoDemo, c.autoAfter);
}

// The lambda at the end makes each name the suffix of its test, so names must be unique and hold
// only characters GoogleTest accepts, such as letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Table, ModeKeys,
    // clang-format off
    ::testing::Values(
        // At a normal wait F and T set Fast and Silent Mode; in AutoDemo only Fast Mode.
        ModeKeyCase{"F",           "F",    false, 1, 1, 0, 0},
        ModeKeyCase{"T",           "T",    false, 1, 1, 0, 0},
        ModeKeyCase{"FAutoDemo",   "F",    true,  1, 0, 2, 1},
        ModeKeyCase{"TAutoDemo",   "T",    true,  1, 0, 2, 1},
        // S silences; in AutoDemo it ends the wait like any key, without a note.
        ModeKeyCase{"S",           "S x",  false, 0, 1, 0, 0},
        ModeKeyCase{"SAutoDemo",   "S",    true,  0, 1, 0, 1},
        // D starts AutoDemo at a normal wait; lower-case letters are ordinary keys.
        ModeKeyCase{"D",           "D",    false, 0, 0, 2, 1},
        ModeKeyCase{"SmallF",      "f",    false, 0, 0, 2, 0},
        ModeKeyCase{"SmallS",      "s",    false, 0, 0, 2, 0},
        ModeKeyCase{"SmallD",      "d",    false, 0, 0, 2, 0},
        ModeKeyCase{"FunctionKey", "{F5}", false, 0, 0, 2, 0}),
    // clang-format on
    [](const auto& info) { return std::string(info.param.name); });

TEST(NormalPrompt, CapitalSPrintsTheNoteAndWaitsAgain) {
  ShowHarness machine("S x");
  showState.colorMode = 1;
  std::int16_t countdown = 4;
  show::continuePromptLight(countdown);
  // S answers the first wait without ending the prompt, and x ends the second, hence two records
  // from one call.
  ASSERT_EQ(machine.waits().size(), 2u);
  EXPECT_EQ(rowText(machine.waits()[0].screen, 25, 1, 11), "           ");
  EXPECT_EQ(rowText(machine.waits()[1].screen, 25).substr(0, 11), "Silent Mode");
  // Attributes come as two hex digits per cell, so the 11 cells of "Silent Mode" take 22
  // characters.
  EXPECT_EQ(rowAttrs(machine.waits()[1].screen, 25).substr(0, 22), repeated("7e", 11));
  EXPECT_EQ(countdown, 4);  // a normal wait leaves the countdown alone
  EXPECT_EQ(showState.silentMode, 1);
}

TEST(NormalPrompt, KeysTypedBeforeTheWaitDoNotAnswerIt) {
  ShowHarness machine("y");
  platform::typeKey(*platform::keyForAscii('D'));  // typed before the prompt: flushed
  std::int16_t countdown = 1;
  show::continuePromptLight(countdown);
  // The script's y arrives during the wait and ends it. Had the earlier D survived the flush, it
  // would have started AutoDemo and left 1 here.
  EXPECT_EQ(showState.autoDemo, 0);
}

struct LookCase {
  const char* name;
  // The reference parameter also selects the overload when a prompt's name is put in the table.
  void (*prompt)(std::int16_t&);
  std::int16_t colorMode, inTitle;
  std::string text;  // row 25 while waiting
  // Expected attributes are one hex pair each: this one for column 1, prompt_attr for the prompt's
  // own cells, quits for the 11 cells from column 69.
  const char* status;
  const char* prompt_attr;
  // Counted from 1, as in rowOf; the test turns it into an offset with (column - 1) * 2, so column
  // 26 with length 28 reads 56 characters from offset 50.
  int promptColumn;
  int promptLength;
  const char* quits;
};

class Looks : public ::testing::TestWithParam<LookCase> {};

TEST_P(Looks, PaintTheStatusRowInTheirAttributes) {
  const LookCase& c = GetParam();
  ShowHarness machine("x");
  showState.colorMode = c.colorMode;
  showState.inTitle = c.inTitle;
  std::int16_t countdown = 3;
  c.prompt(countdown);
  const harness::Screen& screen = machine.waits().at(0).screen;
  EXPECT_EQ(rowText(screen, 25), c.text);
  const std::string attrs = rowAttrs(screen, 25);
  EXPECT_EQ(attrs.substr(0, 2), c.status);
  EXPECT_EQ(attrs.substr(static_cast<std::size_t>(c.promptColumn - 1) * 2,
                         static_cast<std::size_t>(c.promptLength) * 2),
            repeated(c.prompt_attr, c.promptLength));
  EXPECT_EQ(attrs.substr(68 * 2, 22), repeated(c.quits, 11));
}

const std::string kContinueRow = rowOf({{26, "Press any key to continue..."}, {69, "(ESC quits)"}});
const std::string kMoreRow =
    rowOf({{18, "Press M for More or any other key to continue..."}, {69, "(ESC quits)"}});

// inTitle turns the light monochrome row from 07 to 70, but the light colour row is 78 with or
// without it.
INSTANTIATE_TEST_SUITE_P(
    Table, Looks,
    ::testing::Values(
        // After the flash the light and dark prompts show in normalAttr; the More prompt keeps
        // its promptAttr.
        LookCase{"LightColour", show::continuePromptLight, 1, 0, kContinueRow, "78", "7f", 26, 28,
                 "7f"},
        LookCase{"LightMono", show::continuePromptLight, 0, 0, kContinueRow, "07", "07", 26, 28,
                 "07"},
        LookCase{"LightMonoTitle", show::continuePromptLight, 0, 1, kContinueRow, "70", "70", 26,
                 28, "70"},
        LookCase{"LightColourTitle", show::continuePromptLight, 1, 1, kContinueRow, "78", "7f", 26,
                 28, "7f"},
        LookCase{"DarkColour", show::continuePromptDark, 1, 0, kContinueRow, "07", "07", 26, 28,
                 "07"},
        LookCase{"DarkMonoTitle", show::continuePromptDark, 0, 1, kContinueRow, "07", "07", 26, 28,
                 "07"},
        LookCase{"MoreColour", show::morePrompt, 1, 0, kMoreRow, "08", "0e", 18, 48, "08"},
        LookCase{"MoreMono", show::morePrompt, 0, 0, kMoreRow, "07", "0f", 18, 48, "07"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(MorePrompt, MOrLowerCaseMAsksForTheSidePassage) {
  for (const char* key : {"M", "m"}) {
    ShowHarness machine(key);
    std::int16_t countdown = 3;
    show::morePrompt(countdown);
    EXPECT_EQ(showState.moreWanted, 1) << key;
  }
  // The rounds above ended with moreWanted at 1, so the 0 expected below also shows that the old
  // answer does not carry over to a new run.
  ShowHarness machine("x");
  std::int16_t countdown = 3;
  show::morePrompt(countdown);
  EXPECT_EQ(showState.moreWanted, 0);
}

TEST(FastModePrompt, ReturnsAtOnceLeavingTheKeyWaiting) {
  ShowHarness machine("x");
  showState.fastMode = 1;
  showState.colorMode = 1;
  const std::uint32_t before = platform::readTicks();
  std::int16_t countdown = 3;
  show::morePrompt(countdown);
  EXPECT_EQ(platform::readTicks(), before);
  // The wait is recorded even though no tick passes, so Fast Mode prompts still appear in the
  // order of waits.
  ASSERT_EQ(machine.waits().size(), 1u);
  EXPECT_EQ(machine.waits()[0].kind, WaitKind::PromptMore);
  EXPECT_EQ(rowText(machine.waits()[0].screen, 25),
            rowOf({{12, "(Fast Mode - press space bar to return to normal speed.)"}}));
  // Fast Mode only peeks at the buffer: x is neither removed nor taken as an answer, and the
  // countdown stays at 3.
  EXPECT_EQ(platform::keysWaiting(), 1u);
  EXPECT_EQ(countdown, 3);
}

TEST(FastModePrompt, PromptsInARowTakeNoTime) {
  ShowHarness machine;
  showState.fastMode = 1;
  // Nanoseconds are compared here because a tick count would miss an advance shorter than one
  // tick.
  const platform::Nanos start = platform::now();
  // A literal cannot bind to the reference parameter used elsewhere, so this call goes to an
  // overload that accepts a plain value.
  for (int i = 0; i < 5; ++i)
    show::continuePromptLight(3);
  EXPECT_EQ(platform::now(), start) << "a routine called again is not a loop that spins";
}

TEST(FastModePrompt, TheSpaceBarBringsNormalSpeedBack) {
  ShowHarness machine("{Space}");
  showState.fastMode = 1;
  showState.silentMode = 1;
  std::int16_t countdown = 3;
  show::continuePromptDark(countdown);
  // The space bar undoes more than the speed: Silent Mode ends with it, the reverse of F at a
  // normal wait, which sets both.
  EXPECT_EQ(showState.fastMode, 0);
  EXPECT_EQ(showState.silentMode, 0);
  EXPECT_EQ(showState.soundLevel, 2);
}

TEST(FastModePrompt, AWaitingKeyBlocksTheSpaceBarUntilTheBufferIsEmptied) {
  ShowHarness machine("x {Space}");
  showState.fastMode = 1;
  std::int16_t countdown = 3;
  show::continuePromptDark(countdown);  // types x, which stays
  show::continuePromptDark(countdown);  // sees x again; the space bar is not typed yet
  EXPECT_EQ(showState.fastMode, 1);
  // With x gone the buffer is empty, so the third prompt gets the script's next key, the space
  // bar, and finds it first in line.
  platform::inkey();  // something takes x away
  show::continuePromptDark(countdown);
  EXPECT_EQ(showState.fastMode, 0);
}

// Runs `body` in a child process whose screen log goes to a file; returns that file's text.
std::string screenLogOfDeath(const std::function<void()>& body, const std::string& path) {
  // The same path serves several runs, so a log from an earlier run must not be read as this one's
  // if the child writes none.
  std::remove(path.c_str());
  // The body has to end the process itself with code 0, as a prompt does on Esc. If it returns,
  // exit(99) makes the check fail; the empty pattern accepts whatever the child prints to stderr.
  EXPECT_EXIT(
      {
        harness::ShowHarness machine;
        platform::HeadlessOptions headless;
        headless.screenLogPath = path;
        headless.consoleToStdout = false;
        headless.script = platform::parseKeyScript("");
        std::string error;
        platform::MachineConfig config;
        config.clock = platform::ClockMode::Virtual;
        platform::startMachine(config, platform::makeHeadlessBackend(headless, error));
        body();
        std::exit(99);
      },
      ::testing::ExitedWithCode(0), "");
  // The child's memory is lost when it exits, so the file is the only way its screen gets back
  // here. A missing file yields an empty string, which fails the callers' searches.
  std::ifstream in(path);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(EarlyQuit, EscAtEachLookShowsTheFarewell) {
  // The text is cut off before the third row's closing quote, so it matches as part of the log
  // line whatever rows follow.
  const std::string farewell =
      "\"text\":[\"Quitting early?                                                                 "
      "\",\"                                                                                \","
      "\"Be sure to come back later then, and rerun this program,                        ";
  using Prompt = void (*)(std::int16_t&);
  const Prompt prompts[] = {show::continuePromptLight, show::continuePromptDark, show::morePrompt};
  for (const Prompt prompt : prompts) {
    const std::string log = screenLogOfDeath(
        [prompt] {
          // This first Esc is flushed and must not quit; with an empty script, only the one
          // scheduled a second later can end the wait.
          platform::typeKey(platform::keys::kEsc);
          // The wait flushes keys typed before it, so the Esc comes while it waits.
          platform::scheduleAt(platform::now() + platform::kNanosPerSecond,
                               [] { platform::typeKey(platform::keys::kEsc); });
          std::int16_t countdown = 3;
          prompt(countdown);
        },
        harness::tempPath("quit.jsonl"));
    EXPECT_NE(log.find("\"wait\":\"exit\""), std::string::npos);
    EXPECT_NE(log.find(farewell), std::string::npos) << log;
  }
}

TEST(EarlyQuit, FastModeMorePromptIgnoresEscAndTheNextPromptQuits) {
  const std::string log = screenLogOfDeath(
      [] {
        show::showState.fastMode = 1;
        // Unlike the normal prompts, the Fast Mode prompt does not flush, so an Esc typed
        // beforehand is still there for the next one.
        platform::typeKey(platform::keys::kEsc);
        std::int16_t countdown = 3;
        show::morePrompt(countdown);
        // Code 98 tells a lost Esc apart from 99, a body that returned without quitting; both fail
        // the expected exit code of 0.
        if (platform::keysWaiting() != 1) std::exit(98);
        show::continuePromptLight(countdown);
      },
      harness::tempPath("fastquit.jsonl"));
  EXPECT_NE(log.find("Quitting early?"), std::string::npos);
}

}  // namespace
