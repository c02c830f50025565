#include "src/Dw/SceneGraph/ElementIdResourceNode.h"

#include "src/Dw/SceneGraph/ResourceDataSpace.h"

namespace YORB::Ulka::Engine::Dw::SceneGraph::Resource {

const NodeType ElementIdResourceNode::kType{&ResourceNode::kType};

ElementIdResourceNode::ElementIdResourceNode(const char* name, std::uint32_t type, const void* data,
                                             std::uint32_t size)
    : ResourceNode(name), ownsData_(true), handle_(CopyIntoDataBlock(data, size, kDataCategory)) {
  SetType(type);
  Attach();
}

ElementIdResourceNode::ElementIdResourceNode(const char* name, std::uint32_t type,
                                             Memory::Alternative::IHandle* handle, std::uint32_t)
    : ResourceNode(name), handle_(handle) {
  SetType(type);
  Attach();
}

void ElementIdResourceNode::Attach() {
  delete parser_;
  const void* address = handle_ != nullptr ? handle_->Address() : nullptr;
  const std::size_t size = handle_ != nullptr ? handle_->Size() : 0;
  parser_ = new (kParserCategory) ElementId::ElementIdBinaryParser(address, size);
  if (handle_ != nullptr) cookie_ = handle_->AddListener(this, const_cast<char*>(kListenerName));
}

ElementIdResourceNode::~ElementIdResourceNode() {
  if (handle_ != nullptr && cookie_ != nullptr) handle_->RemoveListener(cookie_);
  if (ownsData_) FreeDataBlock(handle_);
  delete parser_;
}

void ElementIdResourceNode::Moved(Memory::Alternative::IHandle* handle, void*, std::ptrdiff_t) {
  if (handle != handle_ || parser_ == nullptr) return;
  parser_->Rebind(handle_->Address(), handle_->Size());
}

void ElementIdResourceNode::Released(Memory::Alternative::IHandle* handle, void*, std::ptrdiff_t) {
  if (handle != handle_) return;
  // The bytes are gone: the parser must not keep pointing at them.
  handle_ = nullptr;
  cookie_ = nullptr;
  ownsData_ = false;
  if (parser_ != nullptr) parser_->Rebind(nullptr, 0);
}

bool ElementIdResourceNodeFactory::Create(ResourceNode** out, std::uint32_t type, const char* name,
                                          const void* data, std::uint32_t size,
                                          ResourceAllocationContext* context) {
  if (out == nullptr) return false;
  *out = MakeNode<ElementIdResourceNode>(context, kCategory, name, type, data, size);
  return *out != nullptr;
}

ResourceNode* ElementIdResourceNodeFactory::CreateFromHandle(std::uint32_t type, const char* name,
                                                             Memory::Alternative::IHandle* handle,
                                                             std::uint32_t size,
                                                             ResourceAllocationContext* context) {
  return MakeNode<ElementIdResourceNode>(context, kCategory, name, type, handle, size);
}

}  // namespace YORB::Ulka::Engine::Dw::SceneGraph::Resource
