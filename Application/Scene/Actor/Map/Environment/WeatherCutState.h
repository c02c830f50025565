#pragma once

// The weather manager as a cut drives it: the 16-byte clock record, the
// flag and hold word a cut saves, holds and gives back, and the switch that
// lets the cut's own weather replace the running one. The clock record's
// extra word carries the clock's frame fraction bit for bit.

#include <cstdint>

#include "Application/Scene/Actor/Map/Environment/WeatherManager.h"
#include "Application/Scene/Interfaces/IWeatherManager.h"

namespace Application::Scene::Actor::Map::Environment {

class WeatherCutState : public Application::Scene::Interfaces::IWeatherManager {
 public:
  using WeatherClock = Application::Scene::Interfaces::WeatherClock;

  explicit WeatherCutState(WeatherManager& weather) : weather_(weather) {}

  WeatherClock GetClock() const override;
  // Sets the manager's clock and keeps the later of the old and the new
  // clock as the latest clock.
  void SetClock(const WeatherClock& clock) override;
  std::uint8_t GetFlag() const override { return flag_; }
  void SetFlag(std::uint8_t flag) override { flag_ = flag; }
  void SetHold(std::uint32_t hold) override { hold_ = hold; }
  void SetRunning(bool on) override { running_ = on; }

  const WeatherTime& GetLatestClock() const { return latest_; }
  std::uint32_t GetHold() const { return hold_; }
  bool IsRunning() const { return running_; }

 private:
  WeatherManager& weather_;
  WeatherTime latest_;
  std::uint8_t flag_ = 0;
  std::uint32_t hold_ = 0;
  bool running_ = true;
};

}  // namespace Application::Scene::Actor::Map::Environment
