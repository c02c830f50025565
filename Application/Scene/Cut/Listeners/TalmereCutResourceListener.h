#pragma once

#include <cstdint>

#include "src/Cut/Listeners/CutPackListener.h"
#include "src/Cut/Plugins/CutListenerTypes.h"

namespace Application::Scene::Cut::Listeners {

namespace Plugins = YORB::Ulka::Engine::Cut::Plugins;
namespace Sch = YORB::Ulka::Engine::Cut::Scheduler;

// What the resource listener asks of the scene for one request: the bound
// scene object's typed reference look-up and its reference request, the
// request's resource scene graph (registering under the request's
// identifier, its own request) and the default path (the request's resource
// container, else the graph's default loader). Each answers 0 for nothing.
// The scene world's resource side supplies it.
class IResourceRequestServices {
 public:
  virtual ~IResourceRequestServices() = default;
  virtual std::intptr_t FindReferenceOfType(Plugins::SceneObject* object, std::intptr_t result,
                                            std::intptr_t handle) = 0;
  virtual std::intptr_t RequestReference(Plugins::SceneObject* object, std::intptr_t result,
                                         std::intptr_t handle) = 0;
  virtual std::intptr_t RegisterInGraph(Sch::ResourceReference* request, std::intptr_t handle,
                                        std::intptr_t result) = 0;
  virtual std::intptr_t RequestFromGraph(Sch::ResourceReference* request, std::intptr_t handle,
                                         std::intptr_t result) = 0;
  virtual std::intptr_t RequestDefault(Sch::ResourceReference* request, std::intptr_t handle,
                                       std::intptr_t result) = 0;
};

// Resource requests of cuts that play inside an effect (their schedule
// carries an effect parameter record) look in the effect's own references
// and the resource scene graph first.
class TalmereCutResourceListener : public YORB::Ulka::Engine::Cut::Listeners::CutResourceListener {
 public:
  void SetServices(IResourceRequestServices* services) { services_ = services; }

  // The request with its answer (0: nothing found or made).
  std::intptr_t Request(Sch::IClip* clip, Sch::IScheduleActor* actor, Sch::ResourceReference* request,
                        std::intptr_t handle, std::intptr_t result);
  // The interface's form: handle and result are the first two values.
  void RequestResource(Sch::IClip* clip, Sch::IScheduleActor* actor, Sch::ResourceReference* reference,
                       std::intptr_t a, std::intptr_t b, std::intptr_t c, std::intptr_t d) override;

 private:
  IResourceRequestServices* services_ = nullptr;
};

}  // namespace Application::Scene::Cut::Listeners
