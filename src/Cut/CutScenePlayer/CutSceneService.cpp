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

void CutSceneService::Update(const Engine::Common::FrameTicks* elapsedTicks) {
  CutScenePlayer* player = CutScenePlayer::GetGlobalInstance();
  if (player == nullptr) return;
  // The player reads the plain tick count through a pointer; no time stays none.
  if (elapsedTicks == nullptr) {
    player->Update(nullptr);
    return;
  }
  const std::int64_t ticks = elapsedTicks->GetTicks();
  player->Update(&ticks);
}

void CutSceneService::Finalize() {
  if (CutScenePlayer* player = CutScenePlayer::GetGlobalInstance()) player->Finalize();
}

void CutSceneService::DeletePlayer() {
  CutScenePlayer::DeleteGlobalInstance();
}

}  // namespace YORB::Ulka::Engine::Cut::CutScenePlayer
