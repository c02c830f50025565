#pragma once

// Procedural loop music: a seeded chord progression played by a detuned saw
// pad through a low-pass, an arpeggio over the chord tones and a soft beat
// (kick, off-beat hat, a light snare in the livelier moods), in stereo.
//
// The loop is a whole number of bars. One lead-in bar comes first: it plays
// the pattern's last bar, so the pad and note tails that sound at the loop
// start are the ones that sound at the loop end, and the join is seamless.
// Every note is rendered from where it lies in the pattern (its own
// oscillators, filters and seeded choices), never from a running state.

#include <cstdint>
#include <string>

#include "tools/SoundKit/SoundClip.h"

namespace SoundKit {

enum class MusicMood : std::uint8_t {
  kMorning,  // bright major, moderate tempo
  kDusk,     // warm major, lively beat
  kNight,    // minor, slow, dark pad
  kHall,     // minor, stately, beat kept light
  kResult,   // major, calm, for the result screen
};

struct MusicOptions {
  MusicMood mood = MusicMood::kMorning;
  std::uint32_t seed = 1;
  std::uint32_t sampleRate = 32000;
  std::uint32_t loopBars = 8;  // 4/4 bars in the loop (at least 1)
};

// The style a mood and a seed give (public for the tests and the notes).
struct MusicStyle {
  std::uint32_t tempo = 80;  // beats a minute
  std::int32_t root = 48;    // MIDI note of the key's tonic (pad octave)
  bool minor = false;
  std::uint32_t progression = 0;  // row of the progression table
  std::uint32_t padCutoffHz = 1200;
  std::uint32_t arpStepsPerBeat = 2;
  std::uint32_t arpPattern = 0;  // 0 up, 1 up and down, 2 seeded order
  bool snare = false;
  std::int32_t beatLevel = 100;  // percent of the standard level
};

MusicStyle StyleOf(MusicMood mood, std::uint32_t seed);
// The scale degrees (0 = tonic) of the progression's four chords.
const std::int32_t* ProgressionDegrees(std::uint32_t progression);
inline constexpr std::uint32_t kProgressionCount = 6;

// Frames of one bar at the style's tempo.
std::uint32_t FramesPerBar(const MusicStyle& style, std::uint32_t sampleRate);

// The music: one lead-in bar, then the loop (loopStart = one bar).
StereoClip ComposeMusic(const MusicOptions& options);

const char* MoodName(MusicMood mood);

}  // namespace SoundKit
