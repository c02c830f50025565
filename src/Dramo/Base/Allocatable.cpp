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

}  // namespace

void SetPhysicsAllocator(IMemoryAllocator* allocator) {
  SetMemoryAllocator(allocator);
}

IMemoryAllocator& GetPhysicsAllocator() {
  return *GetMemoryAllocator();
}

void* PhysicsNew(std::size_t size) {
  if (size > std::numeric_limits<std::size_t>::max() - kHeaderSize) return nullptr;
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
