#include "src/Vfx/Vek/Debug/DebugPhases.h"

#include "src/Vfx/Vek/Debug/DebugPrinter.h"
#include "src/Vfx/Vek/Debug/VeffbinPlayer.h"

namespace YORB::Ulka::Engine::Vfx::Vek::Debug {

void DebugPhases::Update(std::int32_t ticks) {
  overlay_.Update();
  if (player_ != nullptr) player_->Update(ticks);
}

void DebugPhases::Draw2D(const FrameTimings& timings) {
  overlay_.SampleStatistics(timings);
  overlay_.Draw2D();
}

bool DebugPhases::Draw3D(IDebugRenderCore& core) {
  if (printer_ == nullptr || (printer_->showEffectBounds == 0 && printer_->forceEffectBounds == 0))
    return false;
  overlay_.Draw3D(core);
  if (printer_->forceEffectBounds != 0) {
    const Math::Vector white{1.0f, 1.0f, 1.0f, 1.0f};
    for (std::int32_t i = 0; i < context_.CountEffects(); ++i) {
      const IDebugEffect* effect = context_.EffectAt(i);
      Math::Vector min{}, max{};
      if (effect != nullptr && effect->GetBounds(min, max))
        DebugDraw::DrawBox(core, min, max, effect->GetWorldMatrix(), white, false);
    }
  }
  return true;
}

}  // namespace YORB::Ulka::Engine::Vfx::Vek::Debug
