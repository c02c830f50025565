#include "src/Cut/Plugins/LibraryClipRegistry.h"

#include "src/Cut/Plugins/LightAddClip.h"
#include "src/Cut/Plugins/MessageValueClips.h"
#include "src/Cut/Plugins/ObjectClips.h"
#include "src/Cut/Plugins/PhysicsClips.h"
#include "src/Cut/Plugins/PlacementClips.h"
#include "src/Cut/Plugins/PostEffectClips.h"
#include "src/Cut/Plugins/ShadowClips.h"
#include "src/Cut/Plugins/SoundControlClips.h"
#include "src/Cut/Plugins/SoundEffectClip.h"

namespace YORB::Ulka::Engine::Cut::Plugins {

void RegisterLibraryClips(Scheduler::ClipFactory& registry) {
#define CORVANE_CUT_LIBRARY_CLIP(Class) registry.Regist(Class::kName, &Scheduler::CreateClip<Class>);
#include "src/Cut/Scheduler/CutClipKinds.inc"
}

}  // namespace YORB::Ulka::Engine::Cut::Plugins
