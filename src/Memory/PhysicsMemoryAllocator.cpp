#include "src/Memory/PhysicsMemoryAllocator.h"

#include <atomic>
#include <cstdlib>
#include <new>

#include "src/Memory/MemorySpace.h"

namespace YORB::Ulka::Engine::Dramo::Base::Memory {

void* DefaultMemoryAllocator::Allocate(std::size_t size) {
  return AllocateAligned(16, size);
}

void* DefaultMemoryAllocator::AllocateAligned(std::size_t alignment, std::size_t size) {
  if (alignment < sizeof(void*)) alignment = sizeof(void*);
  void* memory = nullptr;
  if (posix_memalign(&memory, alignment, size == 0 ? 1 : size) != 0) return nullptr;
  return memory;
}

void DefaultMemoryAllocator::Free(void* memory) {
  std::free(memory);
}

}  // namespace YORB::Ulka::Engine::Dramo::Base::Memory

namespace YORB::Ulka::Engine::Memory {

namespace {

constexpr AllocationTag kInitTag{16, "Ulka.Engine.Phy.Init"};
constexpr AllocationTag kRunTag{16, "Ulka.Engine.Phy"};

struct PhysicsState {
  std::atomic<bool> running{false};
  std::atomic<PhysicsArena*> arena{nullptr};
  std::atomic<MemorySpace*> space{nullptr};
  std::atomic<MemorySpace*> second{nullptr};
  PhysicsAllocatorRegistrar registrar = nullptr;
  UlkaMemoryAllocator* allocator = nullptr;
};

PhysicsState& State() {
  static PhysicsState state;
  return state;
}

MemorySpace* ServingSpace() {
  MemorySpace* space = State().space.load(std::memory_order_acquire);
  return space != nullptr ? space : GetGlobalSpace();
}

}  // namespace

void* PhysicsArena::Allocate(std::size_t size) {
  const std::size_t rounded = (size + 15) & ~std::size_t{15};
  if (serving_) {
    if (static_cast<std::size_t>(end_ - bump_) < rounded) return nullptr;
    void* block = bump_;
    bump_ += rounded;
    return block;
  }
  bytesNeeded_ += rounded;
  MemorySpace* space = space_ != nullptr ? space_ : GetGlobalSpace();
  return space->Allocate(size, kRunTag);
}

void PhysicsArena::Serve(void* block, std::size_t bytes) {
  bump_ = static_cast<char*>(block);
  end_ = bump_ + (block != nullptr ? bytes : 0);
  serving_ = true;
}

void* UlkaMemoryAllocator::Allocate(std::size_t size) {
  PhysicsState& state = State();
  if (!state.running.load(std::memory_order_acquire)) return ServingSpace()->Allocate(size, kInitTag);
  if (PhysicsArena* arena = state.arena.load(std::memory_order_acquire)) return arena->Allocate(size);
  return ServingSpace()->Allocate(size, kRunTag);
}

void* UlkaMemoryAllocator::AllocateAligned(std::size_t, std::size_t size) {
  return Allocate(size);
}

void UlkaMemoryAllocator::Free(void* memory) {
  if (State().arena.load(std::memory_order_acquire) != nullptr) return;
  FreeEngineBlock(memory);
}

void UlkaMemoryAllocator::SetSpaces(MemorySpace* space, MemorySpace* second) {
  State().space.store(space, std::memory_order_release);
  State().second.store(second, std::memory_order_release);
}

MemorySpace* UlkaMemoryAllocator::Space() const {
  return State().space.load(std::memory_order_acquire);
}

MemorySpace* UlkaMemoryAllocator::SecondSpace() const {
  return State().second.load(std::memory_order_acquire);
}

void SetPhysicsAllocatorRegistrar(PhysicsAllocatorRegistrar registrar) {
  State().registrar = registrar;
}

UlkaMemoryAllocator* InstallPhysicsAllocator(MemorySpace* space, MemorySpace* second) {
  PhysicsState& state = State();
  if (state.allocator == nullptr) {
    // Lives to the end of the process: physics objects may be freed during exit.
    static UlkaMemoryAllocator allocator;
    state.allocator = &allocator;
  }
  state.allocator->SetSpaces(space, second);
  if (state.registrar != nullptr) state.registrar(state.allocator);
  return state.allocator;
}

UlkaMemoryAllocator* GetPhysicsAllocator() {
  return State().allocator;
}

void SetPhysicsEngineRunning(bool running) {
  State().running.store(running, std::memory_order_release);
}

bool IsPhysicsEngineRunning() {
  return State().running.load(std::memory_order_acquire);
}

void SetActivePhysicsArena(PhysicsArena* arena) {
  State().arena.store(arena, std::memory_order_release);
}

PhysicsArena* GetActivePhysicsArena() {
  return State().arena.load(std::memory_order_acquire);
}

}  // namespace YORB::Ulka::Engine::Memory
