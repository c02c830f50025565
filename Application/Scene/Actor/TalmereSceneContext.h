#pragma once

// What the scene's map and effect code reads of the world as one context:
// the current camera actor (its position, view angle, the actor it follows
// and whether that target is ready), the cut manager actor (whether a cut's
// background focus is set; in cut mode the cut camera's view and
// projection) and the current draw environment. Every answer is taken from
// the world at the moment it is asked; nothing is kept.

#include <cstdint>

#include "src/Math/Matrix.h"
#include "src/Math/Vector.h"

namespace YORB::Ulka::Engine::Dw::Renderer {
class DrawEnv;
}

namespace Application::Scene::Actor {

class TalmereActor;
class TalmereWorld;

class TalmereSceneContext {
 public:
  using Matrix = YORB::Ulka::Engine::Math::Matrix;
  using Vector = YORB::Ulka::Engine::Math::Vector;
  static constexpr std::uint32_t kNoActor = 0xC0000000u;

  explicit TalmereSceneContext(const TalmereWorld& world) : world_(world) {}
  TalmereSceneContext(const TalmereSceneContext&) = delete;
  TalmereSceneContext& operator=(const TalmereSceneContext&) = delete;

  // Null without a camera actor.
  TalmereActor* GetCameraActor() const;
  // The camera actor's position (w = 1); false (origin) without one.
  bool GetCameraPosition(Vector& out) const;
  // Radians; 0 without a camera. The camera is the camera actor's, else
  // (a world that plays cuts without one) the cut world's camera.
  float GetCameraViewAngle() const;
  // kNoActor without a camera or when it follows nobody.
  std::uint32_t GetCameraFollowId() const;
  // The character the camera follows, else the container's focus actor (the
  // default target); null when neither exists.
  TalmereActor* GetCameraTarget() const;
  bool IsCameraTargetReady() const;
  // The cut's background focus when one is set (a world that plays cuts).
  bool GetBackgroundFocus(Vector& out) const;
  // While the cut manager actor plays a cut: the cut camera's view and
  // projection (the world's current camera); false otherwise.
  bool GetCutCamera(Matrix& view, Matrix& projection) const;
  // The draw environment drawables without one of their own use; null
  // without a draw manager.
  YORB::Ulka::Engine::Dw::Renderer::DrawEnv* GetCurrentDrawEnv() const;

 private:
  const TalmereWorld& world_;
};

}  // namespace Application::Scene::Actor
