#include "Application/Scene/Actor/Map/Environment/WeatherCutState.h"

#include <bit>

namespace Application::Scene::Actor::Map::Environment {

WeatherCutState::WeatherClock WeatherCutState::GetClock() const {
  const WeatherTime& clock = weather_.GetClock();
  WeatherClock record;
  record.seconds = static_cast<std::int64_t>(clock.seconds);
  record.extra = std::bit_cast<std::uint32_t>(clock.fraction);
  return record;
}

void WeatherCutState::SetClock(const WeatherClock& clock) {
  const WeatherTime old = weather_.GetClock();
  const WeatherTime next{static_cast<std::uint64_t>(clock.seconds < 0 ? 0 : clock.seconds),
                         std::bit_cast<float>(clock.extra)};
  weather_.SetClock(next);
  latest_ = next.IsEarlierThan(old) ? old : next;
}

}  // namespace Application::Scene::Actor::Map::Environment
