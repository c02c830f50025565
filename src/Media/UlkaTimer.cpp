#include "src/Media/UlkaTimer.h"

#include <utility>

#include "platform/Kernel/KernelThread.h"

namespace YORB::Ulka::Engine::Media {

namespace {
constexpr std::uint64_t kMicrosecondsPerSecond = 1000000;
constexpr std::uint64_t kHalfMillisecond = 500;
constexpr std::uint64_t kMicrosecondsPerMillisecond = 1000;
}  // namespace

UlkaTimer::UlkaTimer()
    : UlkaTimer(&PerformanceCounter::GetMicroseconds, [](std::uint32_t ms) { Platform::Sleep(ms); }) {}

UlkaTimer::UlkaTimer(MicrosecondClock clock, Sleeper sleeper)
    : clock_(std::move(clock)), sleeper_(std::move(sleeper)), tickStart_(clock_()) {}

void UlkaTimer::Pace(std::uint32_t rate) {
  const std::uint64_t now = clock_();
  const std::uint64_t elapsed = now - tickStart_;
  tickStart_ = now;
  const std::uint64_t budget = rate == 0 ? 0 : kMicrosecondsPerSecond / rate;
  if (elapsed < budget) {
    const auto sleep =
        static_cast<std::uint32_t>((budget - elapsed + kHalfMillisecond) / kMicrosecondsPerMillisecond);
    if (sleep != 0) {
      sleeper_(sleep);
      accumulated_ += static_cast<std::uint64_t>(sleep) * kMicrosecondsPerMillisecond;
    }
  }
  accumulated_ += elapsed;
  ++frames_;
  if (accumulated_ >= kMicrosecondsPerSecond) {
    rate_ = static_cast<float>(static_cast<double>(frames_) * static_cast<double>(kMicrosecondsPerSecond) /
                               static_cast<double>(accumulated_));
    accumulated_ = 0;
    frames_ = 0;
  }
}

}  // namespace YORB::Ulka::Engine::Media
