#include "src/Lay/Library/LayExternalObjectManager.h"

namespace YORB::Ulka::Engine::Lay::Parvel::External {

void LayExternalObjectManager::DropConnector() {
  ILayExternalManagerConnector* connector = connector_;
  const bool owned = OwnsConnector();
  connector_ = nullptr;
  flags_ = 0;
  if (owned) delete connector;
}

void LayExternalObjectManager::SetConnector(ILayExternalManagerConnector* connector, bool owned) {
  if (connector == connector_) {
    flags_ = owned ? kOwnsConnector : 0;
    return;
  }
  DropConnector();
  connector_ = connector;
  flags_ = owned ? kOwnsConnector : 0;
}

ILaySchedulerManager* LayExternalObjectManager::GetSchedulerManager() {
  return connector_ != nullptr ? connector_->GetSchedulerManager() : nullptr;
}
ILayEffectManager* LayExternalObjectManager::GetEffectManager() {
  return connector_ != nullptr ? connector_->GetEffectManager() : nullptr;
}
ILaySoundManager* LayExternalObjectManager::GetSoundManager() {
  return connector_ != nullptr ? connector_->GetSoundManager() : nullptr;
}
ILayPhysicsManager* LayExternalObjectManager::GetPhysicsManager() {
  return connector_ != nullptr ? connector_->GetPhysicsManager() : nullptr;
}
ILayDrawManager* LayExternalObjectManager::GetDrawManager() {
  return connector_ != nullptr ? connector_->GetDrawManager() : nullptr;
}

void LayExternalObjectManager::CleanupManagers() {
  ILayExternalManager* managers[] = {GetSchedulerManager(), GetEffectManager(), GetSoundManager(),
                                     GetPhysicsManager(), GetDrawManager()};
  for (ILayExternalManager* manager : managers)
    if (manager != nullptr) manager->Cleanup();
}

}  // namespace YORB::Ulka::Engine::Lay::Parvel::External
