// The catalogue's pictures hold what the catalogue does over them: each lies where it is drawn,
// captions scroll through the boxes without leaving the boxes' own text behind, the single-port
// buffer's buttons and the multi-port buffer's function keys are where they are lit, every mark
// runs on a cable, each sketch of computers and printers covers the one before and plugs into a
// socket, the boxes hide what they are meant to hide, every framed text is a double-line box with
// a margin, and the prompt row of every page stays free.
#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <vector>

#include "scenes/conventions.h"
#include "scenes/passages.h"
#include "screens/library.h"
#include "show_state/show_state.h"
#include "tests/harness.h"
#include "tests/picture_checks.h"
#include "toolkit/images.h"
#include "toolkit/video.h"

namespace {

using harness::Area;
using harness::areaOf;
using harness::attrAt;
using harness::cellText;
using harness::draw;
using harness::header;
using harness::picture;
using harness::rowText;
using harness::Screen;

// Draws a popup as the catalogue does, with the drop shadow of its boxes.
void drawWithShadow(const std::string& name) {
  scenes::drawWithShadow(picture(name));
}

// --- where the pictures lie ----------------------------------------------------------------------

TEST(CatalogPictures, EachLiesWhereTheCatalogueDrawsIt) {
  struct Case {
    const char* name;
    int row, col, width, height;
  };
  // clang-format off
  const Case cases[] = {
      {"catalogPlusPanel",         1,  1, 80, 25}, {"catalogSisterModelsBox",  11, 16, 49, 10},
      {"catalogClassicPanel",      1,  1, 80, 25}, {"catalogClassicBox",       10, 16, 49, 10},
      {"catalogLitePanel",         1,  1, 80, 25}, {"catalogLiteBox",          10, 16, 49, 10},
      {"catalogComparisonChart",   1,  1, 80, 25},
      {"catalogMultiBufferPanel",  1,  1, 80, 25}, {"catalogMultiBufferBox",   13, 19, 44, 10},
      {"catalogOneComputer",       7,  5, 13,  3}, {"catalogOnePrinter",        1, 63, 18, 18},
      {"catalogTwoPrinters",       5, 63, 15,  9}, {"catalogThreePrinters",     2, 63, 15, 12},
      {"catalogFourPrinters",      2, 63, 15, 16}, {"catalogTwoComputers",      2,  4, 14,  8},
      {"catalogThreeComputers",    2,  5, 13, 13}, {"catalogFirmwareBox",      14, 52, 27,  8},
      {"catalogTranslationBox",    1,  3, 75, 13}, {"catalogFunctionKeyBox",    1,  3, 75, 13},
      {"catalogAdapterDiagram",    1,  1, 80, 25}, {"catalogAdapterBox",        9, 16, 49, 10},
      {"catalogParallelToSerial",  1,  2, 37,  4}, {"catalogSerialToParallel",  1, 44, 36,  4},
      {"catalogAdaptingNote",      8, 59, 20, 10}, {"catalogLongCableLeft",     5,  3,  8, 19},
      {"catalogLongCable",         5, 11, 59,  1}, {"catalogLongCableRight",    5, 70,  9, 19},
      {"catalogSoloBufferPanel",   1,  1, 80, 25}, {"catalogSoloBufferBox",     1,  9, 63, 10},
      {"catalogFormsSketch",      12, 28, 49,  9}, {"catalogPausesSketch",     12,  3, 51,  9},
      {"catalogMiniBufferPanel",   1,  1, 80, 25}, {"catalogMiniBufferBox",     1, 17, 48, 10},
      {"catalogSerialBoostPorts",  1,  1, 80, 25}, {"catalogSerialBoostBox",    2, 49, 29, 21},
      {"catalogContact",           1,  1, 80, 25},
  };
  // clang-format on
  for (const Case& c : cases) {
    const toolkit::DecodedImage h = header(c.name);
    EXPECT_EQ(h.row, c.row) << c.name;
    EXPECT_EQ(h.col, c.col) << c.name;
    EXPECT_EQ(h.width, c.width) << c.name;
    EXPECT_EQ(h.height, c.height) << c.name;
  }
}

// --- captions scrolling through the boxes --------------------------------------------------------

struct ScrollCase {
  const char* name;
  std::vector<std::string> pictures;  // drawn in order, the last one the box, with its shadow
  scenes::ScrollIn scroll;
  int titleRow;
};

void PrintTo(const ScrollCase& c, std::ostream* out) {
  *out << c.name;
}

class CatalogCaptionScroll : public ::testing::TestWithParam<ScrollCase> {};

// Six blank caption lines scrolled through the window leave the box's inside blank on every row
// the window reaches, across the whole width of the box, while the name above stays.
TEST_P(CatalogCaptionScroll, LeavesNothingOfTheBoxsOwnTextButItsName) {
  const ScrollCase& c = GetParam();
  harness::ShowHarness machine;
  for (std::size_t i = 0; i + 1 < c.pictures.size(); ++i)
    draw(c.pictures[i]);
  drawWithShadow(c.pictures.back());
  const std::string title = rowText(c.titleRow);
  show::captionLines.fill("");
  scenes::scrollCaptionsIn(0, 5, c.scroll, 94);
  const Area box = areaOf(c.pictures.back());
  for (int row = c.scroll.block.top - 1; row <= c.scroll.printRow; ++row) {
    EXPECT_EQ(cellText(row, box.left) + cellText(row, box.right), "║║") << "row " << row;
    EXPECT_EQ(rowText(row, box.left + 1, box.right - 1),
              std::string(static_cast<std::size_t>(box.right - box.left - 1), ' '))
        << "row " << row;
    for (int col = box.left + 1; col < box.right; ++col)
      EXPECT_EQ(attrAt(row, col), 94) << row << "," << col;
  }
  EXPECT_EQ(rowText(c.titleRow), title);
  EXPECT_NE(rowText(c.titleRow, box.left + 1, box.right - 1).find("K&W "), std::string::npos);
}

// The catalogue's caption windows: the sliding block, the print row and column.
// clang-format off
INSTANTIATE_TEST_SUITE_P(
    CatalogPictures, CatalogCaptionScroll,
    ::testing::Values(
        ScrollCase{"multiBuffer", {"catalogMultiBufferPanel", "catalogMultiBufferBox"},
                   {{17, 22, 20, 60}, 20, 22, false}, 14},
        ScrollCase{"adapter",     {"catalogAdapterDiagram", "catalogAdapterBox"},
                   {{13, 19, 16, 61}, 16, 19, false}, 10},
        ScrollCase{"soloBuffer",  {"catalogSoloBufferPanel", "catalogSoloBufferBox"},
                   {{ 5, 12,  8, 68},  8, 12, false},  2}),
    [](const auto& info) { return std::string(info.param.name); });
// clang-format on

// --- what the catalogue lights -------------------------------------------------------------------

// The five buttons lit one or two at a time are six cells each on row 14, in the button
// attribute the scene paints them back with, and no wider; the pauses sketch and its shadow
// leave the lit PAUSE button in sight.
TEST(CatalogPictures, TheSingleBufferButtonsAreWhereTheyAreLit) {
  harness::ShowHarness machine;
  draw("catalogSoloBufferPanel");
  for (const int col : {19, 29, 38, 49, 59}) {
    for (int c = col; c < col + 6; ++c)
      EXPECT_EQ(attrAt(14, c), 23) << "button at " << col << ", column " << c;
    EXPECT_NE(rowText(14, col, col + 5), "      ") << "the label of the button at " << col;
    EXPECT_NE(attrAt(14, col - 1), 23) << "left of the button at " << col;
    EXPECT_NE(attrAt(14, col + 6), 23) << "right of the button at " << col;
  }
  EXPECT_EQ(rowText(14, 59, 64), "PAUSE ");
  const Area pauses = areaOf("catalogPausesSketch");
  EXPECT_LT(pauses.right + 2, 59) << "the pauses sketch and its shadow";
}

// The function keys fill the block that blinks (rows 6-10 from column 47, 13 cells): every key
// of the panel lies inside it, and keys stand at its four corners.
TEST(CatalogPictures, TheFunctionKeysFillTheBlockThatBlinks) {
  harness::ShowHarness machine;
  draw("catalogMultiBufferPanel");
  const Area block{6, 47, 10, 59};
  const std::uint8_t key = attrAt(6, 47);
  for (int row = 1; row <= 25; ++row) {
    for (int col = 1; col <= 80; ++col) {
      if (attrAt(row, col) == key) {
        EXPECT_TRUE(block.holds(row, col)) << row << "," << col;
      }
    }
  }
  for (const auto& [row, col] : {std::pair{6, 47}, {6, 59}, {10, 47}, {10, 59}})
    EXPECT_EQ(attrAt(row, col), key) << row << "," << col;
  for (int row = 6; row <= 10; ++row)
    EXPECT_NE(rowText(row, 47, 59).find_first_not_of(' '), std::string::npos) << row;
}

// --- marks on cables -----------------------------------------------------------------------------

struct Path {
  int top, left, bottom, right;
  std::uint8_t attr;  // the cable's
  const char* glyphs;
};

void expectCable(const Path& p) {
  const std::string glyphs = p.glyphs;
  for (int row = p.top; row <= p.bottom; ++row) {
    for (int col = p.left; col <= p.right; ++col) {
      EXPECT_NE(glyphs.find(cellText(row, col)), std::string::npos)
          << row << "," << col << ": " << cellText(row, col);
      EXPECT_EQ(attrAt(row, col), p.attr) << row << "," << col;
    }
  }
}

// Every chase and marquee of the adapter runs on its cable, in the cable's colour, the serial
// marks on serial cable and the parallel marks on parallel cable, with the adapter between.
TEST(CatalogPictures, TheAdaptersMarksRunOnTheirCables) {
  harness::ShowHarness machine;
  draw("catalogAdapterDiagram");
  drawWithShadow("catalogAdapterBox");
  for (const std::string name :
       {"catalogParallelToSerial", "catalogSerialToParallel", "catalogLongCableLeft",
        "catalogLongCable", "catalogLongCableRight"})
    draw(name);
  constexpr std::uint8_t kSerial = 30, kParallel = 27;
  // clang-format off
  const Path paths[] = {
      { 4, 11,  4, 18, kSerial,   "─"},   { 4, 21,  4, 29, kParallel, "═"},
      { 4, 52,  4, 59, kSerial,   "─"},   { 4, 62,  4, 70, kParallel, "═"},
      { 5,  6,  5, 73, kSerial,   "─┌┐"},
      { 5,  6, 14,  6, kSerial,   "│┌"},  {16,  6, 18,  6, kParallel, "║"},
      { 5, 73, 14, 73, kSerial,   "│┐"},  {16, 73, 18, 73, kParallel, "║"},
  };
  // clang-format on
  for (const Path& p : paths)
    expectCable(p);
  for (const auto& [row, col] : {std::pair{4, 19}, {4, 20}, {4, 60}, {4, 61}, {15, 6}, {15, 73}})
    EXPECT_EQ(cellText(row, col) + std::to_string(attrAt(row, col)), "█13") << row << "," << col;
}

// The accelerator's marks run on the slow and the fast serial cable, between the computer and its
// unit.
TEST(CatalogPictures, TheAcceleratorsMarksRunOnTheSerialCables) {
  harness::ShowHarness machine;
  draw("catalogSerialBoostPorts");
  drawWithShadow("catalogSerialBoostBox");
  for (const int row : {6, 22}) {
    expectCable({row, 12, row, 30, 30, "─"});
    EXPECT_EQ(rowText(row, 31, 36), " QRV+ ") << row;
  }
}

// --- the multi-port buffer's configurations ------------------------------------------------------

// The computers and printers of each step, in the order they are shown: each step draws only its
// own sketches, so they must cover whatever the steps before left, and every cable they bring
// must end at a socket of the panel.
TEST(CatalogPictures, EachConfigurationCoversTheOneBeforeAndPlugsIn) {
  struct Step {
    std::vector<std::string> drawn;  // what the step draws
    std::vector<std::string> shown;  // what the screen shows then: its computers and printers
    int computers, printers;         // the cables plugged into the panel
  };
  // clang-format off
  const Step steps[] = {
      {{"catalogOneComputer", "catalogOnePrinter"},    {"catalogOneComputer", "catalogOnePrinter"},    1, 1},
      {{"catalogTwoPrinters"},                         {"catalogOneComputer", "catalogTwoPrinters"},   1, 2},
      {{"catalogThreePrinters"},                       {"catalogOneComputer", "catalogThreePrinters"}, 1, 3},
      {{"catalogFourPrinters"},                        {"catalogOneComputer", "catalogFourPrinters"},  1, 4},
      {{"catalogTwoComputers", "catalogOnePrinter"},   {"catalogTwoComputers", "catalogOnePrinter"},   2, 1},
      {{"catalogTwoPrinters"},                         {"catalogTwoComputers", "catalogTwoPrinters"},  2, 2},
      {{"catalogThreeComputers", "catalogOnePrinter"}, {"catalogThreeComputers", "catalogOnePrinter"}, 3, 1},
  };
  // clang-format on
  harness::ShowHarness machine;
  const auto page = [](const std::vector<std::string>& sketches) {
    draw("catalogMultiBufferPanel");
    drawWithShadow("catalogMultiBufferBox");
    for (const std::string& name : sketches)
      draw(name);
    return harness::visibleScreen();
  };
  std::vector<Screen> expected;
  for (const Step& step : steps) {
    expected.push_back(page(step.shown));
    // Cables leave the computers' sketches at column 17 and the printers' at column 63, each
    // into a socket of the panel.
    int computers = 0, printers = 0;
    for (int row = 1; row <= 12; ++row) {
      if (cellText(row, 17) == "─") {
        ++computers;
        EXPECT_EQ(cellText(row, 18), "╡") << step.shown[0] << ", row " << row;
      }
      if (cellText(row, 63) == "─") {
        ++printers;
        EXPECT_EQ(cellText(row, 62), "╞") << step.shown[1] << ", row " << row;
      }
    }
    EXPECT_EQ(computers, step.computers) << step.shown[0];
    EXPECT_EQ(printers, step.printers) << step.shown[1];
  }
  page({});
  for (std::size_t i = 0; i < std::size(steps); ++i) {
    for (const std::string& name : steps[i].drawn)
      draw(name);
    const Screen now = harness::visibleScreen();
    for (int row = 1; row <= 25; ++row) {
      EXPECT_EQ(rowText(now, row), rowText(expected[i], row))
          << "step " << i + 1 << ", row " << row;
      for (int col = 1; col <= 80; ++col) {
        // A blank shows only its background: where a sketch has covered the box's shadow with
        // blanks, the screen looks the same.
        const bool blank = rowText(now, row, col, col) == " ";
        const int mask = blank ? 0x70 : 0xFF;
        EXPECT_EQ(attrAt(now, row, col) & mask, attrAt(expected[i], row, col) & mask)
            << "step " << i + 1 << ", " << row << "," << col;
      }
    }
  }
}

// --- boxes over the pages ------------------------------------------------------------------------

// What a box is meant to hide lies wholly under it: the highlights of a unit's page under its box,
// the adapter's converter under the adapter's box, the words SERIAL and PARALLEL under the two
// sketches of the adapter at work. Anything outside would stay in sight, dimmed by the shadow or
// not at all.
TEST(CatalogPictures, TheBoxesHideWhatTheyCover) {
  struct Case {
    const char* page;
    std::vector<std::string> covers;
    int top, bottom;  // the rows to hold nothing of the page outside the covers
  };
  const Case cases[] = {
      {"catalogPlusPanel", {"catalogSisterModelsBox"}, 11, 21},
      {"catalogClassicPanel", {"catalogClassicBox"}, 10, 20},
      {"catalogLitePanel", {"catalogLiteBox"}, 10, 20},
      {"catalogAdapterDiagram", {"catalogAdapterBox"}, 9, 19},
      {"catalogAdapterDiagram", {"catalogParallelToSerial", "catalogSerialToParallel"}, 1, 4},
  };
  harness::ShowHarness machine;
  for (const Case& c : cases) {
    draw(c.page);
    const Screen page = harness::visibleScreen();
    std::vector<Area> covers;
    for (const std::string& name : c.covers)
      covers.push_back(areaOf(name));
    for (int row = c.top; row <= c.bottom; ++row) {
      for (int col = 1; col <= 80; ++col) {
        bool covered = false;
        for (const Area& a : covers)
          covered = covered || a.holds(row, col);
        if (!covered) {
          EXPECT_EQ(rowText(page, row, col, col), " ") << c.page << " at " << row << "," << col;
        }
      }
    }
  }
}

struct BoxCase {
  const char* name;
  std::uint8_t border, text;
};

void PrintTo(const BoxCase& c, std::ostream* out) {
  *out << c.name;
}

class CatalogFramedTexts : public ::testing::TestWithParam<BoxCase> {};

// A framed text is a double-line box in its colours, its text clear of the frame by a blank
// column, and its shadow on the screen.
TEST_P(CatalogFramedTexts, AreDoubleLineBoxesWithAMargin) {
  const BoxCase& c = GetParam();
  harness::ShowHarness machine;
  draw(c.name);
  const Area box = areaOf(c.name);
  const auto [top, left, bottom, right] = box;
  harness::expectDoubleLineBoxWithMargin(box, c.border, c.text);
  for (int col = left + 1; col < right; ++col)
    EXPECT_EQ(cellText(top, col), "═") << col;
  int textRows = 0;
  for (int row = top + 1; row < bottom; ++row)
    textRows += rowText(row, left + 1, right - 1).find_first_not_of(' ') != std::string::npos;
  EXPECT_GE(textRows, 2);
  EXPECT_LT(bottom, 25) << "room for the shadow's row";
  EXPECT_LE(right + 2, 80) << "room for the shadow's columns";
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    CatalogPictures, CatalogFramedTexts,
    ::testing::Values(BoxCase{"catalogSisterModelsBox",  92, 94},
                      BoxCase{"catalogClassicBox",       92, 94},
                      BoxCase{"catalogLiteBox",          92, 94},
                      BoxCase{"catalogMultiBufferBox",   92, 94},
                      BoxCase{"catalogFirmwareBox",      76, 78},
                      BoxCase{"catalogTranslationBox",   59, 63},
                      BoxCase{"catalogFunctionKeyBox",   59, 63},
                      BoxCase{"catalogAdapterBox",       92, 94},
                      BoxCase{"catalogAdaptingNote",     76, 78},
                      BoxCase{"catalogSoloBufferBox",    92, 94},
                      BoxCase{"catalogFormsSketch",      27, 31},
                      BoxCase{"catalogPausesSketch",     27, 31},
                      BoxCase{"catalogMiniBufferBox",    92, 94},
                      BoxCase{"catalogSerialBoostBox",   92, 94}),
    [](const auto& info) { return std::string(info.param.name); });
// clang-format on

// Every page of the catalogue is followed by a prompt, which clears row 25 for itself.
TEST(CatalogPictures, ThePagesLeaveThePromptRowFree) {
  harness::ShowHarness machine;
  for (const std::string name :
       {"catalogPlusPanel", "catalogClassicPanel", "catalogLitePanel", "catalogComparisonChart",
        "catalogMultiBufferPanel", "catalogAdapterDiagram", "catalogSoloBufferPanel",
        "catalogMiniBufferPanel", "catalogSerialBoostPorts", "catalogContact"}) {
    draw(name);
    EXPECT_EQ(rowText(25), std::string(80, ' ')) << name;
  }
}

}  // namespace
