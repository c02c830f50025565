#include "Application/Scene/Actor/Chara/Core/CharaActionQue.h"

#include "Application/Scene/Actor/Chara/Core/CharaActor.h"

namespace Application::Scene::Actor::Chara::Core {

namespace {
constexpr std::size_t kLinkValueOffset = 8;
}  // namespace

CharaActionQue::~CharaActionQue() {
  if (schedule_ != nullptr) {
    schedule_->Stop();
    schedule_.reset();
  }
  owner_->ReportActionFinished(request_);
  owner_->ReleaseActionLoad(request_.GetActionId(), std::move(load_));
}

CharaActionPreLoadQue::~CharaActionPreLoadQue() {
  if (owner_ != nullptr) owner_->ReleaseActionLoad(request_.GetActionId(), std::move(load_));
}

void CharaActionQue::Start() {
  flags_ &= ~(kAttempted | kCountDownMask);
  if (runner_ == nullptr || !runner_->Run(*this)) flags_ |= kAttempted;
}

void CharaActionQue::Tick() {
  if (!IsPlaying() && (flags_ & kAttempted) != 0) SetState(kStopRequested);
}

void CharaActionQue::Stop() {
  flags_ &= ~kCountDownMask;
  if (IsPlaying()) {
    schedule_->Stop();
    flags_ |= kReleaseFrames << kCountDownShift;
  }
}

bool CharaActionQue::CanRelease() {
  if (IsPlaying()) return false;
  schedule_.reset();
  const std::uint32_t countDown = (flags_ & kCountDownMask) >> kCountDownShift;
  if (countDown != 0) {
    flags_ = (flags_ & ~kCountDownMask) | ((countDown - 1) << kCountDownShift);
    return false;
  }
  return true;
}

std::uint32_t CharaActionQue::GetLinkValue() const {
  return request_.Word(kLinkValueOffset);
}

bool CharaActionQue::AttachSchedule(std::unique_ptr<CharaActionSchedule> schedule) {
  flags_ |= kAttempted;
  if (schedule == nullptr) {
    SetState(kStopRequested);
    return false;
  }
  schedule_ = std::move(schedule);
  return true;
}

void CharaActionQue::OnScheduleReleased() {
  SetState(kStopping);
  schedule_.reset();
}

void CharaActionPreLoadQue::Start() {
  if (runner_ != nullptr) runner_->Preload(*this);
}

bool CharaActionPreLoadQue::CanRelease() {
  owner_->ReportActionFinished(request_);
  return true;
}

}  // namespace Application::Scene::Actor::Chara::Core
