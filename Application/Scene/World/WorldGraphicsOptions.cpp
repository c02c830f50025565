#include "Application/Scene/World/WorldGraphicsOptions.h"

namespace Application::Scene::World {

void WorldGraphicsOptions::InstallProjection(IWorldGraphicsSettings* settings) {
  if (settings != nullptr) settings->SetFirstProjectionRange(kProjectionNear, kProjectionFar, true);
}

void WorldGraphicsOptions::Apply(IWorldGraphicsSettings* settings, IScreenEnvGraphicsOptions* camera) const {
  if (ambientOcclusion_ && settings != nullptr) {
    AmbientOcclusionSettings on;
    on.enabled = true;
    settings->SetAmbientOcclusion(on);
  }
  if (camera == nullptr) return;
  if (depthOfField_) camera->SetDepthOfFieldBlock(DepthOfFieldBlock{});
  // Written whatever the options: it follows the stereo state.
  ScreenEnvSecondBlock second;
  if (settings != nullptr && settings->IsStereo()) {
    second.enabled = 1;
    second.value = kStereoValue;
  }
  camera->SetSecondBlock(second);
}

void WorldGraphicsOptions::Reset(IWorldGraphicsSettings* settings, IScreenEnvGraphicsOptions* camera) const {
  if (ambientOcclusion_ && settings != nullptr) settings->SetAmbientOcclusion(AmbientOcclusionSettings{});
  if (depthOfField_ && camera != nullptr) camera->ResetDepthOfField();
}

}  // namespace Application::Scene::World
