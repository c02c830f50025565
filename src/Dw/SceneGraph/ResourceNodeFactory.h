#pragma once

#include <cstdint>

#include "src/Dw/SceneGraph/IResourceNodeFactory.h"
#include "src/Dw/SceneGraph/ResourceAllocationContext.h"
#include "src/Dw/SceneGraph/ResourceNode.h"
#include "src/Memory/ISpace.h"

namespace YORB::Ulka::Engine::Dw::SceneGraph::Resource {

// What a factory of one node class answers besides the class itself.
struct ResourceNodeFactoryTraits {
  // CreateFromHandle builds the node over the caller's handle (else it
  // answers null, as the interface does by default).
  bool fromHandle = true;
  bool acceptsHandle = true;
  bool acceptsHandleInFile = true;
  // A node whose HasFailed answers true right after construction is given
  // back and counts as none.
  bool dropFailed = false;
};

// The factory of a node class `Node` that is built either over a copy of
// the bytes, Node(name, type, data, size), or over the caller's handle,
// Node(name, type, handle, size). Nodes come from the pool during the
// placement pass, else from the engine allocator under the factory's
// category (the handle path may use a category of its own). A node that
// cannot serve (CanServe) is given back where it came from.
template <class Node, ResourceNodeFactoryTraits kTraits = ResourceNodeFactoryTraits{}>
class ResourceNodeFactory : public ReferencedResourceNodeFactory {
 public:
  bool Create(ResourceNode** out, std::uint32_t type, const char* name, const void* data, std::uint32_t size,
              ResourceAllocationContext* context) override {
    if (out == nullptr) return false;
    *out = Keep(MakeNode<Node>(context, category_, name, type, data, size), context);
    return *out != nullptr;
  }
  ResourceNode* CreateFromHandle(std::uint32_t type, const char* name, Memory::Alternative::IHandle* handle,
                                 std::uint32_t size, ResourceAllocationContext* context) override {
    if constexpr (!kTraits.fromHandle) {
      return ReferencedResourceNodeFactory::CreateFromHandle(type, name, handle, size, context);
    } else {
      return Keep(MakeNode<Node>(context, handleCategory_, name, type, handle, size), context);
    }
  }
  std::uint32_t GetNodeSize() const override { return sizeof(Node); }
  bool AcceptsHandle() const override { return kTraits.acceptsHandle; }
  bool AcceptsHandleInFile() const override { return kTraits.acceptsHandleInFile; }

  const char* GetCategory() const { return category_; }
  const char* GetHandleCategory() const { return handleCategory_; }

 protected:
  explicit ResourceNodeFactory(const char* category) : ResourceNodeFactory(category, category) {}
  ResourceNodeFactory(const char* category, const char* handleCategory)
      : category_(category), handleCategory_(handleCategory) {}

  // Whether a node just made can serve; without dropFailed every node does.
  virtual bool CanServe(const Node& node) const {
    if constexpr (kTraits.dropFailed) {
      return !node.HasFailed();
    } else {
      (void)node;
      return true;
    }
  }

 private:
  Node* Keep(Node* node, ResourceAllocationContext* context) const {
    if (node == nullptr || CanServe(*node)) return node;
    DiscardNode(node, context);
    return nullptr;
  }

  const char* category_;
  const char* handleCategory_;
};

}  // namespace YORB::Ulka::Engine::Dw::SceneGraph::Resource
