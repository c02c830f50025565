#pragma once

#include <cstddef>
#include <type_traits>

#include "src/Dw/SceneGraph/BindResourceNode.h"
#include "src/Dw/SceneGraph/ResourceDataSpace.h"
#include "src/Dw/SceneGraph/ResourceNode.h"
#include "src/Memory/ISpace.h"

namespace YORB::Ulka::Engine::Dw::SceneGraph::Resource {

// A resource node over bytes in a relocatable block: either a copy the node
// made of them (freed with the node) or the caller's handle (left to the
// caller). Once a subclass listens, the node follows the block: a move
// reaches OnDataMoved, and a release of the block drops the handle (the node
// then frees nothing) before OnDataReleased runs. Calls about any other
// handle are ignored.
//
// `Base` is ResourceNode or BindResourceNode; over the latter the binding
// node's data handle is kept the same as this one.
template <class Base>
class ResourceDataNode : public Base, public Memory::Alternative::IHandleListener {
  static_assert(std::is_base_of_v<ResourceNode, Base>, "a resource data node is a resource node");

 public:
  ~ResourceDataNode() override { ReleaseData(); }
  ResourceDataNode(const ResourceDataNode&) = delete;
  ResourceDataNode& operator=(const ResourceDataNode&) = delete;

  Memory::Alternative::IHandle* GetDataHandle() const { return handle_; }
  bool OwnsData() const { return ownsData_; }
  bool IsListening() const { return cookie_ != nullptr; }

  // Gives up the bytes early: stops listening and frees an own copy.
  void ReleaseData() {
    if (handle_ == nullptr) return;
    if (cookie_ != nullptr) handle_->RemoveListener(cookie_);
    if (ownsData_) FreeDataBlock(handle_);
    ForgetData();
  }

  void Moved(Memory::Alternative::IHandle* handle, void*, std::ptrdiff_t distance) final {
    if (handle == handle_) OnDataMoved(distance);
  }
  void Released(Memory::Alternative::IHandle* handle, void*, std::ptrdiff_t) final {
    if (handle != handle_) return;
    ForgetData();
    OnDataReleased();
  }

 protected:
  explicit ResourceDataNode(const char* name) : Base(name) {}

  // A copy of the bytes in a block of the resource data space; null for
  // none or when the space cannot serve.
  static Memory::Alternative::IHandle* CopyData(const void* data, std::size_t size, const char* category) {
    return CopyIntoDataBlock(data, size, category);
  }
  // Takes the node's bytes; with `owns` the node frees them.
  void SetData(Memory::Alternative::IHandle* handle, bool owns) {
    handle_ = handle;
    ownsData_ = owns && handle != nullptr;
    if constexpr (std::is_base_of_v<BindResourceNode, Base>) Base::SetDataHandle(handle);
  }
  // Starts following the block (nothing without one).
  void Listen(const char* listenerName) {
    if (handle_ != nullptr) cookie_ = handle_->AddListener(this, const_cast<char*>(listenerName));
  }

  virtual void OnDataMoved(std::ptrdiff_t distance) { (void)distance; }
  virtual void OnDataReleased() {}

 private:
  void ForgetData() {
    handle_ = nullptr;
    cookie_ = nullptr;
    ownsData_ = false;
    if constexpr (std::is_base_of_v<BindResourceNode, Base>) Base::SetDataHandle(nullptr);
  }

  Memory::Alternative::IHandle* handle_ = nullptr;
  Memory::Alternative::HandleListenerElement* cookie_ = nullptr;
  bool ownsData_ = false;
};

}  // namespace YORB::Ulka::Engine::Dw::SceneGraph::Resource
