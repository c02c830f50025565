#include "platform/Kernel/SystemTime.h"

#include <time.h>

namespace Platform {
namespace {

constexpr std::int64_t kNanosecondsPerSecond = 1'000'000'000;
constexpr std::int64_t kNanosecondsPerMillisecond = 1'000'000;

std::int64_t TickStepNanoseconds() {
  timespec step{};
  if (clock_getres(CLOCK_REALTIME_COARSE, &step) != 0) return 0;
  return std::int64_t{step.tv_sec} * kNanosecondsPerSecond + step.tv_nsec;
}

struct Choice {
  SystemTimeReading reading;
  clockid_t clock;
  std::int64_t step;
};

Choice MakeChoice() {
  const std::int64_t tickStep = TickStepNanoseconds();
  if (ChooseSystemTimeReading(tickStep) == SystemTimeReading::kTick) {
    timespec probe{};
    // A kernel that names the clock but cannot read it gets the precise one.
    if (clock_gettime(CLOCK_REALTIME_COARSE, &probe) == 0) {
      return {SystemTimeReading::kTick, CLOCK_REALTIME_COARSE, tickStep};
    }
  }
  timespec step{};
  const std::int64_t preciseStep = clock_getres(CLOCK_REALTIME, &step) == 0
                                       ? std::int64_t{step.tv_sec} * kNanosecondsPerSecond + step.tv_nsec
                                       : 1;
  return {SystemTimeReading::kPrecise, CLOCK_REALTIME, preciseStep};
}

const Choice& TheChoice() {
  static const Choice choice = MakeChoice();
  return choice;
}

}  // namespace

SystemTimeReading ChooseSystemTimeReading(std::int64_t tickStepNanoseconds) {
  return tickStepNanoseconds > 0 && tickStepNanoseconds <= kMaxSystemTimeStepNanoseconds
             ? SystemTimeReading::kTick
             : SystemTimeReading::kPrecise;
}

SystemTimeReading GetSystemTimeReading() {
  return TheChoice().reading;
}

std::int64_t GetSystemTimeStepNanoseconds() {
  return TheChoice().step;
}

std::int64_t GetSystemTimeMilliseconds() {
  timespec now{};
  clock_gettime(TheChoice().clock, &now);
  return std::int64_t{now.tv_sec} * 1000 + now.tv_nsec / kNanosecondsPerMillisecond;
}

}  // namespace Platform
