#include "Application/Scene/Actor/Map/Environment/WeatherTime.h"

#include <cmath>
#include <cstring>

namespace Application::Scene::Actor::Map::Environment {

void WeatherTime::AddFrames(float frames) {
  fraction += frames;
  const auto carried = static_cast<std::int64_t>(fraction / kFramesPerSecond);
  if (carried != 0) {
    seconds += static_cast<std::uint64_t>(carried);
    fraction = std::fmod(fraction, kFramesPerSecond);
  }
}

bool ReadCommandTime(const void* data, std::size_t size, WeatherTime& out) {
  if (data == nullptr || size < kCommandTimeSize) return false;
  const auto* bytes = static_cast<const std::uint8_t*>(data);
  std::memcpy(&out.seconds, bytes, sizeof(out.seconds));
  std::memcpy(&out.fraction, bytes + sizeof(out.seconds), sizeof(out.fraction));
  return true;
}

std::array<std::uint8_t, kEventTimeSize> WriteEventTime(const WeatherTime& time) {
  std::array<std::uint8_t, kEventTimeSize> bytes{};
  std::memcpy(bytes.data(), &time.seconds, sizeof(time.seconds));
  std::memcpy(bytes.data() + sizeof(time.seconds), &time.fraction, sizeof(time.fraction));
  return bytes;
}

}  // namespace Application::Scene::Actor::Map::Environment
