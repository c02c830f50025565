#pragma once

#include "src/Cut/Listeners/CutLightListener.h"

namespace Application::Scene::Cut::Listeners {

// Cut lights are light actors of the scene that the cut manager actor makes
// and releases (at its next tick); without a cut manager actor the light
// queries and setters do nothing.
class TalmereCutLightListener : public YORB::Ulka::Engine::Cut::Listeners::CutLightListener {
 public:
  YORB::Ulka::Engine::Cut::Plugins::SceneObject* CreateLight(
      YORB::Ulka::Engine::Cut::Plugins::IClip* clip, YORB::Ulka::Engine::Cut::Plugins::IScheduleActor* actor,
      const char* name, YORB::Ulka::Engine::Cut::Plugins::ResourceNode* resource) override;
  // Queues the light actor's release by its name; false without a cut
  // manager actor or a light.
  bool DeleteLight(YORB::Ulka::Engine::Cut::Plugins::IClip* clip,
                   YORB::Ulka::Engine::Cut::Plugins::IScheduleActor* actor,
                   YORB::Ulka::Engine::Cut::Plugins::SceneObject* light) override;
  YORB::Ulka::Engine::Cut::Plugins::RenderLightList* GetRenderLight(
      YORB::Ulka::Engine::Cut::Plugins::IClip* clip, YORB::Ulka::Engine::Cut::Plugins::IScheduleActor* actor,
      YORB::Ulka::Engine::Cut::Plugins::SceneObject* light) override;
  void RemoveLightMotion(YORB::Ulka::Engine::Cut::Plugins::IClip* clip,
                         YORB::Ulka::Engine::Cut::Plugins::IScheduleActor* actor,
                         YORB::Ulka::Engine::Cut::Plugins::SceneObject* light, std::int32_t motion) override;
  void StopLightMotion(YORB::Ulka::Engine::Cut::Plugins::IClip* clip,
                       YORB::Ulka::Engine::Cut::Plugins::SceneObject* light, std::int32_t motion) override;
  // The model object as the engine does, then the light actor's own setters.
  void SetLightTransform(YORB::Ulka::Engine::Cut::Plugins::IClip* clip,
                         YORB::Ulka::Engine::Cut::Plugins::SceneObject* light,
                         const YORB::Ulka::Engine::Math::Vector& translation,
                         const YORB::Ulka::Engine::Math::Vector& rotation,
                         const YORB::Ulka::Engine::Math::Vector& scale) override;
};

}  // namespace Application::Scene::Cut::Listeners
