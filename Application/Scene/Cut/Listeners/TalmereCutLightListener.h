#pragma once

#include "src/Cut/Listeners/CutLightListener.h"

namespace Application::Scene::Cut::Listeners {

namespace EngineListeners = YORB::Ulka::Engine::Cut::Listeners;
namespace Plugins = YORB::Ulka::Engine::Cut::Plugins;
namespace Math = YORB::Ulka::Engine::Math;

// Cut lights are light actors of the scene that the cut manager actor makes
// and releases (at its next tick); without a cut manager actor the light
// queries and setters do nothing.
class TalmereCutLightListener : public EngineListeners::CutLightListener {
 public:
  Plugins::SceneObject* CreateLight(Plugins::IClip* clip, Plugins::IScheduleActor* actor, const char* name,
                                    Plugins::ResourceNode* resource) override;
  // Queues the light actor's release by its name; false without a cut
  // manager actor or a light.
  bool DeleteLight(Plugins::IClip* clip, Plugins::IScheduleActor* actor,
                   Plugins::SceneObject* light) override;
  Plugins::RenderLightList* GetRenderLight(Plugins::IClip* clip, Plugins::IScheduleActor* actor,
                                           Plugins::SceneObject* light) override;
  void RemoveLightMotion(Plugins::IClip* clip, Plugins::IScheduleActor* actor, Plugins::SceneObject* light,
                         std::int32_t motion) override;
  void StopLightMotion(Plugins::IClip* clip, Plugins::SceneObject* light, std::int32_t motion) override;
  // The model object as the engine does, then the light actor's own setters.
  void SetLightTransform(Plugins::IClip* clip, Plugins::SceneObject* light, const Math::Vector& translation,
                         const Math::Vector& rotation, const Math::Vector& scale) override;
};

}  // namespace Application::Scene::Cut::Listeners
