#pragma once

// What the weather manager reaches of the map: its weather and sky layouts
// and the map layout actor that loads them, knows the regions, tells the
// effect graphs the time of day and sends the events to the main thread.
// The map layout actor and the weather layouts implement these beside
// their own interfaces; tests use doubles.

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <tuple>

#include "src/Math/Vector.h"

namespace YORB::Ulka::Engine::Lay::Parvel::Layout {
class ILayoutManager;
class ScreenEnvBaseObject;
}  // namespace YORB::Ulka::Engine::Lay::Parvel::Layout

namespace Application::Scene::Actor::Map::Environment {

class WeatherLayoutRecords;
class IWeatherClip;
using LayoutManagerApi = YORB::Ulka::Engine::Lay::Parvel::Layout::ILayoutManager;

// The resource id a region gives for a layout: an integer, never an address.
using WeatherLayoutId = std::uint64_t;

inline constexpr std::int32_t kLayoutKindWeather = 0;
inline constexpr std::int32_t kLayoutKindSky = 1;

// A weather or sky layout.
class IWeatherLayout {
 public:
  virtual ~IWeatherLayout() = default;
  virtual const char* GetResourceName() const = 0;
  // The layout's own per-frame weather update (load states, time lines).
  virtual void UpdateWeather() = 0;
  // Ready to be blended: textures loaded and clips registered.
  virtual bool IsReady() const = 0;
  virtual bool AreTimelinesCollected() const = 0;
  // One block-loading step under the usual tick budget.
  virtual void LoadBlocks() = 0;
  // Null for a sky.
  virtual const WeatherLayoutRecords* GetRecords() const = 0;
  // The sky's sun position; (0, 0, 0, 0) without a sun.
  virtual YORB::Ulka::Engine::Math::Vector GetSunPosition() const = 0;
  // The weather's celestial-sphere clip; null when it has none.
  virtual IWeatherClip* GetCelestialSphereClip() = 0;
  // The weather's extra-alpha clips by name; null when it has none.
  virtual const std::map<std::string, IWeatherClip*>* GetExAlphaClips() const = 0;
  // The weather's environment-map clips by texture-set name; null when it
  // has none.
  virtual const std::map<std::string, IWeatherClip*>* GetEnvMapClips() const { return nullptr; }
  // The weather's material clips by (target, group, group name, parameter
  // base name), see IWeatherClip; null when it has none.
  using MaterialKey = std::tuple<std::int32_t, std::int32_t, std::string, std::string>;
  virtual const std::map<MaterialKey, IWeatherClip*>* GetMaterialClips() const { return nullptr; }
  // The sky: every instance of its BGChip and BGParts base objects named
  // `name` gets the value as its model's extra alpha.
  virtual void ApplyExAlpha(const char* name, const YORB::Ulka::Engine::Math::Vector& value) = 0;
  // The sky's screen-environment base object of that name; null when none.
  virtual YORB::Ulka::Engine::Lay::Parvel::Layout::ScreenEnvBaseObject* FindScreenEnvironment(
      const char* name) = 0;
  // The layout manager the layout stands for; null in doubles.
  virtual LayoutManagerApi* GetLayoutManager() = 0;
};

// The map layout actor's side.
class IWeatherMapHost {
 public:
  virtual ~IWeatherMapHost() = default;
  // Loads or finds a layout of kind 0 (weather) or 1 (sky); null when none.
  virtual IWeatherLayout* LoadLayout(WeatherLayoutId id, std::int32_t kind) = 0;
  virtual IWeatherLayout* LoadLayoutByName(const char* name, std::int32_t kind) = 0;
  virtual void ReleaseLayout(IWeatherLayout* layout) = 0;
  // Region look-ups: whether the region listener knows the region, the
  // layout id of a weather code (0 none) and of the sky (0 none).
  virtual bool IsRegionKnown(WeatherLayoutId region) const = 0;
  virtual WeatherLayoutId GetRegionWeatherLayout(WeatherLayoutId region, std::int32_t code) const = 0;
  virtual WeatherLayoutId GetRegionSkyLayout(WeatherLayoutId region) const = 0;
  // The effect graphs' time inputs: seconds of the day and the speed.
  virtual void SetGraphTimeOfDay(float secondsOfDay) = 0;
  virtual void SetGraphTimeScale(std::int32_t speed) = 0;
  // An event to the map's main-thread element.
  virtual void SendEvent(std::int32_t kind, const void* payload, std::size_t size) = 0;
  // The map layouts' background and effect instances take their draw
  // environments: reset true gives their own (no weather) and drops their
  // light sets, false the weather's where found.
  virtual void ApplyDrawEnvironments(bool reset) = 0;
  // A blended material-clip colour: parameter `parameterName` (+ "R", "G",
  // "B", "A") of the materials of group `group` named `groupName`, in the
  // sky's layout (target 0) or every map layout (target 1), through the
  // layouts' material managers.
  virtual void ApplyMaterialColour(std::int32_t target, std::int32_t group, const char* groupName,
                                   const char* parameterName,
                                   const YORB::Ulka::Engine::Math::Vector& colour) = 0;
};

}  // namespace Application::Scene::Actor::Map::Environment
