#include "src/Memory/MemorySpace.h"

#include <sys/resource.h>
#if defined(__linux__)
#include <linux/membarrier.h>
#include <sys/syscall.h>
#endif
#include <unistd.h>

#include <cstdint>
#include <mutex>
#include <new>
#include <thread>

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

// Serializes the two ways a cache can leave a space: the space's destruction
// and the exit of the cache's thread. Neither may find the other half done.
std::mutex& CacheTeardownMutex() {
  // Never destroyed: threads may exit after static destruction has begun.
  static std::mutex* const mutex = new std::mutex;
  return *mutex;
}

const ModuleKindEntry* EntryOf(SpaceKind kind) {
  const int index = static_cast<int>(kind);
  return index >= 0 && index < 2 ? &kKinds[index] : nullptr;
}

// Uses the system's process-wide barrier for the caches' hand-over when it
// has one (see ThreadBlockCache).
bool ChooseProcessBarrier() {
#if defined(__linux__)
  const long commands = syscall(SYS_membarrier, MEMBARRIER_CMD_QUERY, 0, 0);
  if (commands > 0 && (commands & MEMBARRIER_CMD_PRIVATE_EXPEDITED) != 0 &&
      syscall(SYS_membarrier, MEMBARRIER_CMD_REGISTER_PRIVATE_EXPEDITED, 0, 0) == 0) {
    ThreadBlockCache::processBarrier.store(true, std::memory_order_relaxed);
    return true;
  }
#endif
  return false;
}

// A walker's barrier between marking caches shut and reading their owners'
// marks, for owners that order theirs only against the compiler.
void ProcessBarrier() {
#if defined(__linux__)
  if (ThreadBlockCache::processBarrier.load(std::memory_order_relaxed)) {
    // The process registered for it before its first cache, so it cannot fail.
    syscall(SYS_membarrier, MEMBARRIER_CMD_PRIVATE_EXPEDITED, 0, 0);
  }
#endif
}

// Gives a thread's caches back when it exits.
struct ThreadCacheReaper {
  ~ThreadCacheReaper() { MemorySpace::ReturnThreadCaches(); }
};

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
  space->threadCaches_.store(ownsMemory && !(space->systemHeap_ && space->byteLimit_ != 0),
                             std::memory_order_relaxed);
  char* base = static_cast<char*>(memory);
  space->module_ = entry->factory(base + kModuleOffset, base + header, space->byteLimit_);
  return space;
}

void MemorySpace::Destroy(MemorySpace* space) {
  if (space == nullptr) return;
  if (!space->ownsMemory_) return;
  {
    // The blocks that threads still cache go back before the module goes.
    std::lock_guard<std::mutex> teardown(CacheTeardownMutex());
    SpinLockGuard guard(space->lock_);
    space->ShutCachesLocked();
    while (space->caches_ != nullptr) space->RemoveCacheLocked(space->caches_);
  }
  space->module_->~IModule();
  space->~MemorySpace();
  FreeEngineBlock(space);
}

constinit thread_local ThreadBlockCache MemorySpace::threadCacheSlots_[ThreadBlockCache::kSlotsPerThread];

void* MemorySpace::AllocateMissed(ThreadBlockCache* cache, int sizeClass, std::size_t size,
                                  const AllocationTag& tag) {
  void* block = Refill(cache, sizeClass, tag);
  if (block != nullptr) return block;
  // Not even one block of the class's size: the request's own size may
  // still be had.
  return AllocateFromLists(size, tag);
}

void* MemorySpace::AllocateFromLists(std::size_t size, const AllocationTag& tag) {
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
  void* block = AllocateLocked(size, tag);
  if (block == nullptr && caches_ != nullptr) {
    // Blocks that threads keep in their caches may be what the region lacks
    // (also unmerged with their free neighbours): give them all back and try
    // once more, so that a cache never makes an allocation fail.
    DrainAllLocked(false);
    block = AllocateLocked(size, tag);
  }
  return block;
}

void* MemorySpace::Refill(ThreadBlockCache* cache, int sizeClass, const AllocationTag& tag) {
  // A miss takes several blocks of its class in one visit of the lists: the
  // next requests of the class are served from the cache, and the blocks of
  // one thread lie side by side instead of sharing processor cache lines with
  // other threads' blocks. The stock is allocated as far as the lists know.
  const std::size_t kRefill = ThreadBlockCache::RefillBatch(sizeClass);
  const std::size_t usable = ThreadBlockCache::ClassSize(sizeClass);
  const AllocationTag plain{16, tag.category};
  void* blocks[ThreadBlockCache::kRefillBatch] = {};
  std::size_t count = 0;
  if (systemHeap_) {
    auto* heap = static_cast<SystemHeap*>(module_);
    SystemHeap::RawBlock raws[ThreadBlockCache::kRefillBatch];
    std::size_t obtained = 0;
    while (obtained < kRefill) {
      raws[obtained] = heap->Obtain(this, usable, plain.alignment);
      if (raws[obtained].raw == nullptr) break;
      ++obtained;
    }
    if (obtained == 0) return nullptr;
    {
      SpinLockGuard guard(lock_);
      for (std::size_t i = 0; i < obtained; ++i) {
        blocks[i] = heap->Adopt(this, raws[i], plain.category);
        if (blocks[i] != nullptr) ++count;
      }
      if (AllocationHook hook = allocationHook_.load(std::memory_order_relaxed);
          hook != nullptr && count != 0) {
        hook(heap->SizeOf(blocks[0]), heap->CategoryOf(blocks[0]));
      }
      // The space's lock keeps walks out of the cache (see ThreadBlockCache).
      for (std::size_t i = 1; i < count; ++i) cache->Push(sizeClass, blocks[i]);
    }
    // Adopt refuses only at a limit, which a caching heap has not; stay safe.
    for (std::size_t i = count; i < obtained; ++i) SystemHeap::Discard(raws[i]);
    return count != 0 ? blocks[0] : nullptr;
  }
  auto* region = static_cast<ComplexLink*>(module_);
  SpinLockGuard guard(lock_);
  if (sizeClass < ThreadBlockCache::kFineClasses) {
    // One search of the bins for the whole stock, cut into consecutive blocks.
    count = region->AllocateRun(this, usable, plain.category, blocks, kRefill);
  } else {
    // Larger blocks one by one, each where the first fit puts it: a run of
    // them would rarely fit a hole that freed blocks left and would keep
    // cutting into the region's untouched end.
    while (count < kRefill) {
      blocks[count] = region->Allocate(this, usable, plain, plain.category);
      if (blocks[count] == nullptr) break;
      ++count;
    }
  }
  if (count == 0) {
    // No free block holds the whole stock: serve the request alone, with a
    // block of the class while there is one (the caller falls back to the
    // request's own size otherwise).
    return AllocateLocked(usable, plain);
  }
  if (AllocationHook hook = allocationHook_.load(std::memory_order_relaxed)) {
    hook(module_->SizeOf(blocks[0]), module_->CategoryOf(blocks[0]));
  }
  for (std::size_t i = 1; i < count; ++i) {
    // The last block of a run keeps the run's spare bytes and belongs to the
    // class of its real size, which may lie beyond the cached sizes.
    const int actual = ThreadBlockCache::ClassOf(ComplexLink::CachedSizeOf(blocks[i]));
    if (actual >= 0) {
      cache->Push(actual, blocks[i]);
    } else {
      module_->Free(this, blocks[i]);
    }
  }
  return blocks[0];
}

void* MemorySpace::AllocateLocked(std::size_t size, const AllocationTag& tag) {
  void* block = module_->Allocate(this, size, tag, tag.category);
  if (block != nullptr) {
    if (AllocationHook hook = allocationHook_.load(std::memory_order_relaxed)) {
      hook(module_->SizeOf(block), module_->CategoryOf(block));
    }
  }
  return block;
}

void MemorySpace::FreeToLists(void* block) {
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
  FreeLocked(block);
}

void MemorySpace::FreeLocked(void* block) {
  if (FreeHook hook = freeHook_.load(std::memory_order_relaxed)) {
    hook(module_->SizeOf(block), module_->CategoryOf(block));
  }
  module_->Free(this, block);
}

void MemorySpace::ReturnChain(void* chain) {
  if (chain == nullptr) return;
  if (systemHeap_) {
    auto* heap = static_cast<SystemHeap*>(module_);
    SystemHeap::Released released[ThreadBlockCache::kCapacity + 1];
    std::size_t count = 0;
    {
      SpinLockGuard guard(lock_);
      // The frees were counted (or not) by the hooks when the blocks entered
      // the cache: from here on it is only the lists that learn of them.
      while (chain != nullptr && count < ThreadBlockCache::kCapacity + 1) {
        void* next = *static_cast<void**>(chain);
        released[count++] = heap->Detach(chain);
        chain = next;
      }
      while (chain != nullptr) {  // never longer than a class, but stay safe
        void* next = *static_cast<void**>(chain);
        heap->Detach(chain).Return();
        chain = next;
      }
    }
    for (std::size_t i = 0; i < count; ++i) released[i].Return();
    return;
  }
  SpinLockGuard guard(lock_);
  while (chain != nullptr) {
    void* next = *static_cast<void**>(chain);
    module_->Free(this, chain);
    chain = next;
  }
}

ThreadBlockCache* MemorySpace::RegisterCache() {
  for (ThreadBlockCache& cache : threadCacheSlots_) {
    if (cache.space.load(std::memory_order_relaxed) != nullptr) continue;
    // Settled before the first cache exists, so owners and walkers agree.
    static const bool barrierChosen = ChooseProcessBarrier();
    (void)barrierChosen;
    // The reaper of this thread exists before its first cache does.
    thread_local ThreadCacheReaper reaper;
    (void)reaper;
    SpinLockGuard guard(lock_);
    cache.space.store(this, std::memory_order_relaxed);
    cache.nextInSpace = caches_;
    caches_ = &cache;
    return &cache;
  }
  return nullptr;
}

void MemorySpace::ShutCachesLocked() {
  if (caches_ == nullptr) return;
  for (ThreadBlockCache* cache = caches_; cache != nullptr; cache = cache->nextInSpace) {
    cache->shut.store(true, std::memory_order_seq_cst);
  }
  ProcessBarrier();
  for (ThreadBlockCache* cache = caches_; cache != nullptr; cache = cache->nextInSpace) {
    // An owner that entered before it could see the mark finishes one push
    // or pop; one that was preempted inside gets the processor by yielding.
    for (int round = 0; cache->busy.load(std::memory_order_seq_cst); ++round) {
      if (round < 64) {
        SpinLock::Pause();
      } else {
        std::this_thread::yield();
      }
    }
  }
}

void MemorySpace::OpenCachesLocked() {
  for (ThreadBlockCache* cache = caches_; cache != nullptr; cache = cache->nextInSpace) {
    cache->shut.store(false, std::memory_order_release);
  }
}

void MemorySpace::DrainLocked(ThreadBlockCache* cache) {
  for (int sizeClass = 0; sizeClass < ThreadBlockCache::kClassCount; ++sizeClass) {
    void* chain = cache->CutAfter(sizeClass, 0);
    while (chain != nullptr) {
      void* next = *static_cast<void**>(chain);
      if (systemHeap_) {
        static_cast<SystemHeap*>(module_)->Detach(chain).Return();
      } else {
        module_->Free(this, chain);
      }
      chain = next;
    }
  }
}

void MemorySpace::RemoveCacheLocked(ThreadBlockCache* cache) {
  DrainLocked(cache);
  for (ThreadBlockCache** link = &caches_; *link != nullptr; link = &(*link)->nextInSpace) {
    if (*link == cache) {
      *link = cache->nextInSpace;
      break;
    }
  }
  cache->nextInSpace = nullptr;
  cache->space.store(nullptr, std::memory_order_relaxed);
  cache->shut.store(false, std::memory_order_release);
}

void MemorySpace::DrainAllLocked(bool keepShut) {
  ShutCachesLocked();
  for (ThreadBlockCache* cache = caches_; cache != nullptr; cache = cache->nextInSpace) DrainLocked(cache);
  if (!keepShut) OpenCachesLocked();
}

void MemorySpace::Lock() {
  lock_.Lock();
  DrainAllLocked(true);
}

void MemorySpace::Unlock() {
  OpenCachesLocked();
  lock_.Unlock();
}

void MemorySpace::ReturnCachedBlocksIfIdle() {
  if (!lock_.TryLock()) return;
  DrainAllLocked(false);
  lock_.Unlock();
}

std::size_t MemorySpace::ThreadCacheCount() {
  SpinLockGuard guard(lock_);
  std::size_t count = 0;
  for (ThreadBlockCache* cache = caches_; cache != nullptr; cache = cache->nextInSpace) ++count;
  return count;
}

std::size_t MemorySpace::CachedBlockCount() {
  SpinLockGuard guard(lock_);
  ShutCachesLocked();
  std::size_t count = 0;
  for (ThreadBlockCache* cache = caches_; cache != nullptr; cache = cache->nextInSpace) {
    count += cache->BlockCount();
  }
  OpenCachesLocked();
  return count;
}

void MemorySpace::ReturnThreadCaches() {
  std::lock_guard<std::mutex> teardown(CacheTeardownMutex());
  for (ThreadBlockCache& cache : threadCacheSlots_) {
    // Only this thread registers its slots, and a space's destruction, the
    // only other writer, is kept out by the teardown mutex.
    MemorySpace* space = cache.space.load(std::memory_order_relaxed);
    if (space == nullptr) continue;
    // The owner itself: holding the space's lock it may empty its cache.
    SpinLockGuard guard(space->lock_);
    space->RemoveCacheLocked(&cache);
  }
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
  // Cached blocks were freed by their owners: they are no leaks.
  Lock();
  const bool live = module_->HasLiveBlocks();
  Unlock();
  return live;
}

bool MemorySpace::Check() {
  Lock();
  const bool sound = module_->Check();
  Unlock();
  return sound;
}

int MemorySpace::SetSystemAllocator(SystemHeapRawAllocate allocate, SystemHeapRawFree free) {
  const int kind = module_->Kind();
  if (kind != 0) return kind;
  // Blocks already freed into caches go back with the functions they came from.
  Lock();
  static_cast<SystemHeap*>(module_->Self())->SetRawAllocator(allocate, free);
  threadCaches_.store(ownsMemory_ && byteLimit_ == 0 && allocate == nullptr && free == nullptr,
                      std::memory_order_relaxed);
  Unlock();
  return 0;
}

int MemorySpace::SetCurrentSystemAllocator(SystemHeapRawAllocate allocate, SystemHeapRawFree free) {
  return CurrentSpaceStack::Top()->SetSystemAllocator(allocate, free);
}

SpaceReport MemorySpace::Report(MemorySpace* space) {
  SpaceReport report;
  if (space == nullptr) return report;
  // Blocks in caches count as free, as their owners freed them.
  space->Lock();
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
  space->Unlock();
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
