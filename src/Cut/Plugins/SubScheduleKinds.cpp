#include "src/Cut/Plugins/SubScheduleKinds.h"

#include "src/Cut/Plugins/ActionActor.h"
#include "src/Cut/Plugins/ActionClip.h"
#include "src/Cut/Plugins/LayerActor.h"
#include "src/Cut/Plugins/ModelActor.h"
#include "src/Cut/Plugins/MotionClips.h"
#include "src/Cut/Plugins/SubScheduleClips.h"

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

void RegisterSubScheduleClips(Scheduler::ClipFactory& clips) {
  clips.Regist("ActionClip", &Scheduler::CreateClip<ActionClip>);
  clips.Regist("ScheduleClip", &Scheduler::CreateClip<ScheduleClip>);
  clips.Regist("StartSubScheduleClip", &Scheduler::CreateClip<StartSubScheduleClip>);
  clips.Regist("EndSubScheduleClip", &Scheduler::CreateClip<EndSubScheduleClip>);
  clips.Regist("ScheduleActorClip", &Scheduler::CreateClip<ScheduleActorClip>);
  clips.Regist("MotionClip", &Scheduler::CreateClip<MotionClip>);
  clips.Regist("MotionCommandClip", &Scheduler::CreateClip<MotionCommandClip>);
  clips.Regist("MotionEndBlendClip", &Scheduler::CreateClip<MotionEndBlendClip>);
  clips.Regist("MotionLabelClip", &Scheduler::CreateClip<MotionLabelClip>);
}

}  // namespace YORB::Ulka::Engine::Cut::Plugins
