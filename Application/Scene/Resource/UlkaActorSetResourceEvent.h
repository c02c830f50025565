#pragma once

// A fixed number of numbered resources of one actor, each with at most one
// request and one node; a commit reports once every requested resource has
// arrived or failed.

#include <cstdint>
#include <vector>

#include "Application/Scene/Resource/UlkaActorResourceEvent.h"
#include "yorb/Misc/Utf8String.h"

namespace Application::Scene::Actor {

class UlkaActorSetResourceEvent : public UlkaActorResourceEvent {
 public:
  // Where an entry's node hangs, and how the actor holds it.
  enum ParentKind : std::int32_t {
    kParentGraphRoot = 0,        // the graph's root; in the actor's reference resource
    kParentCommonRoot = 1,       // "CommonRoot"; in the actor's reference resource
    kParentActorRoot = 2,        // the actor's resource root; in its reference resource
    kParentGraphRootAttach = 3,  // the graph's root; through the actor's attach hooks
  };
  static constexpr std::int32_t kEmptyFileId = 0;

  UlkaActorSetResourceEvent(ActorResourceOwner* owner, std::int32_t count);
  // Releases every entry.
  ~UlkaActorSetResourceEvent() override;

  // A request of the entry for the path (by id: the file id). The same path
  // (id) as the entry's is not asked again, unless its last load failed; an
  // outstanding request for something else is cancelled first. False when
  // the index is out of range or the request was refused (no world, a path
  // too long for the name buffers); the entry is then left as it was.
  bool RequestByPath(std::int32_t index, const Yorb::Misc::Utf8String& path, std::int32_t kind);
  bool RequestById(std::int32_t index, std::int32_t fileId, std::int32_t kind);

  ResourceNode* GetNode(std::int32_t index) const;
  // The entry's last load made no node (read or build failure).
  bool HasFailed(std::int32_t index) const;
  bool IsRequested(std::int32_t index) const;
  std::int32_t GetEntryCount() const { return static_cast<std::int32_t>(entries_.size()); }
  std::int32_t GetSetCount() const { return setCount_; }
  bool IsCommitPending() const { return commitPending_; }

  // Notifies now when no request is outstanding, else once the last one has
  // ended (with a node or a failure).
  void Commit();
  void NotifyAllSet();
  void ReleaseFrom(std::int32_t first);
  void ReleaseAll() { ReleaseFrom(0); }

  // All requested entries are settled: `nodes` are the entries' nodes in
  // entry order (failed entries have none), `count` of them.
  virtual void OnAllResourcesSet(ActorResourceOwner* actor, ResourceNode* const* nodes, std::int32_t count);

  void OnRequestDone(ActorResourceOwner* actor, Resource* resource, std::int32_t user) override;
  void OnLoadFailed(ActorResourceOwner* actor, Resource* resource, std::int32_t user) override;
  ResourceNode* GetParentNode(ActorResourceOwner* actor, Resource* resource, ResourceNode* defaultParent,
                              std::int32_t user) override;
  // The identity test: the loaded resource is still what the entry asks for.
  bool AcceptResource(ActorResourceOwner* actor, Resource* resource, ResourceNode* parent,
                      std::int32_t user) override;
  void OnNodeCreated(ActorResourceOwner* actor, ResourceNode* node, std::int32_t user) override;
  bool SetFileBuffers(IHandle* mainBuffer, IHandle* videoBuffer, std::int32_t user) override;
  IHandle* GetMainBuffer(std::int32_t user) override;
  IHandle* GetVideoBuffer(std::int32_t user) override;
  void DropVideoBuffer(std::int32_t user) override;
  void DropMainBuffer(std::int32_t user) override;

  // The identity test on its own: the data root followed by `entryPath`
  // names the same file as `resourcePath` (separators and letter case as the
  // file stand-in treats them).
  static bool IsSameFile(const Yorb::Misc::Utf8String& entryPath, const Yorb::Misc::Utf8String& resourcePath);

 private:
  struct ResourceEntry {
    std::int32_t fileId = kEmptyFileId;  // -1: by path
    Yorb::Misc::Utf8String path;
    Resource* request = nullptr;
    ResourceNode* node = nullptr;  // one reference
    IHandle* mainBuffer = nullptr;
    IHandle* videoBuffer = nullptr;
    std::int32_t parentKind = kParentGraphRoot;
    bool failed = false;
  };

  ResourceEntry* Entry(std::int32_t index);
  const ResourceEntry* Entry(std::int32_t index) const;
  bool IsEntryResource(const ResourceEntry& entry, Resource* resource) const;
  bool AnyOutstanding() const;
  void FinishPendingCommit();
  void Cancel(std::int32_t index);
  void Attach(const ResourceEntry& entry, ResourceNode* node);
  void Detach(const ResourceEntry& entry, ResourceNode* node);
  void DropNode(ResourceEntry& entry);

  std::vector<ResourceEntry> entries_;
  std::int32_t setCount_ = 0;
  bool commitPending_ = false;
  std::vector<ResourceNode*> nodeList_;
};

}  // namespace Application::Scene::Actor
