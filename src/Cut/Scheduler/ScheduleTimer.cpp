#include "src/Cut/Scheduler/ScheduleTimer.h"

#include <cmath>

namespace YORB::Ulka::Engine::Cut::Scheduler {

std::int32_t SetCutFrameRate(float framesPerSecond) {
  if (std::isfinite(framesPerSecond) && framesPerSecond > 0.0f) {
    const double ticks = static_cast<double>(kTicksPerSecond) / static_cast<double>(framesPerSecond);
    if (ticks >= 1.0 && ticks <= static_cast<double>(kTicksPerSecond) * 1000.0)
      TicksPerFrame::value_.store(static_cast<std::int32_t>(ticks));
  }
  return TicksPerFrame::Get();
}

float GetCutFrameRate() {
  return static_cast<float>(kTicksPerSecond) / static_cast<float>(GetTicksPerFrame());
}

std::int64_t ScheduleTimer::Step() {
  std::int64_t step = GetStep();
  if (adjustment_ != 0) {
    step += adjustment_;
    if (step < 0) step = 0;
    adjustment_ = 0;
  }
  time_ += step;
  return step;
}

}  // namespace YORB::Ulka::Engine::Cut::Scheduler
