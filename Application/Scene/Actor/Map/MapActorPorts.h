#pragma once

// What the map layout actor needs from the scene around it, as small
// interfaces: the way back to its main-thread element, the camera and the
// focus, the world's culling distances, and the managers that other modules
// bring (weather, effect graph, environment sound). The scene wires the real
// ones in; tests use doubles.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>

#include "Application/Scene/Actor/Map/LayoutPorts.h"
#include "src/Common/FrameTicks.h"
#include "src/Math/Vector.h"

namespace YORB::Ulka::Engine::Common::ISceneObject {
class ICharacterController;
}
namespace YORB::Ulka::Engine::Dw::SceneGraph::Resource {
class ResourceNode;
}
namespace YORB::Ulka::Engine::Dw::Renderer {
class DrawEnv;
}
namespace YORB::Ulka::Engine::Fw::SceneObject {
class Actor;
}

namespace Application::Scene::Actor::Map {

namespace Environment {
class WeatherManager;
}

// The weather clock's time value: whole seconds and a frame fraction.
struct WeatherTime {
  std::uint64_t seconds = 0;
  float fraction = 0.0f;

  WeatherTime() = default;
  WeatherTime(std::uint64_t wholeSeconds, float frameFraction)
      : seconds(wholeSeconds), fraction(frameFraction) {}
  // From days, hours, minutes and seconds, summed in 64 bits so that no
  // count of days can wrap; a negative total counts as 0.
  WeatherTime(std::int32_t days, std::int32_t hours, std::int32_t minutes, std::int32_t secs,
              float frameFraction);
};

namespace Layout {
class TalmereLayoutBlock;
}

// How much a point's distance to the camera differs from its distance to
// the focus, w ignored; any vectors with x, y and z.
template <class Point, class Camera, class Focus>
inline float FocusDistanceOffset(const Point& p, const Camera& camera, const Focus& focus) {
  const float cx = p.x - camera.x;
  const float cy = p.y - camera.y;
  const float cz = p.z - camera.z;
  const float fx = p.x - focus.x;
  const float fy = p.y - focus.y;
  const float fz = p.z - focus.z;
  return std::fabs(std::sqrt(cx * cx + cy * cy + cz * cz) - std::sqrt(fx * fx + fy * fy + fz * fz));
}

// Words a focus pair's `changes` may point at: one that never moves (a
// host that keeps no look-up) and one no pair has seen (found again at the
// next query).
inline constexpr std::uint64_t kFocusPairSteady = 1;
inline constexpr std::uint64_t kFocusPairStale = 0;

// What a host found for the focus distance query, kept by the map actor
// while the host's change word still holds `seen`: the camera and the focus
// actor (whose positions are read at every query, as they stand), neither
// when there is no offset, or `askHost` when the host must answer each
// query itself (its answer rests on something it cannot watch).
struct FocusPair {
  const std::uint64_t* changes = &kFocusPairStale;
  std::uint64_t seen = kFocusPairSteady;
  const YORB::Ulka::Engine::Fw::SceneObject::Actor* camera = nullptr;
  const YORB::Ulka::Engine::Fw::SceneObject::Actor* focus = nullptr;
  bool askHost = true;
};

// The scene as the map actor sees it.
class IMapActorHost {
 public:
  virtual ~IMapActorHost() = default;
  // To the paired element (a main packet of type event + 3); false when the
  // queue did not take it.
  virtual bool SendEvent(std::int32_t code, const void* payload, std::uint32_t size) = 0;
  // The scene's camera actor: false without one.
  virtual bool GetCameraPosition(Layout::MapVector& out) const = 0;
  // The camera's view angle in radians (0 without camera).
  virtual float GetCameraViewAngle() const { return 0.0f; }
  // The actor the map follows (the camera's ready target, or in cut mode
  // the cut's background focus): its position; false without one.
  virtual bool GetFocusPosition(Layout::MapVector& out) const = 0;
  // The focus is the camera actor itself (a scene without an actor to
  // follow streams around its camera): no offset between the two.
  virtual bool IsFocusCamera() const { return false; }
  // Both positions at once, for queries that need the pair: false without a
  // camera or a focus, or when the focus is the camera (the answers of the
  // three calls above, which a host may give with one look-up).
  virtual bool GetCameraAndFocus(Layout::MapVector& camera, Layout::MapVector& focus) const {
    return !IsFocusCamera() && GetCameraPosition(camera) && GetFocusPosition(focus);
  }
  // Fills `out` for the focus query outside cut mode. By default the host
  // keeps no look-up: the pair asks the host at every query for good.
  virtual void FindFocusPair(FocusPair& out) const {
    out = {};
    out.changes = &kFocusPairSteady;
  }
  // FocusDistanceOffset of the pair above at a world position, 0 without
  // the pair; a host may answer it without handing the positions out (an
  // effect's distance fade asks it for every node it draws).
  virtual float GetFocusDistanceOffset(const YORB::Ulka::Engine::Math::VectorA& position) const {
    Layout::MapVector camera;
    Layout::MapVector focus;
    return GetCameraAndFocus(camera, focus) ? FocusDistanceOffset(position, camera, focus) : 0.0f;
  }
  // The layout id the focus character (or the camera's target) recorded; -2 without.
  virtual std::int32_t GetFocusLayoutId() const { return -2; }
  // The name the focus character's controller holds, else the camera
  // target's name; empty when neither has one.
  virtual std::string GetFocusName() const { return {}; }
  // The focus actor's character controller when the focus is a character;
  // null otherwise.
  virtual YORB::Ulka::Engine::Common::ISceneObject::ICharacterController* GetFocusCharacterController()
      const {
    return nullptr;
  }
  // The scene's current draw environment (what instances without one of
  // their own draw with); null without a scene.
  virtual YORB::Ulka::Engine::Dw::Renderer::DrawEnv* GetDefaultDrawEnv() const { return nullptr; }
  // The world's debug line about a resource tree a model failed to build
  // from; nothing without a world.
  virtual void DumpResourceTree(YORB::Ulka::Engine::Dw::SceneGraph::Resource::ResourceNode* node) const {
    (void)node;
  }
  // The world's culling distances of the low-detail layouts.
  virtual float GetLowNearDistance() const = 0;
  virtual void SetLowNearDistance(float distance) = 0;
  // The world's culling distances: near and far of the map layouts, then of
  // the low-detail layouts.
  virtual void GetCullDistances(float (&out)[4]) const {
    for (float& d : out) d = 0.0f;
  }
  // Resets the draw manager's per-layer caches.
  virtual void RefreshResourceScene() {}
  // A time-line command on the time-line instance `handle` of the layout's
  // block (block null: its resident time lines); false when nothing matched.
  virtual bool RunTimeLineCommand(Layout::TalmereLayoutManager& layout,
                                  const Layout::TalmereLayoutBlock* block, std::uint32_t handle,
                                  std::uint32_t code) {
    (void)layout;
    (void)block;
    (void)handle;
    (void)code;
    return false;
  }
};

// The weather manager as the map actor drives it.
class IMapWeather {
 public:
  virtual ~IMapWeather() = default;
  virtual void SetRegion(std::uint32_t region, std::uint32_t weather) = 0;
  virtual void ChangeRegion(std::uint32_t region, std::uint32_t weather) = 0;
  // kind 0 weather, 1 sky.
  virtual void RequestLayout(std::uint32_t id, std::int32_t kind) = 0;
  virtual void ClearAll() = 0;
  virtual void RemoveAllWeather(bool clear) = 0;
  virtual void RemoveSky() = 0;
  virtual void Update(YORB::Ulka::Engine::Common::FrameTicks elapsed) = 0;
  virtual void LateUpdate() = 0;
  // The map commands 81 to 107.
  virtual void SetUseFixedTime(std::uint32_t value) = 0;
  virtual void SetClock(const WeatherTime& time) = 0;
  virtual void SetFixedTime(const WeatherTime& time) = 0;
  virtual void SetClockSpeed(std::uint32_t speed) = 0;
  virtual void SetMode(std::uint32_t mode) = 0;
  virtual void SetClockRunning(bool running) = 0;
  virtual void SetLocalLightsEnabled(bool enabled) = 0;
  virtual void SetTransitionDuration(const WeatherTime& time) = 0;
  virtual void SetCelestialStep(std::uint32_t step) = 0;
  virtual void SetCelestialVectorA(const float (&v)[3]) = 0;
  virtual void SetCelestialVectorB(const float (&v)[3]) = 0;
  virtual void SetCelestialFactor(float factor) = 0;
  // The weather manager behind the binding, for the layout kinds (local
  // lights, schedules, weather fades); null when there is none.
  virtual Environment::WeatherManager* FindWeatherManager() { return nullptr; }
};

// A manager the map updates once a frame (effect graph, environment sound).
class IMapFrameUpdate {
 public:
  virtual ~IMapFrameUpdate() = default;
  virtual void Update(YORB::Ulka::Engine::Common::FrameTicks elapsed) = 0;
};

// The environment sound manager: its per-frame update and the environment
// sounds of the loaded blocks.
class IMapEnvironmentSound : public IMapFrameUpdate {
 public:
  virtual void Add(Layout::IMapInstance* sound) = 0;
  virtual void Remove(Layout::IMapInstance* sound) = 0;
};

namespace Instance {
class IMapObjectScene;
}

// The managers other modules bring; each may be null (then skipped). The map
// objects need the layout side of unit trees and time lines.
struct MapActorManagers {
  Instance::IMapObjectScene* mapObjectScene = nullptr;
  IMapWeather* weather = nullptr;
  IMapFrameUpdate* effectGraph = nullptr;
  IMapEnvironmentSound* environmentSound = nullptr;
};

}  // namespace Application::Scene::Actor::Map
