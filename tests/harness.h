// A headless machine for in-process tests: starts the platform with a key script under the
// virtual clock, resets the show's state, and records every wait for the viewer with the screen
// it showed. Rows are read back as UTF-8 text and hex attributes, as the screen log has them.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/backend.h"
#include "platform/bios.h"
#include "platform/machine.h"

namespace harness {

using Screen = std::array<std::uint8_t, platform::kScreenBytes>;

struct Wait {
  platform::WaitKind kind = platform::WaitKind::Exit;
  std::optional<int> countdown;
  platform::ShowModes modes;
  platform::Nanos t = 0;
  std::uint32_t tick = 0;
  Screen screen{};
};

struct Options {
  std::string keys;                  // a key script
  platform::MachineProfile profile;  // the machine the probes describe
  int startSecondOfDay = 9 * 3600;   // the virtual time of day at the start
};

inline Options optionsWithKeys(std::string_view keys) {
  Options options;
  options.keys = std::string(keys);
  return options;
}

class ShowHarness {
 public:
  explicit ShowHarness(std::string_view keys = "") : ShowHarness(optionsWithKeys(keys)) {}
  explicit ShowHarness(const Options& options);

  const std::vector<Wait>& waits() const { return waits_; }

 private:
  std::vector<Wait> waits_;
};

// Row `row` (1-based) of the visible screen, or of `screen`: its 80 glyphs as UTF-8.
std::string rowText(int row);
std::string rowText(const Screen& screen, int row);
// Row `row`'s 80 attributes as 160 hex digits.
std::string rowAttrs(int row);
std::string rowAttrs(const Screen& screen, int row);
// Columns first..last (1-based, inclusive) of a row's text or attributes.
std::string rowText(int row, int first, int last);
std::string rowAttrs(int row, int first, int last);
std::string rowText(const Screen& screen, int row, int first, int last);
std::string rowAttrs(const Screen& screen, int row, int first, int last);
// `piece` `times` times over: a run of cells as a row reads, repeated("08", 32) or repeated("─", 9).
std::string repeated(std::string_view piece, int times);

// The character code and the attribute of the cell at (row, col), 1-based, of `screen` or of
// the visible screen; and the cell's glyph as UTF-8.
std::uint8_t glyphAt(const Screen& screen, int row, int col);
std::uint8_t attrAt(const Screen& screen, int row, int col);
std::uint8_t attrAt(int row, int col);
std::string cellText(int row, int col);

// The cells where two screens differ, as (row, column), row by row.
std::vector<std::pair<int, int>> changedCells(const Screen& a, const Screen& b);

Screen visibleScreen();

// Fills page 0 with letters that tell neighbouring cells apart: row r, column c shows
// 'a' + (r + c) mod 26, in attribute 7.
void fillLetterPattern();

// A path in the test temporary directory that no other test process uses at the same time.
std::string tempPath(std::string_view name);

// The program (QUORVANE_BINARY) run with `args`, shell words, and standard input from /dev/null:
// its exit status, standard output and standard error.
struct ProgramRun {
  int status = -1;
  std::string out;
  std::string err;
};
ProgramRun runProgram(const std::string& args);

// A file's bytes; empty when it cannot be read.
std::string readFile(const std::string& path);

// An empty directory of its own (at tempPath(name)), the current one while this lives; removed
// again afterwards.
class CurrentDirectory {
 public:
  explicit CurrentDirectory(std::string_view name);
  ~CurrentDirectory();
  CurrentDirectory(const CurrentDirectory&) = delete;
  CurrentDirectory& operator=(const CurrentDirectory&) = delete;
  const std::filesystem::path& path() const { return dir_; }

 private:
  std::filesystem::path home_;
  std::filesystem::path dir_;
};

}  // namespace harness
