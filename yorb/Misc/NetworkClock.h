#pragma once

#include <cstdint>

#include "yorb/Misc/Clock.h"

namespace Yorb::Misc {

// A seconds clock that follows the millisecond tick and slews towards a
// correction: at most 10 ms of correction per update, and a clock that is
// ahead never stands still or runs backwards. Kept on the main thread.
class NetworkClock {
 public:
  static constexpr std::uint32_t kMaxSlewMs = 10;

  // Correction 0, seconds from the calendar time, first snapshot taken.
  void Initialize();
  // Advances by the milliseconds since the last update plus a slice of the
  // pending correction.
  void Update();

  // Positive: the clock is behind and gains; negative: it is ahead and waits.
  void SetCorrection(std::int32_t milliseconds) { correction_ = milliseconds; }
  void AddCorrection(std::int32_t milliseconds) { correction_ += milliseconds; }
  std::int32_t GetCorrection() const { return correction_; }

  void SetTime(std::uint32_t seconds, std::uint32_t remainderMs) {
    seconds_ = seconds;
    remainder_ = remainderMs;
  }
  std::uint32_t GetSeconds() const { return seconds_; }
  std::uint32_t GetRemainder() const { return remainder_; }
  std::uint64_t GetMilliseconds() const { return std::uint64_t{seconds_} * 1000u + remainder_; }
  const ClockSnapshot& GetLastSnapshot() const { return last_; }

 private:
  std::int32_t correction_ = 0;
  std::uint32_t seconds_ = 0;
  std::uint32_t remainder_ = 0;
  [[maybe_unused]] std::uint8_t reserved_[12] = {};
  ClockSnapshot last_;
};

}  // namespace Yorb::Misc
