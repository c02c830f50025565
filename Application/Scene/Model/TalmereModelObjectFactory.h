#pragma once

// The model-object factory every scene actor hands to the engine actor: it
// makes TalmereModelObjects. It keeps no state; one instance serves the
// process.

#include "src/Fw/SceneObject/Actor.h"

namespace Application::Scene::Model {

class TalmereModelObjectFactory final : public YORB::Ulka::Engine::Fw::SceneObject::IModelObjectFactory {
 public:
  using Actor = YORB::Ulka::Engine::Fw::SceneObject::Actor;
  using ModelObject = YORB::Ulka::Engine::Fw::SceneObject::ModelObject;
  using ModelObjectContainer = YORB::Ulka::Engine::Fw::SceneObject::ModelObjectContainer;

  // Made on first use, destroyed at program exit.
  static TalmereModelObjectFactory& Instance();

  // A new model object for the actor (deleted with `delete` by the engine
  // actor), or null when memory runs out.
  ModelObject* Create(Actor* actor, ModelObjectContainer* container) override;
};

}  // namespace Application::Scene::Model
