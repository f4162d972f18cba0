// Output files written beside their names and renamed into place, and the failures kept for the
// end of the run. A failure is told at the end, not when it happens: the terminal may be showing
// the show then, and a line on stderr would land in the middle of its screen.
#include "platform/output_file.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

#include "platform/ending_signals.h"
#include "platform/machine.h"

namespace platform {
namespace {

// Writes are gathered up to this size before they go to the system.
constexpr std::size_t kBufferBytes = 64 * 1024;

struct Failure {
  std::string name;  // the path as given, or "standard output"; empty for a message kept whole
  int error = 0;
  std::string line;  // what is told: "cannot write NAME: REASON"
};

// One for each output that failed, in the order they failed.
std::vector<Failure>& failures() {
  static std::vector<Failure> list;
  return list;
}

// The files not yet closed, for discardOutputFiles.
std::vector<OutputFile*>& openFiles() {
  static std::vector<OutputFile*> files;
  return files;
}

std::string cannotWrite(const std::string& name, int error) {
  return "cannot write " + name + ": " + std::strerror(error);
}

void addFailure(const std::string& name, int error) {
  for (const Failure& failure : failures()) {
    if (failure.name == name) return;
  }
  if (error == 0) error = EIO;
  failures().push_back({name, error, cannotWrite(name, error)});
}

std::string directoryOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

std::string baseNameOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Where a symlink leads, when it leads to a regular file or to nothing yet in a directory that
// is there: the file is put in place there, and the link stays a link.
std::string finalPathOf(const std::string& path) {
  struct stat link {};
  if (lstat(path.c_str(), &link) != 0 || !S_ISLNK(link.st_mode)) return path;
  char resolved[PATH_MAX];
  if (realpath(path.c_str(), resolved) != nullptr) return resolved;
  // A dangling link: its target's directory may be there.
  char target[PATH_MAX];
  const ssize_t length = readlink(path.c_str(), target, sizeof target - 1);
  if (length <= 0) return path;
  std::string to(target, static_cast<std::size_t>(length));
  if (to[0] != '/') to = directoryOf(path) + "/" + to;
  if (realpath(directoryOf(to).c_str(), resolved) == nullptr) return path;
  return std::string(resolved) + "/" + baseNameOf(to);
}

mode_t newFileMode() {
  const mode_t mask = umask(0);
  umask(mask);
  return 0666 & ~mask;
}

}  // namespace

OutputFile::OutputFile(int fd, std::string path, std::string tempPath, std::string finalPath)
    : fd_(fd),
      path_(std::move(path)),
      tempPath_(std::move(tempPath)),
      finalPath_(std::move(finalPath)) {
  openFiles().push_back(this);
}

std::unique_ptr<OutputFile> OutputFile::create(const std::string& path, std::string& error) {
  const std::string finalPath = finalPathOf(path);
  struct stat found {};
  const bool exists = stat(finalPath.c_str(), &found) == 0;
  // A device or a FIFO is written as it is: it cannot be replaced, and need not be.
  if (exists && !S_ISREG(found.st_mode)) {
    const int fd = ::open(finalPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0) {
      error = cannotWrite(path, errno);
      return nullptr;
    }
    return std::unique_ptr<OutputFile>(new OutputFile(fd, path, "", finalPath));
  }
  // A file kept from writing is not replaced either.
  if (exists && access(finalPath.c_str(), W_OK) != 0) {
    error = cannotWrite(path, errno);
    return nullptr;
  }
  std::string temp = directoryOf(finalPath) + "/." + baseNameOf(finalPath) + ".XXXXXX";
  const int fd = mkostemp(temp.data(), O_CLOEXEC);
  if (fd < 0) {
    const int why = errno;
    // A file we may write in a directory we may not: written in place.
    if (exists) {
      const int direct = ::open(finalPath.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
      if (direct >= 0) {
        return std::unique_ptr<OutputFile>(new OutputFile(direct, path, "", finalPath));
      }
    }
    error = cannotWrite(path, why);
    return nullptr;
  }
  // An earlier file keeps its owner (where we may give it) and permissions; a new one gets what
  // the umask allows.
  if (exists && fchown(fd, found.st_uid, found.st_gid) != 0) errno = 0;
  fchmod(fd, exists ? (found.st_mode & 07777) : newFileMode());
  return std::unique_ptr<OutputFile>(new OutputFile(fd, path, temp, finalPath));
}

OutputFile::~OutputFile() {
  if (machineStarted()) {
    close();
  } else {
    discard();
  }
}

void OutputFile::write(std::string_view bytes) {
  if (fd_ < 0 || failed_ || bytes.empty()) return;
  if (buffer_.size() + bytes.size() > kBufferBytes) flushBuffer();
  if (failed_) return;
  if (bytes.size() >= kBufferBytes) {
    const std::size_t whole[] = {bytes.size()};
    writeOut(bytes, whole);
  } else {
    buffer_.append(bytes);
    writeEnds_.push_back(buffer_.size());
  }
}

void OutputFile::writeAt(long offset, std::string_view bytes) {
  if (fd_ < 0 || offset < 0) return;
  flushBuffer();
  // After a failure only what the file keeps may change.
  if (failed_ && offset + static_cast<long long>(bytes.size()) > fileBytes_) return;
  const bool pastTheEnd = offset + static_cast<long long>(bytes.size()) > fileBytes_;
  while (!bytes.empty()) {
    const ssize_t n = ::pwrite(fd_, bytes.data(), bytes.size(), offset);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      if (!failed_) fail(n < 0 ? errno : EIO);
      return;
    }
    bytes.remove_prefix(static_cast<std::size_t>(n));
    offset += n;
    fileBytes_ = std::max<long long>(fileBytes_, offset);
  }
  // The next write goes on at the new end.
  if (pastTheEnd) lseek(fd_, static_cast<off_t>(fileBytes_), SEEK_SET);
}

void OutputFile::flush() {
  flushBuffer();
}

void OutputFile::close() {
  if (fd_ < 0) return;
  flushBuffer();
  if (::close(fd_) != 0 && !failed_ && errno != EINTR) fail(errno);
  fd_ = -1;
  std::erase(openFiles(), this);
  if (tempPath_.empty()) return;
  if (std::rename(tempPath_.c_str(), finalPath_.c_str()) != 0) {
    if (!failed_) fail(errno);
    ::unlink(tempPath_.c_str());
  }
}

void OutputFile::discard() {
  if (fd_ < 0) return;
  ::close(fd_);
  fd_ = -1;
  buffer_.clear();
  writeEnds_.clear();
  std::erase(openFiles(), this);
  if (!tempPath_.empty()) ::unlink(tempPath_.c_str());
}

void OutputFile::abandon() {
  if (fd_ < 0) return;
  ::close(fd_);
  fd_ = -1;
  if (!tempPath_.empty()) ::unlink(tempPath_.c_str());
}

void OutputFile::flushBuffer() {
  if (fd_ < 0 || failed_ || buffer_.empty()) return;
  const std::string bytes = std::move(buffer_);
  const std::vector<std::size_t> ends = std::move(writeEnds_);
  buffer_.clear();
  writeEnds_.clear();
  writeOut(bytes, ends);
}

// When only a part of `bytes` can be written, the file is cut back to the end of the last whole
// write in that part (`writeEnds`: where each write ends in `bytes`).
void OutputFile::writeOut(std::string_view bytes, std::span<const std::size_t> writeEnds) {
  const long long start = fileBytes_;
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd_, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      const int error = n < 0 ? errno : EIO;
      std::size_t whole = 0;
      for (const std::size_t end : writeEnds) {
        if (end <= done) whole = end;
      }
      if (ftruncate(fd_, start + static_cast<long long>(whole)) == 0) {
        fileBytes_ = start + static_cast<long long>(whole);
      }
      fail(error);
      return;
    }
    done += static_cast<std::size_t>(n);
    fileBytes_ += n;
  }
}

void OutputFile::fail(int error) {
  failed_ = true;
  buffer_.clear();
  writeEnds_.clear();
  addFailure(path_, error);
}

namespace {

constexpr std::size_t kMemoryReserveBytes = 8 * 1024 * 1024;
char* memoryReserve = nullptr;

void writeError(std::string_view text) {
  while (!text.empty()) {
    const ssize_t n = ::write(STDERR_FILENO, text.data(), text.size());
    if (n <= 0 && errno != EINTR) return;
    if (n > 0) text.remove_prefix(static_cast<std::size_t>(n));
  }
}

// Called by operator new when it finds no memory; takes none itself.
void onOutOfMemory() {
  if (memoryReserve != nullptr) {
    std::free(memoryReserve);
    memoryReserve = nullptr;
    return;
  }
  writeError("quorvane: out of memory\n");
  for (OutputFile* file : openFiles()) {
    writeError("quorvane: cannot write ");
    writeError(file->path());
    writeError(": not finished, out of memory\n");
    file->abandon();
  }
  runUrgentRestore();
  std::_Exit(kExitOutputFailed);
}

}  // namespace

void handleOutOfMemory() {
  // By malloc, which says no by its answer: a failed new would need memory for its exception.
  if (memoryReserve == nullptr) memoryReserve = static_cast<char*>(std::malloc(kMemoryReserveBytes));
  std::set_new_handler(onOutOfMemory);
}

void discardOutputFiles() {
  const std::vector<OutputFile*> files = openFiles();
  for (OutputFile* file : files)
    file->discard();
}

void noteOutputFailure(const std::string& name, int error) {
  addFailure(name, error);
}

void keepOutputFailure(const std::string& error) {
  failures().push_back({"", 0, error});
}

int reportOutputFailures(int status) {
  if (std::fflush(stdout) != 0) {
    noteOutputFailure("standard output", errno);
  } else if (std::ferror(stdout)) {
    noteOutputFailure("standard output", EIO);
  }
  if (failures().empty()) return status;
  bool closedPipe = false;
  for (const Failure& failure : failures()) {
    std::fprintf(stderr, "quorvane: %s\n", failure.line.c_str());
    closedPipe = closedPipe || (failure.name == "standard output" && failure.error == EPIPE);
  }
  failures().clear();
  std::clearerr(stdout);
  if (status != 0 && status != 3 && status != kExitOutputFailed) return status;
  return closedPipe ? 128 + SIGPIPE : kExitOutputFailed;
}

namespace detail {

void resetOutputFailures() {
  failures().clear();
}

}  // namespace detail
}  // namespace platform
