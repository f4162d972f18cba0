// The front panel: its drawing in the colour and the monochrome look, the key press in two steps
// (the key dark, attribute 0, then lit again, attribute 7), the status lights, the side panel and
// the wrong-key answer.
#include "scenes/panel.h"

#include <string>

#include "show_state/show_state.h"
#include "toolkit/video.h"

namespace scenes {
namespace {

using show::showState;

constexpr std::int16_t kTopRow = 18;
constexpr std::int16_t kLabelRow = 20;
constexpr std::int16_t kBottomRow = 22;
constexpr std::int16_t kKeyWidth = 10;
constexpr std::int16_t kLabelWidth = 8;
constexpr std::int16_t kKeyFaceAttr = 112;
constexpr float kChirpFromHz = 1000.0f;
constexpr float kChirpToHz = 3000.0f;
constexpr float kChirpStepHz = 50.0f;

constexpr std::array<const PanelKey*, 4> kDigitKeys = {&kKey1, &kKey2, &kKey3, &kKey4};

// --- the drawing ------------------------------------------------------------------------------

// The panel's attributes in one look. In colour a key face is ten grey cells; in monochrome it is
// eight, between two blocks in the panel's grey.
struct PanelLook {
  std::int16_t topEdge = 0;     // row 12, and column 1 of row 13
  std::int16_t sides = 0;       // column 1 below row 13, column 80
  std::int16_t keyEdges = 0;    // the top and bottom rows of the keys
  std::int16_t keyFace = 0;     // the eight cells of a face that hold its label
  std::int16_t faceSides = 0;   // the first and last column of a face row
  char faceSideChar = ' ';      //   and what stands there
  std::int16_t between = 0;     // the columns between the keys and right of them
  std::int16_t nameRow = 0;     // row 23 inside its sides
  std::int16_t bottomEdge = 0;  // row 24
  std::int16_t belowPanel = 0;  // row 25; 0 leaves it as it is
};

constexpr char kFullBlock = static_cast<char>(0xDB);  // █
constexpr char kLowerHalf = static_cast<char>(0xDC);  // ▄
constexpr char kUpperHalf = static_cast<char>(0xDF);  // ▀

// clang-format off
constexpr PanelLook kColour{.topEdge = 24, .sides = 8, .keyEdges = 7, .keyFace = 112, .faceSides = 112,
                            .faceSideChar = ' ',        .between = 6, .nameRow = 63,  .bottomEdge = 8,
                            .belowPanel = 8};
constexpr PanelLook kMono{  .topEdge = 7,  .sides = 7, .keyEdges = 7, .keyFace = 112, .faceSides = 7,
                            .faceSideChar = kFullBlock, .between = 7, .nameRow = 112, .bottomEdge = 7,
                            .belowPanel = 0};
// clang-format on

constexpr std::int16_t kPanelTopRow = 12;
constexpr std::int16_t kUpperKeysRow = 13;
constexpr std::int16_t kLowerKeysRow = 18;
constexpr std::int16_t kNameRow = 23;
constexpr std::int16_t kPanelBottomRow = 24;

// The twelve keys: the first column of each pair (upper and lower key), and the three face rows
// of each, as printed from that column ("" for a blank row).
struct KeyColumn {
  std::int16_t column = 0;
  std::array<std::string_view, 3> upperFace;  // rows 14 to 16
  std::array<std::string_view, 3> lowerFace;  // rows 19 to 21
};
// clang-format off
constexpr std::array<KeyColumn, 6> kKeyColumns = {{
    // column  upper face                    lower face
    { 3,       {"", "  SYSTEM  ", ""},      {"  PLAY    ", "  RECORD  ", "  ERASE   "}},
    {14,       {"", "   TAPE   ", ""},      {"",           "    1     ", ""}},
    {25,       {"", "  BYPASS  ", ""},      {"",           "    2     ", ""}},
    {36,       {"", "  NEWJOB  ", ""},      {"",           "    3     ", ""}},
    {47,       {"", "   COPY   ", ""},      {"",           "    4     ", ""}},
    {58,       {"", "  PAUSE   ", ""},      {"",           "   ALT    ", ""}},
}};
// clang-format on

// Row 23: the product's name in spaced capitals from column 3, the maker's ending at column 78.
constexpr std::string_view kProductName = "Q U O R V A N E   P L U S";
constexpr std::string_view kMakerName = "Kestrel & Wynn Peripherals, Inc.";
constexpr std::int16_t kProductColumn = 3;
constexpr std::int16_t kMakerLastColumn = 78;

void put(std::string_view text, std::int16_t row, std::int16_t col, std::int16_t attr) {
  toolkit::printAt(text, 0, row, col, attr);
}

// One face row of a key: its side cells and the eight cells of its label between them.
void drawFaceRow(const PanelLook& look, std::int16_t row, std::int16_t col, std::string_view face) {
  std::string text(kKeyWidth, ' ');
  text.replace(0, face.size(), face);
  const std::string side(1, look.faceSideChar);
  put(side, row, col, look.faceSides);
  put(std::string_view(text).substr(1, kLabelWidth), row, static_cast<std::int16_t>(col + 1),
      look.keyFace);
  put(side, row, static_cast<std::int16_t>(col + kKeyWidth - 1), look.faceSides);
}

// A row of the two rows of keys: `keyRow` counts 0 (the keys' top edge) to 4 (their bottom edge).
void drawKeysRow(const PanelLook& look, std::int16_t row, int keyRow, bool upper) {
  put(std::string(1, kFullBlock), row, 1, row == kUpperKeysRow ? look.topEdge : look.sides);
  put(std::string(78, ' '), row, 2, look.between);
  for (const KeyColumn& key : kKeyColumns) {
    if (keyRow == 0) {
      put(std::string(kKeyWidth, kLowerHalf), row, key.column, look.keyEdges);
    } else if (keyRow == 4) {
      put(std::string(kKeyWidth, kUpperHalf), row, key.column, look.keyEdges);
    } else {
      const auto& faces = upper ? key.upperFace : key.lowerFace;
      drawFaceRow(look, row, key.column, faces[static_cast<std::size_t>(keyRow - 1)]);
    }
  }
  put(std::string(1, kFullBlock), row, 80, look.sides);
}

// --- the wrong-key answer ---------------------------------------------------------------------

constexpr Rect kWrongKeyBox{13, 25, 18, 52};

}  // namespace

const PanelKey* digitKey(std::string_view answer) {
  if (answer.size() != 1 || answer[0] < '1' || answer[0] > '4') return nullptr;
  return kDigitKeys[static_cast<std::size_t>(answer[0] - '1')];
}

void drawFrontPanel() {
  const PanelLook& look = showState.colorMode == 1 ? kColour : kMono;
  put(std::string(80, kLowerHalf), kPanelTopRow, 1, look.topEdge);
  for (int keyRow = 0; keyRow < 5; ++keyRow)
    drawKeysRow(look, static_cast<std::int16_t>(kUpperKeysRow + keyRow), keyRow, true);
  for (int keyRow = 0; keyRow < 5; ++keyRow)
    drawKeysRow(look, static_cast<std::int16_t>(kLowerKeysRow + keyRow), keyRow, false);
  std::string names(78, ' ');
  names.replace(kProductColumn - 2, kProductName.size(), kProductName);
  names.replace(kMakerLastColumn - 1 - kMakerName.size(), kMakerName.size(), kMakerName);
  put(std::string(1, kFullBlock), kNameRow, 1, look.sides);
  put(names, kNameRow, 2, look.nameRow);
  put(std::string(1, kFullBlock), kNameRow, 80, look.sides);
  put(std::string(80, kUpperHalf), kPanelBottomRow, 1, look.bottomEdge);
  if (look.belowPanel != 0) toolkit::paintAttr(0, 25, 1, look.belowPanel, 80);
}

void panelKeyPress(const PanelKey& key) {
  const std::int16_t labelCol = static_cast<std::int16_t>(key.left + 1);
  std::string label(kLabelWidth, ' ');  // the key's label, kept while the key is down
  // The sides of a key are a background colour in colour and a foreground in monochrome.
  const std::int16_t sideFactor = showState.colorMode == 1 ? 16 : 1;
  for (const std::int16_t value : {std::int16_t{0}, std::int16_t{7}}) {
    pauseTicks(8);
    toolkit::paintAttr(0, kTopRow, key.left, value, kKeyWidth);
    for (std::int16_t row = kTopRow + 1; row < kBottomRow; ++row) {
      toolkit::paintAttr(0, row, key.left, static_cast<std::int16_t>(value * sideFactor), 1);
      toolkit::paintAttr(0, row, key.right, static_cast<std::int16_t>(value * sideFactor), 1);
    }
    toolkit::paintAttr(0, kBottomRow, key.left, value, kKeyWidth);
    if (value == 0) {
      toolkit::readCharsAt(label, 0, kLabelRow, labelCol, kLabelWidth);
      toolkit::printAt(std::string(kLabelWidth, ' '), 0, kLabelRow, labelCol, kKeyFaceAttr);
    } else {
      toolkit::printAt(label, 0, kLabelRow, labelCol, kKeyFaceAttr);
      sweepUnlessSilent(kChirpFromHz, kChirpToHz, kChirpStepHz);
    }
  }
}

void lightStatus(const PanelKey& key, std::int16_t attr) {
  put("\x02", kStatusLightRow, key.lightColumn(), attr);
}

void putOutStatus(const PanelKey& key, std::int16_t attr) {
  put(" ", kStatusLightRow, key.lightColumn(), attr);
}

void tellSidePanel(const ScrollIn& panel, std::int16_t textAttr, const SidePanelLines& lines) {
  for (std::size_t line = 0; line < lines.size(); ++line)
    show::captionLines[line] = std::string(lines[line]);
  scrollCaptionsIn(0, static_cast<std::int16_t>(lines.size() - 1), panel, textAttr);
}

void wrongKeyResponse(std::string_view sorryLine, std::int16_t borderAttr, std::int16_t textAttr) {
  saveRect(kWrongKeySlot, kWrongKeyBox);
  setCaptions(14, {
                      " ",
                      sorryLine,
                      "   T R Y  A G A I N !",
                  });
  openCaptionBox({.box = kWrongKeyBox,
                  .borderAttr = borderAttr,
                  .textAttr = textAttr,
                  .lastCaptionRow = 16,
                  .soundSwitch = kSilentBox});
  wrongAnswerBuzz();
  restoreRect(kWrongKeySlot, kWrongKeyBox);
}

}  // namespace scenes
