#include "Application/Scene/Actor/Map/LayoutSystem/TalmereTimeLineSchedule.h"

#include "src/Lay/CutScheduler/LaySchedulerManipulator.h"

namespace Application::Scene::Actor::Map::Layout::Kinds {

namespace LayCut = YORB::Ulka::Engine::Lay::Default::External::Cut::Scheduler;

LayCut::ILaySchedulerManipulator* TimeLineClipSchedule::Target() const {
  return dynamic_cast<LayCut::ILaySchedulerManipulator*>(property_.GetScheduler());
}

void TimeLineClipSchedule::StartBlock(std::int32_t block, std::int32_t nextBlock) {
  if (LayCut::ILaySchedulerManipulator* target = Target()) target->Play(block, nextBlock);
}

void TimeLineClipSchedule::SetNextBlock(std::int32_t value) {
  if (LayCut::ILaySchedulerManipulator* target = Target()) target->SetEndTime(value);
}

void TimeLineClipSchedule::ClearNextBlock() {
  if (LayCut::ILaySchedulerManipulator* target = Target()) target->ClearEndTime();
}

void TimeLineClipSchedule::SetLoop(bool on) {
  if (LayCut::ILaySchedulerManipulator* target = Target()) target->SetLoop(on);
}

std::int32_t TimeLineClipSchedule::GetState() const {
  const LayCut::ILaySchedulerManipulator* target = Target();
  return target != nullptr ? target->GetState() : 0;
}

Application::Scene::Cut::Clip::ILaySchedulerManipulator*
TalmereTimeLineInstanceObjectProperty::GetScheduleManipulator() {
  return dynamic_cast<LayCut::ILaySchedulerManipulator*>(GetScheduler()) != nullptr ? &schedule_ : nullptr;
}

}  // namespace Application::Scene::Actor::Map::Layout::Kinds
