#pragma once

// A cut's effects: the resource file beside its data that holds the cut's
// effect leaf table with every effect, model and texture the table names
// ("/client/cut/<name>/<name>.vfx"), and the loader that reads it into the
// world's resource scene graph when the cut starts and binds the cut's
// effect leaf to the table once it is built.
//
// The effect node factories hand every node the file makes to the world's
// effect reference, where the table finds what it names; the cut's resource
// reference finds the table in the graph by the name and type of the cut's
// "Effect" entry. A cut whose table was not there when its data was set up
// gets its leaf made again once the table is in; effect clips that made no
// effect (they started before the table and what it names were built) start
// their effects again once everything is built.

#include <cstdint>
#include <set>
#include <string>

#include "Application/Scene/Resource/ActorResourceOwner.h"
#include "Application/Scene/Resource/UlkaActorResourceEvent.h"

namespace YORB::Ulka::Engine::Cut::Scheduler {
class Scheduler;
}

namespace Application::Scene::Actor {
class CutManagerActor;
}

namespace Application::Scene::Actor::Map::Cut {

// The data path of a cut's effect package; empty for a name that is not a
// cut name (letters, digits, '_' and '-', at most 31 characters), so that no
// name taken from data can lead the path elsewhere.
std::string CutEffectPackagePath(const char* cutName);

class CutEffectPackage final : private ActorResourceOwner {
 public:
  explicit CutEffectPackage(TalmereResourceContext* context) : context_(context), event_(this) {}
  ~CutEffectPackage() override;
  CutEffectPackage(const CutEffectPackage&) = delete;
  CutEffectPackage& operator=(const CutEffectPackage&) = delete;

  // Once a frame on the scene thread, with the world's cut manager actor:
  // a new cut's package is asked for (unless an earlier cut of that name
  // loaded it), and a cut whose effect leaf has no table yet is bound once
  // the table is built. A package stays in the graph for the world's life:
  // its nodes live in one block with the tree, and the world's effect
  // reference holds them until the world lets go of it before the graph.
  void Update(CutManagerActor* cuts);
  // Stops waiting for a request in flight.
  void Release();

  const std::string& GetCutName() const { return cut_; }
  bool IsLoaded() const { return loaded_.count(cut_) != 0; }
  bool HasFailed() const { return failed_; }
  // How many times a cut's effect leaf was bound to its table late.
  std::uint32_t GetLateBindings() const { return lateBindings_; }

 private:
  class Event final : public UlkaActorResourceEvent {
   public:
    explicit Event(CutEffectPackage* owner);
    void OnNodeCreated(ActorResourceOwner* actor, ResourceNode* node, std::int32_t user) override;
    void OnLoadFailed(ActorResourceOwner* actor, Component::Resource::Resource* resource,
                      std::int32_t user) override;

   private:
    CutEffectPackage* owner_;
  };

  void Request(const char* cutName);
  void BindLeaf(CutManagerActor* cuts);

  // ActorResourceOwner.
  TalmereResourceContext* GetResourceContext() const override { return context_; }
  ResourceNode* GetActorResourceRoot() const override { return nullptr; }
  void AddResourceReference(ResourceNode* node, bool atFront) override;
  void ReleaseResourceReferences(ResourceNode* node) override;
  void AttachActorResource(ResourceNode*, std::int32_t) override {}
  void DetachActorResource(ResourceNode*) override {}
  bool AcceptActorResource(Component::Resource::Resource*, ResourceNode*, std::int32_t user) override;
  void OnActorResourceNode(ResourceNode*, std::int32_t) override {}
  Component::Resource::Resource* RequestResourceByPath(const Yorb::Misc::Utf8String& path, std::int32_t user,
                                                       Component::Resource::ResourceEvent* event,
                                                       Component::Resource::FileEvent* fileEvent,
                                                       std::int32_t fileUser) override;
  Component::Resource::Resource* RequestResourceById(std::uint32_t fileId, std::int32_t user,
                                                     Component::Resource::ResourceEvent* event,
                                                     Component::Resource::FileEvent* fileEvent,
                                                     std::int32_t fileUser) override;

  TalmereResourceContext* context_;
  Event event_;
  std::string cut_;
  // Each request carries its own number; only the current one is taken.
  std::int32_t request_ = 0;
  // The cut names whose packages are in the graph.
  std::set<std::string> loaded_;
  bool failed_ = false;
  bool bound_ = false;
  std::uint32_t lateBindings_ = 0;
};

}  // namespace Application::Scene::Actor::Map::Cut
