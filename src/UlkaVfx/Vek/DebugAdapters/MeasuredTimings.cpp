#include "src/UlkaVfx/Vek/DebugAdapters/MeasuredTimings.h"

#include "src/UlkaVfx/Vek/DebugAdapters/ContextAdapter.h"

namespace VekCore = YORB::Ulka::Engine::Vfx::Vek;

namespace Debug = YORB::Ulka::Engine::Vfx::Vek::Debug;

namespace YORB::Ulka::Engine::UlkaVfx::Vek::DebugAdapters {

Debug::FrameTimings MeasureFrameTimings(const Vfx::Vek::FrameStatistics& statistics,
                                        const Draw::DrawTimings::Totals& draws) {
  Debug::FrameTimings timings;
  for (std::int32_t slot = 0; slot < Vfx::Vek::FrameStatistics::kSlotCount; ++slot) {
    const auto i = static_cast<std::size_t>(slot);
    timings.frameSlots[i] = statistics.GetDuration(slot);
    timings.effectSlots[i] = statistics.GetWatchedTime(slot);
  }
  timings.frameDraw = draws.unitDraw;
  timings.effectDraw = draws.watchedEffect;
  timings.unitDraw = draws.watchedUnit;
  timings.controlDraw = draws.watchedControl;
  return timings;
}

void WatchSelection(Vfx::Vek::FrameStatistics& statistics, Draw::DrawTimings& draws,
                    Debug::IDebugEffect* effect, Debug::IDebugUnit* unit, Debug::IDebugControl* control) {
  // The keys the passes and the unit draws use: the effect's updatable
  // address, the unit's and the control's nodes.
  const auto* effectFace = dynamic_cast<const DebugEffectAdapter*>(effect);
  const void* effectKey = effectFace != nullptr
                              ? static_cast<const VekCore::BaseUpdatableEffect*>(&effectFace->effect())
                              : nullptr;
  const auto* unitFace = dynamic_cast<const DebugUnitAdapter*>(unit);
  const void* unitKey = unitFace != nullptr ? unitFace->Live() : nullptr;
  const auto* controlFace = dynamic_cast<const DebugControlAdapter*>(control);
  const void* controlKey = controlFace != nullptr ? controlFace->node() : nullptr;
  statistics.Watch(effectKey);
  draws.Watch(effectKey, unitKey, controlKey);
}

}  // namespace YORB::Ulka::Engine::UlkaVfx::Vek::DebugAdapters
