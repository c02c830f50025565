#pragma once

// Deterministic value noise for the kit's generators: an integer hash of the
// lattice point and the seed, smoothly interpolated, summed over octaves.

#include <cstdint>

namespace SceneKit {

inline constexpr float kPi = 3.14159265358979f;

// A hash of three integers and a seed, spread over 32 bits.
std::uint32_t Hash(std::int32_t x, std::int32_t y, std::int32_t z, std::uint32_t seed);
// A value in [0, 1) from a hash.
float Unit(std::uint32_t hash);

// Value noise in [-1, 1] at (x, y).
float ValueNoise(float x, float y, std::uint32_t seed);
// Fractal sum of `octaves` layers (each of double frequency and half
// amplitude), normalised to [-1, 1].
float Fbm(float x, float y, std::uint32_t seed, int octaves);

// A small deterministic generator for placements.
class Random {
 public:
  explicit Random(std::uint32_t seed) : state_(seed * 2654435761u + 1u) {}
  std::uint32_t Next();
  // In [0, 1).
  float Uniform() { return Unit(Next()); }
  float Range(float low, float high) { return low + (high - low) * Uniform(); }

 private:
  std::uint32_t state_;
};

}  // namespace SceneKit
