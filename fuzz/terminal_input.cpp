// Fuzzes the terminal input decoder with bytes in chunks of every size, at times that do and do
// not let a lone Esc expire: it must never crash, never hold bytes back after the end of input,
// and never make more events than it was given bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "platform/terminal/input_decoder.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using platform::terminal::InputDecoder;
  using platform::terminal::InputEvent;
  InputDecoder decoder;
  std::vector<InputEvent> events;
  platform::Nanos now = 0;
  std::size_t at = 0;
  std::size_t fed = 0;
  while (at < size) {
    // Each chunk: a byte for its length, a byte for the time until the next one, its bytes.
    const std::size_t length = data[at++] % 24 + 1;
    const platform::Nanos step = at < size ? data[at++] * 2'000'000 : 0;
    const std::size_t n = std::min(length, size - at);
    decoder.feed(std::string_view(reinterpret_cast<const char*>(data + at), n), now, events);
    at += n;
    fed += n;
    now += step;
    decoder.expire(now, events);
    if (const auto due = decoder.deadline(); due && *due <= now) std::abort();
  }
  decoder.finish(events);
  if (decoder.deadline()) std::abort();
  if (events.size() > fed) std::abort();
  return 0;
}
