// QRVSUM4, the ending: what the module shares with its LAN passage (scenes/qrvsum4_lan.cpp) and
// its catalogue of the maker's other products (scenes/qrvsum4_catalog.cpp): the module's colour
// set and the values it keeps while it runs.
#pragma once

#include <cstdint>

namespace scenes::qrvsum4 {

struct ColorSet {
  std::int16_t functionKeyBlink = 0;  // blinking highlight of the function-key panel
  std::int16_t buttonOn = 0;          // button highlight on; mark of the accelerator flows
  std::int16_t buttonOff = 0;         // button highlight off
  std::int16_t lanData = 0;           // mark of the LAN data flows
  std::int16_t lanRing = 0;           // mark of the LAN ring
  std::int16_t parallelData = 0;      // mark of the parallel-data flows
  std::int16_t serialData = 0;        // mark of the serial-data flows
  std::int16_t producerBorder = 0;    // producer box border
  std::int16_t text = 0;              // teaser, notice and producer box text
  std::int16_t endNotice = 0;         // end notices, maker lines and this scene's prompt text
  std::int16_t caption = 0;           // captions and their scroll fill, until the question
  std::int16_t questionCaption = 0;   // captions from the question (beat 8) to the closing
  std::int16_t producerTitle = 0;     // producer box title attribute
  std::int16_t producerShadow = 0;    // producer box shadow
};

// clang-format off
inline constexpr ColorSet kColour{
    .functionKeyBlink = 159, .buttonOn = 31, .buttonOff = 23, .lanData = 15, .lanRing = 14,
    .parallelData = 27, .serialData = 30, .producerBorder = 121, .text = 14, .endNotice = 127,
    .caption = 94, .questionCaption = 63, .producerTitle = 7, .producerShadow = 112};
inline constexpr ColorSet kMono{
    .functionKeyBlink = 143, .buttonOn = 15, .buttonOff = 7, .lanData = 7, .lanRing = 15,
    .parallelData = 15, .serialData = 7, .producerBorder = 15, .text = 15, .endNotice = 112,
    .caption = 15, .questionCaption = 15, .producerTitle = 7, .producerShadow = 112};
// clang-format on

// What the scene keeps while it runs.
struct Values {
  std::int16_t transitionDelay = 0;  // the delay count halved (a half to even): every transition
  std::int16_t dealerPresent = 0;    // 1: QRVTITLE.OLV was found, so no offer and no contact page
  std::int16_t offerDeclined = 0;    // 1: the viewer turned the offer down
  std::int16_t captionAttr = 0;      // the caption attribute now: caption or questionCaption
};

// The catalogue of the maker's other products, when the viewer asks for it at the closing.
// Drop shadows stay on when it returns.
void showCatalogue(const ColorSet& colors, Values& values);

// The LAN passage (scenes/qrvsum4_lan.cpp), when the viewer asks for more at the LAN teaser:
// local area networks compared with QRV+ units, and QRV+ units added to a LAN. It brings the
// screen it started on back.
void lanPassage(const ColorSet& colors, const Values& values);

}  // namespace scenes::qrvsum4
