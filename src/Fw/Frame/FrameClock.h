#pragma once

#include <cstdint>

#include "src/Common/FrameTicks.h"

namespace YORB::Ulka::Engine::Fw::Frame {

// The time between two frames, read from the system's millisecond timer:
// the framework steps it once per frame and hands the result to the frame's
// update and interval tasks. It counts whole milliseconds, subtracting two
// 32-bit readings, so a wrap of the timer counts as the short step it is.
class FrameClock {
 public:
  // The longest step one frame is given.
  static constexpr std::uint32_t kMaxStepMilliseconds = 1000;

  // The milliseconds since the previous step (none on the first step or the
  // first after Restart; at most kMaxStepMilliseconds), as engine ticks.
  Common::FrameTicks Step();
  // The next Step starts the clock again and answers no time.
  void Restart() { started_ = false; }

 private:
  bool started_ = false;
  std::uint32_t previous_ = 0;
};

}  // namespace YORB::Ulka::Engine::Fw::Frame
