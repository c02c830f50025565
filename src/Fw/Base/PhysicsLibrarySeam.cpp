#include "src/Fw/Base/PhysicsLibrarySeam.h"

#include <atomic>
#include <cstring>
#include <new>

namespace YORB::Ulka::Engine::Dramo::Base::Memory {
namespace {

// Room in front of each block for the allocator that gave it; keeps the
// object 16-aligned.
constexpr std::size_t kHeaderSize = 16;
static_assert(sizeof(IMemoryAllocator*) <= kHeaderSize);

std::atomic<IMemoryAllocator*> g_allocator{nullptr};

}  // namespace

void SetPhysicsAllocator(IMemoryAllocator* allocator) {
  g_allocator.store(allocator);
}

IMemoryAllocator& GetPhysicsAllocator() {
  static DefaultMemoryAllocator runtime;
  IMemoryAllocator* allocator = g_allocator.load();
  return allocator ? *allocator : runtime;
}

void* Allocatable::operator new(std::size_t size) {
  IMemoryAllocator& allocator = GetPhysicsAllocator();
  if (size > static_cast<std::size_t>(-1) - kHeaderSize) throw std::bad_alloc();
  auto* block = static_cast<unsigned char*>(allocator.Allocate(size + kHeaderSize));
  if (!block) throw std::bad_alloc();
  IMemoryAllocator* owner = &allocator;
  std::memcpy(block, &owner, sizeof(owner));
  return block + kHeaderSize;
}

void Allocatable::operator delete(void* memory) noexcept {
  if (!memory) return;
  unsigned char* block = static_cast<unsigned char*>(memory) - kHeaderSize;
  IMemoryAllocator* owner = nullptr;
  std::memcpy(&owner, block, sizeof(owner));
  owner->Free(block);
}

}  // namespace YORB::Ulka::Engine::Dramo::Base::Memory

namespace YORB::Ulka::Engine::Dramo::Base::Misc {

void IDebugRenderable::SetColourBytes(std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a) {
  SetColour(r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f);
}

}  // namespace YORB::Ulka::Engine::Dramo::Base::Misc
