#include "Application/Scene/Actor/Map/LayoutSystem/LayTimeLineManipulator.h"

#include <algorithm>
#include <climits>

#include "Application/Scene/Actor/Map/LayoutSystem/VfxClipEffectHandle.h"
#include "src/Cut/Scheduler/Scheduler.h"
#include "src/Lay/CutScheduler/LaySchedulerActors.h"
#include "src/Lay/CutScheduler/LaySchedulerManipulator.h"
#include "src/Lay/Library/Kinds/EffectKind.h"
#include "src/Lay/Library/Kinds/SoundEmitterKind.h"
#include "src/Lay/Library/Kinds/TimeLineKind.h"

namespace Application::Scene::Actor::Map::LayoutSystem {

namespace EngineLayout = YORB::Ulka::Engine::Lay::Parvel::Layout;
namespace LayCut = YORB::Ulka::Engine::Lay::Default::External::Cut::Scheduler;

std::uint32_t InstanceScheduledProperty::GetType() const {
  const EngineLayout::ILayoutBaseObject* base = instance_->GetBaseObject();
  return base != nullptr ? base->GetType() : 0xFFFFFFFFu;
}

void InstanceScheduledProperty::StopSound(std::uint32_t fadeMilliseconds) {
  if (auto* sound = EngineLayout::Kinds::PropertyOf<EngineLayout::SEInstanceObjectProperty>(instance_))
    (void)sound->StopSound(fadeMilliseconds * kTicksPerMillisecond);
}

void EffectStopObject::SetStopTicks(std::uint32_t ticks) {
  // A fade beyond the effect's 32-bit frame range is held at its end.
  effect_.FadeOut(static_cast<std::int32_t>(std::min<std::uint32_t>(ticks, INT32_MAX)));
}

void EffectStopObject::SetStopMode(std::uint32_t mode) {
  effect_.SetRootValue(mode);
}

void EffectStopObject::RequestStop(std::uint32_t request) {
  effect_.RequestEnd(request);
}

Kinds::IKindEffectObject* InstanceScheduledProperty::GetEffectObject() {
  const auto* vfx = EngineLayout::Kinds::PropertyOf<EngineLayout::VfxInstanceObjectProperty>(instance_);
  EffectStopObject::IEffect* effect =
      vfx != nullptr ? LayoutSystem::CurrentLayoutEffect(vfx->GetEffect()) : nullptr;
  if (effect == nullptr) return nullptr;
  if (!effect_.has_value() || &effect_->GetEffect() != effect) effect_.emplace(*effect);
  return &*effect_;
}

LayTimeLineManipulator::Target* LayTimeLineManipulator::GetTarget() const {
  return dynamic_cast<Target*>(property_.GetScheduler());
}

std::int32_t LayTimeLineManipulator::GetSchedulerState() const {
  const Target* target = GetTarget();
  return target != nullptr ? target->GetState() : 0;
}

void LayTimeLineManipulator::Stop() {
  if (Target* target = GetTarget()) target->Stop();
}

void LayTimeLineManipulator::RequestStart() {
  // The manipulator plays again at its next update once what it drives is
  // ready, from its leader's time when it has one.
  if (Target* target = GetTarget()) target->SetWaiting(true);
}

void LayTimeLineManipulator::SetLeader(Kinds::IKindTimeLineManipulator* leader) {
  leader_ = dynamic_cast<LayTimeLineManipulator*>(leader);
  if (Target* target = GetTarget())
    target->SetSyncMaster(leader_ != nullptr ? leader_->GetTarget() : nullptr);
}

void LayTimeLineManipulator::SetFollower(Kinds::IKindTimeLineManipulator* follower) {
  follower_ = dynamic_cast<LayTimeLineManipulator*>(follower);
  if (Target* target = GetTarget())
    target->SetSyncSlave(follower_ != nullptr ? follower_->GetTarget() : nullptr);
}

void LayTimeLineManipulator::Unlink() {
  if (leader_ != nullptr) {
    if (leader_->follower_ == this) leader_->SetFollower(nullptr);
    SetLeader(nullptr);
  }
  if (follower_ != nullptr) {
    if (follower_->leader_ == this) follower_->SetLeader(nullptr);
    SetFollower(nullptr);
  }
}

void LayTimeLineManipulator::Update() {
  if (Target* target = GetTarget()) target->Update();
}

void LayTimeLineManipulator::CollectDrivenProperties(std::vector<Kinds::IKindScheduledProperty*>& out) const {
  const Target* target = GetTarget();
  const YORB::Ulka::Engine::Cut::Scheduler::Scheduler* scheduler =
      target != nullptr ? target->GetScheduler() : nullptr;
  if (scheduler == nullptr) return;
  std::size_t used = 0;
  for (std::uint32_t i = 0; i < scheduler->GetActorCount(); ++i) {
    const auto* actor = dynamic_cast<const LayCut::Actor::LaySchedulerActorBase*>(scheduler->GetActor(i));
    EngineLayout::ILayoutInstanceObject* instance = actor != nullptr ? actor->GetInstanceObject() : nullptr;
    if (instance == nullptr) continue;
    if (used < driven_.size()) {
      driven_[used]->Reset(*instance);
    } else {
      driven_.push_back(std::make_unique<InstanceScheduledProperty>(*instance));
    }
    out.push_back(driven_[used].get());
    ++used;
  }
}

}  // namespace Application::Scene::Actor::Map::LayoutSystem
