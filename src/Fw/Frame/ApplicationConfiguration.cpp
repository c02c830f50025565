#include "src/Fw/Frame/ApplicationConfiguration.h"

#include "src/Common/FrameTicks.h"

namespace YORB::Ulka::Engine::Fw::Framework {

std::int64_t ApplicationConfiguration::ElapsedCap(float minimumFrameRate) {
  if (minimumFrameRate == 0.0f) return 0;
  // The period is rounded to single precision before it is scaled, which is
  // what gives 20019 rather than 20020 for the default.
  const float period = 1.0f / minimumFrameRate;
  return static_cast<std::int64_t>(static_cast<double>(period) *
                                   static_cast<double>(Common::kTicksPerSecond));
}

std::int64_t ApplicationConfiguration::NominalTicks(float frameRate) {
  if (frameRate == 0.0f) return 0;
  return static_cast<std::int64_t>(static_cast<double>(Common::kTicksPerSecond) /
                                   static_cast<double>(frameRate));
}

std::int64_t ApplicationConfiguration::TakeElapsedTicks(std::int64_t deltaTicks) {
  std::int64_t elapsed = deltaTicks;
  const std::int64_t cap = elapsedCap_;
  if (cap != 0 && elapsed >= cap) elapsed = cap;
  if (!variableFrameTime_ && frameRate_ != 0.0f) elapsed = nominalTicks_;
  // Scaling by one (running, normal speed) is left out: the ticks convert
  // to double and back unchanged.
  if (paused_) elapsed = 0;
  elapsed += stepTicks_;
  if (timeScale_ != 1.0f) {
    elapsed = static_cast<std::int64_t>(static_cast<double>(elapsed) * static_cast<double>(timeScale_));
  }
  stepTicks_ = 0;
  return elapsed;
}

}  // namespace YORB::Ulka::Engine::Fw::Framework
