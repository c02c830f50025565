#pragma once

// The spline path follower of a character. Not built yet: it has no path.

#include "Application/Scene/Actor/Chara/CharaTrace.h"
#include "src/Math/Vector.h"

namespace Application::Scene::Actor::Chara {

class CharaActor;

class CharaMovePath {
 public:
  using Vector = YORB::Ulka::Engine::Math::Vector;

  explicit CharaMovePath(CharaActor* owner) : owner_(owner) {}
  CharaMovePath(const CharaMovePath&) = delete;
  CharaMovePath& operator=(const CharaMovePath&) = delete;

  void Clear() { TraceCharaCall(owner_, "MovePath.Clear"); }
  // Advances the path by `step` frame units from `position`.
  void Advance(float, const Vector&) { TraceCharaCall(owner_, "MovePath.Advance"); }
  bool IsActive() const { return false; }

 private:
  CharaActor* owner_;
};

}  // namespace Application::Scene::Actor::Chara
