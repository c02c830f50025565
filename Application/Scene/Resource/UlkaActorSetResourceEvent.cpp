#include "Application/Scene/Resource/UlkaActorSetResourceEvent.h"

#include <string_view>

#include "Application/Scene/Resource/ActorResourceOwner.h"
#include "Application/Scene/Resource/ResourcePathRule.h"
#include "Application/Scene/Resource/TalmereResourceContext.h"
#include "Application/Scene/Resource/TalmereResourceSceneGraph.h"
#include "Component/source/Resource/Resource.h"
#include "src/Dw/SceneGraph/ResourceNode.h"
#include "yorb/File/DataPath.h"

namespace Application::Scene::Actor {

namespace {

// Holders of an entry's node that the entry can account for: its own
// reference and, while it hangs in the tree, its parent's.
std::uint32_t EntryHolders(const YORB::Ulka::Engine::Dw::SceneGraph::Resource::ResourceNode* node) {
  return node->GetParent() != nullptr ? 2u : 1u;
}

std::string_view View(const Yorb::Misc::Utf8String& text) {
  return {text.GetBuffer(), text.GetByteLength()};
}

}  // namespace

UlkaActorSetResourceEvent::UlkaActorSetResourceEvent(ActorResourceOwner* owner, std::int32_t count)
    : UlkaActorResourceEvent(owner),
      entries_(count > 0 ? static_cast<std::size_t>(count) : 0),
      nodeList_(entries_.size(), nullptr) {}

UlkaActorSetResourceEvent::~UlkaActorSetResourceEvent() {
  ReleaseAll();
}

UlkaActorSetResourceEvent::ResourceEntry* UlkaActorSetResourceEvent::Entry(std::int32_t index) {
  return index >= 0 && static_cast<std::size_t>(index) < entries_.size()
             ? &entries_[static_cast<std::size_t>(index)]
             : nullptr;
}

const UlkaActorSetResourceEvent::ResourceEntry* UlkaActorSetResourceEvent::Entry(std::int32_t index) const {
  return index >= 0 && static_cast<std::size_t>(index) < entries_.size()
             ? &entries_[static_cast<std::size_t>(index)]
             : nullptr;
}

bool UlkaActorSetResourceEvent::IsSameFile(const Yorb::Misc::Utf8String& entryPath,
                                           const Yorb::Misc::Utf8String& resourcePath) {
  const Yorb::Misc::Utf8String wanted = Yorb::File::GetDataRoot().Concat(entryPath);
  return SameResourcePath(View(wanted), View(resourcePath));
}

bool UlkaActorSetResourceEvent::RequestByPath(std::int32_t index, const Yorb::Misc::Utf8String& path,
                                              std::int32_t kind) {
  ResourceEntry* entry = Entry(index);
  ActorResourceOwner* owner = GetOwner();
  if (entry == nullptr || owner == nullptr) return false;
  if (entry->fileId == Resource::kNoFileId && entry->path.Compare(path) == 0 && !entry->failed) return true;
  TalmereResourceContext* context = owner->GetResourceContext();
  if (context == nullptr || context->GetResourceModule() == nullptr ||
      !TalmereResourceContext::FitsPathBuffer(path))
    return false;
  Cancel(index);
  entry->fileId = Resource::kNoFileId;
  entry->path = path;
  entry->parentKind = kind;
  entry->failed = false;
  entry->request = owner->RequestResourceByPath(path, index, this, this, index);
  if (entry->request == nullptr) {
    entry->failed = true;
    entry->fileId = kEmptyFileId;
    entry->path = Yorb::Misc::Utf8String();
    FinishPendingCommit();
    return false;
  }
  return true;
}

bool UlkaActorSetResourceEvent::RequestById(std::int32_t index, std::int32_t fileId, std::int32_t kind) {
  ResourceEntry* entry = Entry(index);
  ActorResourceOwner* owner = GetOwner();
  if (entry == nullptr || owner == nullptr) return false;
  if (entry->fileId == fileId && !entry->failed) return true;
  TalmereResourceContext* context = owner->GetResourceContext();
  if (context == nullptr || context->GetResourceModule() == nullptr) return false;
  Cancel(index);
  entry->fileId = fileId;
  entry->parentKind = kind;
  entry->failed = false;
  entry->request = owner->RequestResourceById(static_cast<std::uint32_t>(fileId), index, this, this, index);
  if (entry->request == nullptr) {
    entry->failed = true;
    entry->fileId = kEmptyFileId;
    FinishPendingCommit();
    return false;
  }
  return true;
}

UlkaActorSetResourceEvent::ResourceNode* UlkaActorSetResourceEvent::GetNode(std::int32_t index) const {
  const ResourceEntry* entry = Entry(index);
  return entry != nullptr ? entry->node : nullptr;
}

bool UlkaActorSetResourceEvent::HasFailed(std::int32_t index) const {
  const ResourceEntry* entry = Entry(index);
  return entry != nullptr && entry->failed;
}

bool UlkaActorSetResourceEvent::IsRequested(std::int32_t index) const {
  const ResourceEntry* entry = Entry(index);
  return entry != nullptr && entry->request != nullptr;
}

bool UlkaActorSetResourceEvent::AnyOutstanding() const {
  for (const ResourceEntry& entry : entries_) {
    if (entry.request != nullptr) return true;
  }
  return false;
}

void UlkaActorSetResourceEvent::Commit() {
  if (AnyOutstanding()) {
    commitPending_ = true;
    return;
  }
  NotifyAllSet();
}

void UlkaActorSetResourceEvent::FinishPendingCommit() {
  if (!commitPending_ || AnyOutstanding()) return;
  commitPending_ = false;
  NotifyAllSet();
}

void UlkaActorSetResourceEvent::NotifyAllSet() {
  std::int32_t count = 0;
  for (const ResourceEntry& entry : entries_) {
    if (entry.node != nullptr) nodeList_[static_cast<std::size_t>(count++)] = entry.node;
  }
  for (std::size_t i = static_cast<std::size_t>(count); i < nodeList_.size(); ++i) nodeList_[i] = nullptr;
  OnAllResourcesSet(GetOwner(), nodeList_.data(), setCount_);
}

void UlkaActorSetResourceEvent::OnAllResourcesSet(ActorResourceOwner* /*actor*/,
                                                  ResourceNode* const* /*nodes*/, std::int32_t /*count*/) {}

void UlkaActorSetResourceEvent::Cancel(std::int32_t index) {
  ResourceEntry* entry = Entry(index);
  if (entry == nullptr || entry->request == nullptr) return;
  Resource* request = entry->request;
  entry->request = nullptr;
  // Giving the registration back detaches this event from the request under
  // the request's lock: a read in progress finishes first, and none starts
  // afterwards. Whatever buffers that read handed over are this entry's
  // alone from then on and go at once.
  request->Release(this, index, false, false);
  request->Lock();
  IHandle* main = entry->mainBuffer;
  IHandle* video = entry->videoBuffer;
  entry->mainBuffer = nullptr;
  entry->videoBuffer = nullptr;
  request->Unlock();
  FreeHandle(main);
  FreeHandle(video);
}

void UlkaActorSetResourceEvent::Attach(const ResourceEntry& entry, ResourceNode* node) {
  ActorResourceOwner* owner = GetOwner();
  if (owner == nullptr || node == nullptr) return;
  if (entry.parentKind == kParentGraphRootAttach) {
    owner->AttachActorResource(node, 0);
  } else {
    owner->AddResourceReference(node, false);
  }
}

void UlkaActorSetResourceEvent::Detach(const ResourceEntry& entry, ResourceNode* node) {
  ActorResourceOwner* owner = GetOwner();
  if (owner == nullptr || node == nullptr) return;
  if (entry.parentKind == kParentGraphRootAttach) {
    owner->DetachActorResource(node);
  } else {
    owner->ReleaseResourceReferences(node);
  }
}

void UlkaActorSetResourceEvent::DropNode(ResourceEntry& entry) {
  ResourceNode* node = entry.node;
  if (node == nullptr) return;
  entry.node = nullptr;
  Detach(entry, node);
  // Held by nothing but this entry and the tree: it leaves the tree too.
  if (node->GetReferenceCount() == EntryHolders(node)) {
    if (TalmereResourceSceneGraph* graph = GetGraph()) {
      graph->ReleaseNode(node);
    } else {
      node->Detach();
    }
  }
  node->Release();
}

void UlkaActorSetResourceEvent::ReleaseFrom(std::int32_t first) {
  if (first < 0) first = 0;
  for (std::int32_t i = first; i < GetEntryCount(); ++i) {
    ResourceEntry& entry = entries_[static_cast<std::size_t>(i)];
    Cancel(i);
    DropNode(entry);
    FreeHandle(entry.mainBuffer);
    FreeHandle(entry.videoBuffer);
    entry.fileId = kEmptyFileId;
    entry.path = Yorb::Misc::Utf8String();
    entry.failed = false;
  }
  setCount_ = 0;
  for (std::int32_t i = 0; i < first && i < GetEntryCount(); ++i) {
    if (entries_[static_cast<std::size_t>(i)].node != nullptr) ++setCount_;
  }
}

bool UlkaActorSetResourceEvent::IsEntryResource(const ResourceEntry& entry, Resource* resource) const {
  if (resource == nullptr || resource->GetFileId() != entry.fileId) return false;
  if (entry.fileId != Resource::kNoFileId) return true;
  return IsSameFile(entry.path, resource->GetPath());
}

void UlkaActorSetResourceEvent::OnRequestDone(ActorResourceOwner* /*actor*/, Resource* resource,
                                              std::int32_t user) {
  ResourceEntry* entry = Entry(user);
  // Only the entry's own request ends here; a late answer for an abandoned
  // one must not clear a newer request.
  if (entry != nullptr && entry->request == resource) entry->request = nullptr;
}

void UlkaActorSetResourceEvent::OnLoadFailed(ActorResourceOwner* /*actor*/, Resource* resource,
                                             std::int32_t user) {
  ResourceEntry* entry = Entry(user);
  if (entry == nullptr || entry->request != nullptr || !IsEntryResource(*entry, resource)) return;
  // The entry is free to ask again for the same file, and a commit waiting
  // for it ends with what did arrive.
  entry->failed = true;
  FinishPendingCommit();
}

UlkaActorSetResourceEvent::ResourceNode* UlkaActorSetResourceEvent::GetParentNode(ActorResourceOwner* actor,
                                                                                  Resource* /*resource*/,
                                                                                  ResourceNode* defaultParent,
                                                                                  std::int32_t user) {
  const ResourceEntry* entry = Entry(user);
  if (entry == nullptr) return defaultParent;
  switch (entry->parentKind) {
    case kParentCommonRoot: {
      TalmereResourceSceneGraph* graph = GetGraph();
      ResourceNode* common = graph != nullptr ? graph->GetCommonRoot() : nullptr;
      return common != nullptr ? common : defaultParent;
    }
    case kParentActorRoot: {
      ResourceNode* root = actor != nullptr ? actor->GetActorResourceRoot() : nullptr;
      return root != nullptr ? root : defaultParent;
    }
    default:
      return defaultParent;
  }
}

bool UlkaActorSetResourceEvent::AcceptResource(ActorResourceOwner* /*actor*/, Resource* resource,
                                               ResourceNode* /*parent*/, std::int32_t user) {
  const ResourceEntry* entry = Entry(user);
  return entry != nullptr && IsEntryResource(*entry, resource);
}

void UlkaActorSetResourceEvent::OnNodeCreated(ActorResourceOwner* /*actor*/, ResourceNode* node,
                                              std::int32_t user) {
  ResourceEntry* entry = Entry(user);
  if (entry == nullptr || node == nullptr) return;
  Attach(*entry, node);
  if (entry->node != nullptr) {
    DropNode(*entry);
  } else {
    ++setCount_;
  }
  node->AddRef();
  entry->node = node;
  entry->failed = false;
  FinishPendingCommit();
}

bool UlkaActorSetResourceEvent::SetFileBuffers(IHandle* mainBuffer, IHandle* videoBuffer, std::int32_t user) {
  ResourceEntry* entry = Entry(user);
  if (entry == nullptr) return false;
  // Left over from a read whose load never came (none in practice).
  FreeHandle(entry->mainBuffer);
  FreeHandle(entry->videoBuffer);
  entry->mainBuffer = mainBuffer;
  entry->videoBuffer = videoBuffer;
  return true;
}

UlkaActorSetResourceEvent::IHandle* UlkaActorSetResourceEvent::GetMainBuffer(std::int32_t user) {
  ResourceEntry* entry = Entry(user);
  return entry != nullptr ? entry->mainBuffer : nullptr;
}

UlkaActorSetResourceEvent::IHandle* UlkaActorSetResourceEvent::GetVideoBuffer(std::int32_t user) {
  ResourceEntry* entry = Entry(user);
  return entry != nullptr ? entry->videoBuffer : nullptr;
}

void UlkaActorSetResourceEvent::DropVideoBuffer(std::int32_t user) {
  if (ResourceEntry* entry = Entry(user)) FreeHandle(entry->videoBuffer);
}

void UlkaActorSetResourceEvent::DropMainBuffer(std::int32_t user) {
  if (ResourceEntry* entry = Entry(user)) FreeHandle(entry->mainBuffer);
}

}  // namespace Application::Scene::Actor
