#pragma once

#include "src/Dw/SceneGraph/ResourceNode.h"
#include "src/Memory/ISpace.h"

namespace YORB::Ulka::Engine::Dw::SceneGraph::Resource {

// A resource node whose bytes sit in a relocatable block, and the seam of
// asynchronous binding: a subclass that parses or builds objects in Bind
// calls JoinBinding as the last step of its constructor, which queues the
// node on the open binding group or binds it on the spot. The node's owner
// keeps a reference until the node's group is complete or removed. No type
// record of its own: subclasses name ResourceNode as their parent record.
class BindResourceNode : public ResourceNode {
 public:
  BindResourceNode() = default;
  explicit BindResourceNode(const char* name) : ResourceNode(name) {}
  ~BindResourceNode() override = default;

  bool HasData() const override { return handle_ != nullptr && handle_->Address() != nullptr; }
  void LockData() override {
    if (handle_ != nullptr) handle_->Lock();
  }
  void UnlockData() override {
    if (handle_ != nullptr) handle_->Unlock();
  }
  Memory::Alternative::IHandle* GetDataHandle() const { return handle_; }

 protected:
  void SetDataHandle(Memory::Alternative::IHandle* handle) { handle_ = handle; }
  // Queues this node on the current binding group, or binds it now (with a
  // limit) when no group is open. True when the node was queued or bound.
  bool JoinBinding();

 private:
  Memory::Alternative::IHandle* handle_ = nullptr;
};

}  // namespace YORB::Ulka::Engine::Dw::SceneGraph::Resource
