// The panel key press, in two steps: the key dark (attribute 0), then lit again (attribute 7).
#include "scenes/panel.h"

#include <array>
#include <string>

#include "effects/sound.h"
#include "scenes/conventions.h"
#include "show/show_state.h"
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

}  // namespace

const PanelKey* digitKey(std::string_view answer) {
  if (answer.size() != 1 || answer[0] < '1' || answer[0] > '4') return nullptr;
  return kDigitKeys[static_cast<std::size_t>(answer[0] - '1')];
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
      if (showState.silentMode != 1) {
        effects::speakerOn();
        for (float hz = kChirpFromHz; hz <= kChirpToHz; hz += kChirpStepHz)
          effects::setTone(hz);
        effects::speakerOff();
      }
    }
  }
}

}  // namespace scenes
