#pragma once

#include "src/Cut/Listeners/CutCharacterListener.h"

namespace Application::Scene::Cut::Listeners {

// Cut light sets go to characters through the character's own light
// handling (light group 1); actors that are not characters ignore them.
class TalmereCutCharacterListener : public YORB::Ulka::Engine::Cut::Listeners::CutCharacterListener {
 public:
  static constexpr std::int32_t kCutLightGroup = 1;

  using CutCharacterListener::CutCharacterListener;

  void AddModelLights(YORB::Ulka::Engine::Cut::Plugins::IClip* clip,
                      YORB::Ulka::Engine::Cut::Plugins::IScheduleActor* actor, void* lights) override;
  void RemoveModelLights(YORB::Ulka::Engine::Cut::Plugins::IClip* clip,
                         YORB::Ulka::Engine::Cut::Plugins::IScheduleActor* actor, void* lights) override;
};

}  // namespace Application::Scene::Cut::Listeners
