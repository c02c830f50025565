#include "src/Cut/Plugins/Motion/CurveSchedulerFactory.h"

#include <algorithm>

#include "src/Cut/Plugins/Motion/AccMccSchedulerFactory.h"
#include "src/Cut/Plugins/Motion/CurveScheduler.h"
#include "src/Cut/Scheduler/CutSceneResourceNode.h"
#include "src/Cut/Scheduler/ScheduleTimer.h"
#include "src/Fw/SceneObject/Actor.h"

namespace YORB::Ulka::Engine::Cut::Plugins {

CurveSchedulerFactory::CurveSchedulerFactory(Fw::SceneObject::IWorld* world, std::intptr_t worldParameter,
                                             Scheduler::ClipListenerHolderContainer* holders)
    : parameter_(world, worldParameter), holders_(holders) {}

CurveSchedulerFactory::~CurveSchedulerFactory() {
  Retire();
}

void CurveSchedulerFactory::Retire() {
  std::vector<CurveScheduler*> live;
  live.swap(live_);
  for (CurveScheduler* scheduler : live) scheduler->Retire();
}

void CurveSchedulerFactory::Forget(CurveScheduler* scheduler) {
  live_.erase(std::remove(live_.begin(), live_.end(), scheduler), live_.end());
}

float CurveSchedulerFactory::GetFrameRate() const {
  return Scheduler::GetCutFrameRate();
}

template <class Factory>
Fw::SceneObject::Controllers::IScheduler* CurveSchedulerFactory::Create(
    Dw::SceneGraph::Resource::ResourceNode* node, Fw::SceneObject::Actor* owner, std::uint32_t type) {
  // Only loaded curve data of the asked kind: a cut scene or the other
  // curve kind would be read as the wrong schedule.
  auto* data = dynamic_cast<Scheduler::CutDataResourceNode*>(node);
  if (data == nullptr || data->GetType() != type || data->GetVariant() != Scheduler::CutData::Variant::kCurve)
    return nullptr;
  // The schedule's resources are the owning actor's (not owned).
  Factory factory(data, &parameter_, &actors_, &clips_, holders_, owner, false);
  auto* built = static_cast<SubScheduleBase*>(factory.Create());
  if (built == nullptr) return nullptr;
  auto* scheduler = new (CurveScheduler::kCategory) CurveScheduler(built, this, owner);
  if (scheduler == nullptr) {
    delete built;
    return nullptr;
  }
  live_.push_back(scheduler);
  return scheduler;
}

Fw::SceneObject::Controllers::IScheduler* CurveSchedulerFactory::CreateActionScheduler(
    Dw::SceneGraph::Resource::ResourceNode* node, Fw::SceneObject::Actor* owner) {
  return Create<AccSchedulerFactory>(node, owner, Scheduler::kTypeActionCurve);
}

Fw::SceneObject::Controllers::IScheduler* CurveSchedulerFactory::CreateMotionScheduler(
    Dw::SceneGraph::Resource::ResourceNode* node, Fw::SceneObject::Actor* owner) {
  return Create<MccSchedulerFactory>(node, owner, Scheduler::kTypeMotionCurve);
}

}  // namespace YORB::Ulka::Engine::Cut::Plugins
