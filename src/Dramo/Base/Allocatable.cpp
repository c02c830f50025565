#include "src/Dramo/Base/Allocatable.h"

#include <cstring>
#include <limits>

#include "src/Dramo/Base/PhysicsGlobals.h"

namespace YORB::Ulka::Engine::Dramo::Base::Memory {
namespace {

// Room in front of each block for the allocator that gave it; keeps the
// block 16-aligned.
constexpr std::size_t kHeaderSize = 16;
static_assert(sizeof(IMemoryAllocator*) <= kHeaderSize);
constexpr std::size_t kPlacementAlignment = 16;

// The owner written in front of blocks cut from a placement block: it
// allocates nothing and frees nothing.
class PlacedBlocks final : public IMemoryAllocator {
 public:
  void* Allocate(std::size_t) override { return nullptr; }
  void* AllocateAligned(std::size_t, std::size_t) override { return nullptr; }
  void Free(void*) override {}
};

PlacedBlocks& Placed() {
  static PlacedBlocks placed;
  return placed;
}

thread_local PlacementBlock* currentBlock = nullptr;

std::size_t RoundUp(std::size_t bytes) {
  return (bytes + kPlacementAlignment - 1) & ~(kPlacementAlignment - 1);
}

}  // namespace

PlacementBlock::PlacementBlock(void* memory, std::size_t bytes)
    : serving_(true),
      cursor_(static_cast<unsigned char*>(memory)),
      end_(memory == nullptr ? nullptr : static_cast<unsigned char*>(memory) + bytes) {}

void* PlacementBlock::Take(std::size_t bytes) {
  if (bytes > std::numeric_limits<std::size_t>::max() - kPlacementAlignment) {
    refused_ = true;
    return nullptr;
  }
  const std::size_t rounded = RoundUp(bytes);
  if (!serving_) {
    measured_ += rounded;
    return nullptr;
  }
  if (cursor_ == nullptr || static_cast<std::size_t>(end_ - cursor_) < rounded) {
    refused_ = true;
    return nullptr;
  }
  void* block = cursor_;
  cursor_ += rounded;
  measured_ += rounded;
  return block;
}

PlacementScope::PlacementScope(PlacementBlock& block) : previous_(currentBlock) {
  currentBlock = &block;
}

PlacementScope::~PlacementScope() {
  currentBlock = previous_;
}

PlacementBlock* CurrentPlacementBlock() {
  return currentBlock;
}

void SetPhysicsAllocator(IMemoryAllocator* allocator) {
  SetMemoryAllocator(allocator);
}

IMemoryAllocator& GetPhysicsAllocator() {
  return *GetMemoryAllocator();
}

void* PhysicsNew(std::size_t size) {
  if (size > std::numeric_limits<std::size_t>::max() - kHeaderSize) return nullptr;
  if (PlacementBlock* placement = currentBlock) {
    void* taken = placement->Take(size + kHeaderSize);
    if (placement->Serving()) {
      if (taken == nullptr) return nullptr;
      auto* block = static_cast<unsigned char*>(taken);
      IMemoryAllocator* owner = &Placed();
      std::memcpy(block, &owner, sizeof(owner));
      return block + kHeaderSize;
    }
  }
  IMemoryAllocator& allocator = GetPhysicsAllocator();
  auto* block = static_cast<unsigned char*>(allocator.Allocate(size + kHeaderSize));
  if (block == nullptr) return nullptr;
  IMemoryAllocator* owner = &allocator;
  std::memcpy(block, &owner, sizeof(owner));
  return block + kHeaderSize;
}

void PhysicsDelete(void* memory) {
  if (memory == nullptr) return;
  unsigned char* block = static_cast<unsigned char*>(memory) - kHeaderSize;
  IMemoryAllocator* owner = nullptr;
  std::memcpy(&owner, block, sizeof(owner));
  owner->Free(block);
}

void* Allocatable::operator new(std::size_t size) noexcept {
  return PhysicsNew(size);
}

void Allocatable::operator delete(void* memory) noexcept {
  PhysicsDelete(memory);
}

}  // namespace YORB::Ulka::Engine::Dramo::Base::Memory
