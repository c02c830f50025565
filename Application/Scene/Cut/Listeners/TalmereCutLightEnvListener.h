#pragma once

#include "src/Cut/Listeners/CutLightEnvListener.h"

namespace Application::Scene::Cut::Listeners {

// The light environment's groups, as the engine handles them; the class
// gives the cut-scene holder a light-environment listener of the
// application's own.
class TalmereCutLightEnvListener : public YORB::Ulka::Engine::Cut::Listeners::CutLightEnvListener {
 public:
  void AddLightsToGroup(YORB::Ulka::Engine::Cut::Plugins::IClip* clip,
                        YORB::Ulka::Engine::Cut::Plugins::LightEnv* environment, std::int32_t group,
                        YORB::Ulka::Engine::Cut::Plugins::RenderLightList* lights,
                        std::int32_t mode) override;
  void RemoveLightsFromGroup(YORB::Ulka::Engine::Cut::Plugins::IClip* clip,
                             YORB::Ulka::Engine::Cut::Plugins::LightEnv* environment, std::int32_t group,
                             YORB::Ulka::Engine::Cut::Plugins::RenderLightList* lights,
                             std::int32_t mode) override;
};

}  // namespace Application::Scene::Cut::Listeners
