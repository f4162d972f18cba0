// QUORVANE in a web page: the program's entry there. The page passes the words of its address
// (index.html?D) as the command tail, and a word start=NAME as the chapter to start at; the show
// runs on the web backend with the real clock.
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

#include "show_state/chapters.h"
#include "show/driver.h"
#include "show_state/show_state.h"
#include "platform/ascii.h"
#include "platform/machine.h"
#include "platform/sound.h"
#include "platform/web.h"

namespace {

constexpr std::string_view kStartWord = "start=";

// The chapter of a start=NAME word; an unknown name, or a passage that AutoDemo leaves out, is
// said on the console and the show starts at the beginning.
std::optional<show::Chapter> startChapter(std::string_view name, const std::string& tail) {
  const std::optional<show::Chapter> chapter = show::findChapter(name);
  if (!chapter) {
    std::fprintf(stderr, "quorvane: no chapter %s; the chapters are: %s\n",
                 platform::printableAscii(name).c_str(), show::chapterNames().c_str());
    return std::nullopt;
  }
  if (show::chapterRow(*chapter).atMorePrompt &&
      platform::asciiUpper(tail).find('D') != std::string::npos) {
    std::fprintf(stderr, "quorvane: AutoDemo leaves out the side passage %s\n",
                 platform::printableAscii(name).c_str());
    return std::nullopt;
  }
  return chapter;
}

}  // namespace

// The chapters for the page's menu: one a line, the name, a tab, the title.
extern "C" const char* quorvane_web_chapters() {
  static const std::string lines = [] {
    std::string text;
    for (const show::ChapterRow& row : show::chapterTable()) {
      text += std::string(row.name) + '\t' + std::string(row.title) + '\n';
    }
    return text;
  }();
  return lines.c_str();
}

int main(int argc, char** argv) {
  std::string commandTail;
  std::string_view startName;
  for (int i = 1; i < argc; ++i) {
    const std::string_view word = argv[i];
    if (word.substr(0, kStartWord.size()) == kStartWord) {
      startName = word.substr(kStartWord.size());
      continue;
    }
    if (!commandTail.empty()) commandTail += ' ';
    commandTail += word;
  }
  show::ChapterRange chapters;
  if (!startName.empty()) chapters.start = startChapter(startName, commandTail);
  platform::SoundOptions sound;
  sound.device = true;
  platform::openSoundDevice(sound);
  std::string error;
  std::unique_ptr<platform::Backend> backend = platform::makeWebBackend(error);
  if (!backend) {
    std::fprintf(stderr, "quorvane: %s\n", error.c_str());
    return 2;
  }
  platform::startMachine(platform::MachineConfig{}, std::move(backend));
  platform::startSound();
  platform::setModesSource(show::showModes);
  show::runShow(commandTail, false, chapters);
}
