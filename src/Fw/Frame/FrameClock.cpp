#include "src/Fw/Frame/FrameClock.h"

#include "platform/Kernel/Time.h"

namespace YORB::Ulka::Engine::Fw::Frame {

Common::FrameTicks FrameClock::Step() {
  const std::uint32_t now = Platform::timeGetTime();
  if (!started_) {
    started_ = true;
    previous_ = now;
  }
  // Unsigned subtraction counts across a wrap of the 32-bit timer.
  std::uint32_t elapsed = now - previous_;
  previous_ = now;
  if (elapsed > kMaxStepMilliseconds) elapsed = kMaxStepMilliseconds;
  return Common::FrameTicks(static_cast<std::int64_t>(elapsed) * Common::kTicksPerMillisecond);
}

}  // namespace YORB::Ulka::Engine::Fw::Frame
