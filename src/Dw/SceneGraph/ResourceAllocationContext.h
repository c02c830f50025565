#pragma once

#include <cstddef>
#include <cstdint>

namespace YORB::Ulka::Engine::Memory::Alternative {
class IHandle;
}

namespace YORB::Ulka::Engine::UlkaVfx::Vek::Resource {
class UlkaResourceReference;
}

namespace YORB::Ulka::Engine::Dw::SceneGraph::Resource {

class ResourceNode;

constexpr std::uint32_t RoundUpTo8(std::size_t size) {
  return static_cast<std::uint32_t>((size + 7) & ~std::size_t{7});
}

// Where a pool's nodes come from during the placement pass.
class IAllocator {
 public:
  virtual ~IAllocator() = default;
  virtual void* Allocate(std::size_t size) = 0;
  virtual void Free(void* block) = 0;
};

// The memory of a two-pass tree build: the counting pass (no block) adds
// every node's size, rounded up to 8, to `total`; the placement pass puts
// every node into the block [base, base + total).
struct ResourcePool {
  IAllocator* allocator = nullptr;
  std::uint32_t total = 0;
  std::uint8_t* base = nullptr;
  std::uint8_t* position = nullptr;
  ResourceNode* owner = nullptr;

  bool HasBlock() const { return base != nullptr; }
  bool IsCounting() const { return base == nullptr; }
  // True when `node` lies inside the block.
  bool Holds(const void* node) const {
    const auto* p = static_cast<const std::uint8_t*>(node);
    return base != nullptr && p >= base && p < base + total;
  }
};

// What the caller of a tree build gives the factories.
// The options beyond the pool are set by callers that build one node for a
// known owner (a texture handed over from outside, a node that belongs to an
// already loaded resource); a tree build leaves them null / 0.
struct ResourceAllocationContext {
  ResourcePool* pool = nullptr;
  std::uint8_t forceCopy = 0;  // always copy resource bytes, never use handles in place
  // The resource a node built without a parent belongs to: the node becomes
  // its child, so the owner's release takes the node along.
  ResourceNode* referenceResource = nullptr;
  // A second image for the node (texture nodes read it in place of the data
  // they were given when it is set).
  Memory::Alternative::IHandle* secondaryData = nullptr;
  // Passed on unchanged to what the node creates (texture nodes: the size
  // argument of texture creation).
  std::uint32_t creationWord = 0;
  // The effect resource reference that nodes made for the effect-tool link
  // are handed to (the effect factories use it while the link's receiver
  // processes messages); null otherwise.
  UlkaVfx::Vek::Resource::UlkaResourceReference* effectReference = nullptr;
};

// The pool's bump allocator: hands out the current position and advances it
// by the size rounded up to 8; null when the rest of the block is too small.
// Free does nothing (the block goes as a whole).
class ResourceNodesAllocator : public IAllocator {
 public:
  explicit ResourceNodesAllocator(ResourcePool& pool) : pool_(pool) {}
  void* Allocate(std::size_t size) override {
    if (pool_.base == nullptr || pool_.position == nullptr) return nullptr;
    const std::size_t used = static_cast<std::size_t>(pool_.position - pool_.base);
    const std::size_t step = RoundUpTo8(size);
    if (used > pool_.total || step > pool_.total - used) return nullptr;
    void* place = pool_.position;
    pool_.position += step;
    return place;
  }
  void Free(void*) override {}

 private:
  ResourcePool& pool_;
};

}  // namespace YORB::Ulka::Engine::Dw::SceneGraph::Resource
