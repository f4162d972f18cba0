// Parsing and explaining the command line.
#include "show/options.h"

#include "toolkit/platform/ascii.h"

namespace show {
namespace {

constexpr long long kMaxScale = 8;  // 5760 × 3200, past any screen

// "HH:MM:SS" as seconds since midnight.
std::optional<int> parseTimeOfDay(const std::string& text) {
  if (text.size() != 8 || text[2] != ':' || text[5] != ':') return std::nullopt;
  int parts[3] = {0, 0, 0};
  for (int i = 0; i < 3; ++i) {
    const char a = text[static_cast<std::size_t>(i * 3)];
    const char b = text[static_cast<std::size_t>(i * 3 + 1)];
    if (a < '0' || a > '9' || b < '0' || b > '9') return std::nullopt;
    parts[i] = (a - '0') * 10 + (b - '0');
  }
  if (parts[0] > 23 || parts[1] > 59 || parts[2] > 59) return std::nullopt;
  return parts[0] * 3600 + parts[1] * 60 + parts[2];
}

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

}  // namespace

std::string parseOptions(const std::vector<std::string>& args, Options& options) {
  std::vector<std::string> tail;
  for (const std::string& arg : args) {
    // -h and -? are no letters a show needs: they ask for the help, as they do everywhere.
    if (arg == "-h" || arg == "-?") {
      options.help = true;
      continue;
    }
    if (arg.rfind("--", 0) != 0) {
      tail.push_back(arg);
      continue;
    }
    const std::size_t equals = arg.find('=');
    const std::string name = arg.substr(0, equals);
    const bool hasValue = equals != std::string::npos;
    const std::string value = hasValue ? arg.substr(equals + 1) : "";
    const auto needsValue = [&]() -> std::string {
      return hasValue ? "" : name + " needs a value (" + name + "=...)";
    };
    const auto noValue = [&]() -> std::string { return hasValue ? name + " takes no value" : ""; };
    std::string error;
    if (name == "--help") {
      error = noValue();
      options.help = true;
    } else if (name == "--version") {
      error = noValue();
      options.version = true;
    } else if (name == "--display") {
      if (value == "terminal" || value == "window" || value == "headless") {
        options.display = value;
      } else {
        error = "--display must be terminal, window or headless";
      }
    } else if (name == "--sound") {
      if (value == "on" || value == "off") {
        options.sound = value == "on";
      } else {
        error = "--sound must be on or off";
      }
    } else if (name == "--wav") {
      error = needsValue();
      if (error.empty() && value.empty()) error = "--wav needs a file name";
      options.wavPath = value;
    } else if (name == "--clock") {
      if (value == "real") {
        options.clock = platform::ClockMode::Real;
      } else if (value == "virtual") {
        options.clock = platform::ClockMode::Virtual;
      } else if (const auto second = parseTimeOfDay(value)) {
        options.startSecondOfDay = second;
      } else {
        error = "--clock must be real, virtual or a time of day HH:MM:SS";
      }
    } else if (name == "--list-pictures") {
      error = noValue();
      options.listPictures = true;
    } else if (name == "--picture") {
      error = needsValue();
      options.pictures.push_back(value);
    } else if (name == "--keys") {
      error = needsValue();
      options.keys = value;
    } else if (name == "--screen-log") {
      error = needsValue();
      if (error.empty() && value.empty()) error = "--screen-log needs a file name";
      options.screenLogPath = value;
    } else if (name == "--speaker-log") {
      error = needsValue();
      if (error.empty() && value.empty()) error = "--speaker-log needs a file name";
      options.speakerLogPath = value;
    } else if (name == "--max-seconds") {
      options.maxSeconds = parsePositive(value);
      if (!options.maxSeconds) error = "--max-seconds must be a whole number of seconds above 0";
    } else if (name == "--record") {
      error = needsValue();
      if (error.empty() && value.empty()) error = "--record needs a file name";
      options.recordPath = value;
    } else if (name == "--storyboard") {
      error = needsValue();
      if (error.empty() && value.empty()) error = "--storyboard needs a directory name";
      options.storyboardPath = value;
    } else if (name == "--unattended") {
      error = noValue();
      options.unattended = true;
    } else if (name == "--png") {
      error = needsValue();
      if (error.empty() && value.empty()) error = "--png needs a file name";
      options.pngPath = value;
    } else if (name == "--scale") {
      const auto scale = parsePositive(value);
      if (scale && *scale <= kMaxScale) {
        options.scale = static_cast<int>(*scale);
      } else {
        error = "--scale must be a whole number from 1 to " + std::to_string(kMaxScale);
      }
    } else if (name == "--aspect") {
      if (value == "4:3") {
        options.aspect = platform::WindowAspect::FourThree;
      } else if (value == "square") {
        options.aspect = platform::WindowAspect::Square;
      } else {
        error = "--aspect must be 4:3 or square";
      }
    } else if (name == "--fullscreen") {
      error = noValue();
      options.fullscreen = true;
    } else {
      error = "unknown option " + platform::printableAscii(name);
    }
    if (!error.empty()) return error;
  }

  if (options.display != "headless") {
    const char* headlessOnly = options.keys                      ? "--keys"
                               : !options.screenLogPath.empty()  ? "--screen-log"
                               : !options.speakerLogPath.empty() ? "--speaker-log"
                               : options.maxSeconds              ? "--max-seconds"
                               : options.startSecondOfDay        ? "--clock=HH:MM:SS"
                                                                 : nullptr;
    if (headlessOnly != nullptr) {
      return std::string(headlessOnly) + " is for --display=headless only";
    }
  }

  if (options.display != "window") {
    const char* windowOnly = options.scale        ? "--scale"
                             : options.aspect     ? "--aspect"
                             : options.fullscreen ? "--fullscreen"
                                                  : nullptr;
    if (windowOnly != nullptr) return std::string(windowOnly) + " is for --display=window only";
  } else if (options.clock == platform::ClockMode::Virtual) {
    return "--clock=virtual is not for the window, which shows the show in real time";
  }

  for (std::size_t i = 0; i < tail.size(); ++i) {
    if (i > 0) options.commandTail += ' ';
    options.commandTail += tail[i];
  }
  return {};
}

std::string helpText() {
  return R"(Usage: quorvane [OPTION]... [COMMAND TAIL]...
QUORVANE: the self-running show of the QRV printer- and data-sharing units.

The command tail holds the running options, letters anywhere and in any case:
  D  AutoDemo: every prompt goes on by itself after a few seconds (the
     display check at the start still waits for a key)
  S  Silent Mode: no music and no speaker effects
  C  colour, M  monochrome (M wins when both are given)

While the show runs: any key goes on, Esc quits, Shift+S silences it,
Shift+F fast-forwards (the space bar brings normal speed back), Shift+D
starts AutoDemo. Ctrl-C, closing the window or a signal ends it at once.

Options:
  --display=terminal|window|headless
                      where the show appears (default: this terminal)
  --sound=on|off      the speaker on the sound device (default on): with the
                      real clock the show plays on the default audio device;
                      a machine without one (or a build without SDL2) runs
                      silent; the virtual clock never plays on the device
  --wav=FILE          also write everything the speaker plays to FILE, a 16-bit
                      48 kHz mono WAV file, in any display and with either clock
  --record=FILE.cast  also write the show as a terminal recording (asciicast
                      v2, 80x25, the show's own times), in any display and with
                      either clock; asciinema play FILE.cast plays it
  --png=FILE          write the last screen to FILE as a PNG image at the end
  --storyboard=DIR    write the screen at every wait for the viewer to DIR (made
                      when it is not there) as PNG images numbered in the show's
                      order, 0001.png and on, and DIR/index.html, a page showing
                      them all with each wait's kind, countdown, time and module;
                      any display, either clock (the virtual clock writes the
                      whole show in seconds)
  --unattended        for a shop window: AutoDemo, the display check goes on by
                      itself after 10 s, and 10 s after the end the show starts
                      again from the title, until Esc
  --clock=real|virtual|HH:MM:SS
                      real: real time (the default of the terminal and the
                      window); virtual: time that jumps ahead whenever the show
                      waits (the default of headless runs; in the terminal it
                      renders the whole show as fast as it can); HH:MM:SS
                      (headless only): the virtual time of day at the start,
                      default 09:00:00
  --list-pictures     list the picture library and exit
  --picture=NAME      show one picture of the library; a FILE.pic (a path) is
                      read from its source instead, so a picture can be looked
                      at while it is drawn; given again, the next picture is
                      drawn over the one before (a popup over its screen)
  -h, -?, --help      show this help and exit
  --version           show the version and exit

Window only (the window needs SDL2):
  --scale=N           the window at N times 720x400 (default: the largest that
                      fits the screen); it can be resized, and the picture
                      keeps the largest whole scale that fits
  --aspect=4:3|square stretch the picture to the 4:3 of a CRT, or keep square
                      pixels (default)
  --fullscreen        start in fullscreen
  In the window, Alt+Enter switches fullscreen on and off, and F12 saves the
  screen as a PNG image in the current folder.

Headless only:
  --keys=SCRIPT       the keys the viewer types: tokens separated by blanks,
                      each one printable character (x  M  3) or a key name in
                      braces ({Esc} {Space} {Enter} {Tab} {Backspace} {F1}
                      ... {F12} {Up} {Down} {Left} {Right} {Home} {End} {PgUp}
                      {PgDn} {Ins} {Del}); "@SECONDS:" before a token types it
                      at that virtual moment, a token without one when the show
                      next looks for a key
  --screen-log=FILE   the screen at every wait for the viewer (JSON Lines)
  --speaker-log=FILE  every change of what the speaker sounds (JSON Lines)
  --max-seconds=N     stop a run still going after N seconds, virtual or real
                      (exit status 3); default 14400

Exit status:
  0    the show ended, or the viewer quit
  2    a bad command line (an output file that cannot be created among
       them), or a display that cannot start
  3    --max-seconds stopped the run, or a headless run's key script was used
       up where only the viewer can go on (a prompt without AutoDemo, the
       display check, a question, a key request, a key wait)
  4    an output file (--screen-log, --speaker-log, --wav, --png, --record,
       --storyboard) could not be written in full (each is named on stderr at the end)
  128+N  a signal N ended the show (130 Ctrl-C, 143 SIGTERM, 129 SIGHUP)
)";
}

std::string versionText() {
  return "quorvane 1.0\n";
}

}  // namespace show
