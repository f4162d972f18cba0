// The front panel of the sharing unit as the front-panel scenes use it: the lower keys they press
// (the digits 1 to 4 and ALT, each a block 10 columns wide on rows 18 to 22), and the key press
// itself: the key goes dark with its label blank, then comes back with a rising chirp.
#pragma once

#include <cstdint>
#include <string_view>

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

// Presses `key` on the drawn panel: a pause of 8 ticks (skipped in Fast Mode), the key dark and
// its label blank; another such pause, the key and its label back and, unless Silent Mode, a
// chirp from 1000 to 3000 Hz.
void panelKeyPress(const PanelKey& key);

}  // namespace scenes
