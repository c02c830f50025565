#pragma once

// The scene actor that loads resources of its own: a resource root node under
// which its loaded resources hang (so that they go with it), the resource
// event through which the resource module reports finished loads, and the
// engine's controller set-up at creation.

#include <cstdint>

#include "Application/Scene/Actor/TalmereActor.h"
#include "Application/Scene/Resource/ActorResourceOwner.h"
#include "Application/Scene/Resource/UlkaActorResourceEvent.h"

namespace YORB::Ulka::Engine::Dw::SceneGraph::Resource {
class ResourceRoot;
}

namespace Application::Scene {
class TalmereResourceContext;
}  // namespace Application::Scene

namespace Application::Scene::Actor {

class UlkaActor;

// The steps of the controller set-up, in the order the actor runs them. The
// defaults are the engine actor's own factories; the application's versions
// (and test doubles) replace them step by step.
class UlkaActorSetup {
 public:
  virtual ~UlkaActorSetup() = default;
  virtual void CreateEffectActor(UlkaActor& actor) const;
  virtual void CreateControllerList(UlkaActor& actor) const;
  virtual void CreateEffectContainer(UlkaActor& actor) const;
  virtual void CreateScheduleController(UlkaActor& actor) const;
  virtual void CreateReferenceResource(UlkaActor& actor) const;
  virtual void SetUpModel(UlkaActor& actor) const;

  // The engine's set-up (immutable, shared by every actor).
  static const UlkaActorSetup& Engine();
};

class UlkaActor : public TalmereActor, public Scene::ActorResourceOwner {
 public:
  // Both bases name the node type; one name here keeps lookup in this class
  // and its subclasses unambiguous.
  using ResourceNode = YORB::Ulka::Engine::Dw::SceneGraph::Resource::ResourceNode;

  static constexpr const char* kRootCategory = "Tal.UlkaActor";
  static constexpr const char* kRootName = "ResourceRoot";

  // The world's resource context is found through the world (or, without
  // one, the container's engine world) when either answers
  // IResourceContextProvider.
  UlkaActor(const char* name, std::int32_t kind, TalmereActorContainer* container, std::uint32_t id,
            TalmereWorld* world);
  ~UlkaActor() override;
  UlkaActor(const UlkaActor&) = delete;
  UlkaActor& operator=(const UlkaActor&) = delete;

  // Null when its allocation failed.
  YORB::Ulka::Engine::Dw::SceneGraph::Resource::ResourceRoot* GetResourceRoot() const { return root_; }
  UlkaActorResourceEvent& GetResourceEvent() { return event_; }

  // The controller set-up (subclasses with a set-up of their own override).
  void OnCreate() override;
  // Null: the engine's.
  void SetSetup(const UlkaActorSetup* setup) { setup_ = setup; }
  void SetResourceContext(TalmereResourceContext* context) { context_ = context; }

  // ActorResourceOwner
  TalmereResourceContext* GetResourceContext() const override { return context_; }
  ResourceNode* GetActorResourceRoot() const override;
  void AddResourceReference(ResourceNode* node, bool atFront) override;
  void ReleaseResourceReferences(ResourceNode* node) override;
  void AttachActorResource(ResourceNode* node, std::int32_t flag) override;
  void DetachActorResource(ResourceNode* node) override;
  bool AcceptActorResource(Component::Resource::Resource* resource, ResourceNode* parent,
                           std::int32_t user) override;
  void OnActorResourceNode(ResourceNode* node, std::int32_t user) override;
  // Through the world's resource module on the normal queue, always a new
  // request; `event` null: the actor's own event.
  Component::Resource::Resource* RequestResourceByPath(const Yorb::Misc::Utf8String& path, std::int32_t user,
                                                       Component::Resource::ResourceEvent* event,
                                                       Component::Resource::FileEvent* fileEvent,
                                                       std::int32_t fileUser) override;
  Component::Resource::Resource* RequestResourceById(std::uint32_t fileId, std::int32_t user,
                                                     Component::Resource::ResourceEvent* event,
                                                     Component::Resource::FileEvent* fileEvent,
                                                     std::int32_t fileUser) override;

 private:
  YORB::Ulka::Engine::Dw::SceneGraph::Resource::ResourceRoot* root_ = nullptr;
  TalmereResourceContext* context_ = nullptr;
  const UlkaActorSetup* setup_ = nullptr;
  UlkaActorResourceEvent event_;
};

}  // namespace Application::Scene::Actor
