#pragma once

#include <cstdint>
#include <set>

#include "src/Fw/SceneObjectInterfaces.h"
#include "src/Memory/Object.h"

namespace YORB::Ulka::Engine::Fw::SceneObject {

// The world's factory and index of resource nodes: a root named "Root", and
// the turning of loaded bytes (a "PWIB" wrapper, a "KVDB" container or
// nothing) into nodes under a parent. Every size and offset of the bytes is
// checked against the block; malformed data makes no node and says why.
class ResourceSceneGraph : public IResourceSceneGraph, public Memory::Object {
 public:
  static constexpr const char* kRootName = "Root";
  static constexpr const char* kCategory = "Ulka.Engine.Fw.ResourceSceneGraph";
  static constexpr const char* kNodesCategory = "Ulka.Engine.Fw.ResourceNodes";

  // Why the last build made no node.
  enum class Failure : std::uint8_t {
    kNone,
    kNotRecognised,      // neither wrapper, container nor empty
    kWrapperTruncated,   // a wrapper header or section outside the bytes
    kWrapperSections,    // sections out of order or overlapping the header
    kContainerTooShort,  // a container without its tag
    kTreeMalformed,      // a resource tree the reader refused
    kNoFactory,          // no factory for the container's type code
    kFactoryFailed,
    kOutOfMemory,
  };

  ResourceSceneGraph();
  ~ResourceSceneGraph() override;
  ResourceSceneGraph(const ResourceSceneGraph&) = delete;
  ResourceSceneGraph& operator=(const ResourceSceneGraph&) = delete;

  // Builds from the caller's bytes (the graph works on a copy).
  ResourceAsyncType CreateResourceNode(ResourceNode** out, const ResourceUid& id, const char* name,
                                       const void* data, std::uint32_t size, ResourceNode* parent,
                                       ResourceNodeFactoryArg* arg) override;
  ResourceNode* CreateResourceNodeCopy(const ResourceUid& id, const char* name, const void* data,
                                       std::uint32_t size, ResourceNode* parent, ResourceNodeFactoryArg* arg);
  ResourceNode* CreateResourceNodeByName(const char* name, const void* data, std::uint32_t size,
                                         ResourceNode* parent) override;

  // The asynchronous request protocol over the scene graph's asynchronous
  // manager: make a request, call CreateResourceNodeAsync with it once a
  // frame until it answers kExists (the first call builds; the node comes
  // once the manager has bound what the build queued), then release it.
  // kFlagged: the request will never give a node (its build made none, its
  // binding failed or it is unknown). Request 0, or no manager: built at once.
  std::int32_t CreateAsyncRequest(const ResourceUid& id);
  void ReleaseAsyncRequest(std::int32_t request);
  ResourceAsyncType CreateResourceNodeAsync(ResourceNode** out, std::int32_t request, const ResourceUid& id,
                                            const char* name, const void* data, std::uint32_t size,
                                            ResourceNode* parent, ResourceNodeFactoryArg* arg);
  void DetachResourceNode(ResourceNode* node) override;
  ResourceNode* FindChildResource(const ResourceUid& id, std::uint32_t type, ResourceNode* parent) override;
  ResourceNode* FindResource(const ResourceUid&, std::uint32_t) override { return nullptr; }
  ResourceNode* FindChildByName(const char* name, ResourceNode* parent) override;
  ResourceNode* GetRoot() override { return root_; }

  Failure GetLastFailure() const { return lastFailure_; }
  static const char* FailureText(Failure failure);

  // A container tag to a type code: letters lower-cased, NULs and spaces
  // left out, the first kept character in the highest used byte.
  static std::uint32_t TypeCodeFromTag(const std::uint8_t* tag);

 private:
  // Builds from a writable block of `size` bytes that outlives the build.
  ResourceNode* Build(const ResourceUid& id, const char* name, std::uint8_t* data, std::uint32_t size,
                      ResourceNode* parent, ResourceNodeFactoryArg* arg);
  ResourceNode* Fail(Failure failure);
  ResourceNode* BuildTree(const ResourceUid& id, std::uint8_t* data, std::uint32_t size, ResourceNode* parent,
                          ResourceNodeFactoryArg* arg);

  ResourceNode* root_ = nullptr;  // one counted reference
  Failure lastFailure_ = Failure::kNone;
  std::set<std::int32_t> startedRequests_;
  std::set<std::int32_t> unbuiltRequests_;  // started, but the build made no node
};

}  // namespace YORB::Ulka::Engine::Fw::SceneObject
