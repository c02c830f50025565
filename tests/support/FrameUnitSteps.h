#pragma once

// Tests step actors and worlds by so many frame units (1/30 second); the
// actors take engine time, so a step is given as its ticks.

#include <cmath>
#include <cstdint>

#include "src/Common/FrameTicks.h"

namespace TestSupport {

inline YORB::Ulka::Engine::Common::FrameTicks FrameUnitStep(float frameUnits) {
  return YORB::Ulka::Engine::Common::FrameTicks(
      std::llround(static_cast<double>(frameUnits) *
                   static_cast<double>(YORB::Ulka::Engine::Common::kTicksPerMotionFrame)));
}

}  // namespace TestSupport
