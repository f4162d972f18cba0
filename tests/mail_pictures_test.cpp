// The pictures of the mail and file-transfer passages hold what those passages rely on: captions
// scroll through their frames without leaving the frames' own lines behind, the network has its
// cables where the marks run and its computers where the passages draw others, the chosen name
// boxes fit the boxes they cover, the copy reads five file sizes back from the directory screen,
// the program's fixed texts stand where it shows them, and every note is a double-line box.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "scenes/conventions.h"
#include "screens/library.h"
#include "show_state/show_state.h"
#include "tests/harness.h"
#include "tests/picture_checks.h"
#include "toolkit/images.h"
#include "toolkit/video.h"

namespace {

using harness::Area;
using harness::attrAt;
using harness::cellText;
using harness::changedCells;
using harness::draw;
using harness::picture;
using harness::rowText;
using harness::Screen;

// --- captions scrolling through frames -----------------------------------------------------------

struct ScrollCase {
  const char* name;
  std::vector<std::string> pictures;  // drawn in order, the last one holding the frame
  scenes::ScrollIn scroll;
  std::int16_t textAttr;
  int lastLine;
  Area interior;  // the frame's inside
};

void PrintTo(const ScrollCase& c, std::ostream* out) {
  *out << c.name;
}

class CaptionScroll : public ::testing::TestWithParam<ScrollCase> {};

// After as many blank captions as a passage scrolls in, nothing of the frame's own text is left.
TEST_P(CaptionScroll, LeavesNothingOfTheFramesOwnLines) {
  const ScrollCase& c = GetParam();
  harness::ShowHarness machine;
  for (const std::string& name : c.pictures)
    draw(name);
  show::captionLines.fill("");
  scenes::scrollCaptionsIn(0, static_cast<std::int16_t>(c.lastLine), c.scroll, c.textAttr);
  for (int row = c.interior.top; row <= c.interior.bottom; ++row) {
    EXPECT_EQ(rowText(row, c.interior.left, c.interior.right),
              std::string(static_cast<std::size_t>(c.interior.right - c.interior.left + 1), ' '))
        << "row " << row;
    for (int col = c.interior.left; col <= c.interior.right; ++col)
      EXPECT_EQ(attrAt(row, col), c.textAttr) << row << "," << col;
  }
}

// The passages' caption windows: the sliding block, the print row and column, the text attribute.
// clang-format off
INSTANTIATE_TEST_SUITE_P(
    MailPictures, CaptionScroll,
    ::testing::Values(
        ScrollCase{"mailNetwork",            {"mailNetwork"},
                   {{ 3, 26,  8, 53},  8, 26, false}, 94,  7, { 2, 23,  8, 56}},
        ScrollCase{"transferNetwork",        {"transferNetwork"},
                   {{ 3, 26,  8, 55},  8, 26, false}, 94,  7, { 2, 23,  8, 56}},
        ScrollCase{"mailRecentDirectory",    {"mailRecentDirectory"},
                   {{10, 21, 17, 57}, 17, 21, false}, 94,  9, { 9, 19, 17, 59}},
        ScrollCase{"transferHowItWorksNote", {"transferDirectories", "transferHowItWorksNote"},
                   {{ 5, 27, 14, 54}, 14, 27, false}, 94, 11, { 4, 25, 14, 55}},
        ScrollCase{"transferSecurityNote",   {"transferDirectories", "transferSecurityNote"},
                   {{ 5, 27, 14, 54}, 14, 27, false}, 94, 11, { 4, 25, 14, 55}}),
    [](const auto& info) { return std::string(info.param.name); });
// clang-format on

// --- the network ---------------------------------------------------------------------------------

// The cable of row 12, its units and drop cables, and the four computers, as the marks and the
// drawn computers expect them; the front panel keeps the network's lower half.
TEST(MailPictures, TheNetworkHasItsCablesAndComputersWhereThePassagesUseThem) {
  harness::ShowHarness machine;
  for (const std::string name : {"mailNetwork", "transferNetwork"}) {
    SCOPED_TRACE(name);
    draw(name);
    const Screen network = harness::visibleScreen();
    EXPECT_EQ(cellText(12, 1), "◄");
    EXPECT_EQ(cellText(12, 79), "►");
    for (int col = 1; col <= 79; ++col) {
      const bool unit = (col - 7) % 20 >= 0 && (col - 7) % 20 < 7;
      EXPECT_EQ(attrAt(network, 12, col), unit ? 3 : 11) << "row 12, column " << col;
    }
    // The chases between units 1 and 2 and between units 2 and 3.
    EXPECT_EQ(rowText(12, 14, 26), "─────────────");
    EXPECT_EQ(rowText(12, 34, 46), "─────────────");
    // The mail lamp is printed into unit 2's second cell, a full block of the unit's colour.
    EXPECT_EQ(cellText(12, 28), "█");
    for (const int col : {10, 30, 50, 70}) {
      for (int row = 13; row <= 15; ++row)
        EXPECT_EQ(cellText(row, col), "│") << row << "," << col;
    }
    // Each computer is the one the passages draw back when a sending is over.
    for (const std::int16_t col : {1, 21, 41, 61}) {
      draw("mailIdleComputer", 16, col);
      EXPECT_TRUE(changedCells(network, harness::visibleScreen()).empty()) << "computer at " << col;
    }
  }
  draw("mailNetwork");
  const Screen network = harness::visibleScreen();
  draw("mailFrontPanel");
  for (const auto& [row, col] : changedCells(network, harness::visibleScreen()))
    EXPECT_LE(row, 13) << "the panel changes the network at " << row << "," << col;
}

// Words printed on a computer's screen land on the screen, with a blank screen cell either side.
TEST(MailPictures, ComputerScreensHoldThePrintedWords) {
  harness::ShowHarness machine;
  struct Case {
    const char* name;
    int wordsCol;  // of the computer at column 41
    int length;
    const char* row17;
    const char* row18;
  };
  const Case cases[] = {{"mailSendingComputer", 48, 6, "SEND  ", "MAIL.."},
                        {"mailIdleComputer", 48, 6, "      ", "      "},
                        {"transferBusyComputer", 47, 7, "       ", "       "}};
  for (const Case& c : cases) {
    draw("mailNetwork");
    draw(c.name, 16, 41);
    EXPECT_EQ(rowText(17, c.wordsCol, c.wordsCol + c.length - 1), c.row17) << c.name;
    EXPECT_EQ(rowText(18, c.wordsCol, c.wordsCol + c.length - 1), c.row18) << c.name;
    for (const int row : {17, 18}) {
      for (int col = c.wordsCol - 1; col <= c.wordsCol + c.length; ++col)
        EXPECT_EQ(attrAt(row, col), 30) << c.name << " " << row << "," << col;
    }
  }
  EXPECT_EQ(attrAt(20, 57), 124) << "the busy computer's lamp";
}

// --- choosing the recipients ---------------------------------------------------------------------

// Each chosen box is the name box under it, double-framed, with the same name and the same joins
// to the network; the rows the sending is printed on stay empty.
TEST(MailPictures, ChosenBoxesCoverTheirNameBoxes) {
  harness::ShowHarness machine;
  draw("mailSelectUsers");
  const Screen users = harness::visibleScreen();
  const std::vector<std::pair<std::string, std::string>> doubled = {
      {"┌", "╔"}, {"┐", "╗"}, {"└", "╚"}, {"┘", "╝"}, {"─", "═"}, {"│", "║"},
      {"┤", "╢"}, {"├", "╟"}, {"┴", "╧"}, {"┬", "╤"}, {" ", " "}};
  const std::vector<std::string> chosen = {"mailSelectedIrene", "mailSelectedNora",
                                           "mailSelectedFelix", "mailSelectedGrace",
                                           "mailSelectedTom"};
  for (const std::string& name : chosen) {
    toolkit::DecodedImage box;
    ASSERT_TRUE(toolkit::readImageHeader(picture(name), box));
    EXPECT_EQ(box.width, 10);
    EXPECT_EQ(box.height, 3);
    std::vector<std::string> under;
    for (int row = box.row; row < box.row + 3; ++row)
      under.push_back(rowText(users, row, box.col, box.col + 9));
    draw(name);
    for (int i = 0; i < 3; ++i) {
      std::string expected = under[i];
      for (const auto& [single, twice] : doubled) {
        for (std::size_t at = expected.find(single); at != std::string::npos;
             at = expected.find(single, at + twice.size()))
          expected.replace(at, single.size(), twice);
      }
      EXPECT_EQ(rowText(box.row + i, box.col, box.col + 9), expected) << name;
    }
  }
  for (const int row : {19, 20}) {
    EXPECT_EQ(rowText(users, row, 1, 80), std::string(80, ' '));
    for (int col = 1; col <= 80; ++col)
      EXPECT_EQ(attrAt(users, row, col), 23) << row << "," << col;
  }
}

// The note on the command keys is drawn straight over the main screen: apart from its box, it
// changes only its leader lines, which end in arrows over the four keys of the legend.
TEST(MailPictures, TheCommandKeysNotePointsAtTheFourKeys) {
  harness::ShowHarness machine;
  draw("mailEditMenu");
  const Screen before = harness::visibleScreen();
  draw("mailCommandKeysNote");
  const Area note{14, 8, 19, 70};
  std::set<int> arrows;
  for (const auto& [row, col] : changedCells(before, harness::visibleScreen())) {
    if (note.holds(row, col)) continue;
    const std::string c = cellText(row, col);
    if (row == 23) {
      EXPECT_EQ(c, "▼") << "column " << col;
      arrows.insert(col);
    } else {
      EXPECT_TRUE(c == "│" || c == "┌" || c == "─") << row << "," << col << ": " << c;
    }
  }
  EXPECT_EQ(arrows, (std::set<int>{5, 24, 43, 63}));
  EXPECT_EQ(rowText(24, 5, 6) + rowText(24, 24, 25) + rowText(24, 43, 44) + rowText(24, 63, 64),
            "G:N:M:F:");
}

// --- the file transfer ---------------------------------------------------------------------------

// The copy reads each chosen file back from the remote pane and takes its size from the 7
// characters after the 15th; the copies go to the empty rows of the local pane.
TEST(MailPictures, TheCopyReadsTheFiveSizesBackFromTheScreen) {
  harness::ShowHarness machine;
  draw("transferDirectories");
  const std::vector<int> sizes = {11520, 2096, 1775, 808, 260};
  for (int row = 19; row <= 23; ++row) {
    std::string fileLine(37, ' ');
    toolkit::readCharsAt(fileLine, 0, static_cast<std::int16_t>(row), 43, 37);
    const std::string field = fileLine.substr(15, 7);
    EXPECT_EQ(field.substr(5), "  ") << "the size ends at the 20th character: " << fileLine;
    EXPECT_EQ(std::stoi(field), sizes[static_cast<std::size_t>(row - 19)]) << fileLine;
    EXPECT_EQ(cellText(row, 42), " ") << "the selection mark's column";
    for (int col = 42; col <= 79; ++col)
      EXPECT_EQ(attrAt(row, col), 15) << "the remote pane as the copy restores it, column " << col;
  }
  for (int row = 6; row <= 16; ++row)
    EXPECT_NE(rowText(row, 3, 39), std::string(37, ' ')) << "a local entry on row " << row;
  for (int row = 17; row <= 23; ++row) {
    EXPECT_EQ(rowText(row, 2, 39), std::string(38, ' ')) << "row " << row;
    for (int col = 2; col <= 39; ++col)
      EXPECT_EQ(attrAt(row, col), 7) << row << "," << col;
  }
}

// The copy dialog lies inside what was saved under the note it replaces, so restoring that
// removes it; its fields and the row of the closing words are empty.
TEST(MailPictures, TheCopyDialogFitsUnderTheNoteItReplaces) {
  harness::ShowHarness machine;
  toolkit::DecodedImage note, dialog;
  ASSERT_TRUE(toolkit::readImageHeader(picture("transferHowItWorksNote"), note));
  ASSERT_TRUE(toolkit::readImageHeader(picture("transferCopyDialog"), dialog));
  const Area saved{note.row, note.col, note.row + note.height, note.col + note.width + 1};
  EXPECT_TRUE(saved.holds(dialog.row, dialog.col));
  EXPECT_TRUE(saved.holds(dialog.row + dialog.height - 1, dialog.col + dialog.width - 1));

  draw("transferDirectories");
  draw("transferCopyDialog");
  EXPECT_EQ(rowText(10, 36, 53), "File:             ");
  EXPECT_EQ(rowText(11, 31, 47), "File Size:       ");
  EXPECT_EQ(rowText(12, 27, 47), "Amount Copied:       ");
  EXPECT_EQ(rowText(9, 32, 50), std::string(19, ' ')) << "COPYING COMPLETED goes here";
  for (int col = 26; col <= 55; ++col)
    EXPECT_EQ(attrAt(9, col), 31) << col;
}

// --- texts ---------------------------------------------------------------------------------------

// The programs' fixed texts, where they are shown.
TEST(MailPictures, TheProgramsTextsStandWhereTheyAreShown) {
  harness::ShowHarness machine;
  const std::string menuBar =
      "  Edit    Mail    Users    Options                                  Esc : Exit  ";
  const std::string legend =
      "    G: Get Mail        N: Edit New        M: Mail Text        F: Mail a File    ";
  for (const std::string name : {"mailProgramIntro", "mailEditMenu", "mailMailMenu",
                                 "mailInformationDialog", "mailGetMailMenu", "mailFilingMenu"}) {
    draw(name);
    EXPECT_EQ(rowText(1), menuBar) << name;
    EXPECT_EQ(rowText(24), legend) << name;
  }
  struct Text {
    const char* picture;
    int row, col;
    const char* text;
  };
  // clang-format off
  const Text texts[] = {
      {"mailEditMenu",         3,  3, "Edit New Text       N"},
      {"mailEditMenu",         9,  3, "Print Text          P"},
      {"mailMailMenu",         5, 11, "Get Mail from QRV             G"},
      {"mailFilingMenu",       7, 11, "Browse All Mail               B"},
      {"mailSampleLetter",    24,  2, "Line 10   Col 0     Insert On    File: WPDEMO        Esc - Exit   Alt H - Help"},
      {"mailFirstMessage",    24,  2, "Line 1    Col 0     Insert On    File: WALTER        Esc - Exit   Alt H - Help"},
      {"mailFirstMessage",     3,  3, "Time   : 9:20am"},
      {"mailEditorHelp",      19,  8, "Hit any key to continue."},
      {"mailSelectUsers",     22, 11, "Enter : Accept Selections"},
      {"mailSelectUsers",     23, 13, "Esc : Cancel Selections"},
      {"mailSelectUsers",     22, 48, "D : Select Distribution List"},
      {"mailSelectUsers",     23, 48, "H : Help Screen"},
      {"mailRecentDirectory",  2,  3, "─ Sender ─── Time ─────── Date ────────────────────── Subject ─"},
      {"mailRecentDirectory",  4,  5, "WALTER     9:20am"},
      {"mailRecentDirectory", 21, 67, "Page 1 of 1"},
      {"mailRecentDirectory", 22,  3, "3 Files   Esc : Exit    R : Read Selected Mail     D : Delete Selected Mail"},
      {"mailRecentDirectory", 23, 13, "H   : Help    P : Print Selected Mail    N : Rename Selected Mail"},
      {"mailAllMailDirectory", 22, 3, "18 Files"},
      {"mailRecipientsNote",  14, 25, "as 31 people at once."},
      {"mailFrontPanel",      12,  3, "Q U O R V A N E"},
      {"mailFrontPanel",      12, 47, "Kestrel & Wynn Peripherals, Inc."},
      {"transferDirectories", 24, 43, " Remote: MARCUS "},
      {"transferCopyDialog",   6, 32, "(Hit Esc to Abort)"},
      {"transferCopyDialog",   8, 30, "Copying from Remote PC"},
      {"transferHelp",        17, 11, "P  Choose a new directory path for the selected directory"},
      {"transferHelp",        18, 11, "V  Enter Conversation Mode with the user at the remote PC"},
      {"transferHelp",        19, 11, "C  Copy the selected files from the selected directory"},
      {"transferHelp",        20, 11, "D  Delete the selected files in the selected directory"},
      {"transferHelp",        21, 11, "N  Rename the selected files in the selected directory"},
      {"transferConversation", 3, 21, " Conversation Mode (Hit ESC to Cancel) "},
  };
  // clang-format on
  for (const Text& t : texts) {
    draw(t.picture);
    const std::string text = t.text;
    std::size_t glyphs = 0;
    for (const char c : text)
      glyphs += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    EXPECT_EQ(rowText(t.row, t.col, t.col + static_cast<int>(glyphs) - 1), text) << t.picture;
  }
}

// The three messages fetched are the newest of all mail, and the first of them is the one read.
TEST(MailPictures, TheMailDirectoriesAgree) {
  harness::ShowHarness machine;
  draw("mailAllMailDirectory");
  const Screen all = harness::visibleScreen();
  for (int row = 3; row <= 20; ++row)
    EXPECT_NE(rowText(all, row, 3, 77), std::string(75, ' ')) << "a message on row " << row;
  draw("mailRecentDirectory");
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(rowText(4 + i, 3, 77), rowText(all, 18 + i, 3, 77));
    // The selection bar (31) is painted over these rows: they must not already be in it.
    for (int col = 3; col <= 77; ++col)
      EXPECT_EQ(attrAt(4 + i, col), 23) << 4 + i << "," << col;
  }
  EXPECT_EQ(rowText(3, 3, 77), std::string(75, ' '));
}

// --- notes ---------------------------------------------------------------------------------------

struct NoteCase {
  const char* name;
  std::uint8_t border, text;
};

class Notes : public ::testing::TestWithParam<NoteCase> {};

// A note is a double-line box in its colours, its text clear of the frame by a blank column.
TEST_P(Notes, AreDoubleLineBoxesWithAMargin) {
  const NoteCase& c = GetParam();
  harness::ShowHarness machine;
  draw(c.name);
  harness::expectDoubleLineBoxWithMargin(harness::areaOf(c.name), c.border, c.text);
}

void PrintTo(const NoteCase& c, std::ostream* out) {
  *out << c.name;
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    MailPictures, Notes,
    ::testing::Values(NoteCase{"mailDoneRightNote",       92,  94},
                      NoteCase{"mailLaptopInboxNote",     92,  94},
                      NoteCase{"mailHelpNote",            92,  94},
                      NoteCase{"mailStampNote",           92,  94},
                      NoteCase{"mailRecipientsNote",      92,  94},
                      NoteCase{"mailDistributionLists",   31,  31},
                      NoteCase{"mailUserNameNote",        92,  94},
                      NoteCase{"mailBannerNote",          42,  47},
                      NoteCase{"mailLampNote",            92,  94},
                      NoteCase{"mailPrivacyNote",         92,  94},
                      NoteCase{"mailFindingNote",         92,  94},
                      NoteCase{"transferHowItWorksNote",  92,  94},
                      NoteCase{"transferRenameNote",      92,  94},
                      NoteCase{"transferSecurityNote",    92,  94},
                      NoteCase{"transferHelp",           127, 112},
                      NoteCase{"transferCopyDialog",      31,  31},
                      NoteCase{"transferConversation",   127, 119}),
    [](const auto& info) { return std::string(info.param.name); });
// clang-format on

}  // namespace
