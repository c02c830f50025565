#include "Application/Scene/Actor/Chara/Core/CharaModelPhysicsSource.h"

#include "Application/Scene/Actor/Chara/Core/CharaActor.h"
#include "src/Fw/SceneObject/ModelObject.h"
#include "src/Fw/SceneObject/PhysicsController.h"

namespace Application::Scene::Actor::Chara::Core {

YORB::Ulka::Engine::Fw::SceneObject::Controllers::IPhysicsInstance*
CharaModelPhysicsSource::GetPhysicsInstance() {
  const YORB::Ulka::Engine::Fw::SceneObject::ModelObject* model = owner_.GetModelObject();
  const auto* controller = model != nullptr ? model->GetPhysicsController() : nullptr;
  return controller != nullptr ? controller->GetPhysicsInstance() : nullptr;
}

}  // namespace Application::Scene::Actor::Chara::Core
