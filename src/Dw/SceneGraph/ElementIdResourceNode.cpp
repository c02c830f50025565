#include "src/Dw/SceneGraph/ElementIdResourceNode.h"

namespace YORB::Ulka::Engine::Dw::SceneGraph::Resource {

const NodeType ElementIdResourceNode::kType{&ResourceNode::kType};

ElementIdResourceNode::ElementIdResourceNode(const char* name, std::uint32_t type, const void* data,
                                             std::uint32_t size)
    : ResourceDataNode(name) {
  SetType(type);
  SetData(CopyData(data, size, kDataCategory), true);
  Attach();
}

ElementIdResourceNode::ElementIdResourceNode(const char* name, std::uint32_t type,
                                             Memory::Alternative::IHandle* handle, std::uint32_t)
    : ResourceDataNode(name) {
  SetType(type);
  SetData(handle, false);
  Attach();
}

void ElementIdResourceNode::Attach() {
  delete parser_;
  const Memory::Alternative::IHandle* handle = GetDataHandle();
  const void* address = handle != nullptr ? handle->Address() : nullptr;
  const std::size_t size = handle != nullptr ? handle->Size() : 0;
  parser_ = new (kParserCategory) ElementId::ElementIdBinaryParser(address, size);
  Listen(kListenerName);
}

ElementIdResourceNode::~ElementIdResourceNode() {
  // The bytes go before the parser that reads them.
  ReleaseData();
  delete parser_;
}

void ElementIdResourceNode::OnDataMoved(std::ptrdiff_t) {
  if (parser_ == nullptr) return;
  parser_->Rebind(GetDataHandle()->Address(), GetDataHandle()->Size());
}

void ElementIdResourceNode::OnDataReleased() {
  // The bytes are gone: the parser must not keep pointing at them.
  if (parser_ != nullptr) parser_->Rebind(nullptr, 0);
}

}  // namespace YORB::Ulka::Engine::Dw::SceneGraph::Resource
