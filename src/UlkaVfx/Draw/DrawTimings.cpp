#include "src/UlkaVfx/Draw/DrawTimings.h"

#include "src/Vfx/Vek/Core/FrameStatistics.h"

namespace YORB::Ulka::Engine::UlkaVfx::Draw {

DrawTimings& DrawTimings::Instance() {
  static DrawTimings timings;
  return timings;
}

void DrawTimings::Watch(const void* effect, const void* unit, const void* control) {
  watchedEffect_ = effect;
  watchedUnit_ = unit;
  watchedControl_ = control;
}

// The same microsecond clock as the effects core's frame statistics.
std::uint64_t DrawTimings::Now() {
  return Vfx::Vek::FrameStatistics::Now();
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
