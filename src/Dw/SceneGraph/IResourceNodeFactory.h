#pragma once

#include <cstdint>
#include <new>
#include <utility>

#include "src/Dw/SceneGraph/ResourceAllocationContext.h"
#include "src/Dw/SceneGraph/ResourceNode.h"
#include "src/Memory/ISpace.h"
#include "src/Memory/Object.h"

namespace YORB::Ulka::Engine::Dw::SceneGraph::Resource {

// Makes the node of one resource kind (registered by type code). `name` is
// the resource's name without directories; `context` may be null. Nodes
// come back with count 0.
class IResourceNodeFactory : public Memory::Object {
 public:
  ~IResourceNodeFactory() override = default;
  // A node over a copy of (or a view into) the bytes; false when none could be made.
  virtual bool Create(ResourceNode** out, std::uint32_t type, const char* name, const void* data,
                      std::uint32_t size, ResourceAllocationContext* context) = 0;
  // The counting pass: adds this factory's node size to the pool and answers
  // a placeholder that keeps the tree's shape.
  virtual ResourceNode* CreateCounting(std::uint32_t type, const char* name, const void* data,
                                       std::uint32_t size, ResourceAllocationContext* context) = 0;
  // A node that uses the caller's handle in place; null by default.
  virtual ResourceNode* CreateFromHandle(std::uint32_t type, const char* name,
                                         Memory::Alternative::IHandle* handle, std::uint32_t size,
                                         ResourceAllocationContext* context) {
    (void)type;
    (void)name;
    (void)handle;
    (void)size;
    (void)context;
    return nullptr;
  }
  // Bytes the placement pass allocates for this factory's node (its sizeof).
  virtual std::uint32_t GetNodeSize() const = 0;
  virtual bool AcceptsHandle() const { return false; }
  virtual bool AcceptsHandleInFile() const { return false; }
};

// The base of every concrete factory: the default counting pass.
class ReferencedResourceNodeFactory : public IResourceNodeFactory {
 public:
  static constexpr const char* kPlaceholderCategory = "Ulka.Engine.Dw.SceneGraph";
  ResourceNode* CreateCounting(std::uint32_t type, const char* name, const void* data, std::uint32_t size,
                               ResourceAllocationContext* context) override;

 protected:
  // A node of class T from the pool's block during the placement pass, else
  // from the engine allocator under `category`; null when neither serves.
  template <class T, class... Args>
  static T* MakeNode(ResourceAllocationContext* context, const char* category, Args&&... args) {
    ResourcePool* pool = context != nullptr ? context->pool : nullptr;
    if (pool != nullptr && pool->HasBlock()) {
      void* place = pool->allocator != nullptr ? pool->allocator->Allocate(sizeof(T)) : nullptr;
      if (place == nullptr) return nullptr;
      return new (place) T(std::forward<Args>(args)...);
    }
    return new (category) T(std::forward<Args>(args)...);
  }
};

// Gives back a node that a factory made but that cannot serve (its bytes
// were refused or could not be copied): through the pool's allocator when it
// came from the pool, else by deletion.
template <class T>
void DiscardNode(T* node, ResourceAllocationContext* context) {
  if (node == nullptr) return;
  ResourcePool* pool = context != nullptr ? context->pool : nullptr;
  if (pool != nullptr && pool->HasBlock() && pool->Holds(node)) {
    node->~T();
    if (pool->allocator != nullptr) pool->allocator->Free(node);
    return;
  }
  delete node;
}

// The process-wide byte a factory may answer from AcceptsHandle (1).
std::uint8_t GetResourceOptionByte();

// 'bin' and 'trb': a whole resource file inside a resource; the node is the
// nested tree's root. Its own size is 0: the nested build counts its nodes.
class PackedResourceNodeFactory : public ReferencedResourceNodeFactory {
 public:
  // Nested files deeper than this are left out (a crafted file could
  // otherwise nest until the stack runs out).
  static constexpr int kMaxNesting = 16;
  bool Create(ResourceNode** out, std::uint32_t type, const char* name, const void* data, std::uint32_t size,
              ResourceAllocationContext* context) override;
  ResourceNode* CreateCounting(std::uint32_t type, const char* name, const void* data, std::uint32_t size,
                               ResourceAllocationContext* context) override;
  ResourceNode* CreateFromHandle(std::uint32_t type, const char* name, Memory::Alternative::IHandle* handle,
                                 std::uint32_t size, ResourceAllocationContext* context) override;
  std::uint32_t GetNodeSize() const override { return 0; }
  bool AcceptsHandleInFile() const override { return true; }

 private:
  static ResourceNode* Build(const char* name, const void* data, std::uint32_t size,
                             ResourceAllocationContext* context);
};

}  // namespace YORB::Ulka::Engine::Dw::SceneGraph::Resource
