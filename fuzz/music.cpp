// Fuzzes the music string reader: any bytes give notes and pauses of sane lengths and pitches
// and leave the player's state in its ranges, never a crash or an overflow.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "effects/music.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  effects::MusicState state;
  effects::readMusicString(text, state, [](const effects::MusicSound& s) {
    const std::int32_t total = s.soundUnits + s.silenceUnits;
    // The longest note: a whole at tempo 32 with any number of dots, under 6000 units.
    if (total <= 0 || total >= 6000 || s.soundUnits < 0 || s.silenceUnits < 0) __builtin_trap();
    if (s.toneHz != 0 && (s.toneHz < 65 || s.toneHz > 7902 || s.soundUnits < 1)) {
      __builtin_trap();
    }
  });
  if (state.tempo < 32 || state.tempo > 255 || state.defaultLength < 1 ||
      state.defaultLength > 64 || state.octave < 0 || state.octave > 6) {
    __builtin_trap();
  }
  return 0;
}
