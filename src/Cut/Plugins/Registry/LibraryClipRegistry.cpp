#include "src/Cut/Plugins/Registry/LibraryClipRegistry.h"

#include "src/Cut/Plugins/Actor/ObjectClips.h"
#include "src/Cut/Plugins/Actor/PhysicsClips.h"
#include "src/Cut/Plugins/Actor/PlacementClips.h"
#include "src/Cut/Plugins/Effect/PostEffectClips.h"
#include "src/Cut/Plugins/Effect/ShadowClips.h"
#include "src/Cut/Plugins/Flow/MessageValueClips.h"
#include "src/Cut/Plugins/Light/LightAddClip.h"
#include "src/Cut/Plugins/Sound/SoundControlClips.h"
#include "src/Cut/Plugins/Sound/SoundEffectClip.h"

namespace YORB::Ulka::Engine::Cut::Plugins {

void RegisterLibraryClips(Scheduler::ClipFactory& registry) {
#define CORVANE_CUT_LIBRARY_CLIP(Class) registry.Regist(Class::kName, &Scheduler::CreateClip<Class>);
#include "src/Cut/Scheduler/CutClipKinds.inc"
}

}  // namespace YORB::Ulka::Engine::Cut::Plugins
