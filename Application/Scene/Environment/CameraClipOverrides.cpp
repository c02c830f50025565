#include "Application/Scene/Environment/CameraClipOverrides.h"

#include "src/Dw/Renderer/Context/DrawEnv.h"

namespace Application::Scene::Controllers {

// On: the draw environments use their own fog; off: the fog the override
// set delivers.
void CameraClipOverrides::UseOwnDrawEnvFog() {
  YORB::Ulka::Engine::Dw::Renderer::DrawEnv::SetFogSwitch(true);
}

void CameraClipOverrides::SetFog(Camera* camera, const LightEnvParameter& record) {
  if (camera == nullptr) return;
  if (Interfaces::IScreenEnvOverrides* overrides = camera->GetScreenEnvOverrides()) {
    overrides->GetOverrideSet().lightEnvironment.Assign(record);
    overrides->RaiseOverride(Groups::kLightEnvironment);
  }
  YORB::Ulka::Engine::Dw::Renderer::DrawEnv::SetFogSwitch(false);
}

}  // namespace Application::Scene::Controllers
