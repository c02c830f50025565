#include "src/Cut/Plugins/Motion/SubScheduleKinds.h"

#include "src/Cut/Plugins/Motion/ActionActor.h"
#include "src/Cut/Plugins/Motion/ActionClip.h"
#include "src/Cut/Plugins/Motion/LayerActor.h"
#include "src/Cut/Plugins/Motion/ModelActor.h"
#include "src/Cut/Plugins/Motion/MotionClips.h"
#include "src/Cut/Plugins/Motion/SubScheduleClips.h"

namespace YORB::Ulka::Engine::Cut::Plugins {

void RegisterSubScheduleActors(Scheduler::ActorFactory& actors) {
  actors.Regist(ActionActor::kKindName, &Scheduler::CreateActor<ActionActor>);
  actors.Regist(MotionActor::kKindName, &Scheduler::CreateActor<MotionActor>);
  actors.Regist(LayerActor::kKindName, &Scheduler::CreateActor<LayerActor>);
  actors.Regist(ScheduleActor::kKindName, &Scheduler::CreateActor<ScheduleActor>);
  actors.Regist(CharacterActor::kKindName, &Scheduler::CreateActor<CharacterActor>);
  actors.Regist(MapActor::kKindName, &Scheduler::CreateActor<MapActor>);
  actors.Regist(SoundActor::kKindName, &Scheduler::CreateActor<SoundActor>);
  actors.Regist(LayoutActor::kKindName, &Scheduler::CreateActor<LayoutActor>);
}

// These classes have no kName: cut data names them by their class names.
void RegisterSubScheduleClips(Scheduler::ClipFactory& clips) {
#define CORVANE_CUT_SUB_SCHEDULE_CLIP(Class) clips.Regist(#Class, &Scheduler::CreateClip<Class>);
#include "src/Cut/Scheduler/CutClipKinds.inc"
}

}  // namespace YORB::Ulka::Engine::Cut::Plugins
