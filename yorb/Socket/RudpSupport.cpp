#include "yorb/Socket/RudpSupport.h"

#include <sys/random.h>

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <random>

#include "platform/Kernel/Time.h"

namespace Yorb::Socket {

namespace {

std::atomic<bool> g_rudpTraceEnabled{false};

}  // namespace

std::uint64_t RudpNowMilliseconds() {
  return Platform::GetClockSource().Milliseconds();
}

std::uint32_t DrawSystemRandom() {
  std::uint32_t value = 0;
  if (getrandom(&value, sizeof value, 0) == static_cast<ssize_t>(sizeof value)) return value;
  // A kernel without getrandom: the run time's non-deterministic source.
  std::random_device device;
  return device();
}

void SetRudpTrace(bool enabled) {
  g_rudpTraceEnabled.store(enabled);
}

bool IsRudpTraceEnabled() {
  return g_rudpTraceEnabled.load();
}

void RudpTrace(const char* format, ...) {
  if (!g_rudpTraceEnabled.load()) return;
  va_list arguments;
  va_start(arguments, format);
  std::vprintf(format, arguments);
  va_end(arguments);
  std::fflush(stdout);
}

}  // namespace Yorb::Socket
