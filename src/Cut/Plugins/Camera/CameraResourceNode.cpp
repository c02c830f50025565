#include "src/Cut/Plugins/Camera/CameraResourceNode.h"

#include "src/Cut/Plugins/Camera/CameraObject.h"

namespace YORB::Ulka::Engine::Cut::Plugins {

const Dw::SceneGraph::NodeType CameraResourceNode::kType{&Dw::SceneGraph::Resource::ResourceNode::kType};

CameraResourceNode::CameraResourceNode(const char* name, std::uint32_t typeWord, const void* data,
                                       std::size_t size)
    : ResourceDataNode(name), typeWord_(typeWord) {
  SetType(kTypeCutCamera);
  Start(CopyData(data, size, kCategory), true);
}

CameraResourceNode::CameraResourceNode(const char* name, std::uint32_t typeWord,
                                       Memory::Alternative::IHandle* block)
    : ResourceDataNode(name), typeWord_(typeWord), adopted_(true) {
  SetType(kTypeCutCamera);
  Start(block, false);
}

void CameraResourceNode::Start(Memory::Alternative::IHandle* block, bool owns) {
  SetData(block, owns);
  if (block == nullptr) return;
  Listen(kListenerName);
  data_ = static_cast<const std::uint8_t*>(block->Address());
  SetDataSize(static_cast<std::uint32_t>(block->Size()));
}

void CameraResourceNode::OnDataMoved(std::ptrdiff_t) {
  data_ = static_cast<const std::uint8_t*>(GetBlock()->Address());
}

void CameraResourceNode::OnDataReleased() {
  data_ = nullptr;
}

Dw::SceneGraph::Resource::ResourceNode* CameraResourceNodeFactory::CreateFromHandle(
    std::uint32_t type, const char* name, Memory::Alternative::IHandle* handle, std::uint32_t,
    Dw::SceneGraph::Resource::ResourceAllocationContext* context) {
  return MakeNode<CameraResourceNode>(context, GetHandleCategory(), name, type, handle);
}

CameraObject* CameraObjectFactory::Create() const {
  if (node_ == nullptr) return nullptr;
  auto* object = new CameraObject(node_, node_->GetBlock());
  if (!object->Setup()) {
    // Data that does not hold a camera block and table gives no camera.
    delete object;
    return nullptr;
  }
  return object;
}

}  // namespace YORB::Ulka::Engine::Cut::Plugins
