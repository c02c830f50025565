#include "Component/source/Tovi/Controls/ScrollOffsetAnimation.h"

#include "Component/source/Tovi/Controls/ScrollViewer.h"

namespace Tovi::Controls {

namespace {

// Fires in every pass once armed.
constexpr Threading::ClockTime kEveryPass = 1;

}  // namespace

LinearOffsetAnimation::LinearOffsetAnimation(ScrollViewer& viewer) : viewer_(viewer) {}

LinearOffsetAnimation::~LinearOffsetAnimation() = default;

void LinearOffsetAnimation::Start(float target) {
  from_ = viewer_.GetVerticalOffset();
  to_ = target;
  start_ = Threading::kNoTime;
  if (from_ == to_) {
    Stop();
    return;
  }
  running_ = true;
  timer_.Start(0, kEveryPass);
}

void LinearOffsetAnimation::Stop() {
  running_ = false;
  timer_.Stop();
}

void LinearOffsetAnimation::OnTimer(int userData) {
  static_cast<void>(userData);
  if (!running_) {
    return;
  }
  const Threading::ClockTime now = Threading::Timer::GetCurrentTime();
  if (start_ == Threading::kNoTime) {
    start_ = now;
  }
  const Threading::ClockTime elapsed = now - start_;
  if (elapsed >= kDuration) {
    // Stopped first: the write may start the next move.
    Stop();
    viewer_.SetVerticalOffset(to_);
    return;
  }
  const float fraction = static_cast<float>(elapsed) / static_cast<float>(kDuration);
  viewer_.SetVerticalOffset(from_ + (to_ - from_) * fraction);
}

}  // namespace Tovi::Controls
