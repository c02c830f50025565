#include "src/Dw/SceneGraph/DefaultResourceNode.h"

namespace YORB::Ulka::Engine::Dw::SceneGraph::Resource {

const NodeType DefaultResourceNode::kType{&ResourceNode::kType};

DefaultResourceNode::DefaultResourceNode(const char* name, std::uint32_t type, const void* data,
                                         std::uint32_t size)
    : ResourceDataNode(name) {
  SetType(type);
  SetData(CopyData(data, size, kDataCategory), true);
  SetDataSize(size);
}

DefaultResourceNode::DefaultResourceNode(const char* name, std::uint32_t type,
                                         Memory::Alternative::IHandle* handle, std::uint32_t size)
    : ResourceDataNode(name) {
  SetType(type);
  SetData(handle, false);
  SetDataSize(size);
}

}  // namespace YORB::Ulka::Engine::Dw::SceneGraph::Resource
