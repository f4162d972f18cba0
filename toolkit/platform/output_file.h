// The files a run writes beside its display: the screen and speaker logs, the WAV recording, the
// PNG of the last screen. A file that cannot be written is never lost without a word: the first
// failure of each is kept, told on stderr once the program has given the terminal back, and the
// program then ends with exit status 4.
#pragma once

#include <cstdio>
#include <memory>
#include <string>
#include <string_view>

namespace platform {

inline constexpr int kExitOutputFailed = 4;  // an output file could not be written

class OutputFile {
 public:
  // Creates the file at `path`, or empties it; on failure returns nothing and says why in `error`.
  static std::unique_ptr<OutputFile> create(const std::string& path, std::string& error);
  ~OutputFile();
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  // Appends `bytes`. After a failure the file takes nothing more.
  void write(std::string_view bytes);
  // Writes `bytes` at `offset` from the start (a header whose sizes are known later), and goes on
  // at the end.
  void writeAt(long offset, std::string_view bytes);
  // Hands what is buffered to the system, so that a program stopped by a signal leaves it there.
  void flush();
  // Flushes and closes the file; a failure then counts as a failed write.
  void close();

  bool failed() const { return failed_; }
  // What writes through this file failed for another reason (`error`, an errno value): the file
  // counts as failed.
  void markFailed(int error) {
    if (!failed_) fail(error);
  }

 private:
  OutputFile(std::FILE* file, std::string path) : file_(file), path_(std::move(path)) {}
  void fail(int error);

  std::FILE* file_;
  std::string path_;
  bool failed_ = false;
};

// Keeps `error` (a create's "cannot write PATH: REASON") as a failed output of this run, for a
// file that was to be made while the show runs.
void keepOutputFailure(const std::string& error);

// At the end of the run: tells on stderr of every output file that failed, one line each, and
// gives the status to end with, kExitOutputFailed in place of a success (0) or a stopped run (3).
int reportOutputFailures(int status);

namespace detail {
// A new run: no failures yet.
void resetOutputFailures();
}  // namespace detail

}  // namespace platform
