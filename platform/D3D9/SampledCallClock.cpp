#include "platform/D3D9/SampledCallClock.h"

namespace Platform::D3D9 {

static_assert((SampledCallClock::kWindow & (SampledCallClock::kWindow - 1)) == 0,
              "a window is a power of two calls");
static_assert((SampledCallClock::kLargestWindow & (SampledCallClock::kLargestWindow - 1)) == 0 &&
                  SampledCallClock::kLargestWindow >= SampledCallClock::kWindow,
              "the largest window is a power of two calls, no smaller than the first");

std::uint32_t SampledCallClock::WindowFor(std::uint64_t meanNs) const {
  constexpr std::uint64_t kReadsPerTimedCall = 2;
  std::uint32_t window = kWindow;
  while (window < kLargestWindow && kReadsPerTimedCall * readNs_ * 100 > kReadBudgetPercent * window * meanNs)
    window *= 2;
  return window;
}

void SampledCallClock::Timed(std::uint64_t ns) {
  estimateNs_ += ns * window_;
  ++timed_;
  std::uint32_t next = window_;
  if (readNs_ != 0) {
    const std::uint64_t own = ns > readNs_ ? ns - readNs_ : 0;
    meanNs_ = meanNs_ == 0 ? own : meanNs_ - (meanNs_ >> kMeanShift) + (own >> kMeanShift);
    next = WindowFor(meanNs_);
  }
  // The rest of this window, then the next one up to its timed call.
  const std::uint32_t place = NextPlace() & (next - 1);
  untilTimed_ = (window_ - 1 - place_) + place + 1;
  place_ = place;
  window_ = next;
}

}  // namespace Platform::D3D9
