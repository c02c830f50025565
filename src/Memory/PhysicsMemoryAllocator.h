#pragma once

#include <cstddef>

namespace YORB::Ulka::Engine::Memory {
class MemorySpace;
}

namespace YORB::Ulka::Engine::Dramo::Base::Memory {

// The allocator through which the physics library creates all its objects
// and buffers. Implementations must be thread-safe.
class IMemoryAllocator {
 public:
  virtual ~IMemoryAllocator() = default;
  // A block aligned to 16 bytes, or null.
  virtual void* Allocate(std::size_t size) = 0;
  virtual void* AllocateAligned(std::size_t alignment, std::size_t size) = 0;
  virtual void Free(void* memory) = 0;
};

// Straight on the run-time library's aligned allocator.
class DefaultMemoryAllocator final : public IMemoryAllocator {
 public:
  void* Allocate(std::size_t size) override;
  void* AllocateAligned(std::size_t alignment, std::size_t size) override;
  void Free(void* memory) override;
};

}  // namespace YORB::Ulka::Engine::Dramo::Base::Memory

namespace YORB::Ulka::Engine::Memory {

// Serves the allocations of one physics build. Its owner first lets it
// measure (every request is counted and served from the space), then hands it
// one block of BytesNeeded() bytes and switches it to serving, where requests
// are cut from that block by a bump pointer. Sizes are rounded up to 16.
class PhysicsArena {
 public:
  explicit PhysicsArena(MemorySpace* space) : space_(space) {}

  void* Allocate(std::size_t size);
  // Switches to serving from [block, block + bytes). Requests beyond the end
  // answer null.
  void Serve(void* block, std::size_t bytes);
  bool IsServing() const { return serving_; }
  std::size_t BytesNeeded() const { return bytesNeeded_; }
  MemorySpace* Space() const { return space_; }

 private:
  std::size_t bytesNeeded_ = 0;
  bool serving_ = false;
  char* bump_ = nullptr;
  char* end_ = nullptr;
  MemorySpace* space_;
};

// Routes the physics library's allocations into an engine space: category
// "Ulka.Engine.Phy.Init" until the engine runs, "Ulka.Engine.Phy" afterwards,
// from the active arena when there is one.
class UlkaMemoryAllocator final : public Dramo::Base::Memory::IMemoryAllocator {
 public:
  void* Allocate(std::size_t size) override;
  // The alignment is ignored: every block is 16-aligned.
  void* AllocateAligned(std::size_t alignment, std::size_t size) override;
  // Nothing happens while an arena is active; otherwise the block goes back
  // to the space named before it.
  void Free(void* memory) override;

  void SetSpaces(MemorySpace* space, MemorySpace* second);
  MemorySpace* Space() const;
  MemorySpace* SecondSpace() const;
};

// How the physics library learns its allocator (it stores the pointer).
using PhysicsAllocatorRegistrar = void (*)(Dramo::Base::Memory::IMemoryAllocator* allocator);
void SetPhysicsAllocatorRegistrar(PhysicsAllocatorRegistrar registrar);

// Constructs the allocator on first use (it lives to the end of the process),
// stores both spaces (null: the global space serves) and registers it with
// the physics library. Memory start-up passes "DefaultSpace" twice.
UlkaMemoryAllocator* InstallPhysicsAllocator(MemorySpace* space, MemorySpace* second);
UlkaMemoryAllocator* GetPhysicsAllocator();

// Set once the scene thread's framework has finished initialising.
void SetPhysicsEngineRunning(bool running);
bool IsPhysicsEngineRunning();
// The arena that the physics builders set around a build (null clears it).
void SetActivePhysicsArena(PhysicsArena* arena);
PhysicsArena* GetActivePhysicsArena();

}  // namespace YORB::Ulka::Engine::Memory
