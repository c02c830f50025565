#pragma once

// The model operations that clips, script controls and character code call
// on a scene actor: colour, tints, alpha, light set, draw parameter, shadow
// switches, sort depths and the move. Each takes the actor first and does
// nothing (or answers the neutral value) for a null actor or an actor
// without a model object.

#include <cstdint>

#include "src/Math/Vector.h"

namespace YORB::Ulka::Engine::Fw::SceneObject {
class Actor;
}
namespace YORB::Ulka::Engine::Dw::Renderer {
class LightSet;
}

namespace Application::Scene::Model {

using SceneActor = YORB::Ulka::Engine::Fw::SceneObject::Actor;
using YORB::Ulka::Engine::Math::Vector;

// The view and sort depths an actor keeps for sorting; scene actors that
// are sorted mix it in.
class ActorSortDepths {
 public:
  void SetViewDepth(float depth) { viewDepth_ = depth; }
  float GetViewDepth() const { return viewDepth_; }
  void SetSortDepth(float depth) { sortDepth_ = depth; }
  float GetSortDepth() const { return sortDepth_; }

 protected:
  virtual ~ActorSortDepths() = default;

 private:
  float viewDepth_ = 0.0f;
  float sortDepth_ = 0.0f;
};

// Shadow switches 1 to 4: bits of the model instance's flag word.
inline constexpr std::uint32_t kShadowSwitchBits[4] = {0x1000, 0x2000, 0x4000, 0x8000};

// The instance colour (an RGB multiplier; its fourth value is kept).
// Get: (0, 0, 0, 0) without a model object, (1, 1, 1, 1) without an instance.
void SetModelColor(SceneActor* actor, const Vector& rgb);
Vector GetModelColor(const SceneActor* actor);
// The two tints (the model object's colours A and B; RGB, the fourth value
// kept). Get: (0, 0, 0, 0) without a model object; tint 2 answers
// (1, 1, 1, 1) while no instance is built.
void SetModelTint1(SceneActor* actor, const Vector& rgb);
Vector GetModelTint1(const SceneActor* actor);
void SetModelTint2(SceneActor* actor, const Vector& rgb);
Vector GetModelTint2(const SceneActor* actor);
// The instance's factor, clamped to 0..1 (a NaN counts as 0); only with a
// built model. Get: 0 without one.
void SetModelAlpha(SceneActor* actor, float alpha);
float GetModelAlpha(const SceneActor* actor);
// Only with a built model; null for none. Reaches the actor's effects too.
void SetModelLightSet(SceneActor* actor, YORB::Ulka::Engine::Dw::Renderer::LightSet* lights);
void SetModelDrawParameter(SceneActor* actor, std::uint32_t parameter);
// False without a model instance.
bool SetShadowSwitch1(SceneActor* actor, bool on);
bool SetShadowSwitch2(SceneActor* actor, bool on);
bool SetShadowSwitch3(SceneActor* actor, bool on);
bool SetShadowSwitch4(SceneActor* actor, bool on);
// Stored in the actor's ActorSortDepths; nothing for an actor without it.
void SetViewDepth(SceneActor* actor, float depth);
void SetSortDepth(SceneActor* actor, float depth);
// The actor's move: a character controller decides how far it goes; the
// model keeps its matrix until the next update.
void MovePosition(SceneActor* actor, const Vector& position);

}  // namespace Application::Scene::Model
