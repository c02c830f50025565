#pragma once

// The application's face of an effect actor: the engine's effect actor
// (following a scene actor's model and joints) plus the two flags and the
// aimed joint query that the application's effect actor answers.

#include <cstdint>

#include "src/Fw/SceneObject/VfxActor.h"
#include "src/Math/Matrix.h"
#include "src/Vfx/SceneObject/IEffect.h"

namespace YORB::Ulka::Engine::Dw::Renderer {
class LightSet;
}

namespace Application::Scene::Vfx {

class ITalmereVfxActor : public YORB::Ulka::Engine::Fw::SceneObject::VfxActor {
 public:
  using VfxActor::VfxActor;
  ~ITalmereVfxActor() override = default;

  virtual void SetFlagA(bool on) = 0;
  virtual bool IsFlagA() const = 0;
  virtual void SetFlagB(bool on) = 0;
  virtual bool IsFlagB() const = 0;
  // The joint's matrix as the effect aims it (between caster and target when
  // the effect has them); returns out.
  virtual YORB::Ulka::Engine::Math::Matrix* GetAimedJointMatrix(YORB::Ulka::Engine::Math::Matrix* out,
                                                                std::int32_t joint) = 0;

  // The owner's model state and lights, so that the effects on the actor
  // follow them: the effect actor keeps the value and hands it to every
  // effect object of its instance. An effect actor without effects that
  // care keeps the defaults, which do nothing.
  virtual void SetState(std::int32_t state) { (void)state; }
  virtual void SetLightList(YORB::Ulka::Engine::Dw::Renderer::LightSet* lights) { (void)lights; }

  // The effect objects of the actor's instance: whoever binds an effect to
  // the actor enters it here (and may take it out again; a released effect
  // leaves by itself).
  virtual void AddEffect(YORB::Ulka::Engine::Common::ISceneObject::IEffect* effect) { (void)effect; }
  virtual void RemoveEffect(YORB::Ulka::Engine::Common::ISceneObject::IEffect* effect) { (void)effect; }
};

}  // namespace Application::Scene::Vfx
