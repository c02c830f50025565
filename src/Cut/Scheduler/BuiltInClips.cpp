#include "src/Cut/Scheduler/BuiltInClips.h"

#include "src/Cut/Scheduler/IfClip.h"
#include "src/Cut/Scheduler/RegisterClips.h"

namespace YORB::Ulka::Engine::Cut::Scheduler {

void RegisterBuiltInClips(ClipFactory& registry) {
#define CORVANE_CUT_BUILT_IN_CLIP(Class) registry.Regist(Class::kName, &CreateClip<Class>);
#include "src/Cut/Scheduler/CutClipKinds.inc"
}

void RegisterRegisterClips(ClipFactory& registry) {
#define CORVANE_CUT_REGISTER_CLIP(Class) registry.Regist(Class::kName, &CreateClip<Class>);
#include "src/Cut/Scheduler/CutClipKinds.inc"
}

}  // namespace YORB::Ulka::Engine::Cut::Scheduler
