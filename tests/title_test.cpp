// The title and credits with each combination of dealer files, run headless in a directory of
// fixtures: which prompts come, what the panel shows at each, the title tune, and Fast, Silent
// and monochrome runs.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "effects/music.h"
#include "show_state/show_state.h"
#include "show/title.h"
#include "tests/harness.h"
#include "tests/speaker_capture.h"
#include "platform/machine.h"

namespace {

using harness::rowAttrs;
using harness::rowText;
using harness::Screen;
using harness::ShowHarness;
using platform::WaitKind;
using show::showState;

// A panel row: the inside (columns 11 to 70) between the frame and its shadow.
std::string inside(const Screen& screen, int row) {
  // Both ends are included, so the result covers 60 columns and can be compared directly with what
  // at() and centred() build.
  return rowText(screen, row, 11, 70);
}

// 60 columns with `text` starting at column `col` (11 to 70).
std::string at(int col, const std::string& text) {
  std::string row(60, ' ');
  // Column 11 is index 0. Text that runs past the end makes the string longer, and the substr
  // below cuts it back to 60. A column under 11 would wrap to a huge index and throw.
  row.replace(static_cast<std::size_t>(col - 11), text.size(), text);
  return row.substr(0, 60);
}

std::string centred(const std::string& text, int width, int col) {
  // The halved space rounds down. "Acme Office Systems" has 19 characters, so with width 60 and
  // column 13 it starts at 13 + 20 - 1 = 32.
  return at(col + (width - static_cast<int>(text.size())) / 2 - 1, text);
}

// Googletest builds a new fixture for each test, but a test may run the title several times; files
// written earlier in that test are then still in the directory.
class Title : public testing::Test {
 protected:
  void write(const std::string& name, const std::string& bytes) {
    // Binary mode keeps the CR LF pairs and control bytes as given. The temporary stream closes at
    // the end of the statement, so the file is complete before the title reads it, and a second
    // write replaces the first.
    std::ofstream(directory_.path() / name, std::ios::binary) << bytes;
  }
  // Runs the title on a fresh colour machine; every prompt is answered with a key.
  std::vector<harness::Wait> run(const std::string& keys = "x x x x") {
    // The machine comes first, then the show's settings and the speaker capture, and only then the
    // title, which runs to its end inside this call. The waits are returned by value, so they
    // outlive the next machine.
    machine_ = std::make_unique<ShowHarness>(keys);
    showState.colorMode = 1;
    showState.soundLevel = 2;
    speaker_ = std::make_unique<harness::SpeakerCapture>();
    show::titleAndCredits();
    return machine_->waits();
  }
  // Declared first and so destroyed last: the directory outlasts the machine and the speaker
  // capture.
  harness::CurrentDirectory directory_{"title"};
  std::unique_ptr<ShowHarness> machine_;
  std::unique_ptr<harness::SpeakerCapture> speaker_;
};

const std::string kTelephone = "Sales (503) 555-0142     Support (503) 555-0187";

TEST_F(Title, WithoutDealerFilesGoesFromThePanelToTheCreditsWithTheTelephoneLine) {
  const auto waits = run();
  // With no dealer files only the credits and the introduction prompt, so they are waits 0 and 1.
  // Each dealer file adds a prompt before them and shifts these indices.
  ASSERT_EQ(waits.size(), 2u);
  EXPECT_EQ(waits[0].kind, WaitKind::PromptLight);
  EXPECT_EQ(waits[0].countdown, 3);
  EXPECT_EQ(waits[1].countdown, 22);
  const Screen& credits = waits[0].screen;
  EXPECT_EQ(inside(credits, 8), centred("By", 60, 13).substr(0, 60));
  EXPECT_EQ(inside(credits, 10), centred("Kestrel & Wynn Peripherals, Inc.", 60, 13));
  EXPECT_EQ(inside(credits, 11), centred("Alder Falls, Oregon", 60, 13));
  EXPECT_EQ(inside(credits, 14), centred(kTelephone, 60, 13));
  // rowAttrs gives two hex digits a column, so offset 24 is column 13 and four digits cover
  // columns 13 and 14. The text itself starts at column 18, so the colour must reach beyond it.
  EXPECT_EQ(rowAttrs(credits, 14).substr(24, 4), "0e0e");  // the line attribute, yellow
  // The introduction has risen to rows 6 to 16.
  const Screen& intro = waits[1].screen;
  EXPECT_EQ(inside(intro, 6), at(13, "Welcome to QUORVANE from Kestrel & Wynn: printer and data"));
  EXPECT_EQ(inside(intro, 12), std::string(60, ' '));
  EXPECT_EQ(inside(intro, 16), at(13, "Esc to leave the show."));
  EXPECT_EQ(showState.inTitle, 0);
}

TEST_F(Title, ShowsTheDealersTitleAndLeavesTheTelephoneLineOut) {
  // The fourth and fifth lines are the ones shown, on rows 9 and 10; the first three must not
  // appear.
  write("QRVTITLE.OLV",
        "unused 1\r\nunused 2\r\nunused 3\r\nAcme Office Systems\r\n"
        "of Riverton\r\n");
  const auto waits = run();
  ASSERT_EQ(waits.size(), 3u);
  const Screen& title = waits[0].screen;
  EXPECT_EQ(inside(title, 9), centred("Acme Office Systems", 60, 13).substr(0, 60));
  EXPECT_EQ(inside(title, 10), centred("of Riverton", 60, 13));
  EXPECT_EQ(inside(title, 11), std::string(60, ' '));
  EXPECT_EQ(inside(title, 12), centred("*- PRESENTS -*", 60, 13));
  EXPECT_EQ(inside(waits[1].screen, 14), std::string(60, ' '));  // no telephone line
}

// The file's presence, not its content, decides: it still brings the extra prompt and removes the
// telephone line.
TEST_F(Title, ADealerTitleFileWithTooFewLinesStillLeavesTheTelephoneLineOut) {
  write("QRVTITLE.OLV", "only one line\r\n");
  const auto waits = run();
  ASSERT_EQ(waits.size(), 3u);
  EXPECT_EQ(inside(waits[0].screen, 9), std::string(60, ' '));  // missing lines are empty
  EXPECT_EQ(inside(waits[0].screen, 12), centred("*- PRESENTS -*", 60, 13));
  EXPECT_EQ(inside(waits[1].screen, 14), std::string(60, ' '));
}

// On POSIX systems a directory can be opened for reading, so a successful open does not prove
// there is a file. The names are relative, as the fixture's directory is the current one.
TEST_F(Title, ADealerFileThatIsADirectoryCountsAsAbsent) {
  std::filesystem::create_directories("QRVTITLE.OLV");
  std::filesystem::create_directories("OLVSALES.OLV");
  const auto waits = run();
  ASSERT_EQ(waits.size(), 2u);
  EXPECT_EQ(inside(waits[0].screen, 14), centred(kTelephone, 60, 13));
}

TEST_F(Title, ScrollsTheContactLinesInCentredOrAlignedLeft) {
  struct Case {
    const char* flag;
    bool centred;
  };
  // Only a capital C centres; the small c and the L both align the lines at column 16.
  for (const Case& c : {Case{"C", true}, Case{"c", false}, Case{"L", false}}) {
    write("OLVSALES.OLV", std::string(c.flag) +
                              "\r\nAcme Office Systems\r\n12 Main Street\r\nRiverton\r\n\r\n"
                              "Call 555-0100\r\nAsk for Pat\r\n");
    const auto waits = run();
    ASSERT_EQ(waits.size(), 3u) << c.flag;
    const Screen& contacts = waits[0].screen;
    const char* lines[] = {"Acme Office Systems", "12 Main Street", "Riverton", "",
                           "Call 555-0100",       "Ask for Pat"};
    // The six lines fill rows 8 to 13, and the empty fourth line must keep its row.
    for (int i = 0; i < 6; ++i) {
      // Contact lines are centred in 58 columns, not 60: "Riverton" starts at 13 + 25 - 1 = 37,
      // where a width of 60 would give 38.
      const std::string expected = c.centred ? centred(lines[i], 58, 13) : at(16, lines[i]);
      EXPECT_EQ(inside(contacts, 8 + i), expected) << c.flag << " " << lines[i];
    }
  }
}

TEST_F(Title, BothFilesGiveFourPromptsAndTheContactsPushTheTitleOut) {
  write("QRVTITLE.OLV", "\r\n\r\n\r\nAcme Office Systems\r\nof Riverton\r\n");
  write("OLVSALES.OLV", "C\r\n1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n");
  const auto waits = run();
  // The order is dealer title, contacts, credits, introduction.
  ASSERT_EQ(waits.size(), 4u);
  for (int row = 8; row <= 13; ++row) {
    EXPECT_EQ(inside(waits[1].screen, row), centred(std::to_string(row - 7), 58, 13)) << row;
  }
  // The row just above the contacts must be blank, with nothing left of the title that scrolled up
  // through it.
  EXPECT_EQ(inside(waits[1].screen, 7), std::string(60, ' '));
  EXPECT_EQ(inside(waits[2].screen, 14), std::string(60, ' '));  // no telephone line
}

TEST_F(Title, CutsOverlongContactLinesAtThePanelAndShowsAnyBytesAsGlyphs) {
  const std::string longLine(70, 'x');
  // Bytes that a terminal would obey, among them a clear-screen sequence, must come out as their
  // code page 437 glyphs.
  write("OLVSALES.OLV", "L\r\n" + longLine + "\r\n\x01\x1b[2J\x07\xdb\r\n\r\n\r\n\r\n\r\n");
  auto waits = run();
  ASSERT_EQ(waits.size(), 3u);
  // From column 16 to the panel's last inside column, 70, there is room for 55 of the 70
  // characters; columns 71 and 72 must still hold the frame.
  EXPECT_EQ(rowText(waits[0].screen, 8, 16, 72), std::string(55, 'x') + "██");  // frame intact
  EXPECT_EQ(rowText(waits[0].screen, 9, 16, 21), "☺←[2J•");
  EXPECT_EQ(rowText(waits[0].screen, 9, 22, 22), "█");

  write("OLVSALES.OLV", "C\r\n" + std::string(58, 'y') + "\r\n" + std::string(57, 'z') + "\r\n");
  waits = run();
  ASSERT_EQ(waits.size(), 3u);
  EXPECT_EQ(inside(waits[0].screen, 8), std::string(60, ' '));  // 58 or more: an empty row
  // The longest line that is shown. The centring formula would give 13 + 0 - 1 = 12 here, but the
  // line starts at column 13.
  EXPECT_EQ(inside(waits[0].screen, 9), at(13, std::string(57, 'z')));
}

// The machine time from the end of the logo's reveal to the credits prompt, and the tune's notes.
TEST_F(Title, PlaysTheTitleTuneOrItsTimeInSilenceAndNeitherInFastMode) {
  // The expected length and note count are worked out by the music reader itself. One state object
  // is handed to the parts in turn, as the tempo stands only in the first.
  effects::MusicState state;
  platform::Nanos tune = 0;
  int notes = 0;
  for (const char* part : {"MF o2 MS T180 C4", "L8 >C", "o2 AA+AG8", "D4.", "L8 >C", "o2 AA+AG8",
                           "E4.", "L8 >C", "o2 AA+AG9", "P6F1"}) {
    effects::readMusicString(part, state, [&](const effects::MusicSound& s) {
      // Time includes the silence after each sound, and rests too; only sounds with a pitch count
      // as notes.
      tune += (s.soundUnits + s.silenceUnits) * effects::kMusicUnitNs;
      notes += s.toneHz > 0 ? 1 : 0;
    });
  }
  // A BIOS tick is 65536 counts of the 1193180 Hz timer, about 54.9 ms, so four seconds are 73
  // ticks and two are 36. The LL suffix matters, as the product does not fit in 32 bits.
  const platform::Nanos tickNs = 65536LL * 1'000'000'000 / 1193180;

  const auto normal = run();
  const platform::Nanos normalAt = normal.at(0).t;
  std::size_t heard = 0;
  // Changes to 0 Hz only end a sound, so they are not counted.
  for (const auto& change : speaker_->changes)
    heard += change.hz > 0 ? 1 : 0;
  EXPECT_EQ(heard, 8u + static_cast<std::size_t>(notes));  // the panel's whistle, then the tune

  // Built here rather than by run(), because the silent settings must be in place before the title
  // starts.
  machine_ = std::make_unique<ShowHarness>("x x x");
  showState.colorMode = 1;
  showState.silentMode = 1;
  showState.soundLevel = 0;
  speaker_ = std::make_unique<harness::SpeakerCapture>();
  show::titleAndCredits();
  ASSERT_EQ(machine_->waits().size(), 2u);
  EXPECT_TRUE(speaker_->changes.empty());
  // Four seconds (73 ticks) instead of the tune and two seconds (36 ticks), to a tick or so.
  const platform::Nanos silentAt = machine_->waits()[0].t;
  // Everything before the tune takes equally long in both runs and cancels out, leaving the silent
  // pause of 73 ticks less the tune and its 36 ticks.
  EXPECT_NEAR(double(silentAt - normalAt), double(73 * tickNs - tune - 36 * tickNs), 2.0 * tickNs);

  // The key list is empty, as prompts in fast mode return without one.
  machine_ = std::make_unique<ShowHarness>("");
  showState.colorMode = 1;
  showState.fastMode = 1;
  showState.silentMode = 1;
  showState.soundLevel = 0;
  speaker_ = std::make_unique<harness::SpeakerCapture>();
  show::titleAndCredits();
  // The panel still grows and the prompts still come, and return at once (without the 9-tick
  // flash of a waiting prompt).
  ASSERT_EQ(machine_->waits().size(), 2u);
  EXPECT_EQ(machine_->waits()[0].modes.fast, 1);
  EXPECT_TRUE(speaker_->changes.empty());
  // Fast mode saves the 73-tick pause and the 9-tick flash, 82 ticks or about 4.5 seconds.
  EXPECT_NEAR(double(machine_->waits()[0].t), double(silentAt - (73 + 9) * tickNs), 2.0 * tickNs);
  EXPECT_EQ(inside(machine_->waits()[1].screen, 6),
            at(13, "Welcome to QUORVANE from Kestrel & Wynn: printer and data"));
}

TEST_F(Title, InMonochromeUsesWhiteAndTheTitlesBlackOnGreyPrompts) {
  write("QRVTITLE.OLV", "\r\n\r\n\r\nAcme Office Systems\r\n");
  machine_ = std::make_unique<ShowHarness>("x x x");
  showState.colorMode = 0;
  show::titleAndCredits();
  ASSERT_EQ(machine_->waits().size(), 3u);
  const Screen& title = machine_->waits()[0].screen;
  std::string grey;
  // Two hex digits for each of the 80 columns: the whole prompt row must be black on grey.
  for (int i = 0; i < 80; ++i)
    grey += "70";
  EXPECT_EQ(rowAttrs(title, 25), grey);
  EXPECT_EQ(rowAttrs(title, 3).substr(18, 4), "0f0f");    // the panel's frame
  // Offset 62 is column 32, the first letter of the centred dealer line.
  EXPECT_EQ(rowAttrs(title, 9).substr(2 * 31, 2), "0f");  // the dealer's title line
  EXPECT_EQ(rowAttrs(machine_->waits()[1].screen, 25), grey);
}

}  // namespace
