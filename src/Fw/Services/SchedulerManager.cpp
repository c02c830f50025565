#include "src/Fw/Services/SchedulerManager.h"

#include <cstring>

namespace YORB::Ulka::Engine::Fw::Framework::Scheduler {
namespace {

constexpr CutKind kActors[CutKindTables::kActorCount] = {
    {"CharacterActor", "Cut::Plugins::CharacterActor"}, {"MapActor", "Cut::Plugins::MapActor"},
    {"SoundActor", "Cut::Plugins::SoundActor"},         {"MotionCommand", "Cut::Plugins::MotionActor"},
    {"LayerActor", "Cut::Plugins::LayerActor"},         {"ActionActor", "Cut::Plugins::ActionActor"},
    {"ScheduleActor", "Cut::Plugins::ScheduleActor"},   {"LayoutActor", "Cut::Plugins::LayoutActor"},
};

// "MotionClip_" (with the underscore) is a class of its own, not MotionClip.
constexpr CutKind kClips[CutKindTables::kClipCount] = {
    {"LocalCameraClip", "Cut::Plugins::LocalCameraClip"},
    {"CameraClip", "Cut::Plugins::CameraClip"},
    {"ClipSyncClip", "Cut::Plugins::ClipSyncClip"},
    {"FrameSyncClip", "Cut::Plugins::FrameSyncClip"},
    {"MotionCommandClip", "Cut::Plugins::MotionCommandClip"},
    {"RandomClip", "Cut::Plugins::RandomClip"},
    {"SetPosClip", "Cut::Plugins::SetPosClip"},
    {"ShowHideClip", "Cut::Plugins::ShowHideClip"},
    {"UnloadClip", "Cut::Plugins::UnloadClip"},
    {"LoadClip", "Cut::Plugins::LoadClip"},
    {"MotionClip", "Cut::Plugins::MotionClip"},
    {"ActionClip", "Cut::Plugins::ActionClip"},
    {"ScheduleClip", "Cut::Plugins::ScheduleClip"},
    {"GetNumberClip", "Cut::Plugins::GetNumberClip"},
    {"GetStringClip", "Cut::Plugins::GetStringClip"},
    {"CreateModelClip", "Cut::Plugins::CreateModelClip"},
    {"DeleteModelClip", "Cut::Plugins::DeleteModelClip"},
    {"SEClip", "Cut::Plugins::SEClip"},
    {"AutoMoveClip", "Cut::Plugins::AutoMoveClip"},
    {"TransformClip", "Cut::Plugins::TransformClip"},
    {"MotionLabelClip", "Cut::Plugins::MotionLabelClip"},
    {"TextLabelClip", "Cut::Plugins::TextLabelClip"},
    {"KillClip", "Cut::Plugins::KillClip"},
    {"SendMessageClip", "Cut::Plugins::SendMessageClip"},
    {"LightAddClip", "Cut::Plugins::LightAddClip"},
    {"BindActorClip", "Cut::Plugins::BindActorClip"},
    {"FadeScreenClip", "Cut::Plugins::FadeScreenClip"},
    {"StartSubScheduleClip", "Cut::Plugins::StartSubScheduleClip"},
    {"EndSubScheduleClip", "Cut::Plugins::EndSubScheduleClip"},
    {"ScheduleActorClip", "Cut::Plugins::ScheduleActorClip"},
    {"MovePosClip", "Cut::Plugins::MovePosClip"},
    {"MotionEndBlendClip", "Cut::Plugins::MotionEndBlendClip"},
    {"PushPopClip", "Cut::Plugins::PushPopClip"},
    {"EffectClip", "Cut::Plugins::EffectClip"},
    {"UnbindActorClip", "Cut::Plugins::UnbindActorClip"},
    {"RootMoveClip", "Cut::Plugins::RootMoveClip"},
    {"BGActionClip", "Cut::Plugins::BGActionClip"},
    {"PhysicsEnableClip", "Cut::Plugins::PhysicsEnableClip"},
    {"ConstrainClip", "Cut::Plugins::ConstrainClip"},
    {"UnconstrainClip", "Cut::Plugins::UnconstrainClip"},
    {"CullingOnOffClip", "Cut::Plugins::CullingOnOffClip"},
    {"CrossFadeClip", "Cut::Plugins::CrossFadeClip"},
    {"DepthOfFieldClip", "Cut::Plugins::DepthOfFieldClip"},
    {"GlareClip", "Cut::Plugins::GlareClip"},
    {"LatitudeClip", "Cut::Plugins::LatitudeClip"},
    {"FootSeOnOffClip", "Cut::Plugins::FootSeOnOffClip"},
    {"SwitchCameraClip", "Cut::Plugins::SwitchCameraClip"},
    {"ShadowClip", "Cut::Plugins::ShadowClip"},
    {"ShadowDirectionClip", "Cut::Plugins::ShadowDirectionClip"},
    {"ShadowOnOffClip", "Cut::Plugins::ShadowOnOffClip"},
    {"SelectSkipClip", "Cut::Plugins::SelectSkipClip"},
    {"StopSkipClip", "Cut::Plugins::StopSkipClip"},
    {"BlurClip", "Cut::Plugins::BlurClip"},
    {"ColorCorrectionClip", "Cut::Plugins::ColorCorrectionClip"},
    {"VolumetricLightClip", "Cut::Plugins::VolumetricLightClip"},
    {"IndividualShadowClip", "Cut::Plugins::IndividualShadowClip"},
    {"SEVolumeClip", "Cut::Plugins::SEVolumeClip"},
    {"PhysicsEnableDrawClip", "Cut::Plugins::PhysicsEnableDrawClip"},
    {"PhysicsCollectEnableClip", "Cut::Plugins::PhysicsCollectEnableClip"},
    {"PhysicsPauseClip", "Cut::Plugins::PhysicsPauseClip"},
    {"PhysicsResetClip", "Cut::Plugins::PhysicsResetClip"},
    {"IKTargetClip", "Cut::Plugins::IKTargetClip"},
    {"SetGlobalPosClip", "Cut::Plugins::SetGlobalPosClip"},
    {"EffectTurnOffClip", "Cut::Plugins::EffectTurnOffClip"},
    {"IKTargetLimitClip", "Cut::Plugins::IKTargetLimitClip"},
    {"WindClip", "Cut::Plugins::WindClip"},
    {"BGMStopClip", "Cut::Plugins::BGMStopClip"},
    {"BGMVolumeClip", "Cut::Plugins::BGMVolumeClip"},
    {"ClippingClip", "Cut::Plugins::ClippingClip"},
    {"LUTColorCorrectionClip", "Cut::Plugins::LUTColorCorrectionClip"},
    {"FogClip", "Cut::Plugins::FogClip"},
    {"FogParamClip", "Cut::Plugins::FogParamClip"},
    {"CalculateRegisterClip", "Cut::Scheduler::CalculateRegisterClip"},
    {"GetNumberRegisterClip", "Cut::Scheduler::GetNumberRegisterClip"},
    {"GetStringRegisterClip", "Cut::Scheduler::GetStringRegisterClip"},
    {"SetNumberRegisterClip", "Cut::Scheduler::SetNumberRegisterClip"},
    {"SetStringRegisterClip", "Cut::Scheduler::SetStringRegisterClip"},
    {"NumberClip", "Cut::Scheduler::NumberClip"},
    {"StringClip", "Cut::Scheduler::StringClip"},
    {"MotionClip_", "Cut::Plugins::MotionClip_"},
};

constexpr const char* kScheduleActors[CutKindTables::kScheduleActorCount] = {
    "MotionCommand",
    "LayerActor",
    "ActionActor",
};

constexpr const char* kScheduleClips[CutKindTables::kScheduleClipInsertCount] = {
    "LocalCameraClip",
    "CameraClip",
    "ClipSyncClip",
    "FrameSyncClip",
    "MotionCommandClip",
    "RandomClip",
    "SetPosClip",
    "ShowHideClip",
    "MotionClip",
    "ActionClip",
    "GetNumberClip",
    "GetStringClip",
    "SEClip",
    "AutoMoveClip",
    "TransformClip",
    "MotionLabelClip",
    "KillClip",
    "SendMessageClip",
    "LightAddClip",
    "MovePosClip",
    "MotionEndBlendClip",
    "PushPopClip",
    "PushPopClip",
    "EffectClip",
    "RootMoveClip",
    "PhysicsEnableClip",
    "PhysicsEnableDrawClip",
    "PhysicsCollectEnableClip",
    "PhysicsPauseClip",
    "PhysicsResetClip",
    "IKTargetClip",
    "EffectTurnOffClip",
    "IKTargetLimitClip",
    "WindClip",
    "CalculateRegisterClip",
    "GetNumberRegisterClip",
    "GetStringRegisterClip",
    "SetNumberRegisterClip",
    "SetStringRegisterClip",
    "MotionClip_",
};

}  // namespace

const CutKind* CutKindTables::Actors() {
  return kActors;
}

const CutKind* CutKindTables::Clips() {
  return kClips;
}

const char* const* CutKindTables::ScheduleActorNames() {
  return kScheduleActors;
}

const char* const* CutKindTables::ScheduleClipNames() {
  return kScheduleClips;
}

const char* CutKindTables::ClassOf(const char* name) {
  if (name == nullptr) return nullptr;
  for (const CutKind& kind : kActors) {
    if (std::strcmp(kind.name, name) == 0) return kind.className;
  }
  for (const CutKind& kind : kClips) {
    if (std::strcmp(kind.name, name) == 0) return kind.className;
  }
  return nullptr;
}

SchedulerManager::~SchedulerManager() {
  delete owned_;
}

void SchedulerManager::SetOwnedObject(::YORB::Ulka::Engine::Memory::Object* object) {
  if (owned_ != object) delete owned_;
  owned_ = object;
}

bool SchedulerManager::Initialize(SceneObject::IWorld* world, std::intptr_t worldParameter) {
  if (targets_) targets_->ClearDeferredWork();
  if (!RegisterCutSceneKinds()) return false;
  if (!RegisterScheduleKinds(world, worldParameter)) return false;
  return RegisterLayoutKinds();
}

void SchedulerManager::Finalize() {
  if (targets_) {
    targets_->ReleaseScheduleShared();
    targets_->FinalizePlayer();
  }
  SetOwnedObject(nullptr);
}

void SchedulerManager::RegisterActors(ActorKindRegistry& registry, const char* const* names,
                                      std::size_t count) {
  for (std::size_t i = 0; i < count; ++i) {
    const char* className = CutKindTables::ClassOf(names[i]);
    // A name without a class to create stays unknown rather than crash the cut scheduler.
    if (ActorCreator creator = catalog_ ? catalog_->FindActorCreator(className) : nullptr) {
      registry.Insert(names[i], creator);
    }
  }
}

void SchedulerManager::RegisterClips(ClipKindRegistry& registry, const char* const* names,
                                     std::size_t count) {
  for (std::size_t i = 0; i < count; ++i) {
    const char* className = CutKindTables::ClassOf(names[i]);
    if (ClipCreator creator = catalog_ ? catalog_->FindClipCreator(className) : nullptr) {
      registry.Insert(names[i], creator);
    }
  }
}

bool SchedulerManager::RegisterCutSceneKinds() {
  if (!targets_) return true;
  if (ActorKindRegistry* actors = targets_->GetPlayerActorFactory()) {
    const char* names[CutKindTables::kActorCount];
    for (std::size_t i = 0; i < CutKindTables::kActorCount; ++i) names[i] = kActors[i].name;
    RegisterActors(*actors, names, CutKindTables::kActorCount);
  }
  if (ClipKindRegistry* clips = targets_->GetPlayerClipFactory()) {
    const char* names[CutKindTables::kClipCount];
    for (std::size_t i = 0; i < CutKindTables::kClipCount; ++i) names[i] = kClips[i].name;
    RegisterClips(*clips, names, CutKindTables::kClipCount);
  }
  return true;
}

bool SchedulerManager::RegisterScheduleKinds(SceneObject::IWorld* world, std::intptr_t worldParameter) {
  if (!targets_) return true;
  targets_->SetUpScheduleShared(world, worldParameter);
  if (ActorKindRegistry* actors = targets_->GetScheduleActorFactory()) {
    RegisterActors(*actors, kScheduleActors, CutKindTables::kScheduleActorCount);
  }
  if (ClipKindRegistry* clips = targets_->GetScheduleClipFactory()) {
    RegisterClips(*clips, kScheduleClips, CutKindTables::kScheduleClipInsertCount);
  }
  return true;
}

bool SchedulerManager::RegisterLayoutKinds() {
  if (!targets_) return true;
  // Empty: only the application fills the layout scheduler's vocabulary. A
  // registry that cannot be allocated is passed on as null.
  targets_->SetLayoutActorFactory(new (kLayoutCategory) ActorKindRegistry());
  targets_->SetLayoutClipFactory(new (kLayoutCategory) ClipKindRegistry());
  targets_->SetUpLayoutScheduler();
  targets_->SetUpLayoutSchedulerClips();
  return true;
}

}  // namespace YORB::Ulka::Engine::Fw::Framework::Scheduler
