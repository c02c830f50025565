#pragma once

#include <cstddef>
#include <cstdint>

namespace YORB::Ulka::Engine::Vfx::Common::Random {
class MersenneTwister;
}

namespace YORB::Ulka::Engine::Vfx::Vek::Graph {

// Pairs a random curve with the standard curve it varies (part of the unit's
// resource data).
struct RandomBinding {
  const std::int32_t* parameters;  // first word: the smooth walk's period in ticks
  std::uint8_t mode;               // 0 drawn once, 1 drawn per update, 2 smooth walk
  std::uint8_t distribution;       // 0 signed, 1 positive, 2 negative
  std::uint8_t reserved;
  std::uint8_t linkTiming;  // 1 samples, 2 scaled deviations, 3 final values
  std::uint8_t linkMasks;   // low nibble, then high nibble
};

// Each call returns the sample vector: the first n floats of the state.
using SourceStartFn = const float* (*)(const RandomBinding* binding, void* state);
using SourceNextKeyFn = const float* (*)(const RandomBinding* binding, void* state, float previousDuration);
using SourceSampleFn = const float* (*)(const RandomBinding* binding, void* state, float t);
using SourceRestartFn = const float* (*)(const RandomBinding* binding, void* state, float tCurrent,
                                         float tLoop);
using SourceCurrentFn = const float* (*)(const RandomBinding* binding, void* state);

// RandomSource::flags: Sample hands back the state as it is (no draw, no
// time), so a many-curve evaluation may read the state without the call.
constexpr std::uint8_t kSourceSampleKeepsState = 0x01;

struct RandomSource {
  std::uint8_t stateAlignment;
  std::uint8_t stateSize;
  std::uint8_t stateSizeCopy;
  std::uint8_t flags;
  SourceStartFn Start;
  SourceNextKeyFn NextKey;
  SourceSampleFn Sample;
  SourceRestartFn Restart;
  SourceCurrentFn Current;
};

constexpr std::size_t kRandomSourceCount = 64;
// Indexed by mode * 16 + element (1 to 4; genesis elements count as 1).
extern const RandomSource RandomSources[kRandomSourceCount];

// The shared generator the sources draw from; set by the effects runtime when
// it seeds its generator. Until then a generator seeded with the default seed.
void SetRandomGenerator(Common::Random::MersenneTwister* generator);
Common::Random::MersenneTwister& RandomGenerator();

// Every component of a mask (low nibble, then high nibble) with two or more
// bits takes the value of its lowest component; only the first n are written.
void LinkComponents(std::uint8_t masks, float* vector, int n);

}  // namespace YORB::Ulka::Engine::Vfx::Vek::Graph
