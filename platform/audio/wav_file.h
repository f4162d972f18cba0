// A 16-bit mono WAV file at 48 kHz, written as the samples come and closed with its sizes.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "platform/output_file.h"

namespace platform::audio {

class WavFile {
 public:
  // Creates the file; on failure returns nothing and says why in `error`.
  static std::unique_ptr<WavFile> create(const std::string& path, std::string& error);
  ~WavFile();
  WavFile(const WavFile&) = delete;
  WavFile& operator=(const WavFile&) = delete;

  // Appends samples of -1 to 1 (beyond that they are clipped).
  void write(std::span<const float> samples);
  // Writes the sizes into the header and closes the file.
  void close();

  std::int64_t samplesWritten() const { return samples_; }

 private:
  explicit WavFile(std::unique_ptr<OutputFile> file) : file_(std::move(file)) {}
  void writeSizes();
  std::unique_ptr<OutputFile> file_;
  std::int64_t samples_ = 0;
  std::int64_t sizedAt_ = 0;  // samples the header last told of
};

}  // namespace platform::audio
