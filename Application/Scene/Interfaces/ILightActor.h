#pragma once

// A light actor (actor kind 26) as cuts drive it: the cut light listener
// binds its model and moves it through the actor's own setters, which also
// carry the actor's playing sounds along. Recognised from a scene object by a
// run-time type test against this interface.

#include "src/Cut/Plugins/Listeners/CutListenerTypes.h"
#include "src/Math/Vector.h"

namespace Application::Scene::Interfaces {

class ILightActor {
 public:
  static constexpr int kActorKind = 26;

  virtual ~ILightActor() = default;
  virtual void BindModel(YORB::Ulka::Engine::Cut::Plugins::ResourceNode* model) = 0;
  virtual void SetPosition(const YORB::Ulka::Engine::Math::Vector& position) = 0;
  virtual void SetRotation(const YORB::Ulka::Engine::Math::Vector& rotation) = 0;
  virtual void SetScale(const YORB::Ulka::Engine::Math::Vector& scale) = 0;
};

}  // namespace Application::Scene::Interfaces
