// The screen put into words for a visitor who listens instead of looks: at every wait, the text
// that has newly appeared, in reading order and without the box-drawing characters, with the
// prompt last. The web page's live region and the native --transcript both read it from here.
#pragma once

#include <string>
#include <vector>

#include "platform/backend.h"

namespace platform {

struct WaitText {
  std::vector<std::string> lines;  // UTF-8, one line of the screen's text each
  // The keys the screen asks for ("press M", "(Press 1, 2, 3, or 4)", "Press the Enter key"):
  // single letters and digits as typed on the screen, and "Enter".
  std::vector<std::string> keys;
};

// Follows the screen from one wait to the next.
class ScreenReader {
 public:
  // What there is to read at this wait: the text blocks (a caption, a box, a question) with words
  // that were not there at the wait before, each block top to bottom, blocks in the order they
  // start; at a prompt its status row comes last, new or not.
  WaitText atWait(const WaitRecord& record, const Frame& frame);

 private:
  std::vector<std::string> seen_;  // the text pieces of the last wait's screen with their places, sorted
};

// A wait's block of the transcript: "[M:SS.mmm] kind", the lines, and a blank line.
std::string transcriptBlock(const WaitRecord& record, const WaitText& text);

}  // namespace platform
