#include "src/Cut/Plugins/SceneClipRegistry.h"

#include "src/Cut/Plugins/BindActorClips.h"
#include "src/Cut/Plugins/CameraClips.h"
#include "src/Cut/Plugins/EffectClip.h"
#include "src/Cut/Plugins/MovementClips.h"
#include "src/Cut/Plugins/SyncClips.h"
#include "src/Cut/Plugins/TransformClip.h"

namespace YORB::Ulka::Engine::Cut::Plugins {

using Scheduler::CreateClip;

void RegisterSceneClips(Scheduler::ClipFactory& registry) {
#define CORVANE_CUT_SCENE_CLIP(Class) registry.Regist(Class::kName, &CreateClip<Class>);
#include "src/Cut/Scheduler/CutClipKinds.inc"
}

}  // namespace YORB::Ulka::Engine::Cut::Plugins
