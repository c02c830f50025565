#include "tools/SceneKit/KitNoise.h"

#include <cmath>
#include <initializer_list>

namespace SceneKit {

std::uint32_t Hash(std::int32_t x, std::int32_t y, std::int32_t z, std::uint32_t seed) {
  std::uint32_t h = seed ^ 0x9E3779B9u;
  for (const std::int32_t v : {x, y, z}) {
    h ^= static_cast<std::uint32_t>(v) * 0x85EBCA6Bu;
    h = (h << 13) | (h >> 19);
    h = h * 5u + 0xE6546B64u;
  }
  h ^= h >> 16;
  h *= 0x7FEB352Du;
  h ^= h >> 15;
  h *= 0x846CA68Bu;
  h ^= h >> 16;
  return h;
}

float Unit(std::uint32_t hash) {
  return static_cast<float>(hash >> 8) * (1.0f / 16777216.0f);
}

namespace {

float Smooth(float t) {
  return t * t * (3.0f - 2.0f * t);
}

float Lerp(float a, float b, float t) {
  return a + (b - a) * t;
}

}  // namespace

float ValueNoise(float x, float y, std::uint32_t seed) {
  const float fx = std::floor(x);
  const float fy = std::floor(y);
  const auto ix = static_cast<std::int32_t>(fx);
  const auto iy = static_cast<std::int32_t>(fy);
  const float tx = Smooth(x - fx);
  const float ty = Smooth(y - fy);
  const auto corner = [&](std::int32_t dx, std::int32_t dy) {
    return Unit(Hash(ix + dx, iy + dy, 0, seed)) * 2.0f - 1.0f;
  };
  return Lerp(Lerp(corner(0, 0), corner(1, 0), tx), Lerp(corner(0, 1), corner(1, 1), tx), ty);
}

float Fbm(float x, float y, std::uint32_t seed, int octaves) {
  float sum = 0.0f;
  float amplitude = 1.0f;
  float total = 0.0f;
  for (int o = 0; o < octaves; ++o) {
    sum += amplitude * ValueNoise(x, y, seed + static_cast<std::uint32_t>(o) * 7919u);
    total += amplitude;
    amplitude *= 0.5f;
    x *= 2.0f;
    y *= 2.0f;
  }
  return total > 0.0f ? sum / total : 0.0f;
}

std::uint32_t Random::Next() {
  // xorshift32
  state_ ^= state_ << 13;
  state_ ^= state_ >> 17;
  state_ ^= state_ << 5;
  return state_;
}

}  // namespace SceneKit
