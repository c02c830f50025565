#include "src/Dw/SceneGraph/DefaultResourceNode.h"

#include "src/Dw/SceneGraph/ResourceDataSpace.h"

namespace YORB::Ulka::Engine::Dw::SceneGraph::Resource {

const NodeType DefaultResourceNode::kType{&ResourceNode::kType};

DefaultResourceNode::DefaultResourceNode(const char* name, std::uint32_t type, const void* data,
                                         std::uint32_t size)
    : BindResourceNode(name) {
  SetType(type);
  SetDataHandle(CopyIntoDataBlock(data, size, kDataCategory));
  SetDataSize(size);
}

DefaultResourceNode::DefaultResourceNode(const char* name, std::uint32_t type,
                                         Memory::Alternative::IHandle* handle, std::uint32_t size)
    : BindResourceNode(name), dataNotOwned_(true) {
  SetType(type);
  SetDataHandle(handle);
  SetDataSize(size);
}

DefaultResourceNode::~DefaultResourceNode() {
  if (!dataNotOwned_) FreeDataBlock(GetDataHandle());
}

}  // namespace YORB::Ulka::Engine::Dw::SceneGraph::Resource
