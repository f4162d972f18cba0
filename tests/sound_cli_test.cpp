// The program's sound as its users meet it: the title tune in the speaker log and in the WAV file
// of a headless run, at the same times, and the command line's sound options.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "effects/music.h"
#include "tests/audio_analysis.h"
#include "tests/harness.h"
#include "platform/audio/speaker_renderer.h"

namespace {

using harness::readFile;

// Runs the program with `args`; returns its exit status, with its stderr in `err`.
int runProgram(const std::string& args, std::string& err) {
  const std::string errPath = harness::tempPath("sound_cli_stderr.txt");
  const std::string command =
      std::string(QUORVANE_BINARY) + " " + args + " </dev/null >/dev/null 2>" + errPath;
  const int status = std::system(command.c_str());
  err = readFile(errPath);
  std::remove(errPath.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

struct Change {
  double t;
  double hz;
};

std::vector<Change> speakerLog(const std::string& path) {
  std::vector<Change> changes;
  std::ifstream in(path);
  for (std::string line; std::getline(in, line);) {
    Change c{};
    if (std::sscanf(line.c_str(), "{\"t\":%lf,\"hz\":%lf}", &c.t, &c.hz) == 2) changes.push_back(c);
  }
  return changes;
}

std::vector<float> wavSamples(const std::string& path) {
  const std::string bytes = readFile(path);
  std::vector<float> x;
  for (std::size_t i = 44; i + 1 < bytes.size(); i += 2) {
    std::int16_t v = 0;
    std::memcpy(&v, &bytes[i], 2);
    x.push_back(float(v) / 32767.0f);
  }
  return x;
}

TEST(ShowSound, TheTitleTuneIsInTheSpeakerLogAndTheWavFileAtTheSameTimes) {
  const std::string log = harness::tempPath("title_speaker.jsonl");
  const std::string wav = harness::tempPath("title.wav");
  std::string err;
  ASSERT_EQ(
      // The display check, the credits and the introduction; Esc at the first scene's prompt.
      runProgram("--display=headless --keys='x x x {Esc}' --speaker-log=" + log + " --wav=" + wav,
                 err),
      0)
      << err;
  const auto changes = speakerLog(log);
  const auto x = wavSamples(wav);
  std::remove(log.c_str());
  std::remove(wav.c_str());

  // The panel's whistle: eight rising tones a tick apart, then silence.
  ASSERT_GE(changes.size(), 9u);
  for (std::size_t i = 0; i < 8; ++i) {
    EXPECT_NEAR(changes[i].hz, 1500.0 + 94.0 * double(i), 1.5) << i;
    if (i > 0) {
      EXPECT_NEAR(changes[i].t - changes[i - 1].t, 0.0549, 0.001) << i;
    }
  }
  EXPECT_EQ(changes[8].hz, 0.0);

  // The tune: every note starts and ends on its unit boundary, as its string gives it.
  std::vector<std::pair<double, double>> expected;  // start from the first note, and length, in s
  effects::MusicState state;
  double t = 0.0;
  for (const char* part : {"MF o2 MS T180 C4", "L8 >C", "o2 AA+AG8", "D4.", "L8 >C", "o2 AA+AG8",
                           "E4.", "L8 >C", "o2 AA+AG9", "P6F1"}) {
    effects::readMusicString(part, state, [&](const effects::MusicSound& s) {
      if (s.toneHz > 0) expected.emplace_back(t, s.soundUnits / 400.0);
      t += (s.soundUnits + s.silenceUnits) / 400.0;
    });
  }
  // (After the tune the first scene's first box whistles before Esc ends the show.)
  ASSERT_GT(changes.size(), 9 + 2 * expected.size());
  const auto stretches = analysis::soundingStretches(x, 0.5f * platform::audio::kSquareLevel, 24);
  ASSERT_GT(stretches.size(), 1 + expected.size());  // the whistle is one unbroken sound
  const double first = changes[9].t;
  for (std::size_t i = 0; i < expected.size(); ++i) {
    const Change& on = changes[9 + 2 * i];
    const Change& off = changes[10 + 2 * i];
    EXPECT_GT(on.hz, 0.0) << i;
    EXPECT_EQ(off.hz, 0.0) << i;
    EXPECT_NEAR(on.t - first, expected[i].first, 1e-6) << i;
    EXPECT_NEAR(off.t - on.t, expected[i].second, 1e-6) << i;
    // In the WAV file the note lies where the log has it, to a sample or two.
    const auto& heard = stretches[1 + i];
    EXPECT_NEAR(double(heard.first), on.t * 48000.0, 2.0) << i;
    EXPECT_NEAR(double(heard.end), off.t * 48000.0, 2.0) << i;
  }
}

TEST(ShowSound, TheCommandLineSaysWhatItDoesWithSound) {
  std::string err;
  EXPECT_EQ(runProgram("--display=headless --wav=/nonexistent/dir/x.wav", err), 2);
  EXPECT_NE(err.find("cannot write /nonexistent/dir/x.wav"), std::string::npos) << err;
  // The virtual clock plays nothing on the device; asked for it, the program says so and runs.
  EXPECT_EQ(runProgram("--display=headless --sound=on --keys='{Esc}'", err), 0);
  EXPECT_NE(err.find("virtual clock"), std::string::npos) << err;
  EXPECT_EQ(runProgram("--display=headless --sound=off --keys='{Esc}'", err), 0);
  EXPECT_EQ(err, "");
}

// The libraries' own complaints (the audio library's list of devices it could not open, the
// display library's missing runtime directory) never reach the viewer's terminal: one line of the
// program's own says what happened, once.
TEST(ShowSound, ANoDeviceOrNoDisplayIsOneLineOfTheProgramsOwn) {
  struct Case {
    const char* command;
    int status;
    const char* line;
  };
  const Case cases[] = {
      {"SDL_AUDIODRIVER=alsa AUDIODEV=/nonexistent --display=headless --clock=real --sound=on "
       "--keys=@0.2:{Esc}",
       0, "quorvane: no sound device ("},
      {"DISPLAY= WAYLAND_DISPLAY= XDG_RUNTIME_DIR= --display=window", 2, "quorvane: "},
  };
  for (const Case& c : cases) {
    // The variables go to the program, the options after them.
    std::string command = c.command;
    const std::size_t options = command.find("--");
    std::string err;
    const std::string errPath = harness::tempPath("sound_cli_lines.txt");
    // (What SDL keeps until the process ends is no leak of the program's.)
    const std::string lsan = std::string("LSAN_OPTIONS=suppressions=") +
                             QUORVANE_LSAN_SUPPRESSIONS + ":print_suppressions=0 ";
    const int status =
        std::system(("env " + lsan + command.substr(0, options) + QUORVANE_BINARY + " " +
                     command.substr(options) + " </dev/null >/dev/null 2>" + errPath)
                        .c_str());
    err = readFile(errPath);
    std::remove(errPath.c_str());
    EXPECT_EQ(WIFEXITED(status) ? WEXITSTATUS(status) : -1, c.status) << c.command;
    EXPECT_EQ(err.rfind(c.line, 0), 0u) << c.command << ": " << err;
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << c.command << ": " << err;
  }
}

}  // namespace
