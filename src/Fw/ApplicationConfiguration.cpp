#include "src/Fw/ApplicationConfiguration.h"

namespace YORB::Ulka::Engine::Fw::Framework {

std::int64_t ApplicationConfiguration::GetElapsedCap() const {
  if (minimumFrameRate_ == 0.0f) return 0;
  // The period is rounded to single precision before it is scaled, which is
  // what gives 20019 rather than 20020 for the default.
  const float period = 1.0f / minimumFrameRate_;
  return static_cast<std::int64_t>(static_cast<double>(period) * static_cast<double>(kTicksPerSecond));
}

std::int64_t ApplicationConfiguration::TakeElapsedTicks(std::int64_t deltaTicks) {
  std::int64_t elapsed = deltaTicks;
  const std::int64_t cap = GetElapsedCap();
  if (cap != 0 && elapsed >= cap) elapsed = cap;
  if (!variableFrameTime_ && frameRate_ != 0.0f) {
    elapsed =
        static_cast<std::int64_t>(static_cast<double>(kTicksPerSecond) / static_cast<double>(frameRate_));
  }
  elapsed = static_cast<std::int64_t>(static_cast<double>(elapsed) * (paused_ ? 0.0 : 1.0));
  elapsed += stepTicks_;
  elapsed = static_cast<std::int64_t>(static_cast<double>(elapsed) * static_cast<double>(timeScale_));
  stepTicks_ = 0;
  return elapsed;
}

}  // namespace YORB::Ulka::Engine::Fw::Framework
