#pragma once

#include "src/Dw/SceneGraph/DependentResourceNode.h"
#include "src/Dw/SceneGraph/IResourceNodeFactory.h"

namespace YORB::Ulka::Engine::Dw::SceneGraph::Resource {

// 'depb'. Places its node in the pool like every other factory, so a
// placement pass fills its block exactly and the root can take it.
class DependentResourceNode::Factory : public ReferencedResourceNodeFactory {
 public:
  bool Create(ResourceNode** out, std::uint32_t type, const char* name, const void* data, std::uint32_t size,
              ResourceAllocationContext* context) override;
  ResourceNode* CreateFromHandle(std::uint32_t type, const char* name, Memory::Alternative::IHandle* handle,
                                 std::uint32_t size, ResourceAllocationContext* context) override;
  std::uint32_t GetNodeSize() const override { return sizeof(DependentResourceNode); }
  bool AcceptsHandle() const override { return true; }
  bool AcceptsHandleInFile() const override { return true; }
};

}  // namespace YORB::Ulka::Engine::Dw::SceneGraph::Resource
