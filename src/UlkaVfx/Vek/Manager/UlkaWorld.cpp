#include "src/UlkaVfx/Vek/Manager/UlkaWorld.h"

#include "src/Fw/Base/SceneObjectInterfaces.h"
#include "src/Fw/Frame/ApplicationConfiguration.h"

namespace YORB::Ulka::Engine::UlkaVfx::Vek {

std::int32_t UlkaWorld::ScaleFrameRate(float framesPerSecond) {
  return static_cast<std::int32_t>(static_cast<double>(framesPerSecond) * kFrameRateScale);
}

std::int32_t* UlkaWorld::GetFrameRate(std::int32_t* out) const {
  const Fw::Framework::ApplicationConfiguration* configuration =
      world_ != nullptr ? world_->GetApplicationConfiguration() : nullptr;
  *out = configuration != nullptr ? ScaleFrameRate(configuration->GetFrameRate()) : 0;
  return out;
}

}  // namespace YORB::Ulka::Engine::UlkaVfx::Vek
