#include "platform/D3D9/SampledCallClock.h"

namespace Platform::D3D9 {

static_assert((SampledCallClock::kWindow & (SampledCallClock::kWindow - 1)) == 0,
              "a window is a power of two calls");

void SampledCallClock::Timed(std::uint64_t ns) {
  estimateNs_ += ns * kWindow;
  ++timed_;
  // The rest of this window, then the next one up to its timed call.
  const std::uint32_t next = NextPlace();
  untilTimed_ = (kWindow - 1 - place_) + next + 1;
  place_ = next;
}

}  // namespace Platform::D3D9
