#include "src/Fw/SceneObject/PhysicsResourceNode.h"

#include <cstring>

#include "src/Memory/CurrentSpaceStack.h"
#include "src/Memory/MemorySpace.h"

namespace YORB::Ulka::Engine::Fw::SceneObject::Controllers {

const Dw::SceneGraph::NodeType PhysicsResourceNode::kType{&Dw::SceneGraph::Resource::ResourceNode::kType};

PhysicsResourceNode::PhysicsResourceNode(const char* name, std::uint32_t type, const void* data,
                                         std::uint32_t size)
    : Dw::SceneGraph::Resource::ResourceNode(name), size_(size) {
  SetType(type);
  if (size == 0 || data == nullptr) return;
  data_ = Memory::AllocateFromCurrentSpace(size, {kDataAlignment, kCategory});
  if (data_ == nullptr) {
    size_ = 0;
    return;
  }
  std::memcpy(data_, data, size);
  ownedCopy_ = true;
}

PhysicsResourceNode::PhysicsResourceNode(const char* name, std::uint32_t type,
                                         Memory::Alternative::IHandle* handle, std::uint32_t size)
    : Dw::SceneGraph::Resource::ResourceNode(name), size_(size), handle_(handle), borrowed_(true) {
  SetType(type);
  if (handle_ == nullptr) return;
  listener_ = handle_->AddListener(this, const_cast<char*>(kCategory));
  data_ = handle_->Address();
}

PhysicsResourceNode::~PhysicsResourceNode() {
  if (handle_ != nullptr && listener_ != nullptr) handle_->RemoveListener(listener_);
  if (!borrowed_ && ownedCopy_) Memory::FreeEngineBlock(data_);
  data_ = nullptr;
}

void PhysicsResourceNode::Moved(Memory::Alternative::IHandle* handle, void*, std::ptrdiff_t) {
  if (handle == handle_ && handle_ != nullptr) data_ = handle_->Address();
}

std::uintptr_t PhysicsResourceNode::ToAddress(std::uintptr_t offset) const {
  return handle_ != nullptr ? offset + reinterpret_cast<std::uintptr_t>(data_) : offset;
}

std::uintptr_t PhysicsResourceNode::ToOffset(std::uintptr_t address) const {
  return handle_ != nullptr ? address - reinterpret_cast<std::uintptr_t>(data_) : address;
}

}  // namespace YORB::Ulka::Engine::Fw::SceneObject::Controllers
