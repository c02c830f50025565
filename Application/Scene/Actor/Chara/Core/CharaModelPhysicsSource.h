#pragma once

// The character's physics instance as its switch table finds it: the
// instance of its model object's physics controller (the chains its physics
// data set up), null while the model or its controller has none.

#include "Application/Scene/Actor/Chara/Core/CharaPhysicsSwitchTable.h"

namespace Application::Scene::Actor::Chara::Core {

class CharaActor;

class CharaModelPhysicsSource final : public ICharaPhysicsSource {
 public:
  explicit CharaModelPhysicsSource(const CharaActor& owner) : owner_(owner) {}
  YORB::Ulka::Engine::Fw::SceneObject::Controllers::IPhysicsInstance* GetPhysicsInstance() override;

 private:
  const CharaActor& owner_;
};

}  // namespace Application::Scene::Actor::Chara::Core
