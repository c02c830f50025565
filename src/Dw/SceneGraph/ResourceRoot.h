#pragma once

#include <cstdint>

#include "src/Dw/SceneGraph/NodeTrait.h"
#include "src/Dw/SceneGraph/ResourceNode.h"

namespace YORB::Ulka::Engine::Dw::SceneGraph::Resource {

// The root of the resource tree of one file. When the tree's nodes were
// placed in one block, the root owns that block: it lets its (destruct-only)
// children go first and then frees the block.
class ResourceRoot : public NodeTrait<ResourceRoot, ResourceNode>,
                     public NodeInheritance<ResourceRoot, ResourceNode>,
                     public ResourceNode {
 public:
  static const NodeType kType;
  static constexpr const char* kCategory = "Ulka.Engine.Dw.SceneGraph.RootNode";

  ResourceRoot(const ResourceUid& id, std::uint32_t type);
  ~ResourceRoot() override;

  const NodeType* GetNodeType() const override { return StaticType(); }
  void TakeNodeBlock(void* block) { nodeBlock_ = block; }
  void* GetNodeBlock() const { return nodeBlock_; }

 private:
  void* nodeBlock_ = nullptr;
};

}  // namespace YORB::Ulka::Engine::Dw::SceneGraph::Resource
