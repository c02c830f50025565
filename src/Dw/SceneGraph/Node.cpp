#include "src/Dw/SceneGraph/Node.h"

#include <cstring>

#include "src/Memory/MemorySpace.h"

namespace YORB::Ulka::Engine::Dw::SceneGraph {

namespace {
const char kEmpty[] = "";
}

Node::~Node() {
  FreeNameRecord();
}

const char* Node::RecordText() const {
  if (name_ == nullptr) return kEmpty;
  std::uint32_t first;
  std::memcpy(&first, name_->text, sizeof first);
  if (first != 0) return name_->text;
  return name_->far.heap != nullptr ? name_->far.heap : kEmpty;
}

const char* Node::GetName() const {
  return HasName() ? RecordText() : kEmpty;
}

void Node::FreeNameRecord() {
  if (name_ == nullptr) return;
  std::uint32_t first;
  std::memcpy(&first, name_->text, sizeof first);
  if (first == 0 && name_->far.heap != nullptr) Memory::FreeEngineBlock(name_->far.heap);
  Memory::FreeEngineBlock(name_);
  name_ = nullptr;
}

void Node::SetName(const char* text) {
  if (text == nullptr) text = kEmpty;
  if (name_ == nullptr) {
    name_ = static_cast<NodeNameRecord*>(Memory::AllocateFromGlobalSpace(
        sizeof(NodeNameRecord), Memory::AllocationTag{alignof(NodeNameRecord), kNameCategory}));
    if (name_ == nullptr) return;
    std::memset(static_cast<void*>(name_), 0, sizeof(NodeNameRecord));
  }
  std::uint32_t first;
  std::memcpy(&first, name_->text, sizeof first);
  if (first == 0 && name_->far.heap != nullptr) Memory::FreeEngineBlock(name_->far.heap);
  std::memset(static_cast<void*>(name_), 0, sizeof(NodeNameRecord));
  const std::size_t length = std::strlen(text);
  if (length < NodeNameRecord::kInlineCapacity) {
    std::memcpy(name_->text, text, length);
    return;
  }
  auto* copy = static_cast<char*>(
      Memory::AllocateFromGlobalSpace(length + 1, Memory::AllocationTag{1, kLongNameCategory}));
  if (copy == nullptr) return;  // the node keeps an empty name
  std::memcpy(copy, text, length + 1);
  name_->far.heap = copy;
}

bool Node::Create(Node** out) {
  if (out == nullptr) return false;
  *out = new ("Ulka.Engine.Dw.SceneGraph") Node();
  return *out != nullptr;
}

bool IsKindOf(const Node* node, const NodeType& type) {
  if (node == nullptr) return false;
  for (const NodeType* record = node->GetNodeType(); record != nullptr; record = record->Base()) {
    if (record->SerialNumber() == type.SerialNumber()) return true;
  }
  return false;
}

bool IsExactly(const Node* node, const NodeType& type) {
  if (node == nullptr) return false;
  const NodeType* record = node->GetNodeType();
  return record != nullptr && record->SerialNumber() == type.SerialNumber();
}

}  // namespace YORB::Ulka::Engine::Dw::SceneGraph
