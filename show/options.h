// The command line: options begin with "--", every other argument is part of the command tail.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "toolkit/platform/machine.h"
#include "toolkit/platform/window.h"

namespace show {

using platform::WindowAspect;

struct Options {
  std::string display = "terminal";          // terminal, window or headless
  std::optional<bool> sound;                 // --sound=on|off
  std::string wavPath;                       // --wav=FILE
  std::optional<platform::ClockMode> clock;  // --clock=real|virtual
  std::optional<int> startSecondOfDay;       // --clock=HH:MM:SS (headless)
  bool listPictures = false;                 // --list-pictures
  std::vector<std::string> pictures;         // --picture=NAME|FILE.pic, drawn in this order
  std::optional<std::string> keys;           // --keys=SCRIPT (headless)
  std::string screenLogPath;                 // --screen-log=FILE (headless)
  std::string speakerLogPath;                // --speaker-log=FILE (headless)
  std::optional<long long> maxSeconds;       // --max-seconds=N (headless)
  std::string pngPath;                       // --png=FILE
  std::string recordPath;                    // --record=FILE.cast
  std::string storyboardPath;                // --storyboard=DIR
  bool unattended = false;                   // --unattended
  std::optional<int> scale;                  // --scale=N (window)
  std::optional<WindowAspect> aspect;        // --aspect=4:3|square (window)
  bool fullscreen = false;                   // --fullscreen (window)
  bool help = false;
  bool version = false;
  std::string commandTail;  // the other arguments, joined by blanks
};

// Parses the arguments after the program name; returns an error message, empty when all is well.
std::string parseOptions(const std::vector<std::string>& args, Options& options);

std::string helpText();
std::string versionText();

}  // namespace show
