#include "Application/Scene/Shared/StatusModeRecords.h"

namespace Application::Scene::Shared {

void InitStatusModeOwner(StatusModeOwner& record, YORB::Ulka::Engine::Fw::SceneObject::Actor* owner) {
  record.owner = owner;
  record.firstCount = 0;
  record.secondCount = 0;
}

}  // namespace Application::Scene::Shared
