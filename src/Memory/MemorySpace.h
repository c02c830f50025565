#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

#include "src/Memory/AllocationTag.h"
#include "src/Memory/ComplexLink.h"
#include "src/Memory/IModule.h"
#include "src/Memory/SpinLock.h"
#include "src/Memory/SystemHeap.h"
#include "src/Memory/ThreadBlockCache.h"

namespace YORB::Ulka::Engine::Memory {

// Kinds of heap module a space can be built on.
enum class SpaceKind : int {
  kSystemHeap = 0,   // blocks from the run-time library, live list, optional limit
  kComplexLink = 1,  // one fixed region inside the space's own memory
};

// Raw allocate (bytes, alignment) and free functions of the system heap.
using SystemHeapRawAllocate = void* (*)(std::size_t bytes, std::size_t alignment);
using SystemHeapRawFree = void (*)(void* memory);

// What MemorySpace::Report tells about a space.
struct SpaceReport {
  const class MemorySpace* space = nullptr;
  int kind = 0;
  void* regionStart = nullptr;  // none for the system heap
  std::uint64_t capacity = 0;   // byte limit, or the address space for an unlimited space
  std::size_t bytesInUse = 0;
  std::size_t bytesFree = 0;
  std::size_t liveBlocks = 0;  // system heap only
};

// A named heap. The space's header sits at the start of its memory, the heap
// module right after it, and (for a fixed region) the managed region after
// both, so creating a space is one allocation. Every block carries its owning
// space in the word before it, so FreeEngineBlock frees any block.
class MemorySpace {
 public:
  // Offset of the module object from the start of the space.
  static std::size_t ModuleOffset();
  // Bytes of header and module together, rounded up to 16: the managed region
  // of a fixed-region space begins this far after the space's start.
  static std::size_t HeaderSizeOf(SpaceKind kind);

  // Creates a space. Without memory it takes (size, or the header size when
  // size is 0) bytes from the top of the current-space stack and owns them.
  // Null when that memory cannot be had or the configuration is unusable (a
  // size smaller than the header, a fixed region too small to hold a block,
  // caller memory that is not 16-aligned or without a size).
  static MemorySpace* Create(SpaceKind kind, std::size_t size, void* memory, const char* name);
  // Builds a space in the given memory.
  static MemorySpace* Initialize(void* memory, SpaceKind kind, std::size_t size, bool ownsMemory,
                                 const char* name);
  // Returns the space's memory to the space it came from when the space owns
  // it; a space in caller memory is left untouched. Blocks still in the space
  // are not released.
  static void Destroy(MemorySpace* space);

  // Null when the module cannot serve (limit reached, region exhausted, the
  // system allocator failing); no hook runs then.
  // A plain request of a size class that the calling thread's cache holds a
  // block of is served inline, without the space's lock; a miss goes out of
  // line (AllocateMissed), as does everything else (AllocateFromLists). Only
  // plain requests are served so: with a hook installed every call must
  // reach it inside the lock, filling belongs to the module, and a cached
  // block is 16-aligned only.
  void* Allocate(std::size_t size, const AllocationTag& tag) {
    if (UsesThreadCaches() && size - 1 < ThreadBlockCache::kLargestCached && tag.alignment <= 16 && !fill_ &&
        allocationHook_.load(std::memory_order_relaxed) == nullptr) {
      if (ThreadBlockCache* cache = CacheOfThisThread()) {
        const int sizeClass = ThreadBlockCache::RequestClassOf(size);
        if (cache->Enter()) {
          void* block = cache->Pop(sizeClass);
          if (block != nullptr) {
            // Inside the cache: a walk that holds the caches shut reads the
            // categories of used blocks.
            if (systemHeap_) {
              SystemHeap::Recategorize(block, tag.category);
            } else {
              ComplexLink::Recategorize(block, tag.category);
            }
            cache->Leave();
            return block;
          }
          cache->Leave();
          return AllocateMissed(cache, sizeClass, size, tag);
        }
        // A walk holds the cache: the lists serve.
      }
    }
    return AllocateFromLists(size, tag);
  }
  // A block of a cached size class goes to the calling thread's cache inline
  // (the older half of a full class back to the lists out of line); the rest
  // goes to the lists (FreeToLists).
  void Free(void* block) {
    if (block == nullptr) return;
    if (UsesThreadCaches() && !fill_ && freeHook_.load(std::memory_order_relaxed) == nullptr) {
      // The block is the caller's until it is freed, so its sizes can be read
      // without the lock.
      const std::size_t usable =
          systemHeap_ ? SystemHeap::CachedSizeOf(block) : ComplexLink::CachedSizeOf(block);
      const int sizeClass = ThreadBlockCache::ClassOf(usable);
      ThreadBlockCache* cache = sizeClass >= 0 ? CacheOfThisThread() : nullptr;
      if (cache != nullptr && cache->Enter()) {
        cache->Push(sizeClass, block);
        if (cache->bins[sizeClass].count <= ThreadBlockCache::Capacity(sizeClass)) {
          cache->Leave();
          return;
        }
        // The older half of a full class goes back in one visit of the lists.
        void* older = cache->CutAfter(sizeClass, ThreadBlockCache::RefillBatch(sizeClass));
        cache->Leave();
        ReturnChain(older);
        return;
      }
    }
    FreeToLists(block);
  }
  // The block now holding the data. The system heap moves it (or returns the
  // old block unchanged when it cannot grow); a fixed region answers null.
  void* Reallocate(void* block, std::size_t size);
  std::size_t TotalSizeOf(const void* block);

  void SetHooks(AllocationHook allocation, FreeHook free, ReallocationHook reallocation);
  AllocationHook GetAllocationHook() const { return allocationHook_.load(std::memory_order_relaxed); }
  FreeHook GetFreeHook() const { return freeHook_.load(std::memory_order_relaxed); }

  int Kind() const;
  bool HasLiveBlocks();
  bool Check();

  // System heap only: replaces the raw aligned allocate and free functions
  // (null restores the run-time library's). Returns 0 on success, the
  // space's kind otherwise.
  int SetSystemAllocator(SystemHeapRawAllocate allocate, SystemHeapRawFree free);
  // The same on the space on top of the current-space stack.
  static int SetCurrentSystemAllocator(SystemHeapRawAllocate allocate, SystemHeapRawFree free);

  static SpaceReport Report(MemorySpace* space);
  // Operating-system figures that accompany a report.
  static std::uint64_t TotalVirtualAddressSpace();
  static std::uint64_t AvailablePhysicalMemory();

  IModule* Module() const { return module_; }
  std::size_t HeaderSize() const { return headerSize_; }
  std::size_t ByteLimit() const { return byteLimit_; }
  bool OwnsMemory() const { return ownsMemory_; }
  const char* Name() const { return name_; }
  bool FillEnabled() const { return fill_; }
  void SetFill(bool fill) { fill_ = fill; }

  // Allocates `size` bytes from `space` with kThreadAllocationTag and keeps the
  // block as the calling thread's last allocation. False, and nothing kept,
  // when the space is null or cannot serve.
  static bool AllocateForThread(MemorySpace* space, std::size_t size);
  // The calling thread's last block of AllocateForThread (null when none).
  // The block stays the caller's to free (FreeEngineBlock).
  static void* GetThreadAllocation();

  // The space named in the word before a block.
  static MemorySpace* OwnerOf(const void* block) { return static_cast<MemorySpace* const*>(block)[-1]; }

  // For walks that must see a quiet space (leak report, block iterator):
  // besides the space's lock this returns the blocks of every thread's cache
  // to the lists and keeps the caches shut until Unlock.
  void Lock();
  void Unlock();

  // Whether frees of small blocks go to per-thread caches first. Only spaces
  // that own their memory cache (their memory leaves only through Destroy,
  // which empties the caches), and of the system heaps only those without a
  // limit (a cached block still counts against it) and with the run-time
  // library's own functions (a replaced free function sees every free at once).
  bool UsesThreadCaches() const { return threadCaches_.load(std::memory_order_relaxed); }
  // Per-thread caches registered with the space and the blocks they hold
  // (for tests and reports; both take the space's lock).
  std::size_t ThreadCacheCount();
  std::size_t CachedBlockCount();
  // Returns the calling thread's cached blocks of every space to their lists
  // and gives up its caches. A thread's exit does the same by itself.
  static void ReturnThreadCaches();
  // Gives back every cached block when no thread holds the space's lock (a
  // walk that holds it has done so already). For walks of a space that only
  // one thread uses, made without its lock.
  void ReturnCachedBlocksIfIdle();

 private:
  MemorySpace() = default;

  // The calling thread's cache of this space; registers one when a slot is
  // free, null when the thread already caches for as many spaces as it can.
  ThreadBlockCache* CacheOfThisThread() {
    for (ThreadBlockCache& cache : threadCacheSlots_) {
      if (cache.space.load(std::memory_order_relaxed) == this) return &cache;
    }
    return RegisterCache();
  }
  ThreadBlockCache* RegisterCache();
  // Allocate's miss of the thread's cache: a refill of the class, else the lists.
  void* AllocateMissed(ThreadBlockCache* cache, int sizeClass, std::size_t size, const AllocationTag& tag);
  // Free's path for blocks the thread's cache does not take.
  void FreeToLists(void* block);
  // With lock_ held: gives back every block of the cache to the module.
  void DrainLocked(ThreadBlockCache* cache);
  // With lock_ held: drains the cache and takes it off the space.
  void RemoveCacheLocked(ThreadBlockCache* cache);
  // With lock_ held: keeps every cache's owner out until OpenCachesLocked.
  void ShutCachesLocked();
  void OpenCachesLocked();
  // With lock_ held: drains every cache and leaves them shut or opens them again.
  void DrainAllLocked(bool keepShut);
  // Gives back a chain of blocks (linked through their first word) to the module.
  void ReturnChain(void* chain);
  // Serves a request whose class the thread's cache lacks, stocking the cache;
  // null when not even one block of the class's size can be had.
  void* Refill(ThreadBlockCache* cache, int sizeClass, const AllocationTag& tag);
  // The lists' own path, with the space's lock (for a system heap only around
  // the live list); a fixed region that cannot serve takes the caches back
  // and tries once more.
  void* AllocateFromLists(std::size_t size, const AllocationTag& tag);
  void* AllocateLocked(std::size_t size, const AllocationTag& tag);
  void FreeLocked(void* block);

  ~MemorySpace() = default;
  MemorySpace(const MemorySpace&) = delete;
  MemorySpace& operator=(const MemorySpace&) = delete;

  // The calling thread's cache slots. Constant-initialized and trivially
  // destructible, so the hot paths reach them without a guard; the thread's
  // exit is seen by a reaper instead, which a thread gets with its first cache.
  static constinit thread_local ThreadBlockCache threadCacheSlots_[ThreadBlockCache::kSlotsPerThread];

  IModule* module_ = nullptr;
  std::size_t headerSize_ = 0;
  std::size_t byteLimit_ = 0;
  bool ownsMemory_ = false;
  bool fill_ = false;
  // The module is a SystemHeap: its run-time allocations are made outside the lock.
  bool systemHeap_ = false;
  const char* name_ = nullptr;
  // Read without the lock by the fast paths; changed under it.
  std::atomic<bool> threadCaches_{false};
  // Caches of the threads that freed small blocks of this space (under lock_).
  ThreadBlockCache* caches_ = nullptr;
  // Switched by statistics while other threads may allocate: each is one word.
  std::atomic<AllocationHook> allocationHook_{nullptr};
  std::atomic<FreeHook> freeHook_{nullptr};
  std::atomic<ReallocationHook> reallocationHook_{nullptr};
  SpinLock lock_;
  // Keeps the module's lists, which the holder writes, off the cache line that
  // waiters read the lock word from (the space is only 16-aligned, so a whole
  // line of room is needed).
  char lockLinePadding_[64 - sizeof(SpinLock)] = {};
};

// Frees any engine block through the space named in the word before it.
// Null is ignored.
inline void FreeEngineBlock(void* block) {
  if (block == nullptr) return;
  MemorySpace::OwnerOf(block)->Free(block);
}

// The process-wide "GlobalSpace": a system-heap space without limit whose
// header lives in static storage; created on first call, never destroyed.
MemorySpace* GetGlobalSpace();

// MemorySpace::Allocate on the global space.
void* AllocateFromGlobalSpace(std::size_t size, const AllocationTag& tag);

}  // namespace YORB::Ulka::Engine::Memory
