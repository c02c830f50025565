#include "src/Lay/CutClips/EngineClassCatalog.h"

#include <iterator>

#include "src/Cut/Plugins/Actor/BindActorClips.h"
#include "src/Cut/Plugins/Actor/MovementClips.h"
#include "src/Cut/Plugins/Actor/ObjectClips.h"
#include "src/Cut/Plugins/Actor/PhysicsClips.h"
#include "src/Cut/Plugins/Actor/PlacementClips.h"
#include "src/Cut/Plugins/Actor/TransformClip.h"
#include "src/Cut/Plugins/Camera/CameraClips.h"
#include "src/Cut/Plugins/Effect/EffectClip.h"
#include "src/Cut/Plugins/Effect/PostEffectClips.h"
#include "src/Cut/Plugins/Effect/ShadowClips.h"
#include "src/Cut/Plugins/Flow/MessageValueClips.h"
#include "src/Cut/Plugins/Flow/SyncClips.h"
#include "src/Cut/Plugins/Light/LightAddClip.h"
#include "src/Cut/Plugins/Motion/ActionActor.h"
#include "src/Cut/Plugins/Motion/ActionClip.h"
#include "src/Cut/Plugins/Motion/LayerActor.h"
#include "src/Cut/Plugins/Motion/ModelActor.h"
#include "src/Cut/Plugins/Motion/MotionClips.h"
#include "src/Cut/Plugins/Motion/SubScheduleClips.h"
#include "src/Cut/Plugins/Sound/SoundControlClips.h"
#include "src/Cut/Plugins/Sound/SoundEffectClip.h"
#include "src/Cut/Scheduler/IfClip.h"
#include "src/Cut/Scheduler/ProxyActor.h"
#include "src/Cut/Scheduler/RegisterClips.h"
#include "src/Lay/CutClips/FogParamClip.h"
#include "src/Lay/CutClips/LightClip.h"
#include "src/Lay/CutClips/WindClips.h"

namespace YORB::Ulka::Engine::Lay::CutClips {

namespace {
using Cut::Scheduler::ActorClass;
using Cut::Scheduler::ActorClassEntry;
using Cut::Scheduler::ClipClass;
using Cut::Scheduler::ClipClassEntry;

// Every clip kind the cut data of the engine names, under the class name
// the framework's kind tables use; the layout variants are not the
// framework's.
const ClipClassEntry kClips[] = {
#define CORVANE_CUT_BUILT_IN_CLIP(Class) ClipClass<Cut::Scheduler::Class>("Cut::Scheduler::" #Class),
#define CORVANE_CUT_REGISTER_CLIP(Class) ClipClass<Cut::Scheduler::Class>("Cut::Scheduler::" #Class),
#define CORVANE_CUT_SUB_SCHEDULE_CLIP(Class) ClipClass<Cut::Plugins::Class>("Cut::Plugins::" #Class),
#define CORVANE_CUT_LIBRARY_CLIP(Class) ClipClass<Cut::Plugins::Class>("Cut::Plugins::" #Class),
#define CORVANE_CUT_SCENE_CLIP(Class) ClipClass<Cut::Plugins::Class>("Cut::Plugins::" #Class),
// The clips that drive layout objects live here, but cut data and the
// framework's kind tables still know them under their engine clip names.
#define CORVANE_CUT_LAYOUT_LIBRARY_CLIP(Class) ClipClass<Class>("Cut::Plugins::" #Class),
#define CORVANE_CUT_LAYOUT_SCENE_CLIP(Class) ClipClass<Class>("Cut::Plugins::" #Class),
#include "src/Cut/Scheduler/CutClipKinds.inc"
};

const ActorClassEntry kActors[] = {
    ActorClass<Cut::Plugins::CharacterActor>("Cut::Plugins::CharacterActor"),
    ActorClass<Cut::Plugins::MapActor>("Cut::Plugins::MapActor"),
    ActorClass<Cut::Plugins::SoundActor>("Cut::Plugins::SoundActor"),
    ActorClass<Cut::Plugins::MotionActor>("Cut::Plugins::MotionActor"),
    ActorClass<Cut::Plugins::LayerActor>("Cut::Plugins::LayerActor"),
    ActorClass<Cut::Plugins::ActionActor>("Cut::Plugins::ActionActor"),
    ActorClass<Cut::Plugins::ScheduleActor>("Cut::Plugins::ScheduleActor"),
    ActorClass<Cut::Plugins::LayoutActor>("Cut::Plugins::LayoutActor"),
    ActorClass<Cut::Scheduler::CommonActor>("Cut::Scheduler::CommonActor"),
    ActorClass<Cut::Scheduler::ProxyActor>("Cut::Scheduler::ProxyActor"),
};
}  // namespace

Cut::Scheduler::CutClassCatalog& GetEngineClassCatalog() {
  // Stateless: the catalog only reads the two constant tables.
  static Cut::Scheduler::CutClassCatalog catalog(kClips, std::size(kClips), kActors, std::size(kActors));
  return catalog;
}

}  // namespace YORB::Ulka::Engine::Lay::CutClips
