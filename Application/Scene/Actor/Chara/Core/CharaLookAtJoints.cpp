#include "Application/Scene/Actor/Chara/Core/CharaLookAtJoints.h"

#include "Application/Scene/Actor/Chara/Core/CharaPhysicsSwitchTable.h"

namespace Application::Scene::Actor::Chara::Core {

namespace {

using PhysicsInstance = YORB::Ulka::Engine::Fw::SceneObject::Controllers::IPhysicsInstance;

// The look-at switches in no time; the turn's smoothing is the blend time.
constexpr float kFadeSeconds = 0.0f;

PhysicsInstance* InstanceOf(const CharaPhysicsSwitchTable& physics) {
  ICharaPhysicsSource* source = physics.GetPhysicsSource();
  return source != nullptr ? source->GetPhysicsInstance() : nullptr;
}

}  // namespace

std::int32_t CharaLookAtJoints::FindLookAt(const char* name) {
  PhysicsInstance* instance = InstanceOf(physics_);
  return instance != nullptr && name != nullptr ? instance->FindEntry(name) : -1;
}

void CharaLookAtJoints::FadeIn(std::int32_t joint) {
  if (PhysicsInstance* instance = InstanceOf(physics_); instance != nullptr && joint >= 0)
    instance->FadeIn(joint, kFadeSeconds, PhysicsInstance::kLinearCurve);
}

void CharaLookAtJoints::FadeOut(std::int32_t joint) {
  if (PhysicsInstance* instance = InstanceOf(physics_); instance != nullptr && joint >= 0)
    instance->FadeOut(joint, kFadeSeconds, PhysicsInstance::kLinearCurve);
}

void CharaLookAtJoints::SetTarget(std::int32_t joint, const Vector& point) {
  if (PhysicsInstance* instance = InstanceOf(physics_); instance != nullptr && joint >= 0)
    instance->SetLookAtTarget(joint, point);
}

void CharaLookAtJoints::SetBlendTime(std::int32_t joint, float blend) {
  if (PhysicsInstance* instance = InstanceOf(physics_); instance != nullptr && joint >= 0)
    instance->SetBlendTime(joint, blend);
}

}  // namespace Application::Scene::Actor::Chara::Core
