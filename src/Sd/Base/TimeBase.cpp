#include "src/Sd/Base/TimeBase.h"

#include <mutex>

#include "platform/Kernel/Time.h"

namespace YORB::Ulka::Engine::Sd {

namespace {

struct FrequencyCache {
  std::mutex lock;
  bool read = false;
  std::int64_t frequency = 0;
};

FrequencyCache& GetFrequencyCache() {
  static FrequencyCache cache;
  return cache;
}

}  // namespace

std::int64_t GetPerformanceCounter() {
  std::int64_t counter = 0;
  if (!Platform::QueryPerformanceCounter(&counter)) return 0;
  return counter;
}

std::int64_t GetPerformanceFrequency() {
  FrequencyCache& cache = GetFrequencyCache();
  std::lock_guard<std::mutex> guard(cache.lock);
  if (!cache.read) {
    std::int64_t frequency = 0;
    cache.frequency = Platform::QueryPerformanceFrequency(&frequency) ? frequency : 0;
    cache.read = true;
  }
  return cache.frequency;
}

void ForgetPerformanceFrequency() {
  FrequencyCache& cache = GetFrequencyCache();
  std::lock_guard<std::mutex> guard(cache.lock);
  cache.read = false;
}

std::int64_t GetPerformanceCounterMsec() {
  const auto frequency = static_cast<std::uint64_t>(GetPerformanceFrequency());
  // Without a counter there is no time to measure (and nothing to divide by).
  if (frequency == 0) return 0;
  const auto counter = static_cast<std::uint64_t>(GetPerformanceCounter());
  return static_cast<std::int64_t>(counter * 1000u / frequency);
}

std::int32_t TicksToMilliseconds(Common::FrameTicks ticks) {
  const float seconds = ticks.GetSecondsFloat();
  const auto ms = static_cast<std::int64_t>(seconds * 1000.0f);
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(static_cast<std::uint64_t>(ms)));
}

}  // namespace YORB::Ulka::Engine::Sd
