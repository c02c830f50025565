#include "Application/Scene/Actor/Map/ResourceLoader.h"

namespace Application::Scene::Actor::Map::Resource {

namespace {

constexpr std::uint32_t kRefCountMask = 0x3FFFFFFFu;

}  // namespace

ResourceLoader::ResourceLoader(IMapFileSource& files, IMapResourceGraph& graph)
    : files_(files), graph_(graph) {}

ResourceLoader::~ResourceLoader() {
  for (auto& [key, record] : requests_) {
    if (record->handle != IMapFileSource::kNoHandle) files_.Release(record->handle, false);
  }
  requests_.clear();
  Flush(2);
}

void ResourceLoader::Start(ResourceLoaderInterface& record, std::uint32_t fileKey) {
  record.handle = files_.Start(fileKey, record.nodeManager.get());
}

std::int32_t ResourceLoader::Request(std::uint32_t fileKey, const MapRoot* parent, bool ownRead) {
  if (auto it = requests_.find(fileKey); it != requests_.end()) return ++it->second->useCount;
  auto record = std::make_unique<ResourceLoaderInterface>();
  if (parent != nullptr)
    record->nodeManager = std::make_unique<ResourceNodeManager>(ownRead, *parent, &graph_);
  if (requests_.size() <= kMaxUnpolledStarts) Start(*record, fileKey);
  requests_.emplace(fileKey, std::move(record));
  return 0;
}

ResourceLoaderInterface* ResourceLoader::Find(std::uint32_t fileKey) {
  const auto it = requests_.find(fileKey);
  return it == requests_.end() ? nullptr : it->second.get();
}

bool ResourceLoader::IsLoaded(std::uint32_t fileKey, std::int32_t* status, bool urgent) {
  const auto it = requests_.find(fileKey);
  if (it == requests_.end()) {
    if (status != nullptr) *status = kFileStateUnknown;
    return false;
  }
  ResourceLoaderInterface& record = *it->second;
  if (record.handle == IMapFileSource::kNoHandle) {
    if (urgent || requests_.size() <= kMaxUnpolledStarts) Start(record, fileKey);
    if (status != nullptr) *status = 0;
    return false;
  }
  std::int32_t state = files_.GetState(record.handle);
  if (state == kFileStateAwaitingRegistration && !record.registered) {
    files_.Register(record.handle);
    record.registered = true;
    state = files_.GetState(record.handle);
  }
  if (status != nullptr) *status = state;
  return state == kFileStateReady;
}

bool ResourceLoader::IsLoadPending(std::int32_t status) {
  switch (status) {
    case 0:
    case 1:
    case 2:
    case 4:
    case 5:
    case 7:
      return true;
    default:
      return false;
  }
}

std::int32_t ResourceLoader::Release(std::uint32_t fileKey, bool handOver, bool discard) {
  const auto it = requests_.find(fileKey);
  if (it == requests_.end()) return -1;
  ResourceLoaderInterface& record = *it->second;
  if (record.useCount > 0) return --record.useCount;
  // The module's buffers are copied into the node managers' own blocks, so a
  // hand-over ends the request the same way; the manager keeps its buffers.
  (void)handOver;
  if (record.handle != IMapFileSource::kNoHandle) files_.Release(record.handle, discard);
  record.handle = IMapFileSource::kNoHandle;
  RetainNodeManager(record);
  requests_.erase(it);
  return 0;
}

void ResourceLoader::RetainNodeManager(ResourceLoaderInterface& record) {
  if (!record.nodeManager || record.nodeManager->GetNode() == nullptr) return;
  IMapResourceNode* node = record.nodeManager->GetNode();
  if (inUse_.find(node) == inUse_.end()) inUse_.emplace(node, std::move(record.nodeManager));
}

void ResourceLoader::ReleaseNode(IMapResourceNode* node) {
  const auto it = inUse_.find(node);
  if (it == inUse_.end()) return;
  released_.emplace(node, std::move(it->second));
  inUse_.erase(it);
}

void ResourceLoader::ReuseNode(IMapResourceNode* node) {
  const auto it = released_.find(node);
  if (it == released_.end()) return;
  inUse_.emplace(node, std::move(it->second));
  released_.erase(it);
}

void ResourceLoader::ClassifyForDeletion(std::unique_ptr<ResourceNodeManager> manager) {
  if (manager->GetParent() != MapRoot::kBgEffect) return;  // deleted at once
  const std::uint8_t cls = manager->DeletionClass();
  deletionQueue_.emplace(cls, std::move(manager));
}

void ResourceLoader::Flush(int level) {
  for (auto& [node, manager] : released_) ClassifyForDeletion(std::move(manager));
  released_.clear();
  if (level >= 1) {
    for (auto it = inUse_.begin(); it != inUse_.end();) {
      ResourceNodeManager& manager = *it->second;
      if (manager.OwnsNodeReference() && (manager.GetNode()->GetRefCount() & kRefCountMask) == 1) {
        it = inUse_.erase(it);
      } else {
        ++it;
      }
    }
  }
  if (level >= 2) {
    for (auto& [node, manager] : inUse_) ClassifyForDeletion(std::move(manager));
    inUse_.clear();
  }
  // Class 0 first: effect instances before effects, textures last.
  while (!deletionQueue_.empty()) deletionQueue_.erase(deletionQueue_.begin());
  if (level >= 2) PurgeBackgroundRoots();
}

void ResourceLoader::PurgeBackgroundRoots() {
  for (std::uint8_t root = 0; root < static_cast<std::uint8_t>(MapRoot::kCount); ++root) {
    graph_.PurgeRoot(static_cast<MapRoot>(root));
  }
}

}  // namespace Application::Scene::Actor::Map::Resource
