#include "yorb/Misc/NetworkClock.h"

#include "platform/Kernel/Time.h"

namespace Yorb::Misc {

void NetworkClock::Initialize() {
  correction_ = 0;
  seconds_ = static_cast<std::uint32_t>(Platform::GetCalendarTime());
  remainder_ = 0;
  last_.Capture();
}

void NetworkClock::Update() {
  // Unsigned difference: the tick's wrap-around does no harm.
  std::uint32_t elapsed = Platform::timeGetTime() - last_.millisecondTick;
  last_.calendarTime = static_cast<std::uint32_t>(Platform::GetCalendarTime());
  last_.millisecondTick = Platform::timeGetTime();
  last_.reserved = 0;
  last_.microseconds = GetMicroseconds();

  if (correction_ < 0) {
    if (elapsed > kMaxSlewMs + 1) {
      elapsed -= kMaxSlewMs;
      correction_ += static_cast<std::int32_t>(kMaxSlewMs);
    } else if (elapsed > 1) {
      std::uint32_t step = (elapsed - 1) / 2;
      elapsed -= step;
      correction_ += static_cast<std::int32_t>(step);
    }
  } else if (correction_ > 0) {
    if (correction_ >= static_cast<std::int32_t>(kMaxSlewMs)) {
      elapsed += kMaxSlewMs;
      correction_ -= static_cast<std::int32_t>(kMaxSlewMs);
    } else {
      elapsed += static_cast<std::uint32_t>(correction_);
      correction_ = 0;
    }
  }

  remainder_ += elapsed;
  if (remainder_ > 1000) {
    seconds_ += remainder_ / 1000;
    remainder_ %= 1000;
  }
}

}  // namespace Yorb::Misc
