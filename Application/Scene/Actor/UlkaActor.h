#pragma once

#include <cstdint>

#include "Application/Scene/Actor/TalmereActor.h"

namespace YORB::Ulka::Engine::Dw::SceneGraph::Resource {
class ResourceRoot;
}

namespace Application::Scene::Actor {

// A scene actor with a resource root node: the root under which the actor's
// loaded resources hang, so that they go with the actor.
class UlkaActor : public TalmereActor {
 public:
  UlkaActor(const char* name, std::int32_t kind,
            TalmereActorContainer* container, std::uint32_t id, TalmereWorld* world);
  ~UlkaActor() override;
  UlkaActor(const UlkaActor&) = delete;
  UlkaActor& operator=(const UlkaActor&) = delete;

  YORB::Ulka::Engine::Dw::SceneGraph::Resource::ResourceRoot* GetResourceRoot() const { return root_; }

 private:
  YORB::Ulka::Engine::Dw::SceneGraph::Resource::ResourceRoot* root_ = nullptr;
};

}  // namespace Application::Scene::Actor
