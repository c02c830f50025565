#include "Application/Lua/Script/Client/Control/RandomDraw.h"

namespace Application::Lua::Script::Client::Control {

float RandomDraw::NextRandom(std::uint32_t& state) {
  state = state * kMultiplier + kIncrement;
  const std::uint32_t v = (state >> 16) & 0x7FFFu;
  return static_cast<float>(v) / 32768.0f;
}

std::int32_t RandomDraw::Integer(std::int32_t low, std::int32_t high, std::uint32_t& state) {
  const float r = NextRandom(state);
  // The width wraps as a 32-bit number would (high below low gives a
  // negative width).
  const auto width =
      static_cast<std::int32_t>(static_cast<std::uint32_t>(high) - static_cast<std::uint32_t>(low) + 1u);
  const float p = r * static_cast<float>(width);
  const auto step = static_cast<std::int32_t>(p);
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(low) + static_cast<std::uint32_t>(step));
}

float RandomDraw::Float(float low, float high, std::uint32_t& state) {
  const double difference = static_cast<double>(high) - static_cast<double>(low);
  const float r = NextRandom(state);
  const auto g = static_cast<float>(static_cast<double>(low) + static_cast<double>(r) * difference);
  if (low > g) return low;
  if (static_cast<double>(g) >= static_cast<double>(high)) {
    return static_cast<float>(static_cast<double>(low) + difference * kLargest);
  }
  return g;
}

}  // namespace Application::Lua::Script::Client::Control
