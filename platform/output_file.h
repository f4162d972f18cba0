// The files a run writes beside its display: the screen and speaker logs, the WAV recording, the
// PNG of the last screen, the terminal recording, the storyboard. A file that cannot be written is
// never lost without a word: the first failure of each is kept, told on stderr once the program
// has given the terminal back, and the program then ends with exit status 4.
//
// How a new output gets the same guarantees: create it with OutputFile::create before the machine
// starts (a bad path is then a bad command line; one made while the show runs tells a failed
// create with keepOutputFailure), write it only through write and writeAt, and close it from the
// backend's shutdown or an atProgramEnd action. Every ending of the program (the show's end, Esc,
// --max-seconds, the window's close, a signal) passes through those, so the file is then finished
// and renamed into place. Until then it is a hidden file beside its name (".NAME.XXXXXX"), so an
// earlier file of that name survives a run that never gets there. A failed write keeps the file
// up to the end of its last whole write (a log's last line, a recording's last event), so what
// is there is valid; writeAt may still correct a header in it.
#pragma once

#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

inline constexpr int kExitOutputFailed = 4;  // an output file could not be written

class OutputFile {
 public:
  // Creates the file at `path` (beside it, until close), or, for a path that is no regular file
  // (a device such as /dev/null, a FIFO), opens it; on failure returns nothing and says why in
  // `error`.
  static std::unique_ptr<OutputFile> create(const std::string& path, std::string& error);
  // Closes the file, as close does, once the machine has started; a file dropped before then
  // belongs to a run that never began (a bad command line found later) and is discarded.
  ~OutputFile();
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  // Appends `bytes`, as one whole: after a failure the file ends before the write that failed,
  // and takes nothing more.
  void write(std::string_view bytes);
  // Writes `bytes` at `offset` from the start (a header whose sizes are known later), and goes on
  // at the end. After a failure it still writes within what the file keeps.
  void writeAt(long offset, std::string_view bytes);
  // Hands what is buffered to the system.
  void flush();
  // Flushes the file, closes it and renames it into place; a failure then counts as a failed
  // write. A closed file takes nothing more.
  void close();
  // Closes the file without putting it in place: an earlier file of its name stays as it was.
  void discard();
  // As discard, with no memory taken: for a program that has none left.
  void abandon();
  const std::string& path() const { return path_; }

  bool failed() const { return failed_; }
  // The bytes the file holds: everything written, or after a failure what it keeps.
  long long size() const { return fileBytes_ + static_cast<long long>(buffer_.size()); }
  // What writes through this file failed for another reason (`error`, an errno value): the file
  // counts as failed.
  void markFailed(int error) {
    if (!failed_) fail(error);
  }

 private:
  OutputFile(int fd, std::string path, std::string tempPath, std::string finalPath);
  void flushBuffer();
  void writeOut(std::string_view bytes, std::span<const std::size_t> writeEnds);
  void fail(int error);

  int fd_;
  std::string path_;       // as given, for the messages
  std::string tempPath_;   // where it is written until close; empty: written in place
  std::string finalPath_;  // where close renames it to (a symlink's target)
  std::string buffer_;     // whole writes not yet handed to the system
  std::vector<std::size_t> writeEnds_;  // where each of them ends in the buffer
  long long fileBytes_ = 0;  // bytes handed to the system
  bool failed_ = false;
};

// Closes every output file still open without putting it in place: for a run that ends before
// its show starts (a bad command line found after some files were created).
void discardOutputFiles();

// Installs the answer to memory running out. The first time, a reserve set aside now is given
// back, so that the run can still finish its outputs; the next time the program says so on
// stderr, names every output it could not finish (an earlier file of that name stays as it
// was), puts the terminal back and ends with kExitOutputFailed.
void handleOutOfMemory();

// Keeps `error` (a create's "cannot write PATH: REASON") as a failed output of this run, for a
// file that was to be made while the show runs.
void keepOutputFailure(const std::string& error);

// An output that is no file of ours failed (standard output): told with the files, once a name.
void noteOutputFailure(const std::string& name, int error);

// At the end of the run: flushes standard output, tells on stderr of every output that failed,
// one line each, and gives the status to end with: kExitOutputFailed in place of a success (0)
// or a stopped run (3), or 141 (as a closed pipe ends a program) when standard output was a pipe
// that nobody reads any more. A signal's status (128 + N) stays.
int reportOutputFailures(int status);

namespace detail {
// A new run: no failures yet.
void resetOutputFailures();
}  // namespace detail

}  // namespace platform
