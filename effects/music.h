// The music player: strings in the music macro language (letters are notes, a few letter commands
// set tempo, length, octave, articulation and mode) played on the speaker, in the foreground or in
// the background, through a queue that the machine's timers drain at the exact note boundaries.
#pragma once

#include <cstdint>
#include <functional>
#include <string_view>

#include "platform/machine.h"

namespace effects {

enum class Articulation : std::int16_t { Normal, Staccato, Legato };

// The player's state for the whole run: each string starts where the last one left it.
struct MusicState {
  std::int16_t tempo = 120;                          // quarter notes a minute, 32 to 255
  std::int16_t defaultLength = 4;                    // 1 whole note, 4 quarter, up to 64
  std::int16_t octave = 4;                           // 0 to 6
  Articulation articulation = Articulation::Normal;  // MN, MS, ML
  bool background = false;                           // MB: return as soon as the notes are queued
};

// One note or pause of a string, in units of 1/400 s.
struct MusicSound {
  std::int16_t toneHz = 0;        // 0 for a pause
  std::int32_t soundUnits = 0;    // how long the note sounds
  std::int32_t silenceUnits = 0;  // the silence after it (all of a pause)
};

inline constexpr platform::Nanos kMusicUnitNs = 2'500'000;  // 1/400 s
inline constexpr int kNoteNumbers = 84;                     // C of octave 0 to B of octave 6
inline constexpr std::size_t kMusicQueueLength = 32;        // notes and pauses waiting to sound

// The frequency of note number `note` (0 = C of octave 0, counting semitones, up to 83): the
// octave-6 value divided once for its octave and rounded once, a half upwards.
std::int16_t noteHz(int note);

// Reads one music string: changes `state` as its commands say and hands each note and pause to
// `sound`, left to right. Blanks are ignored and letters may be of either case. A command the
// player does not know, or one whose number is missing or out of range, is skipped together with
// its number and dots, and reading goes on after it; the count of skipped commands is returned.
int readMusicString(std::string_view text, MusicState& state,
                    const std::function<void(const MusicSound&)>& sound);

// Plays one music string with the player's state. In the foreground it returns when everything
// queued has sounded; in the background as soon as the string's notes are queued.
void playMusic(std::string_view text);

// The player's state, for queueTone and the tests.
MusicState& musicState();

// --- the music queue, also fed by queueTone ---

// Queues a tone of toneHz (0 or less: silence) sounding for soundNs and then silent for silenceNs.
// It starts at once when nothing else is queued.
void queueSound(std::int32_t toneHz, platform::Nanos soundNs, platform::Nanos silenceNs);
// Waits (letting the machine sleep) until the queue has room for one more sound.
void waitForQueueRoom();
// Waits until the time of everything queued is up; the speaker may still be on for a moment,
// so that a sound queued now follows without a break.
void waitForQueuedTime();
// Waits until everything queued has sounded and the speaker has fallen silent.
void waitUntilQueueEmpty();
// Drops everything queued and switches the speaker off.
void stopQueuedSound();
// Whether something is queued or sounding.
bool musicPlaying();

// The player as the program starts it: for a new machine (the tests start many in one process).
void resetMusic();

}  // namespace effects
