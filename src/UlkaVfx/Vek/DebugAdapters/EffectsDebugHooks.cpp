#include "src/UlkaVfx/Vek/DebugAdapters/EffectsDebugHooks.h"

#include <limits>

#include "src/UlkaVfx/Vek/DebugAdapters/ContextAdapter.h"
#include "src/Vfx/Vek/Debug/DebugDraw.h"
#include "src/Vfx/Vek/Debug/DebugPrinter.h"

namespace YORB::Ulka::Engine::UlkaVfx::Vek {

void EffectsDebugHooks::Update(std::int64_t elapsedTicks) {
  // The player steps in 32-bit ticks; a longer step is held at the limit.
  constexpr std::int64_t kMax = std::numeric_limits<std::int32_t>::max();
  ticks_ = static_cast<std::int32_t>(elapsedTicks < 0 ? 0 : (elapsedTicks > kMax ? kMax : elapsedTicks));
}

void EffectsDebugHooks::EndOfFrame() {
  phases_.Update(ticks_);
}

bool EffectsDebugHooks::Wants3D() const {
  return printer_ != nullptr && (printer_->showEffectBounds != 0 || printer_->forceEffectBounds != 0);
}

void EffectsDebugHooks::Draw3D() {
  phases_.Draw3D(core_);
}

void EffectsDebugHooks::Draw2D() {
  phases_.Draw2D(timings_ ? timings_() : Vfx::Vek::Debug::FrameTimings{});
}

bool EffectsDebugHooks::SelectsForDrawing(const Vfx::Vek::Control::ControlNode& node) const {
  return overlay_ != nullptr && DebugAdapters::IsUnitHighlighted(*overlay_, node);
}

void EffectsDebugHooks::DrawBox(const Math::Vector& min, const Math::Vector& max, const Math::Matrix& world,
                                const Math::Vector& colour) {
  Vfx::Vek::Debug::DebugDraw::DrawBox(core_, min, max, world, colour, false);
}

}  // namespace YORB::Ulka::Engine::UlkaVfx::Vek
