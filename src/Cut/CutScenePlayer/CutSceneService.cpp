#include "src/Cut/CutScenePlayer/CutSceneService.h"

#include "src/Common/FrameTicks.h"
#include "src/Cut/CutScenePlayer/CutScenePlayer.h"

namespace YORB::Ulka::Engine::Cut::CutScenePlayer {

void CutSceneService::EnsurePlayer() {
  CutScenePlayer::GetGlobalInstance();
}

void CutSceneService::Initialize(Fw::SceneObject::IWorld* world, std::intptr_t worldParameter) {
  if (CutScenePlayer* player = CutScenePlayer::GetGlobalInstance()) player->Initialize(world, worldParameter);
}

void CutSceneService::Update(Engine::Common::FrameTicks elapsedTicks) {
  CutScenePlayer* player = CutScenePlayer::GetGlobalInstance();
  if (player == nullptr) return;
  player->Update(elapsedTicks);
}

void CutSceneService::Finalize() {
  if (CutScenePlayer* player = CutScenePlayer::GetGlobalInstance()) player->Finalize();
}

void CutSceneService::DeletePlayer() {
  CutScenePlayer::DeleteGlobalInstance();
}

}  // namespace YORB::Ulka::Engine::Cut::CutScenePlayer
