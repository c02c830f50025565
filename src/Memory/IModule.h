#pragma once

#include <cstddef>

#include "src/Memory/AllocationTag.h"

namespace YORB::Ulka::Engine::Memory {

class MemorySpace;

// Block management behind a MemorySpace. A module lives inside its space,
// right after the space's header, and does no locking of its own: the space's
// spin lock covers every call. Every block it hands out has the owning space
// in the pointer-sized word just before its first byte.
class IModule {
 public:
  virtual ~IModule() = default;
  virtual void* Allocate(MemorySpace* space, std::size_t size, const AllocationTag& tag,
                         const char* category) = 0;
  virtual void Free(MemorySpace* space, void* block) = 0;
  virtual void* Reallocate(MemorySpace* space, void* block, std::size_t size) = 0;
  // Bytes the block occupies, module overheads included.
  virtual std::size_t TotalSizeOf(const void* block) const = 0;
  virtual IModule* Self() = 0;
  // 0 for SystemHeap, 1 for ComplexLink.
  virtual int Kind() const = 0;
  // Usable size as rounded by the module.
  virtual std::size_t SizeOf(const void* block) const = 0;
  virtual const char* CategoryOf(const void* block) const = 0;
  virtual bool HasLiveBlocks() const = 0;
  // Walks the module's own structures; true when they are consistent.
  virtual bool Check() const = 0;
};

// Usage figures of a module, for reports.
struct ModuleUsage {
  std::size_t bytesInUse = 0;
  std::size_t bytesFree = 0;
  std::size_t liveBlocks = 0;
};

// One step of a walk over a module's blocks.
struct BlockInfo {
  void* address = nullptr;
  std::size_t size = 0;
  bool used = false;
  const char* category = nullptr;
};

}  // namespace YORB::Ulka::Engine::Memory
