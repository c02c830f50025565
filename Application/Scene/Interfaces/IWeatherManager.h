#pragma once

// The map's weather manager as cuts drive it: its clock, its flag and hold
// word, which a cut saves, holds and gives back, and the switch that lets a
// cut's own weather replace the running one.

#include <cstdint>

namespace Application::Scene::Interfaces {

// The 16-byte clock record: seconds since the start of the weather time and
// an extra word.
struct WeatherClock {
  std::int64_t seconds = 0;
  std::uint32_t extra = 0;
  std::uint32_t spare = 0;
};
static_assert(sizeof(WeatherClock) == 16);

class IWeatherManager {
 public:
  virtual ~IWeatherManager() = default;
  virtual WeatherClock GetClock() const = 0;
  // Also keeps the later of old and new and updates the sky.
  virtual void SetClock(const WeatherClock& clock) = 0;
  virtual std::uint8_t GetFlag() const = 0;
  virtual void SetFlag(std::uint8_t flag) = 0;
  // 1 while a cut runs, 0 after.
  virtual void SetHold(std::uint32_t hold) = 0;
  // true: the weather runs; false: the cut's weather record and the map's
  // environment apply.
  virtual void SetRunning(bool on) = 0;
};

}  // namespace Application::Scene::Interfaces
