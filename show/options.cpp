// Parsing and explaining the command line, both from one table of options.
#include "show/options.h"

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "platform/ascii.h"
#include "platform/terminal.h"
#include "platform/video/video_formats.h"
#include "platform/video_output.h"

namespace show {
namespace {

// Turns the command line into an Options value and writes the help, both from the rows of
// kOptions, which keep an option's spelling, its reader and its explanation together. parseOptions
// walks the arguments once and hands each one it finds in the table, through readOption, to the
// row's reader or file-name field. The checks that need the whole line follow: options on the
// wrong display, two outputs on one file, chapters the run could not reach. Readers and checks
// report by returning a message, empty when all is well, and the first message ends the parse.
// Options may then be half filled, so it is fit for use only after an empty result.
constexpr long long kMaxScale = 8;  // 5760 × 3200, past any screen
constexpr std::size_t kHelpColumn = 22;  // where the help's explanations start

// "HH:MM:SS" as seconds since midnight.
std::optional<int> parseTimeOfDay(const std::string& text) {
  // The exact length comes first, so that the fixed positions read below are all in range. It also
  // demands two digits a field: "9:00:00" is refused, "09:00:00" is taken.
  if (text.size() != 8 || text[2] != ':' || text[5] != ':') return std::nullopt;
  int parts[3] = {0, 0, 0};
  for (int i = 0; i < 3; ++i) {
    // The fields begin at characters 0, 3 and 6, so i * 3 is the tens digit and the next one the
    // units.
    const char a = text[static_cast<std::size_t>(i * 3)];
    const char b = text[static_cast<std::size_t>(i * 3 + 1)];
    if (a < '0' || a > '9' || b < '0' || b > '9') return std::nullopt;
    parts[i] = (a - '0') * 10 + (b - '0');
  }
  // The largest time that passes is 23:59:59, which becomes 86399; 24:00:00 and a sixtieth second
  // are refused.
  if (parts[0] > 23 || parts[1] > 59 || parts[2] > 59) return std::nullopt;
  return parts[0] * 3600 + parts[1] * 60 + parts[2];
}

// Digits only: a sign, a blank or a fraction is refused, and so is zero. At most nine characters
// keep the value to 999999999, so the sum cannot overflow and the callers may narrow it to int.
// Leading zeros are taken but count towards the nine: "007" is 7.
std::optional<long long> parsePositive(const std::string& text) {
  if (text.empty() || text.size() > 9) return std::nullopt;
  long long value = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
  }
  if (value <= 0) return std::nullopt;
  return value;
}

// Each flag's row needs a function with a reader's signature, and the member pointer as template
// argument makes one for each bool of Options. The value goes unused because readOption has
// already refused one for a row of kind None.
template <bool Options::* flag>
std::string setFlag(const std::string& /*value*/, Options& options) {
  options.*flag = true;
  return {};
}

// A bare --display arrives here as an empty value, since its row is Checked, and gets the same
// message as a wrong one.
std::string readDisplay(const std::string& value, Options& options) {
  if (value == "terminal") {
    options.display = Display::Terminal;
  } else if (value == "window") {
    options.display = Display::Window;
  } else if (value == "headless") {
    options.display = Display::Headless;
  } else {
    return "--display must be terminal, window or headless";
  }
  return {};
}

// The field stays empty unless the option is given; main reads that difference to tell a sound
// device that was asked for from one that is merely the default.
std::string readSound(const std::string& value, Options& options) {
  if (value != "on" && value != "off") return "--sound must be on or off";
  options.sound = value == "on";
  return {};
}

// One option fills two fields: the kind of clock, or the time of day at the start. --clock=virtual
// and --clock=10:00:00 can therefore stand on one command line without undoing each other, while
// of two values for the same field the later one holds.
std::string readClock(const std::string& value, Options& options) {
  if (value == "real") {
    options.clock = platform::ClockMode::Real;
  } else if (value == "virtual") {
    options.clock = platform::ClockMode::Virtual;
  } else if (const auto second = parseTimeOfDay(value)) {
    options.startSecondOfDay = second;
  } else {
    return "--clock must be real, virtual or a time of day HH:MM:SS";
  }
  return {};
}

// Appends where the other readers overwrite, so a repeated --picture keeps every name in the order
// given, which is the order they are drawn in.
std::string readPicture(const std::string& value, Options& options) {
  options.pictures.push_back(value);
  return {};
}

// Kept as typed: the script is parsed only when main makes the headless backend, so a mistake in
// it is reported there. An empty script (--keys=) is accepted.
std::string readKeys(const std::string& value, Options& options) {
  options.keys = value;
  return {};
}

// The nine-digit limit of parsePositive is the upper bound named in the message. It also leaves
// room for main's change to nanoseconds: 999999999 seconds are just under 10^18, which fits a
// signed 64-bit number.
std::string readMaxSeconds(const std::string& value, Options& options) {
  options.maxSeconds = parsePositive(value);
  if (!options.maxSeconds) {
    return "--max-seconds must be a whole number of seconds from 1 to 999999999";
  }
  return {};
}

std::string readScale(const std::string& value, Options& options) {
  const auto scale = parsePositive(value);
  // The order matters: the value may be read only once it is known to be there, and the limit is
  // tested before the narrowing cast. The help row spells the limit out by hand, so a new
  // kMaxScale needs new words there.
  if (!scale || *scale > kMaxScale) {
    return "--scale must be a whole number from 1 to " + std::to_string(kMaxScale);
  }
  options.scale = static_cast<int>(*scale);
  return {};
}

std::string readAspect(const std::string& value, Options& options) {
  if (value == "4:3") {
    options.aspect = platform::WindowAspect::FourThree;
  } else if (value == "square") {
    options.aspect = platform::WindowAspect::Square;
  } else {
    return "--aspect must be 4:3 or square";
  }
  return {};
}

// The one output file with a reader of its own, because the path has to pass a check before it is
// kept. readOption returns straight after a reader, so the path must be stored here; the row names
// videoPath all the same, so that outputFiles finds it.
std::string readVideo(const std::string& value, Options& options) {
  std::string error;
  if (!platform::video::videoPathValid(value, error)) return error;
  options.videoPath = value;
  return {};
}

std::string readFramesPerSecond(const std::string& value, Options& options) {
  const auto fps = parsePositive(value);
  // The limit comes from the video output, so the message follows a change of it; the figures in
  // the --fps help row are plain text and do not.
  if (!fps || *fps > platform::kMaxVideoFramesPerSecond) {
    return "--fps must be a whole number from 1 to " +
           std::to_string(platform::kMaxVideoFramesPerSecond);
  }
  options.framesPerSecond = static_cast<int>(*fps);
  return {};
}

// The window's options that shape the video's picture too.
bool shapesTheVideo(const OptionRow& row) {
  // misplacedOption asks this twice: to let the two options pass on any display when --video is
  // given, and to word the refusal when it is not.
  return row.name == "--scale" || row.name == "--aspect";
}

// A chapter by its name or its module's; an unknown name gets the list of them all.
std::string readChapter(const std::string& option, const std::string& value,
                        std::optional<Chapter>& chapter) {
  chapter = findChapter(value);
  if (chapter) return {};
  return option + ": no chapter " + platform::printableAscii(value) +
         "; the chapters are: " + chapterNames();
}

// The table calls a reader with the value and the options alone, so --start and --stop each need a
// small function that adds the option's name and the field to fill.
std::string readStart(const std::string& value, Options& options) {
  return readChapter("--start", value, options.startChapter);
}

std::string readStop(const std::string& value, Options& options) {
  return readChapter("--stop", value, options.stopChapter);
}

using enum OptionValue;

// clang-format off
constexpr OptionRow kOptions[] = {
  // name             usage                                 value     displays          output file              read
  {"--display",       "--display=terminal|window|headless", Checked,  kEveryDisplay,    nullptr,                 readDisplay,
   "where the show appears (default: this terminal)\n"},
  {"--sound",         "--sound=on|off",                     Checked,  kEveryDisplay,    nullptr,                 readSound,
   "the speaker on the sound device (default on): with the\n"
   "real clock the show plays on the default audio device;\n"
   "a machine without one (or a build without SDL2) runs\n"
   "silent; the virtual clock never plays on the device\n"},
  {"--wav",           "--wav=FILE",                         FileName, kEveryDisplay,    &Options::wavPath,       nullptr,
   "also write everything the speaker plays to FILE, a 16-bit\n"
   "48 kHz mono WAV file, in any display and with either clock\n"},
  {"--record",        "--record=FILE.cast",                 FileName, kEveryDisplay,    &Options::recordPath,    nullptr,
   "also write the show as a terminal recording (asciicast\n"
   "v2, 80x25, the show's own times), in any display and with\n"
   "either clock; asciinema play FILE.cast plays it\n"},
  {"--png",           "--png=FILE",                         FileName, kEveryDisplay,    &Options::pngPath,       nullptr,
   "write the last screen to FILE as a PNG image at the end\n"},
  {"--storyboard",    "--storyboard=DIR",                   FileName, kEveryDisplay,    &Options::storyboardPath, nullptr,
   "write the screen at every wait for the viewer to DIR (made\n"
   "when it is not there) as PNG images numbered in the show's\n"
   "order, 0001.png and on, and DIR/index.html, a page showing\n"
   "them all with each wait's kind, countdown, time and module;\n"
   "any display, either clock (the virtual clock writes the\n"
   "whole show in seconds)\n"},
  {"--transcript",    "--transcript=FILE",                  FileName, kEveryDisplay,    &Options::transcriptPath, nullptr,
   "also write the text that newly appears at every wait, in\n"
   "reading order, as plain UTF-8 text under the show time of\n"
   "the wait, in any display and with either clock\n"},
  {"--video",         "--video=FILE",                       FileName, kEveryDisplay,    &Options::videoPath,     readVideo,
   "also write the show as a video with its sound, in any\n"
   "display and with either clock (the virtual clock renders\n"
   "it many times faster than the show runs): FILE.mp4 (H.264\n"
   "and AAC), FILE.webm (VP9 and Opus), FILE.mkv (lossless\n"
   "FFV1 and FLAC) or FILE.gif (16 colours, no sound);\n"
   "--scale (default 2: 1440x800) and --aspect shape it\n"},
  {"--fps",           "--fps=N",                            Checked,  kEveryDisplay,    nullptr,                 readFramesPerSecond,
   "the video's frame rate, 1 to 70 (default 30; a GIF's at\n"
   "most 50); a still screen is one long frame\n"},
  {"--unattended",    "--unattended",                       None,     kEveryDisplay,    nullptr,                 setFlag<&Options::unattended>,
   "for a shop window: AutoDemo, the display check goes on by\n"
   "itself after 10 s, and 10 s after the end the show starts\n"
   "again from the title, until Esc\n"},
  {"--clock",         "--clock=real|virtual|HH:MM:SS",      Checked,  kEveryDisplay,    nullptr,                 readClock,
   "real: real time (the default of the terminal and the\n"
   "window); virtual: time that jumps ahead whenever the show\n"
   "waits (the default of headless runs; in the terminal it\n"
   "renders the whole show as fast as it can); HH:MM:SS\n"
   "(headless only): the virtual time of day at the start,\n"
   "default 09:00:00\n"},
  {"--max-seconds",   "--max-seconds=N",                    Checked,  kEveryDisplay,    nullptr,                 readMaxSeconds,
   "stop a run still going after N seconds, virtual or real\n"
   "(exit status 3), at most 999999999; a headless run stops\n"
   "after 14400 unless told otherwise, a run in the terminal\n"
   "or the window only when this is given\n"},
  {"--list-pictures", "--list-pictures",                    None,     kEveryDisplay,    nullptr,                 setFlag<&Options::listPictures>,
   "list the picture library and exit\n"},
  {"--list-chapters", "--list-chapters",                    None,     kEveryDisplay,    nullptr,                 setFlag<&Options::listChapters>,
   "list the chapters of the show (its scenes and side\n"
   "passages) and exit: each with the time it begins at for a\n"
   "viewer who goes on at once and asks for every passage\n"},
  {"--start",         "--start=NAME",                       Checked,  kEveryDisplay,    nullptr,                 readStart,
   "start at a chapter (its name or its module's, in any\n"
   "case), as if watched up to there: after the display\n"
   "check the show runs up to it unseen, going on at once and\n"
   "asking for that passage only\n"},
  {"--stop",          "--stop=NAME",                        Checked,  kEveryDisplay,    nullptr,                 readStop,
   "end the run (status 0) where that chapter ends\n"},
  {"--picture",       "--picture=NAME",                     Required, kEveryDisplay,    nullptr,                 readPicture,
   "show one picture of the library; a FILE.pic (a path) is\n"
   "read from its source instead, so a picture can be looked\n"
   "at while it is drawn; given again, the next picture is\n"
   "drawn over the one before (a popup over its screen)\n"},
  {"--help",          "-h, -?, --help",                     None,     kEveryDisplay,    nullptr,                 setFlag<&Options::help>,
   "show this help and exit\n"},
  {"--version",       "--version",                          None,     kEveryDisplay,    nullptr,                 setFlag<&Options::version>,
   "show the version and exit\n"},
  {"--scale",         "--scale=N",                          Checked,  kWindowDisplay,   nullptr,                 readScale,
   "the window or the video at N times 720x400, N from 1 to\n"
   "8 (the window's default: the largest that fits the\n"
   "screen, and a larger N is brought down to it; the\n"
   "video's: 2); the window can be resized, and the picture\n"
   "keeps the largest whole scale that fits\n"},
  {"--aspect",        "--aspect=4:3|square",                Checked,  kWindowDisplay,   nullptr,                 readAspect,
   "stretch the picture to the 4:3 of a CRT, or keep square\n"
   "pixels (default)\n"},
  {"--fullscreen",    "--fullscreen",                       None,     kWindowDisplay,   nullptr,                 setFlag<&Options::fullscreen>,
   "start the window in fullscreen: the picture as large as\n"
   "the screen allows, its pixels square or 4:3\n"},
  {"--keys",          "--keys=SCRIPT",                      Required, kHeadlessDisplay, nullptr,                 readKeys,
   "the keys the viewer types: tokens separated by blanks,\n"
   "each one printable character (x  M  3) or a key name in\n"
   "braces ({Esc} {Space} {Enter} {Tab} {Backspace} {F1}\n"
   "... {F12} {Up} {Down} {Left} {Right} {Home} {End} {PgUp}\n"
   "{PgDn} {Ins} {Del}); \"@SECONDS:\" before a token types it\n"
   "at that virtual moment, a token without one when the show\n"
   "next looks for a key\n"},
  {"--screen-log",    "--screen-log=FILE",                  FileName, kHeadlessDisplay, &Options::screenLogPath, nullptr,
   "the screen at every wait for the viewer (JSON Lines)\n"},
  {"--speaker-log",   "--speaker-log=FILE",                 FileName, kHeadlessDisplay, &Options::speakerLogPath, nullptr,
   "every change of what the speaker sounds (JSON Lines)\n"},
};
// clang-format on

// Where a path leads: every symlink followed, also one that leads to a file not there yet, and
// the directories made absolute.
std::filesystem::path resolvedPath(const std::string& path) {
  namespace fs = std::filesystem;
  // The calls below take an error code, so a path that cannot be looked up is reported through it
  // and not by a filesystem exception.
  std::error_code error;
  fs::path at = fs::absolute(path, error);
  // Looks at the link itself, not at what it leads to, so a link to a file not yet made is still
  // followed. The bound of 40 ends a ring of links such as a to b to a.
  for (int links = 0; links < 40 && fs::is_symlink(fs::symlink_status(at, error)); ++links) {
    const fs::path target = fs::read_symlink(at, error);
    if (error) break;
    // A relative target counts from the directory the link is in, not from the current one:
    // /tmp/out leading to logs/a.wav means /tmp/logs/a.wav.
    at = target.is_absolute() ? target : at.parent_path() / target;
  }
  // Resolves the part of the path that exists and tidies the rest by its text alone, so a new file
  // in an existing directory gets a full path too. When that fails, the tidied text has to do.
  const fs::path canonical = fs::weakly_canonical(at, error);
  return error ? at.lexically_normal() : canonical;
}

// What identifies an output's file: the file itself (device and inode) where it is there, its
// resolved path where it is not yet. A device (/dev/null) may take several outputs.
struct OutputIdentity {
  bool shared = false;  // a device, which several outputs may well be given
  // Device and inode both stay 0 while there is no such file; operator== takes an inode of 0 as
  // that sign.
  dev_t device = 0;
  ino_t inode = 0;
  std::filesystem::path path;
  bool operator==(const OutputIdentity& other) const {
    // One inode that is set is enough to decide by the file itself. Two hard links to one file are
    // thus equal although their paths differ, and a file that exists never equals one that does
    // not. Paths are compared only when neither file is there.
    if (inode != 0 || other.inode != 0) return device == other.device && inode == other.inode;
    return path == other.path;
  }
};

OutputIdentity identityOf(const std::string& path) {
  OutputIdentity identity;
  identity.path = resolvedPath(path);
  struct stat file {};
  // stat follows symlinks, so a link and its target give the same device and inode. A failure is
  // no error here: the identity then rests on the path.
  if (stat(path.c_str(), &file) == 0) {
    // Only character and block devices may be shared. A named pipe is not among them, so two
    // outputs sent to one pipe are refused.
    identity.shared = S_ISCHR(file.st_mode) || S_ISBLK(file.st_mode);
    identity.device = file.st_dev;
    identity.inode = file.st_ino;
  }
  return identity;
}

// Two outputs given one file would write over each other.
std::string outputsOnOneFile(const Options& options) {
  const std::vector<NamedOutput> files = outputFiles(options);
  std::vector<OutputIdentity> identities;
  // One identity for each file in the same order, so that an index means the same output in both
  // lists.
  for (const NamedOutput& file : files)
    identities.push_back(identityOf(file.path));
  for (std::size_t i = 0; i < files.size(); ++i) {
    // Compares each pair once, with j the earlier row of the table, so the message names the
    // options in table order and not in the order typed.
    for (std::size_t j = 0; j < i; ++j) {
      // Testing one side for a device is enough: two that compare equal by inode are the same
      // file, and so both are devices or neither is.
      if (identities[i].shared || !(identities[i] == identities[j])) continue;
      std::string paths = platform::printableAscii(files[j].path);
      // The second path is added only when it is spelled differently: a.wav and ./a.wav are both
      // shown, the same text twice is shown once.
      if (files[i].path != files[j].path) paths += ", " + platform::printableAscii(files[i].path);
      return std::string(files[j].option) + " and " + std::string(files[i].option) +
             " name the same file (" + paths + "): give each output a file of its own";
    }
  }
  return {};
}

// A row's displays are a set of bits, with the number of the Display value as the bit's position:
// the display numbered 1 is tested with the mask 2.
bool appliesTo(const OptionRow& row, Display display) {
  return (row.displays & (1u << static_cast<unsigned>(display))) != 0;
}

// Checks whether a value is there, by the row's kind, before anything is stored. A Checked row
// lets a missing value through as an empty one, so that its reader can answer with the list of
// what it takes.
std::string readOption(const OptionRow& row, bool hasValue, const std::string& value,
                       Options& options) {
  const std::string name(row.name);
  switch (row.value) {
    case None:
      if (hasValue) return name + " takes no value";
      break;
    case Required:
    case FileName:
      if (!hasValue) return name + " needs a value (" + name + "=...)";
      // An empty file name must stop here, because an empty path is how outputFiles knows that an
      // output was not asked for.
      if (row.value == FileName && value.empty()) return name + " needs a file name";
      break;
    case Checked:
      break;
  }
  // A reader does its own storing. A row without one must name an outputPath, since the line after
  // this uses it unchecked.
  if (row.read != nullptr) return row.read(value, options);
  options.*row.outputPath = value;
  return {};
}

// An option given for a display it does not apply to. The headless options are named first.
std::string misplacedOption(const std::vector<bool>& given, const Options& options) {
  // Finds the first row given in vain among those whose display set is exactly the one asked for,
  // so that each group can have its own message. The index in `given` is the row's index in
  // kOptions.
  const auto firstMisplaced = [&](unsigned displays) -> const OptionRow* {
    for (std::size_t i = 0; i < std::size(kOptions); ++i) {
      const OptionRow& row = kOptions[i];
      // With --video, --scale and --aspect are in place on any display: --scale=3 --video=a.mp4
      // passes in the terminal, --scale=3 alone does not.
      if (given[i] && row.displays == displays && !appliesTo(row, options.display) &&
          !(shapesTheVideo(row) && !options.videoPath.empty())) {
        return &row;
      }
    }
    return nullptr;
  };
  if (const OptionRow* row = firstMisplaced(kHeadlessDisplay)) {
    return std::string(row->name) + " is for --display=headless only";
  }
  // The table lists --clock for every display, because only its time-of-day form is for headless
  // runs; the row cannot tell the forms apart, so the field it filled is checked.
  if (options.startSecondOfDay && options.display != Display::Headless) {
    return "--clock=HH:MM:SS is for --display=headless only";
  }
  if (const OptionRow* row = firstMisplaced(kWindowDisplay)) {
    return std::string(row->name) +
           (shapesTheVideo(*row) ? " is for --display=window and --video only"
                                 : " is for --display=window only");
  }
  if (options.framesPerSecond && options.videoPath.empty()) return "--fps is for --video only";
  // The clock is compared as an optional: with no --clock it is empty, equals nothing, and the
  // window passes.
  if (options.display == Display::Window && options.clock == platform::ClockMode::Virtual) {
    return "--clock=virtual is not for the window, which shows the show in real time";
  }
  return {};
}

// A start or stop that the run could never reach.
std::string misplacedChapters(const Options& options) {
  // Chapters compare by their place in the enumeration. The same chapter for both is allowed and
  // ends the run where that one chapter ends.
  if (options.startChapter && options.stopChapter && *options.stopChapter < *options.startChapter) {
    return "--stop=" + std::string(chapterRow(*options.stopChapter).name) +
           " ends before --start=" + std::string(chapterRow(*options.startChapter).name) +
           " begins";
  }
  if (options.startChapter && chapterRow(*options.startChapter).atMorePrompt) {
    // AutoDemo is on with --unattended or with a D anywhere in the tail, in either case, which
    // matches how applyCommandLetters looks for its letters: a tail of "load" counts as well. The
    // tail must be complete by now.
    const bool autoDemo = options.unattended ||
                          platform::asciiUpper(options.commandTail).find('D') != std::string::npos;
    if (autoDemo) {
      return "--start=" + std::string(chapterRow(*options.startChapter).name) +
             ": AutoDemo leaves out the side passages offered at a More prompt";
    }
  }
  return {};
}

// One option of the help: its usage, then its explanation from the help column on.
void appendHelpRow(const OptionRow& row, std::string& text) {
  std::string line = "  " + std::string(row.usage);
  std::string_view help = row.help;
  bool first = true;
  while (!help.empty()) {
    const std::size_t end = help.find('\n');
    // A usage that leaves no blank before the help column gets a line to itself. "
    // --list-pictures" has 17 characters and shares its line with the explanation; "
    // --display=terminal|window|headless" has 36 and does not. Only the first line carries a
    // usage, hence the test of `first`.
    if (first && line.size() + 1 > kHelpColumn) {
      text += line + "\n";
      line.clear();
    }
    // Fills up with blanks to the column: after the usage on the first line, from nothing on the
    // others.
    line.resize(kHelpColumn, ' ');
    line += help.substr(0, end);
    text += line + "\n";
    line.clear();
    first = false;
    // Takes off the line and its newline. The loop relies on every help text ending in a newline,
    // as those in the table do: without one, `end` would be the largest value, end + 1 would wrap
    // to 0, and nothing would be taken off. Keep that newline when adding a row.
    help.remove_prefix(std::min(help.size(), end + 1));
  }
}

// The options of one part of the help: those for one display alone, or (kEveryDisplay) the rest.
void appendHelpSection(unsigned displays, std::string& text) {
  // A row for some other set of displays falls into the general part, so that no option can drop
  // out of the help.
  const auto section = [](unsigned rowDisplays) {
    return rowDisplays == kWindowDisplay || rowDisplays == kHeadlessDisplay ? rowDisplays
                                                                            : kEveryDisplay;
  };
  for (const OptionRow& row : kOptions) {
    if (section(row.displays) == displays) appendHelpRow(row, text);
  }
}

}  // namespace

// The span looks straight into the constant table, so it stays valid for the whole run and shows
// the rows in the order the help prints them.
std::span<const OptionRow> optionTable() {
  return kOptions;
}

// Goes by the table, not by a list of fields, so a new row with an outputPath takes part in the
// check for shared files without further work.
std::vector<NamedOutput> outputFiles(const Options& options) {
  std::vector<NamedOutput> files;
  for (const OptionRow& row : kOptions) {
    if (row.outputPath != nullptr && !(options.*row.outputPath).empty()) {
      files.push_back({row.name, options.*row.outputPath});
    }
  }
  return files;
}

// Options and command tail may be mixed: "D --wav=a.wav S" gives the tail "D S". The tail is added
// to what commandTail already holds, so the caller passes fresh Options.
std::string parseOptions(const std::vector<std::string>& args, Options& options) {
  std::vector<std::string> tail;
  // Runs parallel to kOptions and records which options were typed, something the fields alone
  // cannot tell for all of them, --display with its default among them.
  std::vector<bool> given(std::size(kOptions), false);
  bool optionsEnded = false;
  for (const std::string& arg : args) {
    // Tested before the "--" below, so a second "--" belongs to the command tail and is not
    // swallowed.
    if (optionsEnded) {
      tail.push_back(arg);
      continue;
    }
    if (arg == "--") {
      optionsEnded = true;
      continue;
    }
    // -h and -? are no letters a show needs: they ask for the help, as they do everywhere.
    if (arg == "-h" || arg == "-?") {
      options.help = true;
      continue;
    }
    // True for whatever does not begin with two dashes, so a single-dash word such as -S goes to
    // the tail with its letters; -h and -? were taken out above.
    if (arg.rfind("--", 0) != 0) {
      tail.push_back(arg);
      continue;
    }
    // Only the first equals sign divides, so --wav=a=b.wav names the file a=b.wav. Without one,
    // substr takes the whole argument as the name.
    const std::size_t equals = arg.find('=');
    const std::string name = arg.substr(0, equals);
    // Kept apart from the value so that readOption can tell --wav from --wav=, both of which have
    // an empty value.
    const bool hasValue = equals != std::string::npos;
    const std::string value = hasValue ? arg.substr(equals + 1) : "";
    // The name must match in full; a shortened one such as --disp is unknown.
    const auto row = std::find_if(std::begin(kOptions), std::end(kOptions),
                                  [&](const OptionRow& r) { return r.name == name; });
    if (row == std::end(kOptions)) return "unknown option " + platform::printableAscii(name);
    if (std::string error = readOption(*row, hasValue, value, options); !error.empty()) {
      return error;
    }
    given[static_cast<std::size_t>(row - std::begin(kOptions))] = true;
  }
  // These checks wait for the end of the loop because the order of the arguments is free: in
  // --scale=2 --display=window the display is not yet known when the scale is read.
  if (std::string error = misplacedOption(given, options); !error.empty()) return error;
  if (std::string error = outputsOnOneFile(options); !error.empty()) return error;

  for (std::size_t i = 0; i < tail.size(); ++i) {
    if (i > 0) options.commandTail += ' ';
    options.commandTail += tail[i];
  }
  // Comes last because its AutoDemo test reads the joined tail. Its message, or the empty string,
  // is the result of the whole parse.
  return misplacedChapters(options);
}

// Fixed prose alternates with sections made from the table. A new option appears by itself, but
// the running letters, keys and exit statuses are written out here and must be kept in step by
// hand.
std::string helpText() {
  std::string text = R"(Usage: quorvane [OPTION]... [COMMAND TAIL]...
QUORVANE: the self-running show of the QRV printer- and data-sharing units.

The command tail holds the running options, letters anywhere and in any case:
  D  AutoDemo: every prompt goes on by itself after a few seconds (the
     display check at the start still waits for a key)
  S  Silent Mode: no music and no speaker effects
  C  colour, M  monochrome (M wins when both are given)

While the show runs: any key goes on, Esc quits, Shift+S silences it,
Shift+F fast-forwards (the space bar brings normal speed back), Shift+D
starts AutoDemo. Ctrl-C, closing the window or a signal ends it at once.

Options (an argument -- ends them: all after it is the command tail):
)";
  appendHelpSection(kEveryDisplay, text);
  text += "\nWindow (it needs SDL2), and the video's picture for --scale and --aspect:\n";
  appendHelpSection(kWindowDisplay, text);
  text += R"(  In the window, Alt+Enter switches fullscreen on and off, and F12 saves the
  screen as a PNG image in the current folder.

Headless only:
)";
  appendHelpSection(kHeadlessDisplay, text);
  text += R"(
Exit status:
  0    the show ended (or the chapter --stop names), or the viewer quit
  2    a bad command line (an output file that cannot be created among
       them), or a display that cannot start
  3    --max-seconds stopped the run, or the keys of a headless run's script
       or of a pipe were used up where only the viewer can go on (a prompt
       without AutoDemo, the display check, a question, a key request, a key
       wait)
  4    an output file (--screen-log, --speaker-log, --wav, --png, --record,
       --storyboard, --video, --transcript) or standard output could not be
       written in full, or memory ran out before the outputs were finished
       (each is named on stderr at the end)
  141  standard output was a pipe that nobody reads any more
  128+N  a signal N ended the show (130 Ctrl-C, 143 SIGTERM, 129 SIGHUP)

)";
  // The terminals the terminal display takes, wrapped as the rest of the help is.
  std::string line = "The terminal must be at least 80x25 and one the show knows (TERM:";
  for (const std::string_view family : platform::kKnownTerminals) {
    // Each name carries a blank in front and a comma behind, and both count towards the 78
    // columns. The last one keeps its comma, which the words "or a variant of one" then follow.
    const std::string word = " " + std::string(family) + ",";
    if (line.size() + word.size() > 78) {
      text += line + "\n";
      line.clear();
    }
    // A name that opens a new line drops its leading blank, so that the wrapped lines start at the
    // margin.
    line += line.empty() ? word.substr(1) : word;
  }
  text += line + " or a variant of one).\nThe whole manual: man quorvane\n";
  return text;
}

std::string versionText() {
  return "quorvane 1.0\n";
}

}  // namespace show
