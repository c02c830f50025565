#include "src/Dw/SceneGraph/ResourceRoot.h"

#include "src/Memory/MemorySpace.h"

namespace YORB::Ulka::Engine::Dw::SceneGraph::Resource {

const NodeType ResourceRoot::kType{NodeInheritance<ResourceRoot, ResourceNode>::BaseType()};

ResourceRoot::ResourceRoot(const ResourceUid& id, std::uint32_t type) {
  SetResourceId(id);
  SetType(type);
  char text[ResourceUid::kTextCapacity + 1] = {};
  for (std::size_t i = 0; i < ResourceUid::kTextCapacity; ++i) text[i] = static_cast<char>(id.bytes[i]);
  SetName(text);
}

ResourceRoot::~ResourceRoot() {
  if (nodeBlock_ == nullptr) return;
  DetachAll();
  Memory::FreeEngineBlock(nodeBlock_);
  nodeBlock_ = nullptr;
}

}  // namespace YORB::Ulka::Engine::Dw::SceneGraph::Resource
