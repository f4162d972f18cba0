// The WAV header is the canonical 44 bytes; the sizes are filled in when the file is closed.
#include "platform/audio/wav_file.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "platform/audio/speaker_renderer.h"

namespace platform::audio {
namespace {

void put16(std::uint8_t* at, std::uint32_t value) {
  at[0] = static_cast<std::uint8_t>(value);
  at[1] = static_cast<std::uint8_t>(value >> 8);
}
void put32(std::uint8_t* at, std::uint32_t value) {
  put16(at, value & 0xFFFF);
  put16(at + 2, value >> 16);
}

std::array<std::uint8_t, 44> header(std::uint32_t dataBytes) {
  std::array<std::uint8_t, 44> h{};
  std::copy_n("RIFF", 4, h.begin());
  put32(&h[4], 36 + dataBytes);
  std::copy_n("WAVEfmt ", 8, h.begin() + 8);
  put32(&h[16], 16);                 // the format chunk's size
  put16(&h[20], 1);                  // PCM
  put16(&h[22], 1);                  // mono
  put32(&h[24], kSampleRateHz);      // samples a second
  put32(&h[28], kSampleRateHz * 2);  // bytes a second
  put16(&h[32], 2);                  // bytes a sample
  put16(&h[34], 16);                 // bits a sample
  std::copy_n("data", 4, h.begin() + 36);
  put32(&h[40], dataBytes);
  return h;
}

std::string_view bytesOf(const std::array<std::uint8_t, 44>& h) {
  return {reinterpret_cast<const char*>(h.data()), h.size()};
}

}  // namespace

std::unique_ptr<WavFile> WavFile::create(const std::string& path, std::string& error) {
  std::unique_ptr<OutputFile> file = OutputFile::create(path, error);
  if (!file) return nullptr;
  file->write(bytesOf(header(0)));
  return std::unique_ptr<WavFile>(new WavFile(std::move(file)));
}

WavFile::~WavFile() {
  close();
}

void WavFile::write(std::span<const float> samples) {
  if (file_ == nullptr || file_->failed()) return;
  std::vector<std::uint8_t> bytes(samples.size() * 2);
  for (std::size_t i = 0; i < samples.size(); ++i) {
    const float clipped = std::clamp(samples[i], -1.0f, 1.0f);
    const auto value = static_cast<std::int16_t>(std::lrint(clipped * 32767.0f));
    put16(&bytes[2 * i], static_cast<std::uint16_t>(value));
  }
  file_->write({reinterpret_cast<const char*>(bytes.data()), bytes.size()});
  samples_ += static_cast<std::int64_t>(samples.size());
  // Every second the header learns the sizes so far: a program stopped without its orderly end
  // (a signal) still leaves a file that plays.
  if (samples_ - sizedAt_ >= kSampleRateHz) {
    writeSizes();
    sizedAt_ = samples_;
  }
}

void WavFile::writeSizes() {
  // A file that could not take every sample tells of those it holds.
  std::int64_t samples = samples_;
  if (file_->failed()) samples = std::clamp<std::int64_t>((file_->size() - 44) / 2, 0, samples_);
  // A WAV file holds at most 4 GB of samples: beyond that (over 12 hours) the sizes saturate.
  const std::uint32_t dataBytes =
      static_cast<std::uint32_t>(std::min<std::int64_t>(samples * 2, 0xFFFFFFFFLL - 36));
  file_->writeAt(0, bytesOf(header(dataBytes)));
  file_->flush();
}

void WavFile::close() {
  if (file_ == nullptr) return;
  writeSizes();
  file_->close();
  file_ = nullptr;
}

}  // namespace platform::audio
