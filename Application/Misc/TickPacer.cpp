#include "Application/Misc/TickPacer.h"

#include <utility>

#include "platform/Kernel/Thread.h"
#include "yorb/Misc/Clock.h"

namespace Application::Misc {

TickPacer::TickPacer()
    : TickPacer([] { return Yorb::Misc::GetMicrosecondsQpc(); },
                [](std::uint32_t milliseconds) { Platform::Sleep(milliseconds); }) {}

TickPacer::TickPacer(MicrosecondSource clock, Sleeper sleeper)
    : clock_(std::move(clock)), sleeper_(std::move(sleeper)) {}

void TickPacer::StartTick() {
  tickStart_ = clock_();
}

void TickPacer::Pace(std::uint32_t rate) {
  std::uint64_t now = clock_();
  std::uint32_t elapsed = static_cast<std::uint32_t>(now - tickStart_);
  tickStart_ = now;
  std::uint32_t budget = rate == 0 ? 0 : 1000000u / rate;
  if (elapsed < budget) {
    std::uint32_t milliseconds = (budget - elapsed + 500) / 1000;
    if (milliseconds >= 1) {
      sleeper_(milliseconds);
      accumulated_ += static_cast<std::uint64_t>(milliseconds) * 1000;
    }
  }
  accumulated_ += elapsed;
  ++tickCount_;
  if (accumulated_ >= 1000000) {
    rate_ =
        static_cast<float>(static_cast<double>(tickCount_) * 1000000.0 / static_cast<double>(accumulated_));
    accumulated_ = 0;
    tickCount_ = 0;
  }
}

}  // namespace Application::Misc
