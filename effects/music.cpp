// The music player. A string is read left to right into notes and pauses of whole 1/400 s units;
// they wait in a queue of 32 that timers drain at the exact boundaries of the notes, so notes
// keep their lengths to the unit while the show goes on (background) or waits (foreground). A
// foreground wait polls the machine, which sleeps until the next note boundary.
#include "effects/music.h"

#include <algorithm>
#include <array>

#include "effects/sound.h"
#include "platform/ascii.h"
#include "platform/bios.h"

namespace effects {
namespace {

// Octave 6 in whole hertz; the lower octaves divide it.
constexpr std::array<std::int16_t, 12> kOctaveSixHz = {4186, 4435, 4699, 4978, 5274, 5588,
                                                       5920, 6272, 6645, 7040, 7459, 7902};
// The semitone of each note letter A to G above C.
constexpr std::array<int, 7> kLetterSemitone = {9, 11, 0, 2, 4, 5, 7};

// A whole note lasts 4 × 60 / tempo seconds: 96000 / tempo units of 1/400 s.
constexpr std::int32_t kWholeNoteUnitsAtTempoOne = 96000;
// Numbers are read to this value at most, so that no string can overflow them.
constexpr std::int32_t kNumberCeiling = 99999;

constexpr std::uint8_t kChannelTwoSquareWave = 0xB6;
constexpr std::uint8_t kSpeakerBits = 0x03;

struct QueuedSound {
  std::int32_t toneHz = 0;
  platform::Nanos soundNs = 0;
  platform::Nanos silenceNs = 0;
};

MusicState state;                                  // the player's state for the whole run
std::array<QueuedSound, kMusicQueueLength> queue;  // waiting sounds, a ring
std::size_t queueFirst = 0;                        // the ring's oldest entry
std::size_t queueCount = 0;                        // entries waiting
bool sounding = false;                             // an entry is playing (its sound or its silence)
bool fallingSilent = false;          // the queue has run out, and the speaker goes off in a moment
platform::TimerId pendingTimer = 0;  // the timer that ends the current part, 0 if none

bool speakerIsOn() {
  return (platform::inPort(0x61) & kSpeakerBits) == kSpeakerBits;
}

// The speaker sounds toneHz. A tone that follows a tone without a break only changes the count,
// which the timer takes at the end of its current half-wave: the wave goes on without a jump.
void speakerTone(std::int32_t toneHz) {
  const std::int32_t divisor = toneDivisor(toneHz);
  const bool on = speakerIsOn();
  if (!on) platform::outPort(0x43, kChannelTwoSquareWave);
  platform::outPort(0x42, static_cast<std::uint8_t>(divisor & 0xFF));
  platform::outPort(0x42, static_cast<std::uint8_t>((divisor >> 8) & 0xFF));
  if (!on) platform::outPort(0x61, platform::inPort(0x61) | kSpeakerBits);
}

void speakerSilent() {
  if (speakerIsOn()) platform::outPort(0x61, platform::inPort(0x61) & ~kSpeakerBits & 0xFF);
}

void startNextSound(platform::Nanos at);

// A timer's action reads its moment as platform::now(), which is exactly when it was due: the
// machine may move its time (a run that went unseen up to a chapter) while a timer waits.
void after(platform::Nanos at, std::function<void()> action) {
  pendingTimer = platform::scheduleAt(at, [action = std::move(action)] {
    pendingTimer = 0;
    action();
  });
}

// The sounding part of an entry has ended at `at`; its silence follows, or the next entry.
void endOfTone(platform::Nanos at, platform::Nanos silenceNs) {
  if (silenceNs > 0) {
    speakerSilent();
    after(at + silenceNs, [] { startNextSound(platform::now()); });
  } else {
    startNextSound(at);
  }
}

// Starts the oldest waiting entry at `at`, or falls silent when none is left.
void startNextSound(platform::Nanos at) {
  while (queueCount > 0) {
    const QueuedSound next = queue[queueFirst];
    queueFirst = (queueFirst + 1) % kMusicQueueLength;
    --queueCount;
    if (next.toneHz > 0 && next.soundNs > 0) {
      sounding = true;
      speakerTone(next.toneHz);
      // From a timer the writes happen at its moment; started from the show on the real clock
      // they take a little time, and the note lasts its length from the moment it sounds.
      const platform::Nanos end = std::max(at, platform::now()) + next.soundNs;
      after(end, [silence = next.silenceNs] { endOfTone(platform::now(), silence); });
      return;
    }
    const platform::Nanos length = std::max<platform::Nanos>(0, next.soundNs) + next.silenceNs;
    if (length > 0) {
      sounding = true;
      speakerSilent();
      after(at + length, [] { startNextSound(platform::now()); });
      return;
    }
  }
  // Nothing is left: the speaker falls silent, a nanosecond later, so that a sound queued at this
  // very moment (a foreground call that waited for this one) follows it without a break.
  sounding = false;
  if (speakerIsOn()) {
    fallingSilent = true;
    after(at + 1, [] {
      fallingSilent = false;
      speakerSilent();
    });
  }
}

// Reads the decimal number at `i`, if there is one; blanks before it are skipped.
bool readNumber(std::string_view text, std::size_t& i, std::int32_t& value) {
  while (i < text.size() && text[i] == ' ')
    ++i;
  if (i >= text.size() || text[i] < '0' || text[i] > '9') return false;
  value = 0;
  while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
    value = std::min(kNumberCeiling, value * 10 + (text[i] - '0'));
    ++i;
  }
  return true;
}

// Counts the dots at `i`, blanks between them skipped.
std::int32_t readDots(std::string_view text, std::size_t& i) {
  std::int32_t dots = 0;
  for (;;) {
    std::size_t j = i;
    while (j < text.size() && text[j] == ' ')
      ++j;
    if (j >= text.size() || text[j] != '.') return dots;
    i = j + 1;
    dots = std::min(kNumberCeiling, dots + 1);
  }
}

// The length of a note or pause of length `length` with `dots` at `tempo`, in whole units: the
// plain length rounded down, then each dot adding half of what the one before it added, rounded
// down. The additions halve, so any number of dots stays below twice the plain length.
std::int32_t durationUnits(std::int32_t tempo, std::int32_t length, std::int32_t dots) {
  const std::int32_t plain = kWholeNoteUnitsAtTempoOne / (tempo * length);
  std::int32_t total = plain;
  std::int32_t addition = plain / 2;
  for (std::int32_t dot = 0; dot < dots && addition > 0; ++dot) {
    total += addition;
    addition /= 2;
  }
  return total;
}

bool inRange(std::int32_t value, std::int32_t low, std::int32_t high) {
  return value >= low && value <= high;
}

}  // namespace

std::int16_t noteHz(int note) {
  if (note < 0 || note >= kNoteNumbers) return 0;
  const int divisor = 1 << (6 - note / 12);
  return static_cast<std::int16_t>(
      (kOctaveSixHz[static_cast<std::size_t>(note % 12)] + divisor / 2) / divisor);
}

int readMusicString(std::string_view text, MusicState& music,
                    const std::function<void(const MusicSound&)>& sound) {
  int skipped = 0;
  // A note (note >= 0) or a pause (note < 0) of `length`, or nothing when it comes to 0 units.
  const auto emit = [&](int note, std::int32_t length, std::int32_t dots) {
    const std::int32_t units = durationUnits(music.tempo, length, dots);
    if (units <= 0) return;
    MusicSound s;
    if (note < 0) {
      s.silenceUnits = units;
    } else {
      s.toneHz = noteHz(note);
      switch (music.articulation) {
        case Articulation::Normal:
          s.soundUnits = std::max<std::int32_t>(1, units * 7 / 8);
          s.silenceUnits = units / 8;
          break;
        case Articulation::Staccato:
          s.soundUnits = std::max<std::int32_t>(1, units * 3 / 4);
          s.silenceUnits = units / 4;
          break;
        case Articulation::Legato:
          s.soundUnits = units;
          break;
      }
    }
    sound(s);
  };

  std::size_t i = 0;
  while (i < text.size()) {
    const char command = platform::asciiUpper(text[i++]);
    std::int32_t n = 0;
    switch (command) {
      case ' ':
        break;
      case 'A':
      case 'B':
      case 'C':
      case 'D':
      case 'E':
      case 'F':
      case 'G': {
        int note = music.octave * 12 + kLetterSemitone[static_cast<std::size_t>(command - 'A')];
        std::size_t j = i;
        while (j < text.size() && text[j] == ' ')
          ++j;
        if (j < text.size() && (text[j] == '#' || text[j] == '+')) {
          ++note;
          i = j + 1;
        } else if (j < text.size() && text[j] == '-') {
          --note;
          i = j + 1;
        }
        std::int32_t length = music.defaultLength;
        const bool hasLength = readNumber(text, i, length);
        const std::int32_t dots = readDots(text, i);
        if ((hasLength && !inRange(length, 1, 64)) || note < 0 || note >= kNoteNumbers) {
          ++skipped;
        } else {
          emit(note, length, dots);
        }
        break;
      }
      case 'N': {
        const bool hasNumber = readNumber(text, i, n);
        const std::int32_t dots = readDots(text, i);
        if (!hasNumber || !inRange(n, 0, kNoteNumbers)) {
          ++skipped;
        } else {
          emit(n == 0 ? -1 : n - 1, music.defaultLength, dots);
        }
        break;
      }
      case 'P': {
        const bool hasNumber = readNumber(text, i, n);
        const std::int32_t dots = readDots(text, i);
        if (!hasNumber || !inRange(n, 1, 64)) {
          ++skipped;
        } else {
          emit(-1, n, dots);
        }
        break;
      }
      case 'O':
        if (readNumber(text, i, n) && inRange(n, 0, 6)) {
          music.octave = static_cast<std::int16_t>(n);
        } else {
          ++skipped;
        }
        break;
      case 'L':
        if (readNumber(text, i, n) && inRange(n, 1, 64)) {
          music.defaultLength = static_cast<std::int16_t>(n);
        } else {
          ++skipped;
        }
        break;
      case 'T':
        if (readNumber(text, i, n) && inRange(n, 32, 255)) {
          music.tempo = static_cast<std::int16_t>(n);
        } else {
          ++skipped;
        }
        break;
      case '>':
        music.octave = static_cast<std::int16_t>(std::min(6, music.octave + 1));
        break;
      case '<':
        music.octave = static_cast<std::int16_t>(std::max(0, music.octave - 1));
        break;
      case 'M': {
        while (i < text.size() && text[i] == ' ')
          ++i;
        const char kind = i < text.size() ? platform::asciiUpper(text[i]) : '\0';
        if (kind == 'N' || kind == 'S' || kind == 'L' || kind == 'F' || kind == 'B') ++i;
        switch (kind) {
          case 'N':
            music.articulation = Articulation::Normal;
            break;
          case 'S':
            music.articulation = Articulation::Staccato;
            break;
          case 'L':
            music.articulation = Articulation::Legato;
            break;
          case 'F':
            music.background = false;
            break;
          case 'B':
            music.background = true;
            break;
          default:
            ++skipped;
            break;
        }
        break;
      }
      default:
        // Not a command of the player's (a stray dot, sign or digit, or any other byte).
        ++skipped;
        break;
    }
  }
  return skipped;
}

void playMusic(std::string_view text) {
  readMusicString(text, state, [](const MusicSound& s) {
    waitForQueueRoom();
    queueSound(s.toneHz, s.soundUnits * kMusicUnitNs, s.silenceUnits * kMusicUnitNs);
  });
  if (!state.background) waitUntilQueueEmpty();
}

MusicState& musicState() {
  return state;
}

void queueSound(std::int32_t toneHz, platform::Nanos soundNs, platform::Nanos silenceNs) {
  if (queueCount >= kMusicQueueLength) return;  // callers wait for room first
  queue[(queueFirst + queueCount) % kMusicQueueLength] = QueuedSound{
      toneHz, std::max<platform::Nanos>(0, soundNs), std::max<platform::Nanos>(0, silenceNs)};
  ++queueCount;
  if (!sounding) {
    if (fallingSilent) platform::cancelTimer(pendingTimer);
    fallingSilent = false;
    pendingTimer = 0;
    startNextSound(platform::now());
  }
}

void waitForQueueRoom() {
  while (queueCount >= kMusicQueueLength)
    platform::readTicks();
}

void waitForQueuedTime() {
  while (sounding || queueCount > 0)
    platform::readTicks();
}

void waitUntilQueueEmpty() {
  while (sounding || queueCount > 0 || fallingSilent)
    platform::readTicks();
}

void stopQueuedSound() {
  if (pendingTimer != 0) platform::cancelTimer(pendingTimer);
  pendingTimer = 0;
  queueCount = 0;
  sounding = false;
  fallingSilent = false;
  speakerSilent();
}

bool musicPlaying() {
  return sounding || queueCount > 0 || fallingSilent;
}

void resetMusic() {
  state = MusicState{};
  queueFirst = 0;
  queueCount = 0;
  sounding = false;
  fallingSilent = false;
  pendingTimer = 0;
}

}  // namespace effects
