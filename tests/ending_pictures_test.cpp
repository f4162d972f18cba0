// The pictures of the ending and of its LAN passage hold what the scene does over them: captions
// scroll through the question box and the LAN's frame, popups cast their shadows, the package's
// items build up on the blue screen and grey under the price, the elapsed time has its row on the
// farewell, and the LAN's marks run on cables that its additions keep while the marks run.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "animation/tick_animation.h"
#include "effects/tickdely.h"
#include "scenes/conventions.h"
#include "scenes/passages.h"
#include "screens/library.h"
#include "show_state/show_state.h"
#include "tests/harness.h"
#include "tests/picture_checks.h"
#include "toolkit/console.h"
#include "toolkit/images.h"
#include "toolkit/video.h"

namespace {

using harness::Area;
using harness::areaOf;
using harness::attrAt;
using harness::cellText;
using harness::draw;
using harness::glyphAt;
using harness::picture;
using harness::rowText;
using harness::Screen;

// The screen after drawing `names` in order over a blank one.
Screen drawn(const std::vector<std::string>& names) {
  for (const std::string& name : names)
    draw(name);
  return harness::visibleScreen();
}

// Whether `text` stands anywhere on the visible screen.
bool onScreen(const std::string& text) {
  for (int row = 1; row <= 25; ++row) {
    if (rowText(row).find(text) != std::string::npos) return true;
  }
  return false;
}

// The pictures the LAN passage adds over its network, in the order it draws them, and the first
// three, which it draws while the ring's marks run.
const std::vector<std::string> kServerAdditions = {"lanServerRowCabling", "lanSideCabling",
                                                   "lanWorkstationCabling"};
const std::vector<std::string> kPrinters = {
    "lanPrinterNearTopLeft", "lanPrinterNearTopRight", "lanPrinterNearBottomLeft",
    "lanPrinterNearBottomMiddle", "lanPrinterNearBottomRight"};
std::vector<std::string> lanAdditions() {
  std::vector<std::string> all = kServerAdditions;
  all.insert(all.end(), kPrinters.begin(), kPrinters.end());
  for (const char* name : {"lanStandaloneColumn", "lanMainframe", "lanSecondNetwork"})
    all.emplace_back(name);
  return all;
}

// --- captions scrolling through frames -----------------------------------------------------------

struct ScrollCase {
  const char* name;
  std::vector<std::string> pictures;  // drawn in order, the last one holding the frame
  scenes::ScrollIn scroll;
  bool mono;
  std::int16_t textAttr;  // the caption attribute of the beats
  int lastLine;
  Area frame;  // the double-line frame around the window
};

void PrintTo(const ScrollCase& c, std::ostream* out) {
  *out << c.name;
}

class EndingCaptionScroll : public ::testing::TestWithParam<ScrollCase> {};

// After as many blank captions as a group scrolls in, the frame is empty inside and all of it in
// the caption attribute, so every caption stands on one colour, in colour and in monochrome.
TEST_P(EndingCaptionScroll, LeavesTheFrameEmptyInTheCaptionColour) {
  const ScrollCase& c = GetParam();
  harness::ShowHarness machine;
  if (c.mono) toolkit::monoMapOn();
  drawn(c.pictures);
  EXPECT_EQ(cellText(c.frame.top, c.frame.left) + cellText(c.frame.bottom, c.frame.right), "╔╝");
  show::captionLines.fill("");
  scenes::scrollCaptionsIn(0, static_cast<std::int16_t>(c.lastLine), c.scroll, c.textAttr);
  const int width = c.frame.right - c.frame.left - 1;
  for (int row = c.frame.top + 1; row < c.frame.bottom; ++row) {
    EXPECT_EQ(rowText(row, c.frame.left + 1, c.frame.right - 1),
              std::string(static_cast<std::size_t>(width), ' '))
        << "row " << row;
    for (int col = c.frame.left + 1; col < c.frame.right; ++col)
      EXPECT_EQ(attrAt(harness::visibleScreen(), row, col), c.textAttr) << row << "," << col;
  }
}

// The question window and the LAN window: the block that slides, the print row and column.
// clang-format off
INSTANTIATE_TEST_SUITE_P(
    EndingPictures, EndingCaptionScroll,
    ::testing::Values(
        ScrollCase{"question",     {"endingComputerGrid", "endingQuestionBox"},
                   {{10, 22, 14, 58}, 14, 22, false}, false, 63, 6, { 8, 19, 15, 61}},
        ScrollCase{"questionMono", {"endingComputerGrid", "endingQuestionBox"},
                   {{10, 22, 14, 58}, 14, 22, false}, true,  15, 6, { 8, 19, 15, 61}},
        ScrollCase{"lan",          {"lanPrintServer"},
                   {{11, 19, 14, 62}, 14, 19, false}, false, 94, 5, { 9, 17, 15, 64}},
        ScrollCase{"lanMono",      {"lanPrintServer"},
                   {{11, 19, 14, 62}, 14, 19, false}, true,  15, 5, { 9, 17, 15, 64}}),
    [](const auto& info) { return std::string(info.param.name); });
// clang-format on

// --- popups --------------------------------------------------------------------------------------

// Each popup is a double-line box in its colours, its text clear of the frame by a blank column,
// and it lies where the renderer gives it its drop shadow: two columns right, one row below.
TEST(EndingPictures, PopupsAreBoxesThatCastTheirShadows) {
  struct Case {
    const char* base;
    const char* popup;
    std::uint8_t border, text;
  };
  const Case cases[] = {{"endingComputerGrid", "endingQuestionBox", 0x3B, 0x3F},
                        {"endingComputerGrid", "endingOfferMoreBox", 0x4C, 0x4F},
                        {"endingPackageChoice", "endingDirectOnlyBox", 0x4E, 0x4F}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.popup);
    harness::ShowHarness machine;
    const Screen base = drawn({c.base});
    scenes::drawWithShadow(picture(c.popup));
    const Screen screen = harness::visibleScreen();
    const Area box = areaOf(c.popup);
    EXPECT_EQ(cellText(box.top, box.left) + cellText(box.top, box.right) +
                  cellText(box.bottom, box.left) + cellText(box.bottom, box.right),
              "╔╗╚╝");
    for (int col = box.left + 1; col < box.right; ++col) {
      EXPECT_EQ(cellText(box.bottom, col), "═");
      EXPECT_EQ(attrAt(screen, box.top, col), c.border);
    }
    for (int row = box.top + 1; row < box.bottom; ++row) {
      EXPECT_EQ(cellText(row, box.left) + cellText(row, box.right), "║║");
      EXPECT_EQ(attrAt(screen, row, box.right), c.border);
      EXPECT_EQ(cellText(row, box.left + 1) + cellText(row, box.right - 1), "  ") << "row " << row;
      EXPECT_EQ(attrAt(screen, row, box.left + 1), c.text) << "row " << row;
    }
    const Area shadow{box.top + 1, box.left + 2, box.bottom + 1, box.right + 2};
    for (int row = shadow.top; row <= shadow.bottom; ++row) {
      for (int col = shadow.left; col <= shadow.right; ++col) {
        if (box.holds(row, col)) continue;
        EXPECT_EQ(attrAt(screen, row, col), 8) << "shadow at " << row << "," << col;
        EXPECT_EQ(glyphAt(screen, row, col), glyphAt(base, row, col)) << row << "," << col;
      }
    }
  }
}

// --- the package ---------------------------------------------------------------------------------

// The items come one by one onto the blue screen: each changes only its own rows, its frame in
// columns 3-77 like the others'; the one-price picture then shows exactly these items, greyed,
// around its caption.
TEST(EndingPictures, TheItemsBuildUpOnTheBlueScreenAndGreyUnderThePrice) {
  harness::ShowHarness machine;
  const std::vector<std::string> items = {"endingPackageUnits", "endingPackageMemory",
                                          "endingPackageSoftware", "endingPackageCables",
                                          "endingPackageService"};
  Screen before = drawn({"endingBlueScreen"});
  int lastRow = 0;
  for (const std::string& item : items) {
    SCOPED_TRACE(item);
    draw(item);
    const Screen after = harness::visibleScreen();
    const Area area = areaOf(item);
    EXPECT_GT(area.top, lastRow) << "items do not overlap";
    lastRow = area.bottom;
    EXPECT_EQ(cellText(area.top, 3) + cellText(area.top, 77) + cellText(area.bottom, 3) +
                  cellText(area.bottom, 77),
              "╔╗╚╝");
    for (int i = 0; i < 2000; ++i) {
      const int row = i / 80 + 1, col = i % 80 + 1;
      const bool changed = before[2 * i] != after[2 * i] || before[2 * i + 1] != after[2 * i + 1];
      if (changed) {
        EXPECT_TRUE(area.holds(row, col) && col >= 3 && col <= 77) << row << "," << col;
      }
    }
    before = after;
  }
  draw("endingOnePrice");
  const Area caption{6, 6, 20, 75};
  for (int row = 1; row <= 25; ++row) {
    for (int col = 1; col <= 80; ++col) {
      if (caption.holds(row, col)) continue;
      EXPECT_EQ(glyphAt(harness::visibleScreen(), row, col), glyphAt(before, row, col))
          << row << "," << col;
      EXPECT_EQ(attrAt(harness::visibleScreen(), row, col), 0x17) << row << "," << col;
    }
  }
}

// The answers the key waits take stand in their pictures, and the package's variants agree with
// the memory item.
TEST(EndingPictures, TheAnswersAndTheVariantsStandInTheirPictures) {
  harness::ShowHarness machine;
  struct Text {
    const char* picture;
    const char* text;
  };
  const Text texts[] = {{"endingQuestionBox", "(Y)es  (N)o   (M)aybe"},
                        {"endingOfferMoreBox", "Press M for More"},
                        {"endingCatalogQuestion", "Press M for the catalog"},
                        {"lanSharedDatabase", "(Y)es or (N)o"},
                        {"endingDirectOnlyBox", "1-800-555-0163"},
                        {"endingFarewell", "Thanks for watching!"}};
  for (const Text& t : texts) {
    drawn({"blankScreen", t.picture});
    EXPECT_TRUE(onScreen(t.text)) << t.picture << ": " << t.text;
  }
  for (const char* memory : {"256 KB", "512 KB", "1 MB"}) {
    drawn({"blankScreen", "endingPackageMemory"});
    EXPECT_TRUE(onScreen(memory)) << memory;
    drawn({"endingPackageChoice"});
    EXPECT_TRUE(onScreen(std::string("3 units x ") + memory)) << memory;
  }
}

// The driver prints the elapsed time at row 1, column 1 over the farewell, in grey on black.
TEST(EndingPictures, TheFarewellLeavesRowOneForTheElapsedTime) {
  harness::ShowHarness machine;
  const Screen farewell = drawn({"endingFarewell"});
  toolkit::locate(1, 1);
  toolkit::printText("Elapsed time: 123.45\n");
  EXPECT_EQ(rowText(1), "Elapsed time: 123.45" + std::string(60, ' '));
  std::string grey;
  for (int col = 1; col <= 80; ++col)
    grey += "07";
  EXPECT_EQ(harness::rowAttrs(1), grey);
  for (int row = 2; row <= 25; ++row)
    EXPECT_EQ(rowText(row), rowText(farewell, row)) << row;
}

// --- the LAN passage -----------------------------------------------------------------------------

bool isCableOrUnit(const std::string& glyph) {
  static const std::vector<std::string> glyphs = {"─", "│", "┌", "┐", "└", "┘",
                                                  "┴", "┬", "▐", "█", "▌"};
  for (const std::string& g : glyphs) {
    if (glyph == g) return true;
  }
  return false;
}

// Every cell the marks run over is a cable or a unit: the ring on the LAN picture, and the units'
// cabling of row 4, column 11 and row 20 once the server additions are drawn; row 20 passes under
// the ring at column 13.
TEST(LanPictures, TheMarksRunOnCables) {
  harness::ShowHarness machine;
  const Screen lan = drawn({"lanPrintServer"});
  const Area ring{8, 13, 24, 66};
  for (int row = ring.top; row <= ring.bottom; ++row) {
    for (int col = ring.left; col <= ring.right; ++col) {
      if (!ring.onBorder(row, col)) continue;
      EXPECT_TRUE(isCableOrUnit(cellText(row, col))) << row << "," << col;
      EXPECT_EQ(attrAt(lan, row, col), 10) << row << "," << col;
    }
  }
  // The ring's marks keep running while the server additions are drawn, so these put back the
  // ring's own cells wherever they cover it.
  for (const std::string& name : kServerAdditions) {
    draw(name);
    const Area area = areaOf(name);
    for (int row = area.top; row <= area.bottom; ++row) {
      for (int col = area.left; col <= area.right; ++col) {
        if (!ring.onBorder(row, col)) continue;
        EXPECT_EQ(cellText(row, col), rowText(lan, row, col, col))
            << name << " " << row << "," << col;
        EXPECT_EQ(attrAt(harness::visibleScreen(), row, col), attrAt(lan, row, col)) << name;
      }
    }
  }
  const Screen cabled = harness::visibleScreen();
  for (const Area& path : {Area{4, 11, 4, 57}, Area{4, 11, 20, 11}, Area{20, 11, 20, 57}}) {
    for (int row = path.top; row <= path.bottom; ++row) {
      for (int col = path.left; col <= path.right; ++col) {
        EXPECT_TRUE(isCableOrUnit(cellText(row, col))) << row << "," << col;
        EXPECT_EQ(attrAt(cabled, row, col), row == 20 && col == 13 ? 10 : 12) << row << "," << col;
      }
    }
  }
}

// The beats as they run: marks round the ring, the server additions drawn while one chase keeps
// running, the marks started on the new cabling and the ring's chase restarted faster. The
// cabling of row 20 crosses the ring at column 13, so the addition must put the ring's own cell
// there: drawn over a mark, it gives the row's chase a clean cell to save. When all stop, the
// screen is the network with its additions, none of them having lost a cell to the ring.
TEST(LanPictures, TheRingRunsOnWhileTheCablingIsDrawn) {
  harness::ShowHarness machine;
  const Screen expected =
      drawn({"lanPrintServer", "lanServerRowCabling", "lanSideCabling", "lanWorkstationCabling"});
  draw("lanPrintServer");
  animation::chaseStart(5, 8, 13, 24, 66, 2, 14, 4, 4);
  animation::chaseStart(6, 8, 13, 24, 66, 2, 15, 2, 4);
  effects::TICKDELY(9);
  EXPECT_EQ(cellText(20, 13), "☻") << "a mark stands where the cabling crosses the ring";
  animation::chaseStop(5);
  for (const std::string& name : kServerAdditions)
    draw(name);
  animation::chaseStart(1, 4, 11, 4, 57, 2, 15, 3, 1);
  animation::marqueeStart(1, 4, 11, 20, 11, 2, 15, 3, 1);
  animation::chaseStart(5, 20, 11, 20, 57, 2, 15, 3, 1);
  animation::chaseStart(6, 8, 13, 24, 66, 2, 14, 2, 1);
  effects::TICKDELY(25);
  animation::chaseStop(6);
  effects::TICKDELY(5);
  animation::chaseStop(1);
  animation::marqueeStop(1);
  animation::chaseStop(5);
  const Screen after = harness::visibleScreen();
  for (int row = 1; row <= 25; ++row) {
    EXPECT_EQ(rowText(after, row), rowText(expected, row)) << row;
    EXPECT_EQ(harness::rowAttrs(after, row), harness::rowAttrs(expected, row)) << row;
  }
}

// Each printer's cable ends on top of a unit, drawn by the server additions.
TEST(LanPictures, PrintersStandOnTheUnits) {
  harness::ShowHarness machine;
  drawn({"lanPrintServer", "lanServerRowCabling", "lanSideCabling", "lanWorkstationCabling"});
  for (const std::string& name : kPrinters) {
    const Screen before = harness::visibleScreen();
    draw(name);
    const Area area = areaOf(name);
    int stubs = 0;
    for (int col = area.left; col <= area.right; ++col) {
      if (cellText(area.bottom, col) != "│") continue;
      ++stubs;
      EXPECT_EQ(cellText(area.bottom + 1, col), "█") << name << ": a unit under column " << col;
      EXPECT_EQ(attrAt(before, area.bottom, col), 7) << name << ": the stub is new";
    }
    EXPECT_EQ(stubs, 1) << name;
  }
}

// The additions drawn after captions have begun leave the caption frame as the captions left it,
// provided a caption line keeps to 42 columns: the second network covers columns 61-64.
TEST(LanPictures, TheAdditionsKeepTheCaptionFrame) {
  harness::ShowHarness machine;
  draw("lanPrintServer");
  show::captionLines.fill("");
  for (std::size_t line = 1; line <= 4; ++line)
    show::captionLines[line] = std::string(42, static_cast<char>('A' + line));
  scenes::scrollCaptionsIn(0, 5, {{11, 19, 14, 62}, 14, 19, false}, 94);
  const Screen captioned = harness::visibleScreen();
  for (const std::string& name : lanAdditions()) {
    draw(name);
    for (int row = 9; row <= 15; ++row) {
      EXPECT_EQ(rowText(row, 17, 64), rowText(captioned, row, 17, 64)) << name << " row " << row;
      for (int col = 17; col <= 64; ++col)
        EXPECT_EQ(attrAt(harness::visibleScreen(), row, col), attrAt(captioned, row, col))
            << name << " " << row << "," << col;
    }
  }
}

}  // namespace
