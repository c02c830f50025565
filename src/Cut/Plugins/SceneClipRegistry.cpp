#include "src/Cut/Plugins/SceneClipRegistry.h"

#include "src/Cut/Plugins/BindActorClips.h"
#include "src/Cut/Plugins/SyncClips.h"

namespace YORB::Ulka::Engine::Cut::Plugins {

using Scheduler::CreateClip;

void RegisterSceneClips(Scheduler::ClipFactory& registry) {
  registry.Regist(ClipSyncClip::kName, &CreateClip<ClipSyncClip>);
  registry.Regist(FrameSyncClip::kName, &CreateClip<FrameSyncClip>);
  registry.Regist(BindActorClip::kName, &CreateClip<BindActorClip>);
  registry.Regist(UnbindActorClip::kName, &CreateClip<UnbindActorClip>);
}

}  // namespace YORB::Ulka::Engine::Cut::Plugins
