#pragma once

#include <cstdint>
#include <functional>
#include <set>

#include "src/Fw/Base/SceneObjectInterfaces.h"
#include "src/Memory/ISpace.h"
#include "src/Memory/Object.h"

namespace YORB::Ulka::Engine::Dw::SceneGraph::Resource {
class ResourceRoot;
struct ResourceAllocationContext;
}  // namespace YORB::Ulka::Engine::Dw::SceneGraph::Resource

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
    kSizeBeyondBlock,  // a size larger than the handle's block
  };

  // A handle over memory the caller keeps (the copy-less build): it answers
  // the address and the size and owns, moves and frees nothing.
  class CopyLessHandle final : public Memory::Alternative::IHandle {
   public:
    CopyLessHandle(const void* address, std::size_t size)
        : address_(const_cast<void*>(address)), size_(address != nullptr ? size : 0) {}
    void* Address() const override { return address_; }
    std::size_t Size() const override { return size_; }
    std::uint32_t Alignment() const override { return 0; }
    const char* Category() const override { return nullptr; }
    Memory::Alternative::IBlock* Block() override { return nullptr; }
    Memory::Alternative::ISpace* Space() override { return nullptr; }
    void* Lock() override { return address_; }
    void Unlock() override {}
    IHandle* CreateChild(std::size_t, std::size_t, std::uint32_t, const char*) override { return nullptr; }
    void ReleaseChild(IHandle*) override {}
    Memory::Alternative::HandleListenerElement* AddListener(Memory::Alternative::IHandleListener*,
                                                            void*) override {
      return nullptr;
    }
    void RemoveListener(Memory::Alternative::HandleListenerElement*) override {}

   private:
    void* address_;
    std::size_t size_;
  };

  ResourceSceneGraph();
  ~ResourceSceneGraph() override;
  ResourceSceneGraph(const ResourceSceneGraph&) = delete;
  ResourceSceneGraph& operator=(const ResourceSceneGraph&) = delete;

  // Builds from the caller's bytes: on a copy, or, with the argument's
  // copy-less flag, on the bytes themselves (the build may convert them in
  // place; the caller keeps and frees them, and no node refers to them once
  // the call returns).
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
  // The same over a memory handle the caller owns: the bytes are read where
  // the handle keeps them (locked for the build), nodes that take handles
  // may keep the handle's parts unless the argument's direct flag is set.
  ResourceAsyncType CreateResourceNodeAsync(ResourceNode** out, std::int32_t request, const ResourceUid& id,
                                            const char* name, Memory::Alternative::IHandle* handle,
                                            std::uint32_t size, ResourceNode* parent,
                                            ResourceNodeFactoryArg* arg);
  // A node (or tree) from the first `size` bytes of the handle's block;
  // null when nothing could be made (GetLastFailure says why). An empty
  // handle or size makes an empty root named by the id.
  ResourceNode* BuildResourceNode(const ResourceUid& id, const char* name,
                                  Memory::Alternative::IHandle* handle, std::uint32_t size,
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
  // `handle`, when given, is the block `data` lies at the start of.
  ResourceNode* Build(const ResourceUid& id, const char* name, std::uint8_t* data, std::uint32_t size,
                      ResourceNode* parent, ResourceNodeFactoryArg* arg,
                      Memory::Alternative::IHandle* handle = nullptr);
  // With an argument record a tree's nodes go into one block: a counting
  // build adds their sizes up and is dropped, then `place` builds the tree
  // with the context that hands the block out (the tree's root keeps and
  // frees it).
  using TreePlacer = std::function<Dw::SceneGraph::Resource::ResourceRoot*(
      Dw::SceneGraph::Resource::ResourceAllocationContext&)>;
  ResourceNode* BuildTreeInOneBlock(const ResourceUid& id, const std::uint8_t* data, std::uint32_t size,
                                    ResourceNode* parent, const ResourceNodeFactoryArg& arg,
                                    const TreePlacer& place);
  // The request protocol around one build.
  ResourceAsyncType RunRequest(ResourceNode** out, std::int32_t request,
                               const std::function<ResourceNode*()>& build);
  ResourceNode* Fail(Failure failure);
  ResourceNode* BuildTree(const ResourceUid& id, std::uint8_t* data, std::uint32_t size, ResourceNode* parent,
                          ResourceNodeFactoryArg* arg, Memory::Alternative::IHandle* handle);

  ResourceNode* root_ = nullptr;  // one counted reference
  Failure lastFailure_ = Failure::kNone;
  std::set<std::int32_t> startedRequests_;
  std::set<std::int32_t> unbuiltRequests_;  // started, but the build made no node
};

}  // namespace YORB::Ulka::Engine::Fw::SceneObject
