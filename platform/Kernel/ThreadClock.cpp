#include "platform/Kernel/ThreadClock.h"

#include <time.h>

namespace Platform {

std::uint64_t GetThreadCpuNanoseconds() {
  constexpr std::uint64_t kNanosecondsPerSecond = 1000000000ull;
  timespec now{};
  if (clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now) != 0) return 0;
  return static_cast<std::uint64_t>(now.tv_sec) * kNanosecondsPerSecond +
         static_cast<std::uint64_t>(now.tv_nsec);
}

}  // namespace Platform
