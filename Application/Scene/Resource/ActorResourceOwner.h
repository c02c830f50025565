#pragma once

// The actor side of a resource event: what an event asks of the actor it
// loads for. The scene's resource actor implements it; tests use doubles.

#include <cstdint>

#include "yorb/Misc/Utf8String.h"

namespace Component::Resource {
class FileEvent;
class Resource;
class ResourceEvent;
}  // namespace Component::Resource

namespace YORB::Ulka::Engine::Dw::SceneGraph::Resource {
class ResourceNode;
}

namespace Application::Scene {

class TalmereResourceContext;

class ActorResourceOwner {
 public:
  using ResourceNode = YORB::Ulka::Engine::Dw::SceneGraph::Resource::ResourceNode;

  virtual ~ActorResourceOwner() = default;

  // The world's graph, resource module and buffer spaces; null when the
  // actor has no world (nothing is then requested or built).
  virtual TalmereResourceContext* GetResourceContext() const = 0;
  // The node under which the actor's own resources hang; null when none.
  virtual ResourceNode* GetActorResourceRoot() const = 0;

  // The node goes into (comes out of) the actor's reference resource, which
  // holds one reference on it meanwhile.
  virtual void AddResourceReference(ResourceNode* node, bool atFront) = 0;
  virtual void ReleaseResourceReferences(ResourceNode* node) = 0;

  // Hooks of the actor's own loads.
  virtual void AttachActorResource(ResourceNode* node, std::int32_t flag) = 0;
  virtual void DetachActorResource(ResourceNode* node) = 0;
  virtual bool AcceptActorResource(Component::Resource::Resource* resource, ResourceNode* parent,
                                   std::int32_t user) = 0;
  virtual void OnActorResourceNode(ResourceNode* node, std::int32_t user) = 0;

  // A new request through the world's resource module, reported to `event`
  // (the actor's own event when null) with `user`; null when refused.
  virtual Component::Resource::Resource* RequestResourceByPath(const Yorb::Misc::Utf8String& path,
                                                               std::int32_t user,
                                                               Component::Resource::ResourceEvent* event,
                                                               Component::Resource::FileEvent* fileEvent,
                                                               std::int32_t fileUser) = 0;
  virtual Component::Resource::Resource* RequestResourceById(std::uint32_t fileId, std::int32_t user,
                                                             Component::Resource::ResourceEvent* event,
                                                             Component::Resource::FileEvent* fileEvent,
                                                             std::int32_t fileUser) = 0;
};

}  // namespace Application::Scene
