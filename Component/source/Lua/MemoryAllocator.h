#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>

#include "Component/source/Lua/LgeBase.h"

namespace Component::Lua::GameEngine {

class LuaState;

// The allocation function of the engine's Lua state, as an object.
class MemoryAllocatorInterface : public LgeBase {
 public:
  virtual ~MemoryAllocatorInterface() = default;
  // Lua's allocation contract: size 0 frees and answers null; otherwise a
  // block of at least newSize bytes holding the old block's first bytes.
  // Throws std::bad_alloc when the heap has no room; the old block stays.
  virtual void* Reallocate(void* block, std::size_t oldSize, std::size_t newSize) = 0;
  // Once per engine update, with the engine's main state.
  virtual void OnUpdate(LuaState& state) = 0;
};

// Power-of-two slot pools in pages, without block headers: a block's class
// comes from the size Lua passes back, its page from the page's address range.
// 8 bytes is the smallest class (a free slot holds a pointer); requests above
// the largest class go to the heap directly.
class SizeClassPools {
 public:
  static constexpr int kClassCount = 18;
  static constexpr int kSmallestClassShift = 3;
  static constexpr std::size_t kLargestSlot = std::size_t{1} << 20;
  using SlotCounts = std::array<std::uint32_t, kClassCount>;

  explicit SizeClassPools(const SlotCounts& slotsPerPage);
  SizeClassPools(const SizeClassPools&) = delete;
  SizeClassPools& operator=(const SizeClassPools&) = delete;
  ~SizeClassPools();

  void* Reallocate(void* block, std::size_t oldSize, std::size_t newSize);

  // The class of a size (0 for 8 bytes and less); kClassCount above the largest.
  static int ClassOf(std::size_t size);
  static std::size_t SlotSizeOf(int sizeClass) { return std::size_t{1} << (sizeClass + kSmallestClassShift); }
  std::size_t GetPageCount(int sizeClass) const;
  std::size_t GetUsedSlots(int sizeClass) const;
  // Whether the block lies in the first page of its class's list.
  bool IsInFrontPage(const void* block, std::size_t size) const;

 private:
  struct Page;
  void* Take(int sizeClass);
  void Give(void* block, std::size_t size);

  SlotCounts slotsPerPage_;
  std::array<Page*, kClassCount> pages_{};
  // Per class, the page that served the last request (null when freed).
  std::array<Page*, kClassCount> current_{};
};

// Every page holds 1 MiB of slots.
class MemoryAllocator : public MemoryAllocatorInterface {
 public:
  MemoryAllocator();
  void* Reallocate(void* block, std::size_t oldSize, std::size_t newSize) final {
    return pools_.Reallocate(block, oldSize, newSize);
  }
  void OnUpdate(LuaState&) override {}
  const SizeClassPools& GetPools() const { return pools_; }

 private:
  SizeClassPools pools_;
};

// Page sizes chosen per class; runs a full collection on every update.
class SpecialMemoryAllocator : public MemoryAllocatorInterface {
 public:
  SpecialMemoryAllocator();
  void* Reallocate(void* block, std::size_t oldSize, std::size_t newSize) final {
    return pools_.Reallocate(block, oldSize, newSize);
  }
  void OnUpdate(LuaState& state) override;
  const SizeClassPools& GetPools() const { return pools_; }

 private:
  SizeClassPools pools_;
};

std::unique_ptr<MemoryAllocatorInterface> CreateMemoryAllocator(bool special);

}  // namespace Component::Lua::GameEngine
