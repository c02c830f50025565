#pragma once

// A weather or sky layout: an application layout whose load runs through
// the usual states and whose weather side (time lines gathered, clips
// registered, time lines positioned at the time of day) runs every frame
// after them. The weather manager drives it through IWeatherLayout; the
// states reach it through IWeatherLayoutOwner. What the layout holds (draw
// environments, screen environments, BG objects) is read from the layout
// library's layout its content set up.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Application/Scene/Actor/Map/Environment/WeatherLayoutStates.h"
#include "Application/Scene/Actor/Map/Environment/WeatherPorts.h"
#include "Application/Scene/Actor/Map/TalmereLayoutManager.h"

namespace YORB::Ulka::Engine::Lay::Parvel::Layout {
class LayoutManager;
}

namespace Application::Scene::Actor::Map::Environment {
class WeatherManager;
}  // namespace Application::Scene::Actor::Map::Environment

namespace Application::Scene::Actor::Map::Weather {

class LayoutWeatherTimeline;
using EngineLayout = YORB::Ulka::Engine::Lay::Parvel::Layout::LayoutManager;

class MapLayoutWeatherBase : public Layout::TalmereLayoutManager,
                             public Environment::IWeatherLayout,
                             public Environment::IWeatherLayoutOwner {
 public:
  // `weather` gives the time of day and runs ApplyMode once a weather's
  // clips are registered; it outlives the layout. `records` is null for a
  // sky.
  MapLayoutWeatherBase(const Layout::LayoutServices& services, std::int32_t layoutId,
                       Environment::WeatherManager& weather, Environment::WeatherLayoutRecords* records);
  ~MapLayoutWeatherBase() override;

  // IWeatherLayout.
  const char* GetResourceName() const override { return GetName().c_str(); }
  // The layout's own load step, then the weather states.
  void UpdateWeather() override;
  bool AreTimelinesCollected() const override { return states_.AreTimelinesCollected(); }
  // One block-loading step under the usual tick budget.
  void LoadBlocks() override { UpdateBlocks(nullptr, 0); }
  Environment::IWeatherClip* GetCelestialSphereClip() override { return states_.GetCelestialSphereClip(); }
  const std::map<std::string, Environment::IWeatherClip*>* GetExAlphaClips() const override {
    return &states_.GetExAlphaClips();
  }
  const std::map<std::string, Environment::IWeatherClip*>* GetEnvMapClips() const override {
    return &states_.GetEnvMapClips();
  }
  const std::map<Environment::WeatherLayoutStates::MaterialKey, Environment::IWeatherClip*>*
  GetMaterialClips() const override {
    return &states_.GetMaterialClips();
  }
  Environment::LayoutManagerApi* GetLayoutManager() override;

  // IWeatherLayoutOwner.
  bool IsBusy() const override { return TalmereLayoutManager::IsBusy(); }
  // The schedules of the layout's time-line objects (those the layout
  // scheduler made), each seen through a LayoutWeatherTimeline the layout
  // keeps.
  std::vector<Environment::IWeatherTimeline*> FindTimelines() override;
  float GetTimeOfDayFraction() const override;
  void OnClipsRegistered() override {}
  void OnTimelinesPositioned() override {}

  const Environment::WeatherLayoutStates& GetStates() const { return states_; }
  Environment::WeatherLayoutStates& GetStates() { return states_; }
  // The layout library's layout while the layout is set up; null otherwise.
  EngineLayout* GetEngineLayout() const;

 protected:
  Environment::WeatherManager& Manager() const { return weather_; }

 private:
  Environment::WeatherManager& weather_;
  std::vector<std::unique_ptr<LayoutWeatherTimeline>> timelines_;
  Environment::WeatherLayoutStates states_;
};

}  // namespace Application::Scene::Actor::Map::Weather
