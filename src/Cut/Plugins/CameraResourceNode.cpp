#include "src/Cut/Plugins/CameraResourceNode.h"

#include "src/Cut/Plugins/CameraObject.h"
#include "src/Dw/SceneGraph/ResourceDataSpace.h"

namespace YORB::Ulka::Engine::Cut::Plugins {

const Dw::SceneGraph::NodeType CameraResourceNode::kType{&Dw::SceneGraph::Resource::ResourceNode::kType};

CameraResourceNode::CameraResourceNode(const char* name, std::uint32_t typeWord, const void* data,
                                       std::size_t size)
    : ResourceNode(name), typeWord_(typeWord) {
  SetType(kTypeCutCamera);
  block_ = Dw::SceneGraph::Resource::CopyIntoDataBlock(data, size, kCategory);
  Listen();
}

CameraResourceNode::CameraResourceNode(const char* name, std::uint32_t typeWord,
                                       Memory::Alternative::IHandle* block)
    : ResourceNode(name), typeWord_(typeWord), block_(block), adopted_(true) {
  SetType(kTypeCutCamera);
  Listen();
}

void CameraResourceNode::Listen() {
  if (block_ == nullptr) return;
  cookie_ = block_->AddListener(this, const_cast<char*>(kListenerName));
  data_ = static_cast<const std::uint8_t*>(block_->Address());
  SetDataSize(static_cast<std::uint32_t>(block_->Size()));
}

CameraResourceNode::~CameraResourceNode() {
  if (block_ != nullptr && cookie_ != nullptr) block_->RemoveListener(cookie_);
  if (block_ != nullptr && !adopted_) Dw::SceneGraph::Resource::FreeDataBlock(block_);
}

void CameraResourceNode::Moved(Memory::Alternative::IHandle* handle, void*, std::ptrdiff_t) {
  if (handle == block_) data_ = static_cast<const std::uint8_t*>(block_->Address());
}

void CameraResourceNode::Released(Memory::Alternative::IHandle* handle, void*, std::ptrdiff_t) {
  if (handle != block_) return;
  block_ = nullptr;
  cookie_ = nullptr;
  data_ = nullptr;
}

bool CameraResourceNodeFactory::Create(Dw::SceneGraph::Resource::ResourceNode** out, std::uint32_t type,
                                       const char* name, const void* data, std::uint32_t size,
                                       Dw::SceneGraph::Resource::ResourceAllocationContext* context) {
  if (out == nullptr) return false;
  *out = nullptr;
  auto* node = MakeNode<CameraResourceNode>(context, CameraResourceNode::kCategory, name, type, data,
                                            static_cast<std::size_t>(size));
  if (node != nullptr && node->GetBlock() == nullptr) {
    // The copy of the bytes could not be made: a node without data is no node.
    Dw::SceneGraph::Resource::DiscardNode(node, context);
    node = nullptr;
  }
  *out = node;
  return node != nullptr;
}

Dw::SceneGraph::Resource::ResourceNode* CameraResourceNodeFactory::CreateFromHandle(
    std::uint32_t type, const char* name, Memory::Alternative::IHandle* handle, std::uint32_t,
    Dw::SceneGraph::Resource::ResourceAllocationContext* context) {
  return MakeNode<CameraResourceNode>(context, CameraResourceNode::kCategory, name, type, handle);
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
