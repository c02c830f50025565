#include "yorb/Misc/UtcClock.h"

#include <atomic>

#include "platform/Kernel/SystemTime.h"

namespace Yorb::Misc {

namespace {

std::int64_t ReadSystemUtcMilliseconds() {
  return Platform::GetSystemTimeMilliseconds();
}

std::atomic<UtcMillisecondsReader> gReader{&ReadSystemUtcMilliseconds};

}  // namespace

std::int64_t GetUtcMilliseconds() {
  return gReader.load(std::memory_order_acquire)();
}

UtcMillisecondsReader SetUtcMillisecondsReader(UtcMillisecondsReader reader) {
  const UtcMillisecondsReader previous =
      gReader.exchange(reader != nullptr ? reader : &ReadSystemUtcMilliseconds, std::memory_order_acq_rel);
  return previous == &ReadSystemUtcMilliseconds ? nullptr : previous;
}

}  // namespace Yorb::Misc
