#pragma once

#include <cstdint>

#include "src/Common/FrameTicks.h"
#include "src/Fw/Base/FrameworkModules.h"

namespace YORB::Ulka::Engine::Cut::CutScenePlayer {

// The framework's hold on the process-wide player: made, initialised,
// updated once a frame, finalised and deleted through this seam.
class CutSceneService : public Fw::Framework::ICutSceneService {
 public:
  void EnsurePlayer() override;
  void Initialize(Fw::SceneObject::IWorld* world, std::intptr_t worldParameter) override;
  void Update(Engine::Common::FrameTicks elapsedTicks) override;
  void Finalize() override;
  void DeletePlayer() override;
};

}  // namespace YORB::Ulka::Engine::Cut::CutScenePlayer
