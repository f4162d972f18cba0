// The command line: options begin with "--", every other argument is part of the command tail.
// One table of options drives the parsing, the checks of where each option applies, the help
// text, and the list of output files a run writes.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "show_state/chapters.h"
#include "platform/machine.h"
#include "platform/window.h"

namespace show {

using platform::WindowAspect;

enum class Display { Terminal, Window, Headless };

struct Options {
  Display display = Display::Terminal;       // --display=terminal|window|headless
  std::optional<bool> sound;                 // --sound=on|off
  std::string wavPath;                       // --wav=FILE
  std::optional<platform::ClockMode> clock;  // --clock=real|virtual
  std::optional<int> startSecondOfDay;       // --clock=HH:MM:SS (headless)
  bool listPictures = false;                 // --list-pictures
  std::vector<std::string> pictures;         // --picture=NAME|FILE.pic, drawn in this order
  std::optional<std::string> keys;           // --keys=SCRIPT (headless)
  std::string screenLogPath;                 // --screen-log=FILE (headless)
  std::string speakerLogPath;                // --speaker-log=FILE (headless)
  std::optional<long long> maxSeconds;       // --max-seconds=N
  std::string pngPath;                       // --png=FILE
  std::string recordPath;                    // --record=FILE.cast
  std::string storyboardPath;                // --storyboard=DIR
  std::string transcriptPath;                // --transcript=FILE
  std::string videoPath;                     // --video=FILE.mp4|webm|mkv|gif
  std::optional<int> framesPerSecond;        // --fps=N (video)
  bool unattended = false;                   // --unattended
  bool listChapters = false;                 // --list-chapters
  std::optional<Chapter> startChapter;       // --start=NAME
  std::optional<Chapter> stopChapter;        // --stop=NAME
  std::optional<int> scale;                  // --scale=N (window, video)
  std::optional<WindowAspect> aspect;        // --aspect=4:3|square (window, video)
  bool fullscreen = false;                   // --fullscreen (window)
  bool help = false;                         // -h, -?, --help
  bool version = false;                      // --version
  std::string commandTail;                   // the other arguments, joined by blanks
};

// The displays an option applies to, as a set of bits.
enum DisplaySet : unsigned {
  kTerminalDisplay = 1u << static_cast<unsigned>(Display::Terminal),
  kWindowDisplay = 1u << static_cast<unsigned>(Display::Window),
  kHeadlessDisplay = 1u << static_cast<unsigned>(Display::Headless),
  kEveryDisplay = kTerminalDisplay | kWindowDisplay | kHeadlessDisplay,
};

// What follows an option's name.
enum class OptionValue {
  None,      // --fullscreen: "=..." is an error
  Required,  // --keys=SCRIPT: the "=" must be there, the value may be empty
  FileName,  // --wav=FILE: the "=" and a non-empty value
  Checked,   // --scale=N: the option's own reader says what is wrong, also with no value
};

struct OptionRow {
  std::string_view name;   // "--wav"
  std::string_view usage;  // how the help shows it: "--wav=FILE"
  OptionValue value;
  unsigned displays;  // a DisplaySet
  // Where a FileName option keeps its path when it names a file the run writes, else null.
  std::string Options::* outputPath;
  // Takes the value into the options; returns what is wrong with it, empty when all is well.
  std::string (*read)(const std::string& value, Options& options);
  std::string_view help;  // the help's lines, each ending in "\n"
};

// Every option, in the order the help lists them.
std::span<const OptionRow> optionTable();

// The output files the options name, with the option that names each (empty paths left out).
struct NamedOutput {
  std::string_view option;
  std::string path;
};
std::vector<NamedOutput> outputFiles(const Options& options);

// Parses the arguments after the program name; returns an error message, empty when all is well.
// "--" ends the options: every argument after it belongs to the command tail.
std::string parseOptions(const std::vector<std::string>& args, Options& options);

std::string helpText();
std::string versionText();

}  // namespace show
