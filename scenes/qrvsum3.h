// What the QRVSUM3 module shares with its switchbox story: the colour set and the story's entry.
#pragma once

#include <cstdint>

namespace scenes::qrvsum3 {

struct ColorSet {
  std::int16_t teaserText = 0;      // the teasers and their scroll fill
  std::int16_t flowMarks = 0;       // the data running along the cables of the congestion
  std::int16_t storyCaption = 0;    // the story's captions and their scroll fill
  std::int16_t blinkHighlight = 0;  // a switch, the computers or the central box blinking
};

inline constexpr ColorSet kColour{
    .teaserText = 14, .flowMarks = 14, .storyCaption = 63, .blinkHighlight = 140};
inline constexpr ColorSet kMono{
    .teaserText = 15, .flowMarks = 15, .storyCaption = 15, .blinkHighlight = 143};

// The switchbox story, run when the viewer asks for more at the fourth teaser; its pictures come
// in and go with the module's transition delay.
void switchboxStory(const ColorSet& colors, std::int16_t transitionDelay);

}  // namespace scenes::qrvsum3
