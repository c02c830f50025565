#pragma once

#include <cstdint>

#include "src/Cut/Listeners/CutPackListener.h"
#include "src/Cut/Plugins/Listeners/CutListenerTypes.h"

namespace Application::Scene::Cut::Listeners {

// What the resource listener asks of the scene for one request: the bound
// scene object's typed reference look-up and its reference request, the
// request's resource scene graph (registering under the request's
// identifier, its own request) and the default path (the request's resource
// container, else the graph's default loader). Each answers 0 for nothing.
// The scene world's resource side supplies it.
class IResourceRequestServices {
 public:
  virtual ~IResourceRequestServices() = default;
  virtual std::intptr_t FindReferenceOfType(YORB::Ulka::Engine::Cut::Plugins::SceneObject* object,
                                            std::intptr_t result, std::intptr_t handle) = 0;
  virtual std::intptr_t RequestReference(YORB::Ulka::Engine::Cut::Plugins::SceneObject* object,
                                         std::intptr_t result, std::intptr_t handle) = 0;
  virtual std::intptr_t RegisterInGraph(YORB::Ulka::Engine::Cut::Scheduler::ResourceReference* request,
                                        std::intptr_t handle, std::intptr_t result) = 0;
  virtual std::intptr_t RequestFromGraph(YORB::Ulka::Engine::Cut::Scheduler::ResourceReference* request,
                                         std::intptr_t handle, std::intptr_t result) = 0;
  virtual std::intptr_t RequestDefault(YORB::Ulka::Engine::Cut::Scheduler::ResourceReference* request,
                                       std::intptr_t handle, std::intptr_t result) = 0;
};

// Resource requests of cuts that play inside an effect (their schedule
// carries an effect parameter record) look in the effect's own references
// and the resource scene graph first.
class TalmereCutResourceListener : public YORB::Ulka::Engine::Cut::Listeners::CutResourceListener {
 public:
  void SetServices(IResourceRequestServices* services) { services_ = services; }

  // The request with its answer (0: nothing found or made).
  std::intptr_t Request(YORB::Ulka::Engine::Cut::Scheduler::IClip* clip,
                        YORB::Ulka::Engine::Cut::Scheduler::IScheduleActor* actor,
                        YORB::Ulka::Engine::Cut::Scheduler::ResourceReference* request, std::intptr_t handle,
                        std::intptr_t result);
  // The interface's form: handle and result are the first two values.
  void RequestResource(YORB::Ulka::Engine::Cut::Scheduler::IClip* clip,
                       YORB::Ulka::Engine::Cut::Scheduler::IScheduleActor* actor,
                       YORB::Ulka::Engine::Cut::Scheduler::ResourceReference* reference, std::intptr_t a,
                       std::intptr_t b, std::intptr_t c, std::intptr_t d) override;

 private:
  IResourceRequestServices* services_ = nullptr;
};

}  // namespace Application::Scene::Cut::Listeners
