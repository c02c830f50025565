#pragma once

#include <cstdint>

namespace YORB::Ulka::Engine::Common {

// Per-thread additive lagged-Fibonacci generator (31 words, lag 3). Each
// thread has its own state; a thread that never seeds starts from the same
// default seed, so unseeded threads produce identical sequences.
struct RandomState {
  static constexpr int kWordCount = 31;
  static constexpr std::uint32_t kDefaultSeed = 0x9A319039u;

  std::uint8_t index = 0;
  std::uint8_t seeded = 0;
  std::uint32_t words[kWordCount] = {};

  void Seed(std::uint32_t seed);
  std::uint32_t Step();
  std::uint32_t Next32();
};

// Seeds the calling thread's generator.
void RandomSeed(std::uint32_t seed);
// Two generator steps: bits 7-22 of the first form the low half, bits 7-22
// of the second the high half.
std::uint32_t RandomNext32();
// Same as RandomNext32.
std::uint32_t RandomUInt32();
// In [0, 1): 23 random mantissa bits under the exponent of 1.0, minus 1.0.
float RandomFloat();
// Both bounds are taken as signed 16-bit values; the result is
// minimum + r * (maximum - minimum) / 65536 for a random 16-bit r, so it lies
// in [minimum, maximum) when minimum < maximum.
std::int32_t RandomInt(std::int32_t minimum, std::int32_t maximum);

}  // namespace YORB::Ulka::Engine::Common
