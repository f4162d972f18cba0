// Boxes, sliding blocks and the window store: their frames, the order and fill of a slide, and
// the store's results and slot moves.
#include <gtest/gtest.h>

#include "show_state/show_state.h"
#include "tests/harness.h"
#include "platform/cp437.h"
#include "toolkit/regions.h"
#include "toolkit/video.h"

namespace {

using namespace platform::literals;
using harness::rowAttrs;
using harness::rowText;
using toolkit::drawBox;
using toolkit::printAt;
using toolkit::slideBlock;
using toolkit::windowStore;

// Fills the screen with a pattern that tells every cell apart.
void fillPattern() {
  // Each letter comes from row + col, so row 5, column 9 gives 14 % 26, an "O", and each row
  // repeats the one above shifted left by one. The attribute is the row number, so a cell that has
  // been moved still shows which row it came from.
  for (std::int16_t row = 1; row <= 25; ++row) {
    std::string text;
    for (int col = 1; col <= 80; ++col)
      text += static_cast<char>('A' + (row + col) % 26);
    printAt(text, 0, row, 1, static_cast<std::int16_t>(row));
  }
}

// The first argument colours the inside and the third the frame, hence 4f1e1e4f across row 6.
// Style 196 draws the whole border, corners included, with the one CP437 character of that code.
TEST(DrawBox, DrawsEachFrameStyleAroundABlankInside) {
  struct Case {
    std::int16_t style;
    const char* top;
    const char* middle;
    const char* bottom;
  };
  const Case cases[] = {
      {1, "┌──┐", "│  │", "└──┘"}, {2, "╔══╗", "║  ║", "╚══╝"},   {3, "╒══╕", "│  │", "╘══╛"},
      {4, "╓──╖", "║  ║", "╙──╜"}, {196, "────", "─  ─", "────"},
  };
  for (const Case& c : cases) {
    harness::ShowHarness machine;
    fillPattern();
    drawBox(0x1E, c.style, 0x4F, 0, 5, 10, 7, 13);
    EXPECT_EQ(rowText(5, 10, 13), c.top) << c.style;
    EXPECT_EQ(rowText(6, 10, 13), c.middle) << c.style;
    EXPECT_EQ(rowText(7, 10, 13), c.bottom) << c.style;
    EXPECT_EQ(rowAttrs(6, 10, 13), "4f1e1e4f");
    // Column 9 lies just left of the box, and 6 + 9 = 15 is still the pattern's "P".
    EXPECT_EQ(rowText(6, 9, 9), "P") << "nothing outside the box changes";
  }
}

TEST(DrawBox, PutsSwappedCornersInOrderAndDrawsOneRowBoxes) {
  harness::ShowHarness machine;
  // The corners arrive as row 7, column 13 and then row 5, column 10, yet the box must cover rows
  // 5-7 and columns 10-13.
  drawBox(7, 1, 7, 0, 7, 13, 5, 10);
  EXPECT_EQ(rowText(5, 10, 13), "┌──┐");
  EXPECT_EQ(rowText(7, 10, 13), "└──┘");
  // With top and bottom both at row 10, the top border is drawn and no bottom border follows it,
  // so row 11 stays blank.
  drawBox(7, 2, 7, 0, 10, 10, 10, 14);
  EXPECT_EQ(rowText(10, 10, 14), "╔═══╗");
  EXPECT_EQ(rowText(11, 10, 14), "     ");
}

// Column 21 keeps its pattern letters: 3 + 21 = 24 is "Y", 4 + 21 = 25 is "Z", and 5 + 21 = 26
// wraps round to "A".
TEST(DrawBox, ATwoColumnBoxDrawsOnlyItsLeftColumn) {
  harness::ShowHarness machine;
  fillPattern();
  drawBox(7, 1, 7, 0, 3, 20, 5, 21);
  EXPECT_EQ(rowText(3, 20, 21), "┌Y");
  EXPECT_EQ(rowText(4, 20, 21), "│Z");
  EXPECT_EQ(rowText(5, 20, 21), "└A");
}

TEST(SlideBlock, UpByOneLeavesTheBlockOneRowHigherAndFillsItsLastRow) {
  harness::ShowHarness machine;
  fillPattern();
  const std::string rows9to13[] = {rowText(9, 13, 70), rowText(10, 13, 70), rowText(11, 13, 70),
                                   rowText(12, 13, 70), rowText(13, 13, 70)};
  // After the page come the top row, left column, width and height: 58 columns from 13 reach
  // column 70, and 5 rows from 9 reach row 13. The last two arguments are the fill character and
  // its attribute.
  slideBlock(0, 9, 13, 58, 5, toolkit::kSlideUp, 1, ' ', 7);
  for (int i = 0; i < 5; ++i)
    EXPECT_EQ(rowText(8 + i, 13, 70), rows9to13[i]);
  EXPECT_EQ(rowText(13, 13, 70), std::string(58, ' '));
  EXPECT_EQ(rowAttrs(13, 13, 14), "0707");
  EXPECT_EQ(rowAttrs(12, 13, 13), "0d") << "the moved cells keep their attributes";
}

// The block is wider than the distance, so source and target overlap. Moving "QRST" right by 2 has
// to copy from the right end: copying "Q" to column 13 first would destroy the "S" still waiting
// there. Moving left needs the opposite order.
TEST(SlideBlock, MovesSidewaysWithoutOverwritingWhatItMoves) {
  struct Case {
    std::int16_t direction;
    const char* after;  // columns 9-16 of row 5, which hold "OPQRSTUV" before
  };
  const Case cases[] = {{toolkit::kSlideRight, "OP..QRST"}, {toolkit::kSlideLeft, "QRST..UV"}};
  for (const Case& c : cases) {
    harness::ShowHarness machine;
    fillPattern();
    ASSERT_EQ(rowText(5, 9, 16), "OPQRSTUV");
    slideBlock(0, 5, 11, 4, 1, c.direction, 2, '.', 7);  // columns 11-14, by 2
    EXPECT_EQ(rowText(5, 9, 16), c.after) << c.direction;
  }
}

// Row 4 has to reach row 5 before row 3 is written over it; in the other order, rows 4 and 5 would
// both end up showing row 3.
TEST(SlideBlock, DownFromTheBottomRowFirst) {
  harness::ShowHarness machine;
  fillPattern();
  const std::string row3 = rowText(3, 1, 5), row4 = rowText(4, 1, 5);
  slideBlock(0, 3, 1, 5, 2, toolkit::kSlideDown, 1, '.', 7);
  EXPECT_EQ(rowText(3, 1, 5), ".....");
  EXPECT_EQ(rowText(4, 1, 5), row3);
  EXPECT_EQ(rowText(5, 1, 5), row4);
}

TEST(SlideBlock, LosesRowsMovedPastTheTopAndMovesNothingOnOtherPages) {
  harness::ShowHarness machine;
  fillPattern();
  const std::string row1 = rowText(1), row2 = rowText(2, 1, 10);
  // Row 1 has no row above it, so its ten cells are dropped, while row 2 still moves and leaves
  // the fill behind.
  slideBlock(0, 1, 1, 10, 2, toolkit::kSlideUp, 1, '.', 7);
  EXPECT_EQ(rowText(1, 1, 10), row2) << "row 2 moved up";
  EXPECT_EQ(rowText(1, 11, 80), row1.substr(10)) << "the rest of row 1 is untouched";
  EXPECT_EQ(rowText(2, 1, 10), "..........");

  const harness::Screen before = harness::visibleScreen();
  slideBlock(1, 3, 1, 10, 2, toolkit::kSlideUp, 1, '.', 7);
  EXPECT_EQ(harness::visibleScreen(), before);
}

// Columns 79-80 moved right by 2 run past the end of row 5 and land in columns 1-2 of row 6, as if
// the screen were one long run of cells.
TEST(SlideBlock, MovesToTheRightWrapIntoTheNextRow) {
  harness::ShowHarness machine;
  fillPattern();
  const std::string tail = rowText(5, 79, 80);
  slideBlock(0, 5, 79, 2, 1, toolkit::kSlideRight, 2, '.', 7);
  EXPECT_EQ(rowText(6, 1, 2), tail);
  EXPECT_EQ(rowText(5, 79, 80), "..");
}

class WindowStoreTest : public ::testing::Test {
 protected:
  // Some operations give these parameters another meaning: kStoreInit takes the slot count in slot
  // and the store's size in bytes in frameStyle, and kStoreShrink takes the number of bytes to
  // release in page. The result starts at -1, so a call that never sets it cannot pass a check for
  // 0.
  std::int16_t call(std::int16_t op, std::int16_t page, std::int16_t top, std::int16_t left,
                    std::int16_t bottom, std::int16_t right, std::int16_t slot,
                    std::int16_t frameStyle = 0) {
    std::int16_t result = -1;
    windowStore(7, store, op, page, top, left, bottom, right, slot, frameStyle, result);
    return result;
  }
  std::int16_t save(std::int16_t slot, std::int16_t top, std::int16_t left, std::int16_t bottom,
                    std::int16_t right) {
    return call(toolkit::kStoreSave, 0, top, left, bottom, right, slot);
  }
  std::int16_t restore(std::int16_t slot, std::int16_t top, std::int16_t left, std::int16_t bottom,
                       std::int16_t right) {
    return call(toolkit::kStoreRestore, 0, top, left, bottom, right, slot);
  }
  // Words 0 and 1 hold the store's size and slot count. After them slot n has its byte offset in
  // word 2n and its length in bytes in word 2n + 1.
  std::uint16_t word(std::size_t index) { return show::windowStoreBuffer[index]; }
  void clearScreen() {
    for (std::int16_t row = 1; row <= 25; ++row)
      printAt(std::string(80, ' '), 0, row, 1, 7);
  }

  // Members are initialised in declaration order, so the harness exists before the store's segment
  // is asked for.
  harness::ShowHarness machine;
  platform::Segment store = show::windowStoreSegment();
};

TEST_F(WindowStoreTest, InitPlacesSlotOneRightAfterTheTable) {
  EXPECT_EQ(call(toolkit::kStoreInit, 0, 0, 0, 0, 0, 8, 16384), toolkit::kStoreDone);
  EXPECT_EQ(word(0), 16384);
  EXPECT_EQ(word(1), 8);
  EXPECT_EQ(word(2), 36) << "slot 1 at byte 4 + 4 × 8";
  EXPECT_EQ(call(toolkit::kStoreInit, 0, 0, 0, 0, 0, 8, 1000), toolkit::kStoreFull);
  EXPECT_EQ(call(toolkit::kStoreInit, 0, 0, 0, 0, 0, 0, 16384), toolkit::kStoreBadSlot);
  std::int16_t result = -1;
  // This goes round call(), which passes the fixture's own segment, to give segment 0 instead.
  windowStore(7, 0, toolkit::kStoreInit, 0, 0, 0, 0, 0, 8, 16384, result);
  EXPECT_EQ(result, toolkit::kStoreNoSegment);
}

TEST_F(WindowStoreTest, ResultCodesForBadCalls) {
  call(toolkit::kStoreInit, 0, 0, 0, 0, 0, 8, 16384);
  // Init places slot 1 alone, and saving a slot places the next, so slots must first be saved in
  // ascending order.
  EXPECT_EQ(save(2, 1, 1, 5, 10), toolkit::kStoreSlotNotPlaced);
  EXPECT_EQ(save(9, 1, 1, 5, 10), toolkit::kStoreBadSlot);
  EXPECT_EQ(save(0, 1, 1, 5, 10), toolkit::kStoreBadSlot);
  EXPECT_EQ(call(5, 0, 1, 1, 5, 10, 1), toolkit::kStoreBadOperation);
  // Unlike drawBox, the store does not swap reversed corners; it reports an empty rectangle.
  EXPECT_EQ(save(1, 5, 1, 4, 10), toolkit::kStoreEmptyRectangle);
  EXPECT_EQ(save(1, 1, 11, 5, 10), toolkit::kStoreEmptyRectangle);
  EXPECT_EQ(save(1, 1, 1, 25, 80), toolkit::kStoreDone);
  EXPECT_EQ(save(2, 1, 1, 25, 80), toolkit::kStoreDone);
  EXPECT_EQ(save(3, 1, 1, 25, 80), toolkit::kStoreDone);
  EXPECT_EQ(save(4, 1, 1, 25, 80), toolkit::kStoreDone);
  // A full screen takes 80 × 25 × 2 = 4000 bytes. Four of them after the 36-byte table end at
  // 16036, leaving 348 of the 16384 bytes.
  EXPECT_EQ(save(5, 1, 1, 25, 80), toolkit::kStoreFull) << "4 × 4000 bytes fill the store";
}

TEST_F(WindowStoreTest, SavedRectanglesComeBackUnchanged) {
  call(toolkit::kStoreInit, 0, 0, 0, 0, 0, 8, 16384);
  fillPattern();
  const harness::Screen original = harness::visibleScreen();
  ASSERT_EQ(save(1, 3, 5, 7, 20), 0);
  ASSERT_EQ(save(2, 10, 30, 12, 60), 0);
  // Wiping the characters and attributes first means that a match afterwards can only come from
  // the store.
  clearScreen();
  ASSERT_EQ(restore(1, 3, 5, 7, 20), 0);
  ASSERT_EQ(restore(2, 10, 30, 12, 60), 0);
  for (int row = 3; row <= 7; ++row) {
    EXPECT_EQ(rowText(row, 5, 20), rowText(original, row, 5, 20));
    // Attributes are two hex digits per cell, so column 5 starts at digit 8 and 16 columns take 32
    // digits.
    EXPECT_EQ(rowAttrs(row, 5, 20), rowAttrs(original, row).substr(8, 32));
  }
  for (int row = 10; row <= 12; ++row)
    EXPECT_EQ(rowText(row, 30, 60), rowText(original, row, 30, 60));
}

TEST_F(WindowStoreTest, ASlotThatGrowsMovesTheLaterSlotsUp) {
  call(toolkit::kStoreInit, 0, 0, 0, 0, 0, 8, 16384);
  fillPattern();
  const harness::Screen original = harness::visibleScreen();
  ASSERT_EQ(save(1, 1, 1, 5, 10), 0);  // 10 × 5: 100 bytes
  ASSERT_EQ(save(2, 10, 1, 11, 5), 0);
  // Slot 2 starts where slot 1 ends: 36 + 100 = 136.
  EXPECT_EQ(word(4), 136);
  ASSERT_EQ(save(1, 1, 1, 5, 20), 0);  // 20 × 5: 200 bytes
  EXPECT_EQ(word(3), 200);
  EXPECT_EQ(word(4), 236) << "slot 2 moved up by 100 bytes";
  clearScreen();
  // The offset alone is not enough: slot 2's data must have moved with it, or this would bring
  // back the wrong cells.
  ASSERT_EQ(restore(2, 10, 1, 11, 5), 0);
  EXPECT_EQ(rowText(10, 1, 5), rowText(original, 10, 1, 5));
  EXPECT_EQ(rowText(11, 1, 5), rowText(original, 11, 1, 5));
}

TEST_F(WindowStoreTest, RestoringMoreThanTheSlotHoldsChangesNothing) {
  call(toolkit::kStoreInit, 0, 0, 0, 0, 0, 8, 16384);
  fillPattern();
  ASSERT_EQ(save(1, 1, 1, 5, 10), 0);
  clearScreen();
  const harness::Screen before = harness::visibleScreen();
  // Six rows of ten cells need 120 bytes and the slot holds 100. The size has to be checked before
  // the first cell is written, or part of the screen would already have changed.
  EXPECT_EQ(restore(1, 1, 1, 6, 10), toolkit::kStoreSlotTooSmall);
  EXPECT_EQ(harness::visibleScreen(), before);
}

// With two slots the table ends at byte 12, so the word where a third slot's offset would go is
// already slot 1's first data word. Placing a slot 3 would overwrite saved cells.
TEST_F(WindowStoreTest, SavingTheLastSlotPlacesNoFurtherSlot) {
  call(toolkit::kStoreInit, 0, 0, 0, 0, 0, 2, 16384);
  fillPattern();
  ASSERT_EQ(save(1, 1, 1, 1, 4), 0);
  const std::uint16_t firstData = word(6);  // slot 1's data starts at byte 12
  ASSERT_EQ(save(2, 2, 1, 2, 4), 0);
  EXPECT_EQ(word(6), firstData);
  EXPECT_EQ(call(toolkit::kStoreSave, 0, 1, 1, 1, 4, 3), toolkit::kStoreBadSlot);
}

TEST_F(WindowStoreTest, ShrinkReleasesBytesAndMovesLaterSlotsDown) {
  call(toolkit::kStoreInit, 0, 0, 0, 0, 0, 8, 16384);
  fillPattern();
  const harness::Screen original = harness::visibleScreen();
  ASSERT_EQ(save(1, 1, 1, 5, 10), 0);
  ASSERT_EQ(save(2, 10, 1, 11, 5), 0);
  // The 40 in the page position is the byte count: slot 1 drops from 100 to 60 bytes, and slot 2
  // moves down to 36 + 60 = 96.
  EXPECT_EQ(call(toolkit::kStoreShrink, 40, 0, 0, 0, 0, 1), 0);
  EXPECT_EQ(word(3), 60);
  EXPECT_EQ(word(4), 96);
  clearScreen();
  ASSERT_EQ(restore(2, 10, 1, 11, 5), 0);
  EXPECT_EQ(rowText(10, 1, 5), rowText(original, 10, 1, 5));
  // Asking for 1000 bytes when 60 are left must stop at 0; a plain unsigned subtraction would wrap
  // to a huge length.
  EXPECT_EQ(call(toolkit::kStoreShrink, 1000, 0, 0, 0, 0, 1), 0);
  EXPECT_EQ(word(3), 0) << "no more than the slot holds";
}

TEST_F(WindowStoreTest, SaveAndFrameDrawTheFrameOnTheBorder) {
  call(toolkit::kStoreInit, 0, 0, 0, 0, 0, 8, 16384);
  fillPattern();
  // Read before the frame is drawn, to show that only the border cells are replaced.
  const std::string inside = rowText(4, 11, 13);
  ASSERT_EQ(call(toolkit::kStoreSave, 0, 3, 10, 5, 14, 1, 1), 0);
  EXPECT_EQ(rowText(3, 10, 14), "┌───┐");
  EXPECT_EQ(rowText(4, 10, 14), "│" + inside + "│");
  EXPECT_EQ(rowText(5, 10, 14), "└───┘");
  // A frame of two rows has no inside, so its top and bottom borders touch.
  ASSERT_EQ(call(toolkit::kStoreFrame, 0, 7, 10, 8, 12, 1, 2), 0);
  EXPECT_EQ(rowText(7, 10, 12), "╔═╗");
  EXPECT_EQ(rowText(8, 10, 12), "╚═╝");
  ASSERT_EQ(call(toolkit::kStoreRestore, 0, 3, 10, 5, 14, 1), 0);
  EXPECT_EQ(rowText(4, 10, 10), rowText(harness::visibleScreen(), 4, 10, 10));
}

}  // namespace
