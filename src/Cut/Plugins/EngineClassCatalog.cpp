#include "src/Cut/Plugins/EngineClassCatalog.h"

#include <iterator>

#include "src/Cut/Plugins/ActionActor.h"
#include "src/Cut/Plugins/ActionClip.h"
#include "src/Cut/Plugins/BindActorClips.h"
#include "src/Cut/Plugins/CameraClips.h"
#include "src/Cut/Plugins/EffectClip.h"
#include "src/Cut/Plugins/FogParamClip.h"
#include "src/Cut/Plugins/LayerActor.h"
#include "src/Cut/Plugins/LightAddClip.h"
#include "src/Cut/Plugins/LightClip.h"
#include "src/Cut/Plugins/MessageValueClips.h"
#include "src/Cut/Plugins/ModelActor.h"
#include "src/Cut/Plugins/MotionClips.h"
#include "src/Cut/Plugins/MovementClips.h"
#include "src/Cut/Plugins/ObjectClips.h"
#include "src/Cut/Plugins/PhysicsClips.h"
#include "src/Cut/Plugins/PlacementClips.h"
#include "src/Cut/Plugins/PostEffectClips.h"
#include "src/Cut/Plugins/ShadowClips.h"
#include "src/Cut/Plugins/SoundControlClips.h"
#include "src/Cut/Plugins/SoundEffectClip.h"
#include "src/Cut/Plugins/SubScheduleClips.h"
#include "src/Cut/Plugins/SyncClips.h"
#include "src/Cut/Plugins/TransformClip.h"
#include "src/Cut/Plugins/WindClips.h"
#include "src/Cut/Scheduler/IfClip.h"
#include "src/Cut/Scheduler/ProxyActor.h"
#include "src/Cut/Scheduler/RegisterClips.h"

namespace YORB::Ulka::Engine::Cut::Plugins {

namespace {
using Scheduler::ActorClass;
using Scheduler::ActorClassEntry;
using Scheduler::ClipClass;
using Scheduler::ClipClassEntry;

// Every clip kind the cut data of the engine names, under the class name
// the framework's kind tables use; the layout variants are not the
// framework's.
const ClipClassEntry kClips[] = {
#define CORVANE_CUT_BUILT_IN_CLIP(Class) ClipClass<Scheduler::Class>("Cut::Scheduler::" #Class),
#define CORVANE_CUT_REGISTER_CLIP(Class) ClipClass<Scheduler::Class>("Cut::Scheduler::" #Class),
#define CORVANE_CUT_SUB_SCHEDULE_CLIP(Class) ClipClass<Class>("Cut::Plugins::" #Class),
#define CORVANE_CUT_LIBRARY_CLIP(Class) ClipClass<Class>("Cut::Plugins::" #Class),
#define CORVANE_CUT_SCENE_CLIP(Class) ClipClass<Class>("Cut::Plugins::" #Class),
#include "src/Cut/Scheduler/CutClipKinds.inc"
};

const ActorClassEntry kActors[] = {
    ActorClass<CharacterActor>("Cut::Plugins::CharacterActor"),
    ActorClass<MapActor>("Cut::Plugins::MapActor"),
    ActorClass<SoundActor>("Cut::Plugins::SoundActor"),
    ActorClass<MotionActor>("Cut::Plugins::MotionActor"),
    ActorClass<LayerActor>("Cut::Plugins::LayerActor"),
    ActorClass<ActionActor>("Cut::Plugins::ActionActor"),
    ActorClass<ScheduleActor>("Cut::Plugins::ScheduleActor"),
    ActorClass<LayoutActor>("Cut::Plugins::LayoutActor"),
    ActorClass<Scheduler::CommonActor>("Cut::Scheduler::CommonActor"),
    ActorClass<Scheduler::ProxyActor>("Cut::Scheduler::ProxyActor"),
};
}  // namespace

Scheduler::CutClassCatalog& GetEngineClassCatalog() {
  // Stateless: the catalog only reads the two constant tables.
  static Scheduler::CutClassCatalog catalog(kClips, std::size(kClips), kActors, std::size(kActors));
  return catalog;
}

}  // namespace YORB::Ulka::Engine::Cut::Plugins
