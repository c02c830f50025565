#include "src/UlkaVfx/Draw/DrawTimings.h"

#include "platform/Kernel/Time.h"

namespace YORB::Ulka::Engine::UlkaVfx::Draw {

namespace {

constexpr std::uint64_t kMicrosecondsPerSecond = 1000000;

}  // namespace

DrawTimings& DrawTimings::Instance() {
  static DrawTimings timings;
  return timings;
}

void DrawTimings::Watch(const void* effect, const void* unit, const void* control) {
  watchedEffect_ = effect;
  watchedUnit_ = unit;
  watchedControl_ = control;
}

std::uint64_t DrawTimings::Now() {
  std::int64_t counter = 0;
  std::int64_t frequency = 0;
  if (!Platform::QueryPerformanceCounter(&counter) || !Platform::QueryPerformanceFrequency(&frequency) ||
      counter < 0 || frequency <= 0)
    return 0;
  // Whole seconds first, so that the product stays within 64 bits.
  const auto c = static_cast<std::uint64_t>(counter);
  const auto f = static_cast<std::uint64_t>(frequency);
  return c / f * kMicrosecondsPerSecond + c % f * kMicrosecondsPerSecond / f;
}

void DrawTimings::AddUnit(const void* effect, const void* unit, std::uint64_t unitTime,
                          std::uint64_t controlTime) {
  totals_.unitDraw += unitTime;
  totals_.controlDraw += controlTime;
  ++totals_.units;
  if (unit != nullptr && unit == watchedUnit_) totals_.watchedUnit = unitTime;
  if (effect != nullptr && effect == watchedEffect_) totals_.watchedEffect += unitTime;
}

void DrawTimings::AddControl(const void* control, std::uint64_t time) {
  if (control != nullptr && control == watchedControl_) totals_.watchedControl = time;
}

}  // namespace YORB::Ulka::Engine::UlkaVfx::Draw
