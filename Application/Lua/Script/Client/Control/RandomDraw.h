#pragma once

#include <cstdint>

namespace Application::Lua::Script::Client::Control {

// The one pseudo-random generator of the scripts' draws: a linear
// congruential step (x 1103515245 + 12345, modulo 2^32) whose bits 16-30
// give a number in [0, 32767/32768].
struct RandomDraw {
  static constexpr std::uint32_t kMultiplier = 1103515245u;
  static constexpr std::uint32_t kIncrement = 12345u;
  // The largest number NextRandom gives: 32767 / 32768.
  static constexpr double kLargest = 0.999969482421875;

  // Advances the state and answers the new number.
  static float NextRandom(std::uint32_t& state);
  // low + trunc(r x (high - low + 1)), in 32-bit arithmetic; for low <= high
  // the value lies in [low, high].
  static std::int32_t Integer(std::int32_t low, std::int32_t high, std::uint32_t& state);
  // low + r x (high - low), kept below high for low < high: a result that
  // rounding brought to high becomes the largest value the generator gives.
  static float Float(float low, float high, std::uint32_t& state);
};

}  // namespace Application::Lua::Script::Client::Control
