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

const ClipClassEntry kClips[] = {
    ClipClass<LocalCameraClip>("Cut::Plugins::LocalCameraClip"),
    ClipClass<CameraClip>("Cut::Plugins::CameraClip"),
    ClipClass<ClipSyncClip>("Cut::Plugins::ClipSyncClip"),
    ClipClass<FrameSyncClip>("Cut::Plugins::FrameSyncClip"),
    ClipClass<MotionCommandClip>("Cut::Plugins::MotionCommandClip"),
    ClipClass<RandomClip>("Cut::Plugins::RandomClip"),
    ClipClass<SetPosClip>("Cut::Plugins::SetPosClip"),
    ClipClass<ShowHideClip>("Cut::Plugins::ShowHideClip"),
    ClipClass<UnloadClip>("Cut::Plugins::UnloadClip"),
    ClipClass<LoadClip>("Cut::Plugins::LoadClip"),
    ClipClass<MotionClip>("Cut::Plugins::MotionClip"),
    ClipClass<ActionClip>("Cut::Plugins::ActionClip"),
    ClipClass<ScheduleClip>("Cut::Plugins::ScheduleClip"),
    ClipClass<GetNumberClip>("Cut::Plugins::GetNumberClip"),
    ClipClass<GetStringClip>("Cut::Plugins::GetStringClip"),
    ClipClass<CreateModelClip>("Cut::Plugins::CreateModelClip"),
    ClipClass<DeleteModelClip>("Cut::Plugins::DeleteModelClip"),
    ClipClass<SEClip>("Cut::Plugins::SEClip"),
    ClipClass<AutoMoveClip>("Cut::Plugins::AutoMoveClip"),
    ClipClass<TransformClip>("Cut::Plugins::TransformClip"),
    ClipClass<MotionLabelClip>("Cut::Plugins::MotionLabelClip"),
    ClipClass<TextLabelClip>("Cut::Plugins::TextLabelClip"),
    ClipClass<KillClip>("Cut::Plugins::KillClip"),
    ClipClass<SendMessageClip>("Cut::Plugins::SendMessageClip"),
    ClipClass<LightAddClip>("Cut::Plugins::LightAddClip"),
    ClipClass<BindActorClip>("Cut::Plugins::BindActorClip"),
    ClipClass<FadeScreenClip>("Cut::Plugins::FadeScreenClip"),
    ClipClass<StartSubScheduleClip>("Cut::Plugins::StartSubScheduleClip"),
    ClipClass<EndSubScheduleClip>("Cut::Plugins::EndSubScheduleClip"),
    ClipClass<ScheduleActorClip>("Cut::Plugins::ScheduleActorClip"),
    ClipClass<MovePosClip>("Cut::Plugins::MovePosClip"),
    ClipClass<MotionEndBlendClip>("Cut::Plugins::MotionEndBlendClip"),
    ClipClass<PushPopClip>("Cut::Plugins::PushPopClip"),
    ClipClass<EffectClip>("Cut::Plugins::EffectClip"),
    ClipClass<UnbindActorClip>("Cut::Plugins::UnbindActorClip"),
    ClipClass<RootMoveClip>("Cut::Plugins::RootMoveClip"),
    ClipClass<BGActionClip>("Cut::Plugins::BGActionClip"),
    ClipClass<PhysicsEnableClip>("Cut::Plugins::PhysicsEnableClip"),
    ClipClass<ConstrainClip>("Cut::Plugins::ConstrainClip"),
    ClipClass<UnconstrainClip>("Cut::Plugins::UnconstrainClip"),
    ClipClass<CullingOnOffClip>("Cut::Plugins::CullingOnOffClip"),
    ClipClass<CrossFadeClip>("Cut::Plugins::CrossFadeClip"),
    ClipClass<DepthOfFieldClip>("Cut::Plugins::DepthOfFieldClip"),
    ClipClass<GlareClip>("Cut::Plugins::GlareClip"),
    ClipClass<LatitudeClip>("Cut::Plugins::LatitudeClip"),
    ClipClass<FootSeOnOffClip>("Cut::Plugins::FootSeOnOffClip"),
    ClipClass<SwitchCameraClip>("Cut::Plugins::SwitchCameraClip"),
    ClipClass<ShadowClip>("Cut::Plugins::ShadowClip"),
    ClipClass<ShadowDirectionClip>("Cut::Plugins::ShadowDirectionClip"),
    ClipClass<ShadowOnOffClip>("Cut::Plugins::ShadowOnOffClip"),
    ClipClass<SelectSkipClip>("Cut::Plugins::SelectSkipClip"),
    ClipClass<StopSkipClip>("Cut::Plugins::StopSkipClip"),
    ClipClass<BlurClip>("Cut::Plugins::BlurClip"),
    ClipClass<ColorCorrectionClip>("Cut::Plugins::ColorCorrectionClip"),
    ClipClass<VolumetricLightClip>("Cut::Plugins::VolumetricLightClip"),
    ClipClass<IndividualShadowClip>("Cut::Plugins::IndividualShadowClip"),
    ClipClass<SEVolumeClip>("Cut::Plugins::SEVolumeClip"),
    ClipClass<PhysicsEnableDrawClip>("Cut::Plugins::PhysicsEnableDrawClip"),
    ClipClass<PhysicsCollectEnableClip>("Cut::Plugins::PhysicsCollectEnableClip"),
    ClipClass<PhysicsPauseClip>("Cut::Plugins::PhysicsPauseClip"),
    ClipClass<PhysicsResetClip>("Cut::Plugins::PhysicsResetClip"),
    ClipClass<IKTargetClip>("Cut::Plugins::IKTargetClip"),
    ClipClass<SetGlobalPosClip>("Cut::Plugins::SetGlobalPosClip"),
    ClipClass<EffectTurnOffClip>("Cut::Plugins::EffectTurnOffClip"),
    ClipClass<IKTargetLimitClip>("Cut::Plugins::IKTargetLimitClip"),
    ClipClass<WindClip>("Cut::Plugins::WindClip"),
    ClipClass<BGMStopClip>("Cut::Plugins::BGMStopClip"),
    ClipClass<BGMVolumeClip>("Cut::Plugins::BGMVolumeClip"),
    ClipClass<ClippingClip>("Cut::Plugins::ClippingClip"),
    ClipClass<LUTColorCorrectionClip>("Cut::Plugins::LUTColorCorrectionClip"),
    ClipClass<FogClip>("Cut::Plugins::FogClip"),
    ClipClass<FogParamClip>("Cut::Plugins::FogParamClip"),
    ClipClass<MotionClip_>("Cut::Plugins::MotionClip_"),
    ClipClass<LightClip>("Cut::Plugins::LightClip"),
    ClipClass<Scheduler::IfClip>("Cut::Scheduler::IfClip"),
    ClipClass<Scheduler::CalculateRegisterClip>("Cut::Scheduler::CalculateRegisterClip"),
    ClipClass<Scheduler::GetNumberRegisterClip>("Cut::Scheduler::GetNumberRegisterClip"),
    ClipClass<Scheduler::GetStringRegisterClip>("Cut::Scheduler::GetStringRegisterClip"),
    ClipClass<Scheduler::SetNumberRegisterClip>("Cut::Scheduler::SetNumberRegisterClip"),
    ClipClass<Scheduler::SetStringRegisterClip>("Cut::Scheduler::SetStringRegisterClip"),
    ClipClass<Scheduler::NumberClip>("Cut::Scheduler::NumberClip"),
    ClipClass<Scheduler::StringClip>("Cut::Scheduler::StringClip"),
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
