#include "src/UlkaVfx/Vek/Manager/EffectsDrawSide.h"

#include "src/Vfx/Vek/Core/Context.h"

namespace YORB::Ulka::Engine::UlkaVfx::Vek {

EffectsDrawSide::EffectsDrawSide() : screens_(*this), graphics_(&screens_, blur_) {}

EffectsDrawSide::~EffectsDrawSide() = default;

void EffectsDrawSide::BuildDrawData() {
  if (context_ != nullptr) context_->BuildDrawData();
}

}  // namespace YORB::Ulka::Engine::UlkaVfx::Vek
