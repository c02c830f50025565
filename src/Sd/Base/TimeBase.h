#pragma once

#include <cstdint>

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

// The sound time unit of cut scenes: 300000 ticks a second.
inline constexpr std::int32_t kSoundTicksPerSecond = 300000;
// Ticks to milliseconds as the sound system converts them: (ticks / 300000
// as a float) x 1000, truncated to 64 bits, low 32 bits used.
std::int32_t TicksToMilliseconds(std::int32_t ticks);

// A time record whose first word counts 1/300000 s.
struct SoundTime {
  std::int32_t ticks = 0;
};

}  // namespace YORB::Ulka::Engine::Sd
