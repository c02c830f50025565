#include "src/Cut/CutScenePlayer/PlayerSchedulerTargets.h"

#include "src/Cut/CutScenePlayer/CutScenePlayer.h"

namespace YORB::Ulka::Engine::Cut::CutScenePlayer {

PlayerSchedulerTargets::~PlayerSchedulerTargets() = default;

CutScenePlayer* PlayerSchedulerTargets::GetPlayer() const {
  return player_ != nullptr ? player_ : CutScenePlayer::GetGlobalInstance();
}

void PlayerSchedulerTargets::ClearDeferredWork() {
  if (CutScenePlayer* player = GetPlayer()) player->ClearDeferredList();
}

void PlayerSchedulerTargets::FinalizePlayer() {
  layoutHolders_.reset();
  if (CutScenePlayer* player = GetPlayer()) player->Finalize();
}

std::size_t PlayerSchedulerTargets::ApplyPlayerKinds() {
  CutScenePlayer* player = GetPlayer();
  if (player == nullptr) return 0;
  std::size_t put = 0;
  if (Scheduler::ActorFactory* actors = player->GetActorFactory())
    put += catalog_.ImportActorKinds(playerActors_, *actors);
  if (Scheduler::ClipFactory* clips = player->GetClipFactory())
    put += catalog_.ImportClipKinds(playerClips_, *clips);
  return put;
}

void PlayerSchedulerTargets::SetUpScheduleShared(Fw::SceneObject::IWorld* world,
                                                 std::intptr_t worldParameter) {
  // The cut-scene kinds are complete once the manager turns to the schedule kinds.
  ApplyPlayerKinds();
  scheduleWorld_ = world;
  scheduleWorldParameter_ = worldParameter;
  if (!scheduleActors_)
    scheduleActors_ =
        std::unique_ptr<ActorKindRegistry>(new (CutScenePlayer::kRegistryCategory) ActorKindRegistry());
  if (!scheduleClips_)
    scheduleClips_ =
        std::unique_ptr<ClipKindRegistry>(new (CutScenePlayer::kRegistryCategory) ClipKindRegistry());
}

void PlayerSchedulerTargets::ReleaseScheduleShared() {
  scheduleActors_.reset();
  scheduleClips_.reset();
  scheduleHolders_.reset();
  scheduleWorld_ = nullptr;
  scheduleWorldParameter_ = 0;
}

}  // namespace YORB::Ulka::Engine::Cut::CutScenePlayer
