#include "src/Cut/Plugins/SceneClipRegistry.h"

#include "src/Cut/Plugins/BindActorClips.h"
#include "src/Cut/Plugins/EffectClip.h"
#include "src/Cut/Plugins/MovementClips.h"
#include "src/Cut/Plugins/SyncClips.h"
#include "src/Cut/Plugins/TransformClip.h"

namespace YORB::Ulka::Engine::Cut::Plugins {

using Scheduler::CreateClip;

void RegisterSceneClips(Scheduler::ClipFactory& registry) {
  registry.Regist(ClipSyncClip::kName, &CreateClip<ClipSyncClip>);
  registry.Regist(FrameSyncClip::kName, &CreateClip<FrameSyncClip>);
  registry.Regist(BindActorClip::kName, &CreateClip<BindActorClip>);
  registry.Regist(UnbindActorClip::kName, &CreateClip<UnbindActorClip>);
  registry.Regist(EffectClip::kName, &CreateClip<EffectClip>);
  registry.Regist(TransformClip::kName, &CreateClip<TransformClip>);
  registry.Regist(SetPosClip::kName, &CreateClip<SetPosClip>);
  registry.Regist(MovePosClip::kName, &CreateClip<MovePosClip>);
  registry.Regist(AutoMoveClip::kName, &CreateClip<AutoMoveClip>);
}

}  // namespace YORB::Ulka::Engine::Cut::Plugins
