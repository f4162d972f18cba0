// The title and credits: a blank reveal, the framed panel opening, the dealer's own title lines
// and contact lines (from the two dealer files, when they are there), the logo with the title
// tune, the credits scrolling through the panel, a wipe, and the introduction.
#include "show/title.h"

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "effects/explbox.h"
#include "effects/music.h"
#include "effects/rounding.h"
#include "effects/string.h"
#include "effects/tickdely.h"
#include "scenes/passages.h"
#include "screens/library.h"
#include "show_state/dealer_files.h"
#include "show_state/prompts.h"
#include "show_state/show_state.h"
#include "toolkit/console.h"
#include "toolkit/images.h"
#include "toolkit/regions.h"
#include "toolkit/services.h"
#include "toolkit/transitions.h"
#include "toolkit/video.h"

namespace show {
namespace {

using scenes::drawIntoPictureBuffer;
using toolkit::printAt;

// The title's colours: one colour and one monochrome value per role.
struct ColorSet {
  std::int16_t panelBorder = 0;
  std::int16_t panelText = 0;
  std::int16_t panelShadow = 0;
  std::int16_t panelTitle = 0;
  std::int16_t line = 0;  // the dealer, credit and introduction lines
};
// clang-format off
constexpr ColorSet kColour{.panelBorder = 121, .panelText = 14, .panelShadow = 112, .panelTitle = 7,
                           .line = 14};
constexpr ColorSet kMono{  .panelBorder = 15,  .panelText = 15, .panelShadow = 112, .panelTitle = 7,
                           .line = 15};
// clang-format on

constexpr std::int16_t kFullBlock = 219;
constexpr std::int16_t kBlank = 32;
constexpr std::int16_t kPlainAttr = 7;
constexpr std::int16_t kGreyAttr = 112;
constexpr std::int16_t kLogoTownRow = 23;  // the logo's line under the panel
constexpr std::size_t kScreenColumns = 80;
constexpr std::int16_t kTitleWidth = 60;    // the panel's lines are centred in 60 columns
constexpr std::int16_t kContactWidth = 58;  // the contact block, columns 13 to 70
constexpr std::size_t kShownColumns = 58;   // of a line printed from column 13
// A contact line aligned left starts at column 16; the panel's inside ends at column 70.
constexpr std::size_t kLeftContactColumns = 55;

constexpr std::size_t kTitleFileLines = 5;    // lines 1-3 unused, 4 and 5 the dealer's title
constexpr std::size_t kContactFileLines = 7;  // the layout flag, then six contact lines

constexpr const char* kPresents = "*- PRESENTS -*";
constexpr const char* kCreditBy = "By";
constexpr const char* kMakerName = "Kestrel & Wynn Peripherals, Inc.";
constexpr const char* kMakerTown = "Alder Falls, Oregon";
constexpr const char* kYearLine = "Copyright (C) 1992. All rights reserved.";
constexpr const char* kTelephoneLine = "Sales (503) 555-0142     Support (503) 555-0187";

// The introduction: lines 1 to 6 and 8 to 11, line 7 empty.
constexpr std::array<const char*, 11> kIntroduction = {
    "Welcome to QUORVANE from Kestrel & Wynn: printer and data",
    "sharing for the whole office, with no file server. A QRV",
    "unit sits beside each computer, and low-cost four-wire",
    "cable links the units together. Every PC can then use",
    "every printer, plotter, modem and fax in the office, send",
    "electronic mail and copy files from desk to desk.",
    "",
    "In this show we equip an office step by step, put a QRV",
    "at every desk, and show you how easy sharing can be.",
    "Press any key at each prompt to go on with the story, or",
    "Esc to leave the show.",
};

// The title tune, one string after another.
constexpr std::array<const char*, 10> kTitleTune = {
    "MF o2 MS T180 C4", "L8 >C", "o2 AA+AG8", "D4.",       "L8 >C",
    "o2 AA+AG8",        "E4.",   "L8 >C",     "o2 AA+AG9", "P6F1",
};

std::string firstColumns(const std::string& text, std::size_t columns) {
  return text.substr(0, columns);
}

void slideUp(std::int16_t top, std::int16_t left, std::int16_t width, std::int16_t height) {
  toolkit::slideBlock(0, top, left, width, height, toolkit::kSlideUp, 1, kBlank, kPlainAttr);
}

}  // namespace

void titleAndCredits() {
  // 1. The cursor home and off; the title's colours.
  toolkit::locate(1, 1);
  toolkit::cursorOff();
  showState.inTitle = 1;
  const ColorSet& colors = showState.colorMode == 1 ? kColour : kMono;

  // 2. The transitions' pace: half the speed factor's delay count.
  std::int16_t delayCount = 0;
  std::uint16_t videoSeg = 0;
  std::uint16_t retracePort = 0;
  toolkit::getSpeedFactor(delayCount, videoSeg, retracePort);
  const auto delay = static_cast<std::int16_t>(effects::roundHalfEven(delayCount / 2.0));

  // 3. A blank screen through vertical blinds, a second, then the whole screen grey.
  drawIntoPictureBuffer(screens::blankScreen);
  toolkit::revealVerticalBlinds(pictureBufferSegment(), delay);
  toolkit::waitSeconds(1);
  toolkit::locate(1, 1);
  toolkit::clearToScreenEnd(25, kGreyAttr, kBlank);

  // 4. The panel opens, empty.
  effects::EXPLBOX(3, 10, 20, 71, 1.0, kFullBlock, colors.panelBorder, colors.panelText, kFullBlock,
                   colors.panelShadow, "", colors.panelTitle, showState.soundLevel, captionLines,
                   12);
  effects::TICKDELY(8.0);

  // 5. The dealer's title, which presents the show.
  const auto titleFile = findDealerFile(kDealerTitleFile, kTitleFileLines);
  if (titleFile) {
    captionLines[4] = effects::centerText((*titleFile)[3], kTitleWidth);
    captionLines[5] = effects::centerText((*titleFile)[4], kTitleWidth);
    captionLines[7] = effects::centerText(kPresents, kTitleWidth);
    for (std::int16_t line = 4; line <= 7; ++line) {
      printAt(firstColumns(captionLines[static_cast<std::size_t>(line)], kShownColumns), 0,
              static_cast<std::int16_t>(line + 5), 13, colors.line);
    }
    continuePromptLight(3);
  }

  // 6. The dealer's contact lines scroll up one by one, pushing the title out of view.
  if (const auto contactFile = findDealerFile(kDealerContactFile, kContactFileLines)) {
    for (std::size_t i = 0; i < kContactFileLines; ++i)
      captionLines[3 + i] = (*contactFile)[i];
    const bool centred = captionLines[3] == "C";
    for (std::size_t line = 4; line <= 9; ++line) {
      slideUp(9, 13, kContactWidth, 5);
      if (centred) {
        printAt(effects::centerText(captionLines[line], kContactWidth), 0, 13, 13, colors.line);
      } else {
        // A line too long for the panel is cut at its border.
        printAt(firstColumns(captionLines[line], kLeftContactColumns), 0, 13, 16, colors.line);
      }
    }
    continuePromptLight(3);
  }

  // 7. The logo, from the centre columns outwards.
  drawIntoPictureBuffer(screens::logo);
  toolkit::revealFromCentreColumns(pictureBufferSegment(), delay);

  // 8. The title tune, or its time in silence; neither in Fast Mode.
  if (showState.fastMode == 0) {
    if (showState.silentMode == 1) {
      toolkit::waitSeconds(4);
    } else {
      for (const char* part : kTitleTune)
        effects::playMusic(part);
      toolkit::waitSeconds(2);
    }
  }

  // 9. The credits scroll up through the panel; the telephone line only without a dealer title.
  //    The logo's town line under the panel goes first: the credits name the town themselves.
  printAt(std::string(kScreenColumns, ' '), 0, kLogoTownRow, 1, kGreyAttr);
  for (const std::size_t line : {3, 4, 5, 6, 8})
    captionLines[line].clear();
  captionLines[7] = effects::centerText(kCreditBy, kTitleWidth);
  captionLines[9] = effects::centerText(kMakerName, kTitleWidth);
  captionLines[10] = effects::centerText(kMakerTown, kTitleWidth);
  captionLines[11] = effects::centerText(kYearLine, kTitleWidth);
  if (!titleFile) captionLines[13] = effects::centerText(kTelephoneLine, kTitleWidth);
  for (std::size_t line = 1; line <= 18; ++line) {
    slideUp(5, 11, 60, 15);
    printAt(firstColumns(captionLines[line], kShownColumns), 0, 19, 13, colors.line);
  }
  continuePromptLight(3);

  // 10. The wipe.
  for (int step = 0; step < 12; ++step)
    slideUp(7, 20, 40, 12);

  // 11. The introduction rises line by line.
  for (std::size_t line = 1; line <= kIntroduction.size(); ++line)
    captionLines[line] = kIntroduction[line - 1];
  for (std::size_t line = 1; line <= 12; ++line) {
    printAt(captionLines[line], 0, 18, 13, colors.line);
    slideUp(7, 12, 58, 12);
  }
  continuePromptLight(22);

  // 12. The title is over.
  showState.inTitle = 0;
}

}  // namespace show
