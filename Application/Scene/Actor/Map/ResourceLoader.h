#pragma once

// The map resource loader: one request record per file key shared by its
// requesters, at most 64 loads started before a poll, node managers kept
// while their nodes are used and deleted in flushes (effect resources in a
// fixed dependency order).

#include <cstdint>
#include <map>
#include <memory>
#include <unordered_map>

#include "Application/Scene/Actor/Map/MapPorts.h"
#include "Application/Scene/Actor/Map/ResourceNodeManager.h"

namespace Application::Scene::Actor::Map::Resource {

// One request of a file key.
class ResourceLoaderInterface {
 public:
  virtual ~ResourceLoaderInterface() = default;

  IMapFileSource::Handle handle = IMapFileSource::kNoHandle;
  std::unique_ptr<ResourceNodeManager> nodeManager;
  std::int32_t useCount = 0;
  bool dataLocked = false;
  bool building = false;
  bool registered = false;
  bool started = false;
  bool busy = false;

  // The node built from this request, recorded in its node manager.
  void RecordBuiltNode(IMapResourceNode* node, const char* name, std::uint32_t typeCode, bool ownsReference) {
    if (nodeManager) nodeManager->RecordBuiltNode(node, name, typeCode, ownsReference);
  }
  void FinishRequest() { busy = false; }
  // The first payload (an own read's part 1 or the module's main buffer).
  const MapBuffer* FirstPayload() const { return nodeManager ? &nodeManager->GetMainBuffer() : nullptr; }
};

class ResourceLoader {
 public:
  static constexpr std::size_t kMaxUnpolledStarts = 64;

  ResourceLoader(IMapFileSource& files, IMapResourceGraph& graph);
  virtual ~ResourceLoader();
  ResourceLoader(const ResourceLoader&) = delete;
  ResourceLoader& operator=(const ResourceLoader&) = delete;

  // The record's use count after this request (0 for a new record). Without
  // a parent the request has no node manager (the region table).
  std::int32_t Request(std::uint32_t fileKey, const MapRoot* parent, bool ownRead);
  ResourceLoaderInterface* Find(std::uint32_t fileKey);
  bool IsLoaded(std::uint32_t fileKey, std::int32_t* status, bool urgent);
  static bool IsLoadPending(std::int32_t status);
  // Remaining use count, 0 when the record went, -1 for an unknown key.
  std::int32_t Release(std::uint32_t fileKey, bool handOver, bool discard);
  void ReleaseNode(IMapResourceNode* node);
  void ReuseNode(IMapResourceNode* node);
  void Flush(int level);

  std::size_t RequestCount() const { return requests_.size(); }
  std::size_t NodesInUseCount() const { return inUse_.size(); }
  std::size_t ReleasedNodeCount() const { return released_.size(); }
  IMapFileSource& Files() { return files_; }
  IMapResourceGraph& Graph() { return graph_; }

 private:
  void Start(ResourceLoaderInterface& record, std::uint32_t fileKey);
  void ClassifyForDeletion(std::unique_ptr<ResourceNodeManager> manager);
  // A released request's node manager whose node was built moves to the
  // nodes in use (unless that node is there already).
  void RetainNodeManager(ResourceLoaderInterface& record);
  // Every child of every background root goes, "BgCommonRoot" first.
  void PurgeBackgroundRoots();

  IMapFileSource& files_;
  IMapResourceGraph& graph_;
  // By file key; the order of the records is never observed.
  std::unordered_map<std::uint32_t, std::unique_ptr<ResourceLoaderInterface>> requests_;
  std::map<IMapResourceNode*, std::unique_ptr<ResourceNodeManager>> inUse_;
  std::map<IMapResourceNode*, std::unique_ptr<ResourceNodeManager>> released_;
  std::multimap<std::uint8_t, std::unique_ptr<ResourceNodeManager>> deletionQueue_;
};

}  // namespace Application::Scene::Actor::Map::Resource
