// Output files through stdio, and the failures kept for the end of the run. A failure is told at
// the end, not when it happens: the terminal may be showing the show then, and a line on stderr
// would land in the middle of its screen.
#include "toolkit/platform/output_file.h"

#include <cerrno>
#include <cstring>
#include <vector>

namespace platform {
namespace {

// "cannot write PATH: REASON", one for each file that failed, in the order they failed.
std::vector<std::string>& failures() {
  static std::vector<std::string> lines;
  return lines;
}

std::string cannotWrite(const std::string& path, int error) {
  return "cannot write " + path + ": " + std::strerror(error);
}

}  // namespace

std::unique_ptr<OutputFile> OutputFile::create(const std::string& path, std::string& error) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) {
    error = cannotWrite(path, errno);
    return nullptr;
  }
  return std::unique_ptr<OutputFile>(new OutputFile(file, path));
}

OutputFile::~OutputFile() {
  close();
}

void OutputFile::write(std::string_view bytes) {
  if (file_ == nullptr || failed_ || bytes.empty()) return;
  if (std::fwrite(bytes.data(), 1, bytes.size(), file_) != bytes.size()) fail(errno);
}

void OutputFile::writeAt(long offset, std::string_view bytes) {
  if (file_ == nullptr || failed_) return;
  if (std::fseek(file_, offset, SEEK_SET) != 0) return fail(errno);
  write(bytes);
  if (!failed_ && std::fseek(file_, 0, SEEK_END) != 0) fail(errno);
}

void OutputFile::flush() {
  if (file_ == nullptr || failed_) return;
  if (std::fflush(file_) != 0) fail(errno);
}

void OutputFile::close() {
  if (file_ == nullptr) return;
  flush();
  if (std::fclose(file_) != 0 && !failed_) fail(errno);
  file_ = nullptr;
}

void OutputFile::fail(int error) {
  failed_ = true;
  failures().push_back(cannotWrite(path_, error == 0 ? EIO : error));
}

void keepOutputFailure(const std::string& error) {
  failures().push_back(error);
}

int reportOutputFailures(int status) {
  if (failures().empty()) return status;
  for (const std::string& line : failures())
    std::fprintf(stderr, "quorvane: %s\n", line.c_str());
  failures().clear();
  return status == 0 || status == 3 ? kExitOutputFailed : status;
}

namespace detail {

void resetOutputFailures() {
  failures().clear();
}

}  // namespace detail
}  // namespace platform
