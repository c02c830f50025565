#include "src/Lay/CutClips/LayoutClipRegistry.h"

#include "src/Lay/CutClips/FogParamClip.h"
#include "src/Lay/CutClips/LightClip.h"
#include "src/Lay/CutClips/WindClips.h"

namespace YORB::Ulka::Engine::Lay::CutClips {

void RegisterLayoutDrivenClips(Cut::Scheduler::ClipFactory& registry) {
#define CORVANE_CUT_LAYOUT_LIBRARY_CLIP(Class) \
  registry.Regist(Class::kName, &Cut::Scheduler::CreateClip<Class>);
#define CORVANE_CUT_LAYOUT_SCENE_CLIP(Class) \
  registry.Regist(Class::kName, &Cut::Scheduler::CreateClip<Class>);
#include "src/Cut/Scheduler/CutClipKinds.inc"
}

}  // namespace YORB::Ulka::Engine::Lay::CutClips
