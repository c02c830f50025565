#pragma once

// What the background clips reach of the map, its weather manager, the
// camera and the cut manager actor beyond the cut's scene interfaces: the
// map's load progress and its named objects, the weather's second time
// value, the camera's focus point and the cut manager actor's background
// control with its character and weather switches. The classes that own
// these services implement them beside the scene interfaces and are found by
// a run-time type test from what the clip already holds (the map layout
// actor, its weather manager, the camera actor, the cut manager actor's
// services). Whatever is not found makes the clip skip that step.

#include <cstdint>

#include "src/Fw/SceneObject/Actor.h"
#include "src/Math/Vector.h"

namespace Application::Scene::Cut::Clip {

using BgVector = YORB::Ulka::Engine::Math::Vector;

// The map layout actor's load progress and named objects.
class IBackgroundMap {
 public:
  enum class LoadState : std::int32_t { kPending = 0, kReady = 1, kFailed = 2 };
  struct LoadResult {
    LoadState state = LoadState::kPending;
    // Why the load failed; null otherwise.
    const char* reason = nullptr;
  };

  virtual ~IBackgroundMap() = default;
  // The map's layouts are loaded (the first wait of a cut's set-up).
  virtual bool AreLayoutsLoaded() const = 0;
  // The map is still loading parts (the second wait).
  virtual bool IsLoading() const = 0;
  // Pending, ready, or failed with its reason: a failed map never gets ready.
  virtual LoadResult GetLoadResult() const = 0;
  // False when the map has no object of that name.
  virtual bool GetObjectPosition(const char* name, BgVector& out) const = 0;
  // The focus distance the map gives for that name.
  virtual float GetDefaultDistance(const char* name) const = 0;
  virtual void SetMapMode(std::int32_t mode) = 0;
  // A map object the cut wants (handed over before the map command runs).
  virtual void AddMapObjectName(const char* name) = 0;
};

// The weather manager's second time value (the weather time).
class IBackgroundWeather {
 public:
  virtual ~IBackgroundWeather() = default;
  virtual void SetWeatherTime(std::int32_t value) = 0;
};

// The camera actor's focus point, which follows the cut's set-up position.
class IBackgroundCamera {
 public:
  virtual ~IBackgroundCamera() = default;
  virtual void SetFocusPoint(const BgVector& point) = 0;
};

// The cut manager actor's background control and its character and weather
// switches.
class IBackgroundCutControl {
 public:
  virtual ~IBackgroundCutControl() = default;
  virtual void SetMapCommand(std::int32_t map, std::int32_t parameter, std::int32_t option) = 0;
  virtual void ShowHideMapObject(const char* name, std::int32_t kind, const char* secondName, bool show,
                                 std::int32_t value, std::int32_t option) = 0;
  virtual void PlayMapObjectAction(const char* name, const char* actionName, std::int32_t option,
                                   std::int32_t value, std::int32_t actionKind) = 0;
  virtual void FocusOnValue(const char* name, float distance, std::int32_t value, bool flag, bool option) = 0;
  virtual void FocusOnCharacter(const char* name, float distance,
                                YORB::Ulka::Engine::Fw::SceneObject::Actor* character, bool flag,
                                bool option) = 0;
  virtual void FocusOnPosition(const char* name, float distance, const BgVector& position, bool option) = 0;
  // Slots 0 to 31; the position is relative to the named object.
  virtual void LoadSlot(const char* name, std::int32_t slot, float radius, const BgVector& position) = 0;
  virtual void SetCharacterFlag1(bool on) = 0;
  virtual void SetCharacterFlag3A(std::int32_t value) = 0;
  virtual void SetCutWeather(bool on) = 0;
  virtual void SetCharacterFlag3B(std::int32_t value) = 0;
};

// The cut's background focus as the map reads it in cut mode: the position
// the focus clips chose (a value picking the cut camera's eye or look-at, a
// character, or a position). Found on the cut manager services by a run-time
// type test.
class IBackgroundFocus {
 public:
  virtual ~IBackgroundFocus() = default;
  // False while no focus clip has set a position since the cut's map
  // command; otherwise the position, a followed character's current one.
  virtual bool GetBackgroundFocus(BgVector& out) = 0;
};

}  // namespace Application::Scene::Cut::Clip
