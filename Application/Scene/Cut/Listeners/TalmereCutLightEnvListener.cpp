#include "Application/Scene/Cut/Listeners/TalmereCutLightEnvListener.h"

namespace Application::Scene::Cut::Listeners {

namespace Plugins = YORB::Ulka::Engine::Cut::Plugins;

void TalmereCutLightEnvListener::AddLightsToGroup(Plugins::IClip* clip, Plugins::LightEnv* environment,
                                                  std::int32_t group, Plugins::RenderLightList* lights,
                                                  std::int32_t mode) {
  CutLightEnvListener::AddLightsToGroup(clip, environment, group, lights, mode);
}

void TalmereCutLightEnvListener::RemoveLightsFromGroup(Plugins::IClip* clip, Plugins::LightEnv* environment,
                                                       std::int32_t group, Plugins::RenderLightList* lights,
                                                       std::int32_t mode) {
  CutLightEnvListener::RemoveLightsFromGroup(clip, environment, group, lights, mode);
}

}  // namespace Application::Scene::Cut::Listeners
