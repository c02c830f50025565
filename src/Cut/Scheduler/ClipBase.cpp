#include "src/Cut/Scheduler/Clip.h"

#include "src/Cut/Scheduler/ClipListenerHolderContainer.h"
#include "src/Cut/Scheduler/ScheduleActor.h"
#include "src/Cut/Scheduler/Scheduler.h"

namespace YORB::Ulka::Engine::Cut::Scheduler {

void ClipBase::OnEnter(const ClipParameter& parameter) {
  ClipListenerHolderContainer* holders =
      parameter.scheduler != nullptr ? parameter.scheduler->GetListenerHolders() : nullptr;
  holder_ = holders != nullptr && type_ != nullptr ? holders->Get(type_->name) : nullptr;
  SetFinishRequest(false);
  state_ = static_cast<std::int32_t>(ClipState::kEntered);
  holdMode_ = static_cast<std::int32_t>(HoldMode::kNormal);
  localTime_ = parameter.elapsed;
  lastDelta_ = 0;
  SetValue16(-1);
  scheduler_ = parameter.scheduler;
}

void ClipBase::SetFinishRequest(bool request) {
  value_ = request ? (value_ | kFinishRequestBit) : (value_ & ~kFinishRequestBit);
  if (request && scheduler_ != nullptr) scheduler_->CountFinishRequest();
}

void ClipBase::OnIdle(const ClipParameter& parameter) {
  lastDelta_ = 0;
  if (state_ == static_cast<std::int32_t>(ClipState::kEntered)) {
    // The first idle after the entry does not advance the clock.
    state_ = static_cast<std::int32_t>(ClipState::kRunning);
    return;
  }
  const std::int32_t step = parameter.scheduler != nullptr ? parameter.scheduler->GetTimer().GetStep()
                                                           : parameter.GetTicksPerFrame();
  localTime_ += step;
  lastDelta_ = step;
}

void ClipBase::OnExit(const ClipParameter&) {
  state_ = static_cast<std::int32_t>(ClipState::kExited);
}

void ClipBase::OnFinish(const ClipParameter&) {
  SetFinishRequest(false);
  state_ = static_cast<std::int32_t>(ClipState::kFinished);
}

const char* ClipBase::GetActorName(const ClipParameter& parameter) const {
  IScheduleActor* actor = parameter.GetActor(GetActorIndex());
  return actor != nullptr ? actor->GetName() : "";
}

}  // namespace YORB::Ulka::Engine::Cut::Scheduler
