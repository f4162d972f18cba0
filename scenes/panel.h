// The front panel of the sharing unit as the front-panel scenes use it: the panel drawn across
// the lower half of the screen, the lower keys they press (the digits 1 to 4 and ALT, each a block
// 10 columns wide on rows 18 to 22) with their status lights, the key press itself (the key goes
// dark with its label blank, then comes back with a rising chirp), the side panel the scenes tell
// their story in, and the answer to a wrong key at one of their questions.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "scenes/conventions.h"

namespace scenes {

// A lower key of the panel: its first and last columns.
struct PanelKey {
  std::int16_t left = 0;
  std::int16_t right = 0;
  // Where the key's status light is, on row kStatusLightRow.
  constexpr std::int16_t lightColumn() const { return static_cast<std::int16_t>(right - 1); }
};

inline constexpr std::int16_t kStatusLightRow = 21;

// clang-format off
inline constexpr PanelKey kKey1   {14, 23};
inline constexpr PanelKey kKey2   {25, 34};
inline constexpr PanelKey kKey3   {36, 45};
inline constexpr PanelKey kKey4   {47, 56};
inline constexpr PanelKey kKeyAlt {58, 67};
// clang-format on

// The key labelled with the digit `answer` ("1" to "4"), or nullptr for any other answer.
const PanelKey* digitKey(std::string_view answer);

// Draws the panel row by row from its top (row 12) down to its bottom edge (row 24), in the look
// of showState.colorMode: twelve keys in two rows, their labels, the product's and the maker's
// names on row 23. The colour look also paints row 25.
void drawFrontPanel();

// Presses `key` on the drawn panel: a pause of 8 ticks (skipped in Fast Mode), the key dark and
// its label blank; another such pause, the key and its label back and, unless Silent Mode, a
// chirp from 1000 to 3000 Hz.
void panelKeyPress(const PanelKey& key);

// The key's status light (a face) on in `attr`; or put out, a blank in `attr`.
void lightStatus(const PanelKey& key, std::int16_t attr);
void putOutStatus(const PanelKey& key, std::int16_t attr);

// The eight lines of the side panel, its rows top down ("" for a blank one).
using SidePanelLines = std::array<std::string_view, 8>;
// Tells the next part of the story in the side panel: captionLines 0 to 7 are set to `lines`, and
// they scroll in one by one at the bottom of `panel`, a tick apart (also in Fast Mode).
void tellSidePanel(const ScrollIn& panel, std::int16_t textAttr, const SidePanelLines& lines);

// The window-store slot that the wrong-key box saves what it covers in. A scene may keep its own
// boxes there, as long as none is open while it asks a question.
inline constexpr std::int16_t kWrongKeySlot = 3;

// What a wrong key at a question gets: a box saying so (its middle line `sorryLine`, saved in
// kWrongKeySlot) and the wrong answer's buzz (wrongAnswerBuzz); then the box goes.
void wrongKeyResponse(std::string_view sorryLine, std::int16_t borderAttr, std::int16_t textAttr);

}  // namespace scenes
