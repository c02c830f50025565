#include "src/Cut/Listeners/CutLightEnvListener.h"

#include "src/Dw/Renderer/Lighting/LightEnv.h"
#include "src/Dw/Renderer/Lighting/LightSet.h"

namespace YORB::Ulka::Engine::Cut::Listeners {

namespace {
bool Acts(std::int32_t mode) {
  return mode >= 0 && mode <= CutLightEnvListener::kLastMode;
}
}  // namespace

void CutLightEnvListener::SetLightEnvGroup(Plugins::IClip*, Plugins::LightEnv* environment,
                                           std::int32_t group, std::int32_t value) {
  if (environment != nullptr)
    environment->Refresh(static_cast<std::uint32_t>(group), static_cast<std::uint32_t>(value));
}

void CutLightEnvListener::AddLightsToGroup(Plugins::IClip*, Plugins::LightEnv* environment,
                                           std::int32_t group, Plugins::RenderLightList* lights,
                                           std::int32_t mode) {
  if (environment == nullptr || lights == nullptr || !Acts(mode)) return;
  auto* set = static_cast<Plugins::LightSet*>(lights);
  if (mode != 0) set->SetLightCategory(static_cast<std::uint8_t>(mode));
  environment->AddLightSet(group, *set);
}

void CutLightEnvListener::RemoveLightsFromGroup(Plugins::IClip*, Plugins::LightEnv* environment,
                                                std::int32_t group, Plugins::RenderLightList* lights,
                                                std::int32_t mode) {
  if (environment == nullptr || lights == nullptr || !Acts(mode)) return;
  environment->RemoveLightSet(group, *static_cast<Plugins::LightSet*>(lights));
}

}  // namespace YORB::Ulka::Engine::Cut::Listeners
