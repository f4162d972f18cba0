// The terminal input decoder: the bytes a terminal sends for the viewer's keys (xterm, VTE, the
// Linux console, rxvt and tmux sequences, and the kitty keyboard protocol), turned into BIOS keys.
// A pure unit: bytes and the time they came in, events out. A lone Esc is held back until about
// 200 ms have passed without a continuation, unless the kitty protocol has made it unambiguous.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/keys.h"
#include "platform/machine.h"

namespace platform::terminal {

struct InputEvent {
  enum class Kind {
    Key,               // `key`, typed with the shift byte `shift`
    Interrupt,         // Ctrl-C that reached us as a key (`key` is the BIOS's Ctrl-C)
    Suspend,           // Ctrl-Z that reached us as a key (`key` is the BIOS's Ctrl-Z)
    Quit,              // Ctrl-\ that reached us as a key (`key` is the BIOS's Ctrl-\)
    KeyboardProtocol,  // the terminal answered the kitty keyboard protocol's query
    DeviceAttributes,  // the terminal answered the primary device attributes query
  };
  Kind kind = Kind::Key;
  Key key;
  std::uint8_t shift = 0;  // the BIOS shift byte the key came with, as far as the terminal said
  friend bool operator==(const InputEvent&, const InputEvent&) = default;
};

class InputDecoder {
 public:
  static constexpr Nanos kEscapeTimeoutNs = 200'000'000;
  static constexpr std::size_t kMaxSequenceBytes = 64;

  // Decodes `bytes`, which came in at `nowNs`, together with anything held back from before.
  void feed(std::string_view bytes, Nanos nowNs, std::vector<InputEvent>& out);
  // Resolves what is held back once its time is up at `nowNs` (a lone Esc becomes the Esc key).
  void expire(Nanos nowNs, std::vector<InputEvent>& out);
  // Resolves everything held back now: no more bytes will come.
  void finish(std::vector<InputEvent>& out);
  // When what is held back is to be resolved, if anything is.
  std::optional<Nanos> deadline() const;
  // Whether a sequence begun is still waiting for its end (deadline() has a value).
  bool holdsSequence() const { return !pending_.empty(); }

 private:
  // Decodes one key or sequence from the start of `p`; returns the bytes used, or 0 when more are
  // needed (never 0 when `final`).
  static std::size_t decodeOne(std::string_view p, bool final, std::vector<InputEvent>& out);
  void drain(bool final, std::vector<InputEvent>& out);

  std::string pending_;  // bytes of a sequence not complete yet
  Nanos pendingSinceNs_ = 0;
};

}  // namespace platform::terminal
