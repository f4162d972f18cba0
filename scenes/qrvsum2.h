// What the QRVSUM2 module shares with its file-transfer passage: the colour set, and the passage's
// entry with the module's values it uses (the key last read at a key request among them).
#pragma once

#include <cstdint>
#include <string>

namespace scenes::qrvsum2 {

struct ColorSet {
  std::int16_t unit = 0;             // a sharing unit of the network picture after it blinked
  std::int16_t transferArrows = 0;   // data running along the cables in the file transfer
  std::int16_t transferRequest = 0;  // the file transfer's key requests
  std::int16_t success = 0;          // "<RECEIVED>", "MAIL SENT SUCCESSFULLY!", "COPYING COMPLETED"
  std::int16_t teaserText = 0;       // the teasers and their scroll fill
  std::int16_t mailArrows = 0;       // mail running along the cables; a unit receiving it blinks
  std::int16_t mailRequest = 0;      // the mail passage's key requests
  std::int16_t selectionMark = 0;    // the mark of a file chosen for the copy, and its copy in
                                     // the local pane
  std::int16_t chosenFile = 0;       // the entry of a file chosen for the copy
  std::int16_t screenWords = 0;      // words on a computer's screen; the names being mailed
  std::int16_t selectionBar = 0;     // the bar over the messages chosen in a mail directory
  std::int16_t dialogField = 0;      // the copy dialog's fields
  std::int16_t currentFile = 0;      // the file being copied
  std::int16_t captionText = 0;      // the passages' captions and their scroll fill
  std::int16_t mailLamp = 0;         // the lamp that blinks on a unit holding mail
  std::int16_t transferTopRow = 0;   // the file-transfer program's top row, as its picture has it
};

// clang-format off
inline constexpr ColorSet kColour{.unit = 3, .transferArrows = 30, .transferRequest = 12,
                                  .success = 28, .teaserText = 14, .mailArrows = 14,
                                  .mailRequest = 14, .selectionMark = 14, .chosenFile = 14,
                                  .screenWords = 30, .selectionBar = 112, .dialogField = 31,
                                  .currentFile = 112, .captionText = 94, .mailLamp = 180,
                                  .transferTopRow = 30};
inline constexpr ColorSet kMono{  .unit = 7, .transferArrows = 15, .transferRequest = 15,
                                  .success = 15, .teaserText = 15, .mailArrows = 15,
                                  .mailRequest = 15, .selectionMark = 15, .chosenFile = 112,
                                  .screenWords = 15, .selectionBar = 112, .dialogField = 15,
                                  .currentFile = 112, .captionText = 15, .mailLamp = 248,
                                  .transferTopRow = 15};
// clang-format on

// The file-transfer passage, run when the viewer asks for more at the transfer teaser.
// `pressedKey` is the scene's: the key read last at a key request, in either passage.
void transferPassage(const ColorSet& colors, std::int16_t transitionDelay, std::string& pressedKey);

}  // namespace scenes::qrvsum2
