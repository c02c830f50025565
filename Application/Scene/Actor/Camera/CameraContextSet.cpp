#include "Application/Scene/Actor/Camera/CameraContextSet.h"

#include "Application/Scene/Actor/Camera/CameraActorContextFPS.h"
#include "Application/Scene/Actor/Camera/CameraActorContextFPS_Lock.h"
#include "Application/Scene/Actor/Camera/CameraActorContextTPS.h"
#include "Application/Scene/Actor/Camera/CameraActorContextTPS_Lock.h"

namespace Application::Scene::Actor::Camera {

CameraContextSet::CameraContextSet() {
  contexts_[kThirdPerson] = std::make_unique<CameraActorContextTPS>();
  contexts_[kFirstPerson] = std::make_unique<CameraActorContextFPS>();
  contexts_[kThirdPersonLock] = std::make_unique<CameraActorContextTPS_Lock>();
  contexts_[kFirstPersonLock] = std::make_unique<CameraActorContextFPS_Lock>();
  contexts_[kCharaSelect] = std::make_unique<CameraActorContextCharaSelect>();
  contexts_[kCharaCreate] = std::make_unique<CameraActorContextCharaCreate>();
}

CamerarContext* CameraContextSet::Get(int mode) const {
  return mode >= 0 && mode < kModeCount ? contexts_[static_cast<std::size_t>(mode)].get() : nullptr;
}

CameraActorContextCharaSelect& CameraContextSet::GetCharaSelect() const {
  return static_cast<CameraActorContextCharaSelect&>(*contexts_[kCharaSelect]);
}

CameraActorContextCharaCreate& CameraContextSet::GetCharaCreate() const {
  return static_cast<CameraActorContextCharaCreate&>(*contexts_[kCharaCreate]);
}

}  // namespace Application::Scene::Actor::Camera
