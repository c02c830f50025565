#pragma once

// The world's resource scene graph: the engine graph with fourteen named
// roots beside its own, one file root per loaded file, searches that fall
// back to the common root, the builds that turn a loaded file into nodes,
// and memory statistics.

#include <array>
#include <cstddef>
#include <cstdint>

#include "src/Dw/SceneGraph/ResourceRoot.h"
#include "src/Fw/SceneObject/ResourceSceneGraph.h"

namespace Application::Scene {

class TalmereResourceFileRoot;

class TalmereResourceSceneGraph : public YORB::Ulka::Engine::Fw::SceneObject::ResourceSceneGraph {
 public:
  using ResourceNode = YORB::Ulka::Engine::Dw::SceneGraph::Resource::ResourceNode;
  using ResourceRoot = YORB::Ulka::Engine::Dw::SceneGraph::Resource::ResourceRoot;
  using ResourceUid = YORB::Ulka::Engine::Dw::SceneGraph::Resource::ResourceUid;
  using IHandle = YORB::Ulka::Engine::Memory::Alternative::IHandle;

  static constexpr const char* kRootCategory = "Tal.SceneRoot";
  static constexpr std::uint32_t kRootAlignment = 16;

  // The named roots, in the order they are made (and released in reverse).
  enum class Root : std::uint8_t {
    kCommon,
    kBgCommon,
    kBgPlate,
    kBgObject,
    kBgExtra,
    kBgPhysics,
    kBgTexture,
    kBgPrt,
    kBgEffect,
    kBgScheduler,
    kBgSound,
    kLayoutTool,
    kVfxGraph,
    kVfxUi,
    kCount,
  };
  static constexpr std::size_t kRootCount = static_cast<std::size_t>(Root::kCount);
  static const char* RootName(Root root);

  TalmereResourceSceneGraph();
  ~TalmereResourceSceneGraph() override;
  TalmereResourceSceneGraph(const TalmereResourceSceneGraph&) = delete;
  TalmereResourceSceneGraph& operator=(const TalmereResourceSceneGraph&) = delete;

  // Null when its allocation failed.
  ResourceRoot* GetNamedRoot(Root root) const { return roots_[static_cast<std::size_t>(root)]; }
  ResourceRoot* GetCommonRoot() const { return GetNamedRoot(Root::kCommon); }
  ResourceRoot* GetTextureRoot() const { return GetNamedRoot(Root::kBgTexture); }
  ResourceRoot* GetSchedulerRoot() const { return GetNamedRoot(Root::kBgScheduler); }

  // Takes the node out of its parent's child list (which drops the parent's
  // reference); nothing for null or a node without parent.
  void ReleaseNode(ResourceNode* node);
  // The first direct child of `start` (the graph root when null) with that id
  // and type, else the first such child of the common root, else null.
  ResourceNode* FindNode(const ResourceUid& id, std::uint32_t type, ResourceNode* start);
  ResourceNode* FindNodeFromRoot(const ResourceUid& id, std::uint32_t type) {
    return FindNode(id, type, nullptr);
  }
  // The same by name (byte comparison), falling back to the common root.
  ResourceNode* FindChildByName(const char* name, ResourceNode* parent) override;
  // The forwarded search: the first node with that id and type below the
  // background effect root, else below the common root, else below the graph
  // root (depth first, children before siblings); null for none.
  ResourceNode* FindResource(const ResourceUid& id, std::uint32_t type) override;

  // A file root named `name` below `parent` (the graph root when null),
  // holding one reference for the caller besides the parent's; null when it
  // could not be allocated.
  TalmereResourceFileRoot* CreateFileRoot(const char* name, ResourceNode* parent);
  // A loaded file's nodes below a new file root under `parent`: the main
  // buffer holds the file (or its main part), the video buffer, when given,
  // its second part. The nodes copy what they keep; neither buffer is
  // referred to once the call returns. Answers the file root with one
  // reference for the caller, or null (no file root stays in the tree).
  ResourceNode* CreateFromBuffers(const char* name, const char* path, IHandle* mainBuffer, std::uint32_t size,
                                  IHandle* videoBuffer, ResourceNode* parent);
  ResourceNode* CreateFromDataWithId(const ResourceUid& id, const char* name, const char* path,
                                     const void* data, std::uint32_t size, ResourceNode* parent);
  ResourceNode* CreateFromData(const char* name, const char* path, const void* data, std::uint32_t size,
                               ResourceNode* parent);

  // Masked searches: a node matches when (id AND mask) equals (its id AND
  // mask) over all 16 bytes and the type is equal. A null mask means all
  // bytes.
  ResourceNode* FindUpward(const ResourceUid& id, std::uint32_t type, ResourceNode* node, ResourceNode* skip,
                           const ResourceUid* mask);
  ResourceNode* FindInSubtree(const ResourceUid& id, std::uint32_t type, ResourceNode* node,
                              const ResourceUid* mask) {
    return FindInSubtreeExcept(id, type, node, nullptr, mask);
  }
  ResourceNode* FindInSubtreeExcept(const ResourceUid& id, std::uint32_t type, ResourceNode* node,
                                    ResourceNode* skip, const ResourceUid* mask);
  // The file root above (or at) the node; null when none.
  static ResourceNode* WalkToFileRoot(ResourceNode* node);

  ResourceNode* FindChildOfCommon(const ResourceUid& id, std::uint32_t type);
  ResourceNode* FindTypeChildOfCommon(std::uint32_t type);
  ResourceNode* FindInCommon(const ResourceUid& id, std::uint32_t type);
  ResourceNode* FindTypeInCommon(std::uint32_t type);
  static bool ContainsTxbNode(ResourceNode* node);

  struct Statistics {
    std::uint32_t total = 0;  // sum of the data sizes of the root's direct children
    std::uint32_t count = 0;  // how many of them have a size
  };
  static Statistics DumpTree(ResourceNode* root);
  std::uint32_t GetRootMemory() { return DumpTree(GetRoot()).total; }
  std::uint32_t GetCommonMemory() const { return DumpTree(GetCommonRoot()).total; }
  std::uint32_t GetVfxGraphMemory() const { return DumpTree(GetNamedRoot(Root::kVfxGraph)).total; }
  // The background roots and the layout tool root; the extra root is not counted.
  std::uint32_t GetBackgroundMemory() const;

 private:
  ResourceNode* BuildUnderFileRoot(const char* name, ResourceNode* parent,
                                   YORB::Ulka::Engine::Fw::SceneObject::ResourceNodeFactoryArg& arg,
                                   const ResourceUid& id, const void* data, std::uint32_t size);

  std::array<ResourceRoot*, kRootCount> roots_{};
};

}  // namespace Application::Scene
