// What the QRVSUM1 module shares with its plotter passage: the colour set and the passage's
// entry, with the module's values it reads.
#pragma once

#include <cstdint>
#include <string>

namespace scenes::qrvsum1 {

struct ColorSet {
  std::int16_t closingBorder = 0;  // the closing box's border; the plotter cable put back
  std::int16_t unitNormal = 0;     // the plotter office's units at rest
  std::int16_t closingText = 0;    // the closing box, the teasers and their scroll fill
  std::int16_t captionText = 0;    // the passages' captions and their scroll fill
  std::int16_t handshake = 0;      // the handshake's words and arrows
  std::int16_t toPlotter = 0;      // arrows running towards the plotter; a busy unit
  std::int16_t fromPlotter = 0;    // arrows running back from the plotter
  std::int16_t computerBusy = 0;   // a computer of the plotter office at work
  std::int16_t computerBlink = 0;  // computer 2 while it asks to plot
  std::int16_t computerIdle = 0;   // the computers back at rest
  std::int16_t laserBlink = 0;     // the laser printer for check plots, blinking
  std::int16_t laserNormal = 0;    // and after
  std::int16_t plotPaper = 0;      // the drawing on the plotter's paper; 0 leaves the picture's
};

// clang-format off
inline constexpr ColorSet kColour{.closingBorder = 12, .unitNormal = 11, .closingText = 14,
                                  .captionText = 63, .handshake = 14, .toPlotter = 9,
                                  .fromPlotter = 13, .computerBusy = 15, .computerBlink = 143,
                                  .computerIdle = 7, .laserBlink = 135, .laserNormal = 7,
                                  .plotPaper = 0};
inline constexpr ColorSet kMono{  .closingBorder = 15, .unitNormal = 15, .closingText = 15,
                                  .captionText = 15, .handshake = 15, .toPlotter = 15,
                                  .fromPlotter = 7,  .computerBusy = 15, .computerBlink = 143,
                                  .computerIdle = 7, .laserBlink = 135, .laserNormal = 7,
                                  .plotPaper = 112};
// clang-format on

// The plotter passage, run when the viewer asks for more at the plotter teaser. `answerKey` is
// the scene's: the key given at the passage's yes-or-no question.
void plotterPassage(const ColorSet& colors, std::int16_t transitionDelay, std::string& answerKey);

}  // namespace scenes::qrvsum1
