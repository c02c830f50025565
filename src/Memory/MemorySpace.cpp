#include "src/Memory/MemorySpace.h"

#include <sys/resource.h>
#include <unistd.h>

#include <cstdint>
#include <new>

#include "src/Memory/ComplexLink.h"
#include "src/Memory/CurrentSpaceStack.h"
#include "src/Memory/SystemHeap.h"

namespace YORB::Ulka::Engine::Memory {

namespace {

constexpr std::size_t RoundUp(std::size_t value, std::size_t alignment) {
  return (value + alignment - 1) & ~(alignment - 1);
}

// One entry of the kind table: builds the module in place and tells its size.
struct ModuleKindEntry {
  IModule* (*factory)(void* moduleMemory, void* region, std::size_t regionSize);
  std::size_t objectSize;
};

IModule* MakeSystemHeap(void* memory, void*, std::size_t) {
  return memory == nullptr ? nullptr : new (memory) SystemHeap();
}

IModule* MakeComplexLink(void* memory, void* region, std::size_t regionSize) {
  return memory == nullptr ? nullptr : new (memory) ComplexLink(region, regionSize);
}

constexpr ModuleKindEntry kKinds[2] = {
    {&MakeSystemHeap, sizeof(SystemHeap)},
    {&MakeComplexLink, sizeof(ComplexLink)},
};

constexpr std::size_t kModuleOffset = RoundUp(sizeof(MemorySpace), 16);

const ModuleKindEntry* EntryOf(SpaceKind kind) {
  const int index = static_cast<int>(kind);
  return index >= 0 && index < 2 ? &kKinds[index] : nullptr;
}

}  // namespace

std::size_t MemorySpace::ModuleOffset() {
  return kModuleOffset;
}

std::size_t MemorySpace::HeaderSizeOf(SpaceKind kind) {
  const ModuleKindEntry* entry = EntryOf(kind);
  return entry == nullptr ? 0 : RoundUp(kModuleOffset + entry->objectSize, 16);
}

MemorySpace* MemorySpace::Create(SpaceKind kind, std::size_t size, void* memory, const char* name) {
  const std::size_t header = HeaderSizeOf(kind);
  if (header == 0) return nullptr;
  if (size != 0 && size < header) return nullptr;
  if (kind == SpaceKind::kComplexLink &&
      (size < header + ComplexLink::kMinimumRegion || size - header > ComplexLink::kMaximumRegion)) {
    return nullptr;
  }
  bool owns = false;
  if (memory == nullptr) {
    MemorySpace* parent = CurrentSpaceStack::Top();
    memory = parent->Allocate(size != 0 ? size : header, kMemoryTag);
    if (memory == nullptr) return nullptr;
    owns = true;
  } else if (size == 0) {
    return nullptr;  // caller memory without its size cannot be managed
  }
  MemorySpace* space = Initialize(memory, kind, size, owns, name);
  if (space == nullptr && owns) FreeEngineBlock(memory);
  return space;
}

MemorySpace* MemorySpace::Initialize(void* memory, SpaceKind kind, std::size_t size, bool ownsMemory,
                                     const char* name) {
  const ModuleKindEntry* entry = EntryOf(kind);
  if (memory == nullptr || entry == nullptr) return nullptr;
  if (reinterpret_cast<std::uintptr_t>(memory) % 16 != 0) return nullptr;
  const std::size_t header = HeaderSizeOf(kind);
  if (size != 0 && size < header) return nullptr;

  auto* space = new (memory) MemorySpace();
  space->headerSize_ = header;
  space->byteLimit_ = size == 0 ? 0 : size - header;
  space->ownsMemory_ = ownsMemory;
  space->name_ = name;
  space->fill_ = false;
  space->systemHeap_ = kind == SpaceKind::kSystemHeap;
  char* base = static_cast<char*>(memory);
  space->module_ = entry->factory(base + kModuleOffset, base + header, space->byteLimit_);
  return space;
}

void MemorySpace::Destroy(MemorySpace* space) {
  if (space == nullptr) return;
  if (!space->ownsMemory_) return;
  space->module_->~IModule();
  space->~MemorySpace();
  FreeEngineBlock(space);
}

void* MemorySpace::Allocate(std::size_t size, const AllocationTag& tag) {
  if (systemHeap_) {
    // The run-time library has its own locking; only the live list and the
    // counters need the space's lock.
    auto* heap = static_cast<SystemHeap*>(module_);
    const SystemHeap::RawBlock raw = heap->Obtain(this, size, tag.alignment);
    if (raw.raw == nullptr) return nullptr;
    void* block = nullptr;
    {
      SpinLockGuard guard(lock_);
      block = heap->Adopt(this, raw, tag.category);
      if (block != nullptr) {
        if (AllocationHook hook = allocationHook_.load(std::memory_order_relaxed)) {
          hook(heap->SizeOf(block), heap->CategoryOf(block));
        }
      }
    }
    if (block == nullptr) SystemHeap::Discard(raw);
    return block;
  }
  SpinLockGuard guard(lock_);
  void* block = module_->Allocate(this, size, tag, tag.category);
  if (block != nullptr) {
    if (AllocationHook hook = allocationHook_.load(std::memory_order_relaxed)) {
      hook(module_->SizeOf(block), module_->CategoryOf(block));
    }
  }
  return block;
}

void MemorySpace::Free(void* block) {
  if (block == nullptr) return;
  if (systemHeap_) {
    auto* heap = static_cast<SystemHeap*>(module_);
    SystemHeap::Released released;
    {
      SpinLockGuard guard(lock_);
      if (FreeHook hook = freeHook_.load(std::memory_order_relaxed)) {
        hook(heap->SizeOf(block), heap->CategoryOf(block));
      }
      released = heap->Detach(block);
    }
    released.Return();
    return;
  }
  SpinLockGuard guard(lock_);
  if (FreeHook hook = freeHook_.load(std::memory_order_relaxed)) {
    hook(module_->SizeOf(block), module_->CategoryOf(block));
  }
  module_->Free(this, block);
}

void* MemorySpace::Reallocate(void* block, std::size_t size) {
  if (block == nullptr) return nullptr;
  SpinLockGuard guard(lock_);
  if (ReallocationHook hook = reallocationHook_.load(std::memory_order_relaxed)) {
    hook(module_->SizeOf(block), size, module_->CategoryOf(block));
  }
  return module_->Reallocate(this, block, size);
}

std::size_t MemorySpace::TotalSizeOf(const void* block) {
  if (block == nullptr) return 0;
  SpinLockGuard guard(lock_);
  return module_->TotalSizeOf(block);
}

void MemorySpace::SetHooks(AllocationHook allocation, FreeHook free, ReallocationHook reallocation) {
  allocationHook_.store(allocation, std::memory_order_relaxed);
  freeHook_.store(free, std::memory_order_relaxed);
  reallocationHook_.store(reallocation, std::memory_order_relaxed);
}

int MemorySpace::Kind() const {
  return module_->Kind();
}

bool MemorySpace::HasLiveBlocks() {
  SpinLockGuard guard(lock_);
  return module_->HasLiveBlocks();
}

bool MemorySpace::Check() {
  SpinLockGuard guard(lock_);
  return module_->Check();
}

int MemorySpace::SetSystemAllocator(SystemHeapRawAllocate allocate, SystemHeapRawFree free) {
  const int kind = module_->Kind();
  if (kind != 0) return kind;
  SpinLockGuard guard(lock_);
  static_cast<SystemHeap*>(module_->Self())->SetRawAllocator(allocate, free);
  return 0;
}

int MemorySpace::SetCurrentSystemAllocator(SystemHeapRawAllocate allocate, SystemHeapRawFree free) {
  return CurrentSpaceStack::Top()->SetSystemAllocator(allocate, free);
}

SpaceReport MemorySpace::Report(MemorySpace* space) {
  SpaceReport report;
  if (space == nullptr) return report;
  SpinLockGuard guard(space->lock_);
  report.space = space;
  report.kind = space->module_->Kind();
  report.capacity = space->byteLimit_ != 0 ? space->byteLimit_ : TotalVirtualAddressSpace();
  if (report.kind == 0) {
    const ModuleUsage usage = static_cast<SystemHeap*>(space->module_->Self())->Usage();
    report.bytesInUse = usage.bytesInUse;
    report.liveBlocks = usage.liveBlocks;
    report.bytesFree = report.capacity > usage.bytesInUse ? report.capacity - usage.bytesInUse : 0;
  } else {
    auto* region = static_cast<ComplexLink*>(space->module_->Self());
    const ModuleUsage usage = region->Usage();
    report.regionStart = region->RegionStart();
    report.bytesInUse = usage.bytesInUse;
    report.bytesFree = usage.bytesFree;
  }
  return report;
}

std::uint64_t MemorySpace::TotalVirtualAddressSpace() {
  rlimit limit{};
  if (getrlimit(RLIMIT_AS, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY) return limit.rlim_cur;
  // The user half of the x86-64 address space.
  return std::uint64_t{1} << 47;
}

std::uint64_t MemorySpace::AvailablePhysicalMemory() {
  const long pages = sysconf(_SC_AVPHYS_PAGES);
  const long pageSize = sysconf(_SC_PAGESIZE);
  if (pages < 0 || pageSize < 0) return 0;
  return static_cast<std::uint64_t>(pages) * static_cast<std::uint64_t>(pageSize);
}

void FreeEngineBlock(void* block) {
  if (block == nullptr) return;
  MemorySpace::OwnerOf(block)->Free(block);
}

MemorySpace* GetGlobalSpace() {
  // The header lives in static storage and is never destroyed, so blocks of
  // the global space can be freed at any time, even during exit.
  alignas(16) static unsigned char storage[RoundUp(kModuleOffset + sizeof(SystemHeap), 16)];
  static MemorySpace* const space =
      MemorySpace::Initialize(storage, SpaceKind::kSystemHeap, 0, false, "GlobalSpace");
  return space;
}

void* AllocateFromGlobalSpace(std::size_t size, const AllocationTag& tag) {
  static MemorySpace* const space = GetGlobalSpace();
  return space->Allocate(size, tag);
}

}  // namespace YORB::Ulka::Engine::Memory
