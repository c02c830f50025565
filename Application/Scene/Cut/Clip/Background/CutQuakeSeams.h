#pragma once

// What the camera-quake clip reaches: the focused character's pad vibration
// and, on the scene world, the focus actor, the camera's position and its
// quake. Both are found by run-time type tests.

#include <cstdint>

#include "src/Fw/SceneObject/Actor.h"
#include "src/Math/Vector.h"

namespace Application::Scene::Cut::Clip {

// A character's pad vibration (found from the focus actor by a type test).
class IPadVibration {
 public:
  virtual ~IPadVibration() = default;
  // The strength is the clip's 8-bit value.
  virtual void RequestPadVibration(std::uint16_t strength, std::uint16_t duration) = 0;
};

// What the quake needs of the scene (found from the scene world by a type
// test): the focus actor of the actor container and the camera actor.
class ICutQuakeScene {
 public:
  virtual ~ICutQuakeScene() = default;
  // Null without one.
  virtual YORB::Ulka::Engine::Fw::SceneObject::Actor* GetFocusActor() = 0;
  // False without a camera actor.
  virtual bool GetCameraPosition(YORB::Ulka::Engine::Math::Vector& out) const = 0;
  virtual void StartCameraQuake(float amplitude, float periodFactor, std::int32_t duration) = 0;
};

}  // namespace Application::Scene::Cut::Clip
