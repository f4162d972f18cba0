// The panel key press, in two steps: the key dark (attribute 0), then lit again (attribute 7).
#include "show/panel_key.h"

#include <string>

#include "effects/sound.h"
#include "effects/tickdely.h"
#include "show/show_state.h"
#include "toolkit/video.h"

namespace show {
namespace {

constexpr std::int16_t kTopRow = 18;
constexpr std::int16_t kLabelRow = 20;
constexpr std::int16_t kBottomRow = 22;
constexpr std::int16_t kKeyWidth = 10;
constexpr std::int16_t kLabelWidth = 8;
constexpr std::int16_t kKeyFaceAttr = 112;
constexpr float kChirpFromHz = 1000.0f;
constexpr float kChirpToHz = 3000.0f;
constexpr float kChirpStepHz = 50.0f;

std::string keyLabel(kLabelWidth, ' ');  // the label under the key while it is pressed

}  // namespace

void panelKeyPress(std::int16_t keyLeft, std::int16_t keyRight) {
  // The sides of a key are a background colour in colour and a foreground in monochrome.
  const std::int16_t sideFactor = showState.colorMode == 1 ? 16 : 1;
  for (const std::int16_t value : {std::int16_t{0}, std::int16_t{7}}) {
    if (showState.fastMode != 1) effects::TICKDELY(8.0);
    toolkit::paintAttr(0, kTopRow, keyLeft, value, kKeyWidth);
    for (std::int16_t row = kTopRow + 1; row < kBottomRow; ++row) {
      toolkit::paintAttr(0, row, keyLeft, static_cast<std::int16_t>(value * sideFactor), 1);
      toolkit::paintAttr(0, row, keyRight, static_cast<std::int16_t>(value * sideFactor), 1);
    }
    toolkit::paintAttr(0, kBottomRow, keyLeft, value, kKeyWidth);
    if (value == 0) {
      toolkit::readCharsAt(keyLabel, 0, kLabelRow, static_cast<std::int16_t>(keyLeft + 1),
                           kLabelWidth);
      toolkit::printAt(std::string(kLabelWidth, ' '), 0, kLabelRow,
                       static_cast<std::int16_t>(keyLeft + 1), kKeyFaceAttr);
    } else {
      toolkit::printAt(keyLabel, 0, kLabelRow, static_cast<std::int16_t>(keyLeft + 1),
                       kKeyFaceAttr);
      if (showState.silentMode != 1) {
        effects::speakerOn();
        for (float hz = kChirpFromHz; hz <= kChirpToHz; hz += kChirpStepHz)
          effects::setTone(hz);
        effects::speakerOff();
      }
    }
  }
}

}  // namespace show
