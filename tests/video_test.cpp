// Direct text output, the display facts and probes, and the file search, as tables of cases.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "effects/kbclear.h"
#include "tests/harness.h"
#include "toolkit/console.h"
#include "platform/bios.h"
#include "platform/cp437.h"
#include "platform/memory.h"
#include "toolkit/services.h"
#include "toolkit/video.h"

namespace {

using namespace platform::literals;
using harness::rowAttrs;
using harness::rowText;
using toolkit::paintAttr;
using toolkit::printAt;
using toolkit::printCharsAt;
using toolkit::readCharsAt;

TEST(PrintAt, WritesCharactersAndAttributeAndRunsOnIntoTheNextRow) {
  harness::ShowHarness machine;
  // From column 78 row 3 has room for three of the five characters, so "lo" goes on to row 4. The
  // attribute 00 in the third cell there shows that writing stops with the text.
  printAt("Hello", 0, 3, 78, 0x1E);
  EXPECT_EQ(rowText(3, 78, 80), "Hel");
  EXPECT_EQ(rowText(4, 1, 2), "lo");
  EXPECT_EQ(rowAttrs(4, 1, 3), "1e1e00");
  // The literal is converted to code page 437, where a box character is one byte and so fills one
  // cell; in UTF-8 it would take three bytes.
  printAt("┌─┐"_cp, 0, 10, 5, 7);
  EXPECT_EQ(rowText(10, 5, 7), "┌─┐");
}

TEST(PrintAt, DoesNothingOnABadPageOrWithNothingToWrite) {
  harness::ShowHarness machine;
  const harness::Screen before = harness::visibleScreen();
  // The text memory holds pages 0 to 3, so 4 and -1 are the nearest values outside it.
  printAt("x", 4, 1, 1, 7);
  printAt("x", -1, 1, 1, 7);
  printAt("", 0, 1, 1, 7);
  printCharsAt("x", 4, 1, 1);
  paintAttr(0, 1, 1, 0x70, 0);
  paintAttr(4, 1, 1, 0x70, 5);
  EXPECT_EQ(harness::visibleScreen(), before);
}

TEST(PrintAt, OtherPagesAreKeptApartFromTheVisibleOne) {
  harness::ShowHarness machine;
  printAt("page one", 1, 1, 1, 7);
  EXPECT_EQ(rowText(1, 1, 8), "        ");
  // Page 1 starts 4096 bytes in, not at 4000, the size of 80 × 25 cells.
  EXPECT_EQ(platform::peekByte(platform::kColorTextSegment, 4096), 'p');
}

TEST(PrintAt, PositionsBeyondTheTextMemoryAreDropped) {
  harness::ShowHarness machine;
  printAt("xyz", 3, 25, 79, 7);   // page 3 ends inside the 16 KB of text memory
  printAt("xyz", 0, -200, 1, 7);  // before the segment: dropped
  printAt("zz", 3, 26, 1, 7);     // offset 16384: past the end
  // Page 3 starts at byte 12288, row 25 adds 3840 and column 79 adds 156: 16284, still inside the
  // 16384 bytes.
  EXPECT_EQ(platform::peekByte(platform::kColorTextSegment, 3 * 4096 + 24 * 160 + 78 * 2), 'x');
}

TEST(PrintCharsAtAndPaintAttr, ChangeOnlyTheirHalfOfEachCell) {
  harness::ShowHarness machine;
  printAt("abcdef", 0, 2, 1, 0x1F);
  printCharsAt("XY", 0, 2, 2);
  paintAttr(0, 2, 4, 0x4E, 2);
  EXPECT_EQ(rowText(2, 1, 6), "aXYdef");
  EXPECT_EQ(rowAttrs(2, 1, 6), "1f1f1f4e4e1f");
}

TEST(ReadCharsAt, FillsTheExistingBufferNoFurtherThanItsLength) {
  harness::ShowHarness machine;
  printAt("ABCDEFGHIJ", 0, 20, 11, 7);
  std::string buffer = "....";
  // The smaller of the count and the buffer's length decides: 10 asked for with room for 4 gives
  // 4, while 3 asked for with room for 6 leaves the last three dots.
  readCharsAt(buffer, 0, 20, 11, 10);
  EXPECT_EQ(buffer, "ABCD");
  buffer = "......";
  readCharsAt(buffer, 0, 20, 13, 3);
  EXPECT_EQ(buffer, "CDE...");
  readCharsAt(buffer, 0, 20, 11, 0);
  EXPECT_EQ(buffer, "CDE...");
  std::string empty;
  readCharsAt(empty, 0, 20, 11, 5);
  EXPECT_TRUE(empty.empty());
}

TEST(ClearToEnd, FillsFromTheCursor) {
  harness::ShowHarness machine;
  printAt(std::string(80, 'x'), 0, 25, 1, 7);
  toolkit::locate(25, 70);
  toolkit::clearToLineEnd(0x70, '-');
  EXPECT_EQ(rowText(25, 68, 80), "xx-----------");
  EXPECT_EQ(rowAttrs(25, 69, 70), "0770");
  toolkit::locate(1, 1);
  // Attribute 112 is 70h, hence the expected row of eighty times "70".
  toolkit::clearToScreenEnd(25, 112, ' ');
  std::string grey;
  for (int i = 0; i < 80; ++i)
    grey += "70";
  for (int row = 1; row <= 25; ++row)
    EXPECT_EQ(rowAttrs(row), grey) << row;
  toolkit::locate(13, 41);
  toolkit::clearToScreenEnd(13, 7, '*');
  EXPECT_EQ(rowText(13, 40, 80), " " + std::string(40, '*'));
  EXPECT_EQ(rowText(14, 1, 1), " ") << "a 13-row screen ends at row 13";
}

TEST(MoveBytes, CopiesOverlappingBlocksIntact) {
  harness::ShowHarness machine;
  printAt("ABCDEF", 0, 1, 1, 7);
  // Two bytes up within one segment: the same bytes two places higher.
  toolkit::moveBytes(platform::kColorTextSegment, 0, 12, platform::kColorTextSegment, 2);
  // The two blocks overlap by ten bytes. A plain copy from the lowest byte up would read cells it
  // had already overwritten and repeat the 'A'; here column 1 keeps its 'A' and the six cells
  // arrive one column to the right.
  EXPECT_EQ(rowText(1, 1, 7), "AABCDEF");
  toolkit::moveBytes(platform::kColorTextSegment, 2, 12, platform::kColorTextSegment, 0);
  EXPECT_EQ(rowText(1, 1, 6), "ABCDEF");
  // Into the data segment and back; a copy past a block's end drops what falls outside.
  toolkit::moveBytes(platform::kColorTextSegment, 0, 4000, platform::kDataSegment, 100);
  EXPECT_EQ(platform::peekByte(platform::kDataSegment, 100), 'A');
  // 0xFFF0 + 0x20 runs 16 bytes past the end of the 64 KB segment. Nothing is compared afterwards:
  // the call only has to return.
  toolkit::moveBytes(platform::kDataSegment, 0xFFF0, 0x20, platform::kColorTextSegment, 160);
}

struct AdapterCase {
  const char* name;
  platform::MachineProfile profile;
  std::int16_t adapterBits, rows, videoKB;  // videoKB -1: left as it was
  std::int16_t delayCount;
  std::uint16_t retracePort;
};

platform::MachineProfile cga8088() {
  platform::MachineProfile p;
  p.activeDisplay = 0;
  p.egaPresent = false;
  p.cpu = platform::CpuClass::i8088;
  p.textRetraceWait = true;
  return p;
}

platform::MachineProfile ega286() {
  platform::MachineProfile p;
  p.activeDisplay = 0;
  // The table expects 128 KB for memory code 1, and 43 rows for the 42 below, as the BIOS keeps
  // the number of rows less one.
  p.egaMemoryCode = 1;
  p.egaCharRows = 42;
  p.cpu = platform::CpuClass::i80286;
  return p;
}

class Adapters : public ::testing::TestWithParam<AdapterCase> {};

TEST_P(Adapters, AreDetectedAndPaceTheTransitions) {
  const AdapterCase& c = GetParam();
  harness::Options options;
  options.profile = c.profile;
  harness::ShowHarness machine(options);
  // All start at -1, so a value that detectDisplay leaves alone can be told from one it sets; the
  // CGA case relies on this for videoKB.
  std::int16_t mode = -1, columns = -1, rows = -1, videoKB = -1, bits = -1;
  toolkit::detectDisplay(mode, columns, rows, videoKB, bits);
  EXPECT_EQ(bits, c.adapterBits);
  EXPECT_EQ(rows, c.rows);
  EXPECT_EQ(videoKB, c.videoKB);
  EXPECT_EQ(mode, 3);
  EXPECT_EQ(columns, 80);
  std::int16_t delay = 0;
  std::uint16_t segment = 0, port = 0;
  toolkit::getSpeedFactor(delay, segment, port);
  EXPECT_EQ(delay, c.delayCount);
  EXPECT_EQ(segment, platform::kColorTextSegment);
  // Port 0 means no waiting for the retrace; in the table only the CGA case expects a port.
  EXPECT_EQ(port, c.retracePort);
}

INSTANTIATE_TEST_SUITE_P(Table, Adapters,
                         ::testing::Values(AdapterCase{"Vga386", {}, 0x90, 25, 256, 1000, 0},
                                           AdapterCase{"Cga8088", cga8088(), 0x81, 25, -1, 50,
                                                       0x3DA},
                                           AdapterCase{"Ega286", ega286(), 0x84, 43, 128, 200, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(TextOutput, WaitsForRetraceOnASnowyAdapterAndStillWrites) {
  harness::Options options;
  options.profile = cga8088();
  harness::ShowHarness machine(options);
  // Makes sure that this profile takes the waiting path; otherwise the text below would prove
  // nothing about it.
  EXPECT_FALSE(toolkit::textOutputDisplay().noRetraceWait);
  printAt("snow", 0, 5, 5, 7);
  EXPECT_EQ(rowText(5, 5, 8), "snow");
}

TEST(ScreenTarget, SendsImagesIntoABufferAndBackToTheScreen) {
  harness::ShowHarness machine;
  std::array<std::uint8_t, 4002> buffer{};
  const platform::Segment segment = platform::registerBlock(buffer);
  toolkit::setScreenTarget(segment);
  EXPECT_EQ(toolkit::imageDisplay().targetSegment, segment);
  EXPECT_EQ(toolkit::imageDisplay().retracePort, 0);
  // Target 0 stands for the real screen. Going back to it also stops images from being sent to the
  // local buffer, which ends with this test.
  toolkit::setScreenTarget(0);
  EXPECT_EQ(toolkit::imageDisplay().targetSegment, platform::kColorTextSegment);
  EXPECT_EQ(toolkit::imageDisplay().egaPresent, 1);
}

TEST(Blink, SwitchesBitSevenBetweenBlinkAndBrightBackground) {
  harness::ShowHarness machine;
  EXPECT_TRUE(platform::blinkEnabled());
  toolkit::blinkOff();
  EXPECT_FALSE(platform::blinkEnabled());
  toolkit::blinkOn();
  EXPECT_TRUE(platform::blinkEnabled());
  harness::Options cga;
  cga.profile = cga8088();
  harness::ShowHarness cgaMachine(cga);
  toolkit::blinkOff();  // through the mode-control port
  EXPECT_FALSE(platform::blinkEnabled());
  // Bit 5 (20h) of the mode-control value enables blinking on a CGA, and 09h has it clear.
  EXPECT_EQ(platform::biosModeControl(), 0x09);
}

class FindFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    directory = std::filesystem::path(harness::tempPath("findfile"));
    // Leftovers from an earlier run could add matches to the wildcard search, which expects
    // exactly two.
    std::filesystem::remove_all(directory);
    // Creates the outer directory as well, which the files below need.
    std::filesystem::create_directories(directory / "SUBDIR");
    std::ofstream(directory / "qrvtitle.olv") << "x";
    std::ofstream(directory / "OLVSALES.OLV") << "y";
    std::ofstream(directory / "a-name-too-long-for-dos.txt") << "z";
    // The searches use relative names and so depend on the current directory. The old one is saved
    // before the change, for TearDown() to restore.
    previous = std::filesystem::current_path();
    std::filesystem::current_path(directory);
  }
  void TearDown() override { std::filesystem::current_path(previous); }

  std::filesystem::path directory, previous;
  harness::ShowHarness machine;
};

TEST_F(FindFileTest, FindsDosNamesInAnyCaseAndReportsDosErrors) {
  struct Case {
    const char* spec;
    std::int16_t mask;
    std::int16_t mode;
    // Errors are 256 plus the DOS code: 257 for an invalid function, 258 for file not found, 259
    // for path not found.
    std::int16_t result;
    const char* name;
  };
  const Case cases[] = {
      {"QRVTITLE.OLV", 63, 1, 0, "QRVTITLE.OLV"},
      {"qrvtitle.olv", 63, 1, 0, "QRVTITLE.OLV"},
      {"NOTHERE.OLV", 63, 1, 258, ""},
      {"SUBDIR", 63, 1, 0, "SUBDIR"},
      {"SUBDIR", 0, 1, 258, ""},  // directories only with their bit in the mask
      {"../QRVTITLE.OLV", 63, 1, 259, ""},
      {"QRVTITLE.OLV", 63, 3, 257, ""},
  };
  for (const Case& c : cases) {
    std::int16_t attributes = c.mask, result = -1;
    // Thirteen bytes hold an 8.3 name and its closing zero: 8 + 1 + 3 + 1. The '#' filling shows
    // whether a failed search wrote anything.
    std::string name(13, '#');
    toolkit::findFile(std::string(c.spec) + '\0', attributes, name, c.mode, result);
    EXPECT_EQ(result, c.result) << c.spec;
    if (c.result == 0) {
      EXPECT_EQ(name.substr(0, name.find('\0')), c.name);
    } else {
      EXPECT_EQ(name, std::string(13, '#')) << "a failed search leaves the name alone";
      EXPECT_EQ(attributes, c.mask);
    }
  }
}

TEST_F(FindFileTest, ContinuesAWildcardSearchUntilNoMoreFiles) {
  std::int16_t attributes = 63, result = -1;
  std::string name(13, ' ');
  toolkit::findFile("*.OLV", attributes, name, 1, result);
  EXPECT_EQ(result, 0);
  EXPECT_EQ(name.substr(0, 12), "OLVSALES.OLV");
  // Mode 2 goes on with the search that mode 1 began, so it needs no pattern, but the calls must
  // come in this order.
  toolkit::findFile("", attributes, name, 2, result);
  EXPECT_EQ(result, 0);
  EXPECT_EQ(name.substr(0, 12), "QRVTITLE.OLV");
  toolkit::findFile("", attributes, name, 2, result);
  // 274 is 256 + 18, the DOS code for no more files; a first search without a match gives 258
  // instead.
  EXPECT_EQ(result, 274);
  std::string shortName(4, ' ');
  toolkit::findFile("*.OLV", attributes, shortName, 1, result);
  EXPECT_EQ(shortName, "OLVS") << "never written past the string's end";
}

}  // namespace
