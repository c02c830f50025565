#include "Application/Scene/Actor/Map/LayoutSystem/LibraryPropertyView.h"

#include "src/Cut/Scheduler/ScheduleTimer.h"
#include "src/Lay/CutScheduler/LaySchedulerManipulator.h"
#include "src/Lay/Interfaces/ILayoutInstanceObjectProperty.h"
#include "src/Lay/Library/Kinds/TimeLineKind.h"

namespace Application::Scene::Actor::Map::LayoutSystem {

namespace {

namespace LibraryLayout = YORB::Ulka::Engine::Lay::Parvel::Layout;
namespace LayoutCut = YORB::Ulka::Engine::Lay::Default::External::Cut::Scheduler;

constexpr std::int32_t kNoPropertyType = -1;

LayoutCut::ILaySchedulerManipulator* SchedulerOf(LibraryLayout::ILayoutInstanceObject& instance) {
  auto* property =
      dynamic_cast<LibraryLayout::TimeLineInstanceObjectProperty*>(instance.GetInstanceProperty());
  return property != nullptr ? dynamic_cast<LayoutCut::ILaySchedulerManipulator*>(property->GetScheduler())
                             : nullptr;
}

}  // namespace

bool LibraryTimeLine::HasSchedule() const {
  return SchedulerOf(instance_) != nullptr;
}

void LibraryTimeLine::Stop() {
  if (auto* scheduler = SchedulerOf(instance_)) scheduler->Stop();
}

void LibraryTimeLine::Play(std::int32_t startFrame, std::int32_t endFrame) {
  if (auto* scheduler = SchedulerOf(instance_)) scheduler->Play(startFrame, endFrame);
}

void LibraryTimeLine::Pause() {
  if (auto* scheduler = SchedulerOf(instance_)) scheduler->Pause();
}

void LibraryTimeLine::Resume() {
  if (auto* scheduler = SchedulerOf(instance_)) scheduler->Resume();
}

void LibraryTimeLine::SetEndFrame(std::int32_t frame) {
  // The same value `Play` takes as its end.
  if (auto* scheduler = SchedulerOf(instance_)) scheduler->SetEndTime(frame);
}

void LibraryTimeLine::ClearEndFrame() {
  if (auto* scheduler = SchedulerOf(instance_)) scheduler->ClearEndTime();
}

bool LibraryTimeLine::IsLoop() const {
  const auto* scheduler = SchedulerOf(instance_);
  return scheduler != nullptr && scheduler->IsLoop();
}

void LibraryTimeLine::SetLoop(bool loop) {
  if (auto* scheduler = SchedulerOf(instance_)) scheduler->SetLoop(loop);
}

std::int32_t LibraryTimeLine::GetCurrentFrame() const {
  const auto* scheduler = SchedulerOf(instance_);
  const std::int32_t ticksPerFrame = YORB::Ulka::Engine::Cut::Scheduler::GetTicksPerFrame();
  if (scheduler == nullptr || ticksPerFrame <= 0) return 0;
  return static_cast<std::int32_t>(scheduler->GetCurrentTime() / ticksPerFrame);
}

float LibraryTimeLine::GetPlaySpeed() const {
  const auto* scheduler = SchedulerOf(instance_);
  return scheduler != nullptr ? scheduler->GetSpeed() : 0.0f;
}

void LibraryTimeLine::SetPlaySpeed(float speed) {
  if (auto* scheduler = SchedulerOf(instance_)) scheduler->SetSpeed(speed);
}

std::int32_t LibraryTimeLine::GetSchedulerState() const {
  const auto* scheduler = SchedulerOf(instance_);
  return scheduler != nullptr ? scheduler->GetState() : 0;
}

std::int32_t LibraryPropertyView::GetType() const {
  const auto* property = instance_.GetInstanceProperty();
  return property != nullptr ? static_cast<std::int32_t>(property->GetType()) : kNoPropertyType;
}

bool LibraryPropertyView::HasTypeObject() const {
  const auto* property = instance_.GetInstanceProperty();
  return property != nullptr && property->HasTypeObject();
}

Instance::IMapTimeLine* LibraryPropertyView::GetSchedulerManipulator() const {
  return timeLine_.HasSchedule() ? &timeLine_ : nullptr;
}

}  // namespace Application::Scene::Actor::Map::LayoutSystem
