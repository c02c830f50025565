#include "src/Cut/Plugins/Registry/SceneClipRegistry.h"

#include "src/Cut/Plugins/Actor/BindActorClips.h"
#include "src/Cut/Plugins/Actor/MovementClips.h"
#include "src/Cut/Plugins/Actor/TransformClip.h"
#include "src/Cut/Plugins/Camera/CameraClips.h"
#include "src/Cut/Plugins/Effect/EffectClip.h"
#include "src/Cut/Plugins/Flow/SyncClips.h"

namespace YORB::Ulka::Engine::Cut::Plugins {

using Scheduler::CreateClip;

void RegisterSceneClips(Scheduler::ClipFactory& registry) {
#define CORVANE_CUT_SCENE_CLIP(Class) registry.Regist(Class::kName, &CreateClip<Class>);
#include "src/Cut/Scheduler/CutClipKinds.inc"
}

}  // namespace YORB::Ulka::Engine::Cut::Plugins
