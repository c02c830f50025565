#pragma once

// What the application layout kinds reach outside themselves: the map's
// weather manager, the effect objects of effect instances, the scheduler
// manipulators of time lines and the sound emitters. Each is a small
// interface so that the kinds build and test alone; the program hands in the
// real sides (WeatherManagerKindWeather for the weather).

#include <cstdint>
#include <vector>

#include "src/Math/Vector.h"

namespace YORB::Ulka::Engine::Dw::Renderer {
class LightNode;
}

namespace Application::Scene::Actor::Map::Environment {
class ILocalLightClient;
}

namespace Application::Scene::Actor::Map::Kinds {

using KindVector = YORB::Ulka::Engine::Math::Vector;

// Layout kinds of the weather and sky layouts: their point lights stay out of
// the local lights and their effects keep their fade distances.
inline constexpr std::int32_t kWeatherLayoutKind = 0;
inline constexpr std::int32_t kSkyLayoutKind = 1;

// What the weather manager keeps of a local light's owner: the instance
// record's selection flags (bit 0 any block, 1 skip, 2 own layout, 3 own
// block) and the layout and block it belongs to (opaque keys).
struct KindLocalLightOwner {
  const void* layout = nullptr;
  const void* block = nullptr;
  std::uint32_t selectionFlags = 0;
};

// The map's weather manager as the kinds use it.
class IKindWeather {
 public:
  virtual ~IKindWeather() = default;
  // The current weather's code, -1 without one.
  virtual std::int32_t GetWeatherCode() const = 0;
  // Whole seconds of the lighting time (the fixed time when it is used).
  virtual std::uint64_t GetLightingSeconds() const = 0;
  // 0 none, 1 one weather, 3 two weathers blending.
  virtual std::int32_t GetMode() const = 0;
  virtual float GetTransitionProgress() const = 0;
  virtual float GetInteriorFade() const = 0;
  // The layout's place in the weather list (0 = the outgoing weather), -1
  // when it is no weather layout. Layouts are named by an opaque key.
  virtual int FindWeatherLayout(const void* layoutKey) const = 0;
  virtual void AddLocalLight(YORB::Ulka::Engine::Dw::Renderer::LightNode* light, const KindVector& position,
                             const KindLocalLightOwner& owner) = 0;
  virtual void RemoveLocalLight(const YORB::Ulka::Engine::Dw::Renderer::LightNode* light) = 0;
  // The weather's set of lit instances, whose local lights its collection
  // chooses; `ChooseLocalLightsOf` runs one instance's choice at once. A
  // weather without lit instances ignores them.
  virtual void AddLitInstance(Environment::ILocalLightClient* /*client*/) {}
  virtual void RemoveLitInstance(Environment::ILocalLightClient* /*client*/) {}
  virtual void ChooseLocalLightsOf(Environment::ILocalLightClient& /*client*/) {}
};

// An effect's draw object: the draw environment and light set it draws
// with (handles the effects side owns; null clears).
class IKindEffectDrawObject {
 public:
  virtual ~IKindEffectDrawObject() = default;
  virtual void SetDrawEnvironment(const void* environment) = 0;
  virtual void SetLightSet(const void* lightSet) = 0;
};

// One effect of an effect instance (the primary one or an additional one).
class IKindEffect {
 public:
  virtual ~IKindEffect() = default;
  virtual void SetColor(const KindVector& rgba) = 0;
  // Stored on the effect and its child effects.
  virtual void SetOption(std::uint32_t option) = 0;
  // Null while the effect has none.
  virtual IKindEffectDrawObject* GetDrawObject() = 0;
};

// The effect object an effect time line's stop reaches: three operations,
// called in this order with 600000 (two seconds of engine ticks), 4 and 1.
class IKindEffectObject {
 public:
  virtual ~IKindEffectObject() = default;
  virtual void SetStopTicks(std::uint32_t ticks) = 0;
  virtual void SetStopMode(std::uint32_t mode) = 0;
  virtual void RequestStop(std::uint32_t request) = 0;
};

// An instance property that a time line's cut scheduler drives, as the
// schedule's stop reaches it.
class IKindScheduledProperty {
 public:
  virtual ~IKindScheduledProperty() = default;
  // The base-object type (0-2 BG models, 6 sound emitter, 15 effect, ...).
  virtual std::uint32_t GetType() const = 0;
  virtual void SetOwnerVisible(bool visible) = 0;
  virtual void StopSound(std::uint32_t fadeMilliseconds) = 0;
  // The primary effect's effect object; null without either.
  virtual IKindEffectObject* GetEffectObject() = 0;
};

// A time line's scheduler manipulator (the external manager's): stop, start
// request, state and the leader / follower link (one each, not owned).
class IKindTimeLineManipulator {
 public:
  virtual ~IKindTimeLineManipulator() = default;
  // 1 ready, 2 playing, 3 paused, 4 stopped.
  virtual std::int32_t GetSchedulerState() const = 0;
  virtual void Stop() = 0;
  virtual void RequestStart() = 0;
  virtual IKindTimeLineManipulator* GetLeader() const = 0;
  virtual IKindTimeLineManipulator* GetFollower() const = 0;
  virtual void SetLeader(IKindTimeLineManipulator* leader) = 0;
  virtual void SetFollower(IKindTimeLineManipulator* follower) = 0;
  // The engine's per-frame update of the manipulator.
  virtual void Update() = 0;
  // For each actor of the cut scheduler, in actor order, the property of the
  // layout instance the actor drives (actors driving none are skipped).
  virtual void CollectDrivenProperties(std::vector<IKindScheduledProperty*>& out) const = 0;
};

// The manipulator of the same member time line in the same-named unit tree
// of the region's current layout (null while there is none, the layout is not
// loaded past state 4 or is busy, or the member is no time line).
class IKindRegionTimeLines {
 public:
  virtual ~IKindRegionTimeLines() = default;
  virtual IKindTimeLineManipulator* FindRegionPartner(const char* unitTreeName, std::uint32_t memberId) = 0;
};

// The layout's material manager's time-line registry.
class IKindMaterialTimeLines {
 public:
  virtual ~IKindMaterialTimeLines() = default;
  virtual void RegisterTimeline(IKindTimeLineManipulator* manipulator) = 0;
  virtual void UnregisterTimeline(IKindTimeLineManipulator* manipulator) = 0;
};

inline constexpr std::int32_t kSchedulerPlaying = 2;

}  // namespace Application::Scene::Actor::Map::Kinds
