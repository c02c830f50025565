#pragma once

// What a scene actor answers when its model hands state and lights on to
// the effects attached to it: the effect actor that is current for the
// actor (null when it holds none).

namespace Application::Scene::Vfx {
class ITalmereVfxActor;
}

namespace Application::Scene::Model {

class ITalmereEffectActorSource {
 public:
  virtual Vfx::ITalmereVfxActor* GetCurrentEffectActor() = 0;

 protected:
  ~ITalmereEffectActorSource() = default;
};

}  // namespace Application::Scene::Model
