#pragma once

// The six camera contexts by mode number, as the camera actor keeps them:
// all six made together and destroyed together.

#include <array>
#include <memory>

#include "Application/Scene/Actor/Camera/CameraActorContextCharaCreate.h"
#include "Application/Scene/Actor/Camera/CameraActorContextCharaSelect.h"
#include "Application/Scene/Actor/Camera/CamerarContext.h"

namespace Application::Scene::Actor::Camera {

class CameraContextSet {
 public:
  enum Mode : int {
    kThirdPerson = 0,
    kFirstPerson = 1,
    kThirdPersonLock = 2,
    kFirstPersonLock = 3,
    kCharaSelect = 4,
    kCharaCreate = 5,
    kModeCount = 6,
  };

  CameraContextSet();

  // Null outside 0 to 5.
  CamerarContext* Get(int mode) const;
  CameraActorContextCharaSelect& GetCharaSelect() const;
  CameraActorContextCharaCreate& GetCharaCreate() const;

 private:
  std::array<std::unique_ptr<CamerarContext>, kModeCount> contexts_;
};

}  // namespace Application::Scene::Actor::Camera
