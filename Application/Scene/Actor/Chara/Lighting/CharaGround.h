#pragma once

// What a character needs of its engine character controller and the world's
// physics scene to stand on the ground. A character without one (no ground
// collision) is never grounded and stays where it is put by the ground
// placements.

#include "src/Math/Vector.h"

namespace Application::Scene::Actor::Chara::Lighting {

struct CharaGroundHit {
  YORB::Ulka::Engine::Math::Vector position{0.0f, 0.0f, 0.0f, 1.0f};
  YORB::Ulka::Engine::Math::Vector normal{0.0f, 1.0f, 0.0f, 0.0f};
};

class CharaGround {
 public:
  using Vector = YORB::Ulka::Engine::Math::Vector;

  virtual ~CharaGround() = default;
  // The controller has a physics body, its collision group is not 31 and it
  // finds `position` inside a map region.
  virtual bool CanProbe(const Vector& position) const = 0;
  // A ray through the physics scene with the collision mask of the
  // controller's group less bit 2; true with the nearest hit.
  virtual bool CastRay(const Vector& origin, const Vector& direction, float length, CharaGroundHit& hit) = 0;
};

}  // namespace Application::Scene::Actor::Chara::Lighting
