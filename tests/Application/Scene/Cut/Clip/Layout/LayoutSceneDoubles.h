#pragma once

// Doubles of the scene around the layout clips: the scene world with the
// renderer's sky sets and a camera, the map layout actor with its layout
// managers, weather layouts and environment sound manager, and the weather
// manager's sky vectors, clock and current layouts. No test framework
// needed (the fuzz targets use them too).

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "Application/Scene/Cut/Clip/Base/CutSceneLinks.h"
#include "Application/Scene/Cut/Clip/Layout/LayoutClipSeams.h"
#include "Application/Scene/Interfaces/IMapLayoutActor.h"
#include "Application/Scene/Interfaces/IWeatherManager.h"
#include "src/Fw/SceneObject/World.h"

namespace Application::Scene::Cut::Clip::LayoutSceneDoubles {

using Vector = YORB::Ulka::Engine::Math::Vector;

class WeatherDouble : public Application::Scene::Interfaces::IWeatherManager,
                      public Application::Scene::Cut::Clip::IWeatherClipServices {
 public:
  Application::Scene::Interfaces::WeatherClock GetClock() const override { return {seconds, 0, 0}; }
  void SetClock(const Application::Scene::Interfaces::WeatherClock& clock) override {
    seconds = clock.seconds;
  }
  std::uint8_t GetFlag() const override { return 0; }
  void SetFlag(std::uint8_t) override {}
  void SetHold(std::uint32_t) override {}
  void SetRunning(bool) override {}
  Vector GetSkyVector(std::int32_t index) const override { return sky[index]; }
  float GetSpeed() const override { return speed; }
  std::int64_t GetClockSeconds() const override { return seconds; }
  std::int32_t GetDayOverride() const override { return dayOverride; }
  Application::Scene::Cut::Clip::LayoutManagerApi* GetReferenceLayout() override { return reference; }
  Application::Scene::Cut::Clip::LayoutManagerApi* GetCurrentWeatherLayout() override { return current; }

  Vector sky[2] = {{0.1f, 0.2f, 0.3f, 0.4f}, {0.5f, 0.6f, 0.7f, 0.8f}};
  float speed = 0.0f;
  std::int64_t seconds = 0;
  std::int32_t dayOverride = -1;
  Application::Scene::Cut::Clip::LayoutManagerApi* reference = nullptr;
  Application::Scene::Cut::Clip::LayoutManagerApi* current = nullptr;
};

class SoundManagerDouble : public Application::Scene::Cut::Clip::IEnvironmentSoundClipTarget {
 public:
  const char* GetAreaName() const override { return area.c_str(); }
  std::uint8_t GetAreaId() const override { return areaId; }
  const char* GetSecondName() const override { return second.c_str(); }
  void ReportSound(Application::Scene::Cut::Clip::LayoutInstance* sound, bool wanted) override {
    reports.push_back({sound, wanted});
  }
  std::string area = "field";
  std::uint8_t areaId = 2;
  std::string second = "rain";
  std::vector<std::pair<Application::Scene::Cut::Clip::LayoutInstance*, bool>> reports;
};

class MapDouble : public Application::Scene::Interfaces::IMapLayoutActor,
                  public Application::Scene::Cut::Clip::ILayoutClipMap {
 public:
  Application::Scene::Interfaces::IWeatherManager* GetWeatherManager() override { return &weather; }
  void GetMapCommand(std::int32_t& command, std::int32_t& parameter) const override {
    command = parameter = 0;
  }
  void SetMapValue(std::int32_t) override {}
  void RunMapCommand(std::int32_t, std::int32_t, Application::Scene::Interfaces::MapLoadMode) override {}
  void EndMapCommand(std::int32_t, bool) override {}
  bool FocusOnObject(const char*, float) override { return false; }
  bool SetFocusOption(bool on) override { return on; }
  std::int32_t RequestLoad(const char*, const Vector&, float) override { return kLoadNoSuchName; }
  void CancelLoad(std::int32_t) override {}
  std::int32_t ShowHideObjects(const char*, std::int32_t, const char*, bool, std::int32_t,
                               std::int32_t) override {
    return 0;
  }
  std::int32_t PlayObjectAction(const char*, const char*, bool, std::int32_t, std::int32_t) override {
    return 0;
  }
  void SetEnvironmentChanged() override {}

  std::int32_t GetLayoutManagerCount() const override { return static_cast<std::int32_t>(layouts.size()); }
  Application::Scene::Cut::Clip::LayoutManagerApi* GetLayoutManager(std::int32_t index) override {
    return layouts[index];
  }
  std::int32_t GetWeatherLayoutCount() const override { return static_cast<std::int32_t>(weathers.size()); }
  Application::Scene::Cut::Clip::IWeatherLayoutClipTarget* GetWeatherLayout(std::int32_t index) override {
    return weathers[index];
  }
  Application::Scene::Cut::Clip::IEnvironmentSoundClipTarget* GetEnvironmentSoundManager() override {
    return hasSound ? &sound : nullptr;
  }

  WeatherDouble weather;
  SoundManagerDouble sound;
  bool hasSound = true;
  std::vector<Application::Scene::Cut::Clip::LayoutManagerApi*> layouts;
  std::vector<Application::Scene::Cut::Clip::IWeatherLayoutClipTarget*> weathers;
};

// The scene world: the sky sets of the renderer's layer set, a camera and the map.
class SkySceneWorld : public YORB::Ulka::Engine::Fw::SceneObject::BaseWorld,
                      public Application::Scene::Cut::Clip::ICutSceneWorld,
                      public Application::Scene::Cut::Clip::ILayoutClipScene {
 public:
  Application::Scene::Interfaces::ICameraActor* GetCameraActor() override { return nullptr; }
  Application::Scene::Interfaces::IMapLayoutActor* GetMapLayoutActor() override {
    return hasMap ? &map : nullptr;
  }
  Application::Scene::Cut::Clip::ICutManagerServices* GetCutManagerServices() override { return nullptr; }
  Application::Scene::Cut::Clip::SkySets GetSkySets() override { return {extended, basic}; }
  bool GetCameraPosition(Vector& out) const override {
    out = camera;
    return hasCamera;
  }

  float extended[Application::Scene::Cut::Clip::kExtendedSkyFloats] = {};
  float basic[Application::Scene::Cut::Clip::kBasicSkyFloats] = {};
  Vector camera{0.0f, 0.0f, 500.0f, 1.0f};
  bool hasCamera = true;
  MapDouble map;
  bool hasMap = true;
};

}  // namespace Application::Scene::Cut::Clip::LayoutSceneDoubles
