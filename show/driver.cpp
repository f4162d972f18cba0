// The show driver: the program's entry into the show.
#include "show/driver.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "effects/kbclear.h"
#include "scenes/scenes.h"
#include "show/display_check.h"
#include "show_state/show_state.h"
#include "show/title.h"
#include "toolkit/console.h"
#include "platform/ascii.h"
#include "platform/keyboard.h"
#include "platform/machine.h"
#include "platform/straight_viewer.h"
#include "toolkit/services.h"
#include "toolkit/video.h"

namespace show {

std::string commandLettersOf(std::string_view commandTail) {
  const std::size_t first = commandTail.find_first_not_of(' ');
  return platform::asciiUpper(first == std::string_view::npos ? "" : commandTail.substr(first));
}

void applyCommandLetters(const std::string& letters) {
  const auto has = [&](char letter) { return letters.find(letter) != std::string::npos; };
  if (has('D')) showState.autoDemo = 1;
  if (has('S')) {
    showState.silentMode = 1;
    showState.soundLevel = 0;
  }
  if (has('C')) showState.colorMode = 1;
  if (has('M')) showState.colorMode = 0;
}

std::string formatMinutes(double minutes) {
  // The show's clock counts on past midnight, so the minutes are never negative.
  const long long hundredths = std::llround(std::max(0.0, minutes) * 100.0);
  char text[48];
  if (hundredths >= 100000) {
    std::snprintf(text, sizeof text, "%%%lld.%02lld", hundredths / 100, hundredths % 100);
  } else {
    std::snprintf(text, sizeof text, "%3lld.%02lld", hundredths / 100, hundredths % 100);
  }
  return text;
}

namespace {

// The show's own module, which runs the display check and the title before the scenes.
const std::string_view kDriverModule = chapterRow(Chapter::Title).module;

// Unattended, the last screen of a show stays this long before the next show starts.
constexpr std::int16_t kPauseBetweenShowsSeconds = 10;

// The scene modules in the show's order, each the chapter it begins (whose module names it as
// the outputs name where a wait is).
struct SceneModule {
  Chapter chapter;
  void (*run)();
};
// clang-format off
constexpr SceneModule kSceneModules[] = {
    {Chapter::Office,   scenes::ADDCPU},
    {Chapter::Printers, scenes::ADDPRT},
    {Chapter::Units,    scenes::ADDQRV},
    {Chapter::NewUsers, scenes::ADDUSERS},
    {Chapter::Panel,    scenes::QRVPART1},
    {Chapter::DataFlow, scenes::QRVPART2},
    {Chapter::Sharing,  scenes::QRVSUM1},
    {Chapter::Messages, scenes::QRVSUM2},
    {Chapter::Proven,   scenes::QRVSUM3},
    {Chapter::Ending,   scenes::QRVSUM4},
};
// clang-format on

// The chapters as the timing run found them: name, the time each begins at, title.
void printChapterList() {
  for (const ChapterRow& row : chapterTable()) {
    const platform::Nanos begins = showState.chapterBeginsNs[static_cast<std::size_t>(row.chapter)];
    char time[16] = "-:--";
    if (begins >= 0) {
      const long long seconds = begins / platform::kNanosPerSecond;
      std::snprintf(time, sizeof time, "%lld:%02lld", seconds / 60, seconds % 60);
    }
    std::printf("%-10.*s %6s  %.*s\n", static_cast<int>(row.name.size()), row.name.data(), time,
                static_cast<int>(row.title.size()), row.title.data());
  }
}

// The title, the scenes in their order, and the minutes since the start on the screen the last
// scene left.
void runOneShow() {
  platform::setCurrentModule(kDriverModule);
  chapterBegins(Chapter::Title);
  titleAndCredits();
  for (const SceneModule& module : kSceneModules) {
    platform::setCurrentModule(chapterRow(module.chapter).module);
    chapterBegins(module.chapter);
    module.run();
  }
  if (showState.timingChapters == 1) {
    printChapterList();
    platform::endProgram(0);
  }
  // A chapter the show left out, with none after it, leaves the farewell to be shown.
  if (platform::runningUnseen()) {
    showState.startTime += static_cast<float>(static_cast<double>(platform::endUnseen()) / 1e9);
  }
  showState.endTime = static_cast<float>(platform::clockSeconds());
  toolkit::locate(1, 1);
  toolkit::printText(
      "Elapsed time: " + formatMinutes((showState.endTime - showState.startTime) / 60.0) + "\n");
}

// Between two unattended shows the last screen stays a while; Esc ends the program there, any
// other key starts the next show at once.
void pauseBetweenShows() {
  effects::KBCLEAR();
  platform::viewerWait(platform::WaitKind::KeyWait, platform::WaitEnd::ByItself,
                       kPauseBetweenShowsSeconds);
  const std::uint32_t since = platform::readTicks();
  const std::uint32_t pauseTicks = toolkit::ticksOfSeconds(kPauseBetweenShowsSeconds);
  for (;;) {
    const std::string key = platform::inkey();
    if (key == "\x1B") platform::endProgram(0);
    if (!key.empty() || toolkit::ticksSince(since) >= pauseTicks) return;
  }
}

// The show state of a new unattended show: as at start-up, in AutoDemo, with the display the
// viewer settled at the display check.
void resetForNextShow(std::string_view commandTail) {
  const std::int16_t colorMode = showState.colorMode;
  const std::int16_t stopChapter = showState.stopChapter;
  showState = ShowState{};
  showState.stopChapter = stopChapter;
  createShowArrays();
  showState.startTime = static_cast<float>(platform::clockSeconds());
  showState.soundLevel = 2;
  toolkit::detectDisplay(showState.videoMode, showState.screenColumns, showState.screenRows,
                         showState.videoKB, showState.adapterBits);
  showState.commandLetters = commandLettersOf(commandTail);
  applyCommandLetters(showState.commandLetters);
  showState.colorMode = colorMode;
  showState.autoDemo = 1;
  showState.unattended = 1;
}

// The viewer who goes straight on to the chapter the run starts at.
std::unique_ptr<platform::Backend> straightViewer() {
  return platform::makeStraightViewer(straightViewerWants);
}

// The settings every run starts with, the display check, and the show (the caller set the
// machine and the chapters).
[[noreturn]] void runFromStart(std::string_view commandTail, bool unattended);

}  // namespace

void runShow(std::string_view commandTail, bool unattended, const ChapterRange& chapters) {
  if (chapters.start) showState.startChapter = static_cast<std::int16_t>(*chapters.start);
  if (chapters.stop) showState.stopChapter = static_cast<std::int16_t>(*chapters.stop);
  runFromStart(commandTail, unattended);
}

void listChapters() {
  showState.timingChapters = 1;
  platform::beginUnseen(straightViewer());
  runFromStart("", false);
}

namespace {

void runFromStart(std::string_view commandTail, bool unattended) {
  // 1. The show-wide arrays.
  createShowArrays();
  // 2. The start time.
  showState.startTime = static_cast<float>(platform::clockSeconds());
  // 3. A clear screen, the cursor home and off.
  toolkit::clearScreen();
  toolkit::locate(1, 1);
  toolkit::cursorOff();
  // 4. Sound on.
  showState.soundLevel = 2;
  // 5. Colour when the equipment word names a colour adapter.
  toolkit::detectDisplay(showState.videoMode, showState.screenColumns, showState.screenRows,
                         showState.videoKB, showState.adapterBits);
  if ((showState.adapterBits & 0x80) != 0) showState.colorMode = 1;
  // 6. The command letters; an unattended show runs in AutoDemo.
  showState.commandLetters = commandLettersOf(commandTail);
  applyCommandLetters(showState.commandLetters);
  if (unattended) {
    showState.autoDemo = 1;
    showState.unattended = 1;
  }
  // 7. The show, once; unattended, again and again until the viewer quits. A run that starts
  // at a chapter goes on unseen from the display check up to it.
  platform::setCurrentModule(kDriverModule);
  displayCheck();
  if (showState.startChapter > 0) platform::beginUnseen(straightViewer());
  for (;;) {
    runOneShow();
    if (!unattended) platform::endProgramShowingLastScreen(0);
    pauseBetweenShows();
    resetForNextShow(commandTail);
  }
}

}  // namespace

}  // namespace show
