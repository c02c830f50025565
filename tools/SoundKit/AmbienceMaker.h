#pragma once

// Ambience loops for the maps' sound emitters, made by filtering noise:
//   wind       two-pole low-pass (180-500 Hz, swept) under slow gusts;
//   crowd      talkers, each noise through two formant band-passes gated by
//              seeded syllables, over a broad murmur bed;
//   fire       a low-passed rumble, a faint high hiss and seeded crackles
//              (short bursts of high-passed noise);
//   room tone  quiet brown noise, a 50 Hz hum with its octave and a little air.
//
// Every noise source is a table one loop long and every modulation repeats a
// whole number of times a loop, so the signal repeats exactly with the loop;
// a half-second lead-in before the loop start lets the filters settle.

#include <cstdint>

#include "tools/SoundKit/SoundClip.h"

namespace SoundKit {

enum class AmbienceKind : std::uint8_t { kWind, kCrowd, kFire, kRoomTone };

struct AmbienceOptions {
  AmbienceKind kind = AmbienceKind::kWind;
  std::uint32_t seed = 1;
  std::uint32_t sampleRate = 32000;
  std::uint32_t loopSeconds = 12;  // at least 1
};

StereoClip MakeAmbience(const AmbienceOptions& options);

const char* AmbienceName(AmbienceKind kind);

}  // namespace SoundKit
