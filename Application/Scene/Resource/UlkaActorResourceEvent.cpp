#include "Application/Scene/Resource/UlkaActorResourceEvent.h"

#include <cstdio>
#include <cstring>

#include "Application/Scene/Resource/ActorResourceOwner.h"
#include "Application/Scene/Resource/ResourceKey.h"
#include "Application/Scene/Resource/TalmereResourceContext.h"
#include "Application/Scene/Resource/TalmereResourceSceneGraph.h"
#include "Component/source/Resource/Resource.h"
#include "src/Dw/SceneGraph/ResourceNode.h"
#include "src/Memory/ISpace.h"

namespace Application::Scene::Actor {

namespace {

constexpr std::size_t kTextBufferSize = TalmereResourceContext::kPathBufferSize;

}  // namespace

UlkaActorResourceEvent::UlkaActorResourceEvent(ActorResourceOwner* owner) : owner_(owner) {}

UlkaActorResourceEvent::~UlkaActorResourceEvent() {
  // Unanswered requests: the registration goes first (a read in progress
  // ends before Release returns), then the buffers it may have left.
  std::vector<TrackedRequest> tracked;
  tracked.swap(tracked_);
  for (const TrackedRequest& request : tracked) request.resource->Release(this, request.user, false, false);
  FreeHandle(mainBuffer_);
  FreeHandle(videoBuffer_);
}

TalmereResourceSceneGraph* UlkaActorResourceEvent::GetGraph() const {
  TalmereResourceContext* context = owner_ != nullptr ? owner_->GetResourceContext() : nullptr;
  return context != nullptr ? context->GetGraph() : nullptr;
}

void UlkaActorResourceEvent::FreeHandle(IHandle*& handle) {
  if (handle == nullptr) return;
  if (ISpace* space = handle->Space()) space->Free(handle);
  handle = nullptr;
}

void UlkaActorResourceEvent::TrackRequest(Resource* resource, std::int32_t user) {
  if (resource != nullptr) tracked_.push_back({resource, user});
}

bool UlkaActorResourceEvent::OnRead(bool success, Resource* resource, std::int32_t user) {
  for (auto it = tracked_.begin(); it != tracked_.end(); ++it) {
    if (it->resource == resource && it->user == user) {
      tracked_.erase(it);
      break;
    }
  }
  ActorResourceOwner* actor = owner_;
  OnRequestDone(actor, resource, user);
  bool wanted = true;
  ResourceNode* node = nullptr;
  if (success) {
    node = Build(actor, resource, user, &wanted);
  } else {
    DropVideoBuffer(user);
    DropMainBuffer(user);
  }
  if (node != nullptr) {
    OnNodeCreated(actor, node, user);
    // The build's reference; the tree and whoever kept the node hold theirs.
    node->Release();
  } else if (wanted) {
    OnLoadFailed(actor, resource, user);
  }
  if (resource != nullptr) resource->Release(this, user, false, false);
  return false;
}

UlkaActorResourceEvent::ResourceNode* UlkaActorResourceEvent::Build(ActorResourceOwner* actor,
                                                                    Resource* resource, std::int32_t user,
                                                                    bool* wanted) {
  TalmereResourceSceneGraph* graph = GetGraph();
  if (graph == nullptr || resource == nullptr) {
    DropVideoBuffer(user);
    DropMainBuffer(user);
    return nullptr;
  }
  // Both texts are built in fixed buffers: a path that does not fit is
  // refused, never cut or overrun.
  const Yorb::Misc::Utf8String& resourcePath = resource->GetPath();
  char name[kTextBufferSize];
  char path[kTextBufferSize];
  const bool fits = resourcePath.GetByteLength() < kTextBufferSize;
  if (!fits) {
    DropVideoBuffer(user);
    DropMainBuffer(user);
    return nullptr;
  }
  std::snprintf(path, sizeof path, "%s", resourcePath.GetBuffer());
  if (MakeNodeName(path, name, sizeof name)) {
    // The event names its nodes itself.
  } else if (resource->GetFileId() != Resource::kNoFileId) {
    std::snprintf(name, sizeof name, "%08X", static_cast<std::uint32_t>(resource->GetFileId()));
  } else {
    std::snprintf(name, sizeof name, "%s", resourcePath.GetBuffer());
  }

  ResourceNode* parent = GetParentNode(actor, resource, graph->GetRoot(), user);
  ResourceNode* node = nullptr;
  if (IHandle* main = GetMainBuffer(user)) {
    *wanted = AcceptResource(actor, resource, parent, user);
    if (*wanted) {
      node = graph->CreateFromBuffers(name, path, main, static_cast<std::uint32_t>(main->Size()),
                                      GetVideoBuffer(user), parent);
    }
    DropVideoBuffer(user);
    DropMainBuffer(user);
  } else if (std::uint8_t* data = resource->LockData()) {
    *wanted = AcceptResource(actor, resource, parent, user);
    if (*wanted) {
      node = graph->CreateFromData(name, path, data, static_cast<std::uint32_t>(resource->GetSize()), parent);
    }
    resource->UnlockData();
  }
  return node;
}

void UlkaActorResourceEvent::OnRequestDone(ActorResourceOwner* /*actor*/, Resource* /*resource*/,
                                           std::int32_t /*user*/) {}

void UlkaActorResourceEvent::OnLoadFailed(ActorResourceOwner* /*actor*/, Resource* /*resource*/,
                                          std::int32_t /*user*/) {}

UlkaActorResourceEvent::ResourceNode* UlkaActorResourceEvent::GetParentNode(ActorResourceOwner* /*actor*/,
                                                                            Resource* /*resource*/,
                                                                            ResourceNode* defaultParent,
                                                                            std::int32_t /*user*/) {
  return defaultParent;
}

bool UlkaActorResourceEvent::AcceptResource(ActorResourceOwner* actor, Resource* resource,
                                            ResourceNode* parent, std::int32_t user) {
  return actor != nullptr && actor->AcceptActorResource(resource, parent, user);
}

void UlkaActorResourceEvent::OnNodeCreated(ActorResourceOwner* actor, ResourceNode* node, std::int32_t user) {
  if (actor != nullptr) actor->OnActorResourceNode(node, user);
}

bool UlkaActorResourceEvent::SetFileBuffers(IHandle* /*mainBuffer*/, IHandle* /*videoBuffer*/,
                                            std::int32_t /*user*/) {
  return false;
}

UlkaActorResourceEvent::IHandle* UlkaActorResourceEvent::GetMainBuffer(std::int32_t /*user*/) {
  return nullptr;
}

UlkaActorResourceEvent::IHandle* UlkaActorResourceEvent::GetVideoBuffer(std::int32_t /*user*/) {
  return nullptr;
}

void UlkaActorResourceEvent::DropVideoBuffer(std::int32_t /*user*/) {}

void UlkaActorResourceEvent::DropMainBuffer(std::int32_t /*user*/) {}

bool UlkaActorResourceEvent::MakeNodeName(const char* /*path*/, char* /*buffer*/, std::size_t /*size*/) {
  return false;
}

std::size_t UlkaActorResourceEvent::MakeResourceKey(const char* path, char* buffer, std::size_t size) {
  return Scene::MakeResourceKey(path, buffer, size);
}

std::uint8_t* UlkaActorResourceEvent::Allocate(ISpace* space, std::uint32_t size, const char* category,
                                               IHandle*& out) {
  FreeHandle(out);
  if (space == nullptr) return nullptr;
  out = space->Allocate(size, kBufferAlignment, category);
  if (out == nullptr) return nullptr;
  auto* address = static_cast<std::uint8_t*>(out->Lock());
  if (address == nullptr) FreeHandle(out);
  return address;
}

std::uint8_t* UlkaActorResourceEvent::AllocateMainBuffer(Yorb::File::LocalFile& /*file*/,
                                                         std::uint32_t size) {
  TalmereResourceContext* context = owner_ != nullptr ? owner_->GetResourceContext() : nullptr;
  return Allocate(context != nullptr ? context->GetMainSpace() : nullptr, size, kMainBufferCategory,
                  mainBuffer_);
}

std::uint8_t* UlkaActorResourceEvent::AllocateVideoBuffer(Yorb::File::LocalFile& /*file*/,
                                                          std::uint32_t size) {
  TalmereResourceContext* context = owner_ != nullptr ? owner_->GetResourceContext() : nullptr;
  return Allocate(context != nullptr ? context->GetVideoSpace() : nullptr, size, kVideoBufferCategory,
                  videoBuffer_);
}

void UlkaActorResourceEvent::FreeBuffers(Yorb::File::LocalFile& /*file*/) {
  if (mainBuffer_ != nullptr) mainBuffer_->Unlock();
  if (videoBuffer_ != nullptr) videoBuffer_->Unlock();
  FreeHandle(mainBuffer_);
  FreeHandle(videoBuffer_);
}

void UlkaActorResourceEvent::OnFileRead(Yorb::File::LocalFile& /*file*/, std::int32_t user) {
  if (mainBuffer_ != nullptr) mainBuffer_->Unlock();
  if (videoBuffer_ != nullptr) videoBuffer_->Unlock();
  if (SetFileBuffers(mainBuffer_, videoBuffer_, user)) {
    mainBuffer_ = nullptr;
    videoBuffer_ = nullptr;
    return;
  }
  FreeHandle(mainBuffer_);
  FreeHandle(videoBuffer_);
}

}  // namespace Application::Scene::Actor
