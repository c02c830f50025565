#pragma once

#include <cstdint>

#include "src/Common/FrameTicks.h"

namespace YORB::Ulka::Engine::Sd {

// The sound time base: the high-resolution performance counter.
// The raw counter; 0 when it cannot be read.
std::int64_t GetPerformanceCounter();
// Counts per second, read once and kept; 0 (kept too) without a counter.
std::int64_t GetPerformanceFrequency();
// Reads the frequency again on the next call (for a changed clock source).
void ForgetPerformanceFrequency();
// Milliseconds of the counter; 0 while the frequency is 0.
std::int64_t GetPerformanceCounterMsec();

// Engine time to the milliseconds the sound system counts, as it converts
// them: the seconds as a float, x 1000, truncated to 64 bits, low 32 bits
// used.
std::int32_t TicksToMilliseconds(Common::FrameTicks ticks);

// A time record of the sound layout's and the cut's data whose first word
// counts engine ticks; read through `GetTime`.
struct SoundTime {
  std::int32_t ticks = 0;

  Common::FrameTicks GetTime() const { return Common::FrameTicks(ticks); }
};

}  // namespace YORB::Ulka::Engine::Sd
