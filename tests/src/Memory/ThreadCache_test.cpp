#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "src/Memory/BlockWalk.h"
#include "src/Memory/ComplexLink.h"
#include "src/Memory/LeakReport.h"
#include "src/Memory/MemorySpace.h"
#include "src/Memory/SystemHeap.h"

namespace {

using namespace YORB::Ulka::Engine::Memory;

constexpr AllocationTag kTagA{16, "Cache.A"};
constexpr AllocationTag kTagB{16, "Cache.B"};

struct SpaceDeleter {
  void operator()(MemorySpace* space) const { MemorySpace::Destroy(space); }
};
using SpacePtr = std::unique_ptr<MemorySpace, SpaceDeleter>;

struct KindCase {
  const char* name;
  SpaceKind kind;
  std::size_t size;
};
const KindCase kKinds[] = {
    {"system heap", SpaceKind::kSystemHeap, 0},
    {"fixed region", SpaceKind::kComplexLink, 8u << 20},
};

// The blocks the module's own lists hold as allocated, read straight from the
// module without giving cached blocks back first.
std::set<const void*> ListedAsUsed(MemorySpace* space) {
  std::set<const void*> used;
  if (space->Kind() == 0) {
    const auto* heap = static_cast<const SystemHeap*>(space->Module()->Self());
    for (const SystemHeap::BlockHeader* h = heap->FirstLive(); h != nullptr; h = heap->NextLive(h)) {
      used.insert(SystemHeap::DataOf(h));
    }
  } else {
    const auto* region = static_cast<const ComplexLink*>(space->Module()->Self());
    for (const ComplexLink::BlockHeader* h = region->FirstBlock(); h != nullptr; h = region->NextBlock(h)) {
      if (ComplexLink::IsUsed(h)) used.insert(ComplexLink::DataOf(h));
    }
  }
  return used;
}

// Runs `work` on a thread of its own and waits until that thread has ended.
template <typename Work>
void OnThread(Work work) {
  std::thread thread(work);
  thread.join();
}

TEST(ThreadCacheTest, OnlySpacesThatOwnTheirMemoryAndHaveNoLimitCache) {
  SpacePtr heap(MemorySpace::Create(SpaceKind::kSystemHeap, 0, nullptr, nullptr));
  SpacePtr limited(MemorySpace::Create(SpaceKind::kSystemHeap, 1u << 20, nullptr, nullptr));
  SpacePtr region(MemorySpace::Create(SpaceKind::kComplexLink, 1u << 20, nullptr, nullptr));
  alignas(16) static unsigned char memory[16384];
  MemorySpace* inCaller = MemorySpace::Create(SpaceKind::kComplexLink, sizeof memory, memory, nullptr);
  ASSERT_NE(inCaller, nullptr);
  EXPECT_TRUE(heap->UsesThreadCaches());
  EXPECT_FALSE(limited->UsesThreadCaches());
  EXPECT_TRUE(region->UsesThreadCaches());
  EXPECT_FALSE(inCaller->UsesThreadCaches());
  EXPECT_FALSE(GetGlobalSpace()->UsesThreadCaches());

  // A replaced system allocator must see each free at once: no caching then.
  heap->Free(heap->Allocate(24, kTagA));
  EXPECT_EQ(heap->CachedBlockCount(), ThreadBlockCache::kRefillBatch);
  EXPECT_EQ(heap->SetSystemAllocator(&SystemHeap::DefaultRawAllocate, &SystemHeap::DefaultRawFree), 0);
  EXPECT_EQ(heap->CachedBlockCount(), 0u);  // given back with the old functions
  EXPECT_FALSE(heap->UsesThreadCaches());
  heap->Free(heap->Allocate(24, kTagA));
  EXPECT_EQ(heap->CachedBlockCount(), 0u);
  EXPECT_FALSE(heap->HasLiveBlocks());
  EXPECT_EQ(heap->SetSystemAllocator(nullptr, nullptr), 0);
  EXPECT_TRUE(heap->UsesThreadCaches());

  void* block = inCaller->Allocate(32, kTagA);
  inCaller->Free(block);
  EXPECT_EQ(inCaller->ThreadCacheCount(), 0u);
}

TEST(ThreadCacheTest, ReusedBlockTakesTheNewCategoryAndOnlyPlainSmallBlocksAreCached) {
  for (const KindCase& c : kKinds) {
    SCOPED_TRACE(c.name);
    SpacePtr space(MemorySpace::Create(c.kind, c.size, nullptr, nullptr));
    void* first = space->Allocate(40, kTagA);
    ASSERT_NE(first, nullptr);
    const std::size_t total = space->TotalSizeOf(first);
    space->Free(first);
    EXPECT_EQ(space->CachedBlockCount(), ThreadBlockCache::kRefillBatch);
    // The newest block of the class comes back, with the new request's category.
    void* again = space->Allocate(48, kTagB);
    EXPECT_EQ(again, first);
    EXPECT_EQ(space->Module()->CategoryOf(again), kTagB.category);
    EXPECT_EQ(space->Module()->SizeOf(again), 48u);
    EXPECT_EQ(space->TotalSizeOf(again), total);
    EXPECT_EQ(MemorySpace::OwnerOf(again), space.get());

    // Blocks above the largest class, of size 0 or asking for more than 16
    // bytes of alignment go straight to the lists.
    const std::size_t before = space->CachedBlockCount();
    void* large = space->Allocate(ThreadBlockCache::kLargestCached + 1, kTagA);
    void* empty = space->Allocate(0, kTagA);
    void* aligned = space->Allocate(64, AllocationTag{64, "Cache.Aligned"});
    ASSERT_NE(large, nullptr);
    ASSERT_NE(aligned, nullptr);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(aligned) % 64, 0u);
    space->Free(large);
    space->Free(empty);
    if (c.kind == SpaceKind::kSystemHeap) {
      space->Free(aligned);  // its header room differs from a plain block's
      EXPECT_EQ(space->CachedBlockCount(), before);
    } else {
      space->Free(aligned);  // a used region block of 64 is a plain block of its class
      EXPECT_EQ(space->CachedBlockCount(), before + 1);
    }
    space->Free(again);
    EXPECT_FALSE(space->HasLiveBlocks());
    EXPECT_EQ(MemorySpace::Report(space.get()).bytesInUse, 0u);
    EXPECT_TRUE(space->Check());
  }
}

TEST(ThreadCacheTest, SizeClassesCoverEverySizeUpToTheLargestOnce) {
  using Cache = ThreadBlockCache;
  EXPECT_EQ(Cache::ClassSize(Cache::kClassCount - 1), Cache::kLargestCached);
  for (int k = 0; k < Cache::kClassCount; ++k) {
    SCOPED_TRACE(k);
    const std::size_t size = Cache::ClassSize(k);
    const std::size_t below = k == 0 ? 0 : Cache::ClassSize(k - 1);
    EXPECT_GT(size, below);
    EXPECT_EQ(size % Cache::kGranule, 0u);
    // A class wastes at most a quarter of its blocks on the smallest request it serves.
    EXPECT_LE(size - below - 1, size / 4 + Cache::kGranule);
    // Requests from just above the class below up to the class's size come here ...
    EXPECT_EQ(Cache::RequestClassOf(below + 1), k);
    EXPECT_EQ(Cache::RequestClassOf(size), k);
    // ... and so do blocks from the class's size up to just below the next one.
    EXPECT_EQ(Cache::ClassOf(size), k);
    if (k + 1 < Cache::kClassCount) {
      EXPECT_EQ(Cache::ClassOf(Cache::ClassSize(k + 1) - Cache::kGranule), k);
    }
    EXPECT_GE(Cache::Capacity(k), Cache::kMinimumCapacity);
    EXPECT_LE(Cache::Capacity(k), Cache::kCapacity);
    EXPECT_GE(Cache::RefillBatch(k), 1u);
    EXPECT_LE(Cache::RefillBatch(k), Cache::kRefillBatch);
  }
  EXPECT_EQ(Cache::ClassOf(0), -1);
  EXPECT_EQ(Cache::ClassOf(Cache::kLargestCached + Cache::kGranule), -1);
}

TEST(ThreadCacheTest, LargerRequestTakesABlockOfItsClassThatServesTheWholeClass) {
  struct SizeCase {
    const char* name;
    std::size_t first;    // the request that stocks the class
    std::size_t classed;  // the size its block gets
    std::size_t again;    // a smaller request of the same class
  };
  const SizeCase sizes[] = {
      {"just above the fine classes", 257, 320, 300},
      {"middle of a doubling", 5000, 5120, 4097},
      {"largest class", 60000, 65536, 57345},
  };
  for (const KindCase& c : kKinds) {
    for (const SizeCase& s : sizes) {
      SCOPED_TRACE(std::string(c.name) + ", " + s.name);
      SpacePtr space(MemorySpace::Create(c.kind, c.size, nullptr, nullptr));
      void* first = space->Allocate(s.first, kTagA);
      ASSERT_NE(first, nullptr);
      EXPECT_EQ(space->Module()->SizeOf(first), s.classed);
      std::memset(first, 0x5a, s.classed);
      const int sizeClass = ThreadBlockCache::RequestClassOf(s.first);
      // The rest of the stock waits in the cache, allocated as far as the lists know.
      EXPECT_EQ(space->CachedBlockCount(), ThreadBlockCache::RefillBatch(sizeClass) - 1);
      space->Free(first);
      void* again = space->Allocate(s.again, kTagB);
      EXPECT_EQ(again, first);
      EXPECT_EQ(space->Module()->CategoryOf(again), kTagB.category);
      space->Free(again);
      EXPECT_FALSE(space->HasLiveBlocks());
      EXPECT_TRUE(space->Check());
    }
  }
}

TEST(ThreadCacheTest, RegionTooSmallForTheClassServesTheRequestsOwnSize) {
  // The region holds the request but not a block of its class's size.
  const std::size_t usable = 2000;
  SpacePtr space(MemorySpace::Create(
      SpaceKind::kComplexLink,
      MemorySpace::HeaderSizeOf(SpaceKind::kComplexLink) + usable + 3 * ComplexLink::kHeaderSize, nullptr,
      nullptr));
  ASSERT_NE(space, nullptr);
  ASSERT_GT(ThreadBlockCache::ClassSize(ThreadBlockCache::RequestClassOf(usable)), usable);
  void* whole = space->Allocate(usable, kTagA);
  ASSERT_NE(whole, nullptr);
  EXPECT_EQ(space->Module()->SizeOf(whole), usable);
  space->Free(whole);
  EXPECT_TRUE(space->Check());
}

TEST(ThreadCacheTest, WalksReportsAndLeakChecksSeeCachedBlocksAsFree) {
  for (const KindCase& c : kKinds) {
    SCOPED_TRACE(c.name);
    SpacePtr space(MemorySpace::Create(c.kind, c.size, nullptr, nullptr));
    std::vector<void*> blocks;
    for (int i = 0; i < 40; ++i) blocks.push_back(space->Allocate(16 + 16 * (i % 8), kTagA));
    void* kept = space->Allocate(100, kTagB);
    for (void* block : blocks) space->Free(block);
    ASSERT_GT(space->CachedBlockCount(), 0u);
    // The lists still hold the cached blocks as allocated ...
    EXPECT_GT(ListedAsUsed(space.get()).size(), 1u);
    // ... but every walk gives them back first and sees only the kept block.
    std::size_t used = 0;
    for (const BlockInfo& info : CollectBlocks(space.get())) {
      if (!info.used) continue;
      ++used;
      EXPECT_EQ(info.address, kept);
      EXPECT_STREQ(info.category, kTagB.category);
    }
    EXPECT_EQ(used, 1u);
    EXPECT_EQ(space->CachedBlockCount(), 0u);
    EXPECT_EQ(ListedAsUsed(space.get()), std::set<const void*>{kept});

    // Freed again into the cache, the blocks are no leaks and no bytes in use.
    for (int i = 0; i < 10; ++i) space->Free(space->Allocate(32, kTagA));
    ASSERT_GT(space->CachedBlockCount(), 0u);
    EXPECT_EQ(MemorySpace::Report(space.get()).bytesInUse, space->Module()->TotalSizeOf(kept));
    space->Free(kept);
    for (int i = 0; i < 10; ++i) space->Free(space->Allocate(32, kTagA));
    EXPECT_FALSE(space->HasLiveBlocks());
    std::vector<std::string> lines;
    SetLeakReportSink([](const char* text,
                         void* context) { static_cast<std::vector<std::string>*>(context)->push_back(text); },
                      &lines);
    LeakReport(space.get());
    SetLeakReportSink(nullptr, nullptr);
    EXPECT_TRUE(lines.empty());
    EXPECT_TRUE(space->Check());
  }
}

TEST(ThreadCacheTest, CachedBlocksNeverMakeARegionRefuse) {
  SpacePtr space(MemorySpace::Create(SpaceKind::kComplexLink, 64 * 1024, nullptr, nullptr));
  const std::size_t freeAtStart = MemorySpace::Report(space.get()).bytesFree;
  std::vector<void*> blocks;
  while (void* block = space->Allocate(32, kTagA)) blocks.push_back(block);
  ASSERT_GT(blocks.size(), 100u);
  for (void* block : blocks) space->Free(block);
  ASSERT_GT(space->CachedBlockCount(), 0u);
  // The whole region in one block: only possible with every cached block
  // back in the lists and merged with its neighbours.
  void* whole = space->Allocate(freeAtStart, kTagB);
  ASSERT_NE(whole, nullptr);
  EXPECT_EQ(space->CachedBlockCount(), 0u);
  space->Free(whole);
  EXPECT_EQ(MemorySpace::Report(space.get()).bytesFree, freeAtStart);
}

TEST(ThreadCacheTest, ThreadExitGivesItsCacheBack) {
  struct SizeRange {
    const char* name;
    std::size_t first;
    std::size_t step;
  };
  const SizeRange ranges[] = {
      {"fine classes", 1, 1},
      {"larger classes", ThreadBlockCache::kLargestFine + 1, 331},  // up to some 66000 bytes
  };
  for (const KindCase& c : kKinds) {
    for (const SizeRange& range : ranges) {
      SCOPED_TRACE(std::string(c.name) + ", " + range.name);
      SpacePtr space(MemorySpace::Create(c.kind, c.size, nullptr, nullptr));
      void* survivor = nullptr;
      OnThread([&] {
        std::vector<void*> blocks;
        for (int i = 0; i < 200; ++i) {
          blocks.push_back(
              space->Allocate(range.first + range.step * static_cast<std::size_t>(i % 200), kTagA));
          ASSERT_NE(blocks.back(), nullptr);
        }
        survivor = blocks.back();
        blocks.pop_back();
        for (void* block : blocks) space->Free(block);
        EXPECT_EQ(space->ThreadCacheCount(), 1u);
      });
      // Read straight from the lists: nothing of the ended thread is left but
      // the block it did not free.
      EXPECT_EQ(space->ThreadCacheCount(), 0u);
      EXPECT_EQ(ListedAsUsed(space.get()), std::set<const void*>{survivor});
      space->Free(survivor);  // a block of an ended thread is freed by another
      MemorySpace::ReturnThreadCaches();
      EXPECT_TRUE(ListedAsUsed(space.get()).empty());
      EXPECT_TRUE(space->Check());
    }
  }
}

TEST(ThreadCacheTest, DestroyTakesTheCachesOfLivingThreads) {
  for (const KindCase& c : kKinds) {
    SCOPED_TRACE(c.name);
    MemorySpace* space = MemorySpace::Create(c.kind, c.size, nullptr, nullptr);
    std::mutex mutex;
    std::condition_variable changed;
    int step = 0;
    std::thread worker([&] {
      for (int i = 0; i < 50; ++i) space->Free(space->Allocate(8 + i, kTagA));
      {
        std::unique_lock<std::mutex> lock(mutex);
        step = 1;
        changed.notify_all();
        changed.wait(lock, [&] { return step == 2; });
      }
      // The slot of the destroyed space serves a new one.
      SpacePtr next(MemorySpace::Create(c.kind, c.size, nullptr, nullptr));
      for (int i = 0; i < 50; ++i) next->Free(next->Allocate(8 + i, kTagB));
      EXPECT_GT(next->CachedBlockCount(), 0u);
      EXPECT_FALSE(next->HasLiveBlocks());
    });
    {
      std::unique_lock<std::mutex> lock(mutex);
      changed.wait(lock, [&] { return step == 1; });
    }
    EXPECT_EQ(space->ThreadCacheCount(), 1u);
    EXPECT_GT(space->CachedBlockCount(), 0u);
    MemorySpace::Destroy(space);  // a cached system-heap block left behind would leak
    {
      std::lock_guard<std::mutex> lock(mutex);
      step = 2;
    }
    changed.notify_all();
    worker.join();
  }
}

// Threads allocate and free on one space, keep some blocks and hand others to
// a neighbour to free, while a further thread keeps walking the space. Every
// walk must find the lists sound, and in the end the lists must hold exactly
// the kept blocks with every cache given back.
TEST(ThreadCacheTest, ThreadsChurnOneSpaceWhileWalksRun) {
  constexpr int kThreads = 4;
  constexpr int kSteps = 6000;
  for (const KindCase& c : kKinds) {
    SCOPED_TRACE(c.name);
    SpacePtr space(MemorySpace::Create(c.kind, c.size, nullptr, nullptr));
    std::atomic<bool> done{false};
    std::atomic<int> unsound{0};
    std::thread walker([&] {
      while (!done.load()) {
        if (!space->Check()) unsound.fetch_add(1);
        // A walk reads the categories of used blocks while the workers'
        // caches are shut; a category is one of the two tags.
        for (const BlockInfo& info : CollectBlocks(space.get())) {
          if (info.used && info.category != kTagA.category && info.category != kTagB.category) {
            unsound.fetch_add(1);
          }
        }
        if (MemorySpace::Report(space.get()).space != space.get()) unsound.fetch_add(1);
        std::this_thread::yield();
      }
    });
    std::mutex handMutex;
    std::vector<std::vector<void*>> handed(kThreads);
    std::vector<std::vector<void*>> kept(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
      threads.emplace_back([&, t] {
        std::mt19937 random(static_cast<unsigned>(t + 1));
        std::vector<std::pair<unsigned char*, unsigned char>> live;
        for (int step = 0; step < kSteps; ++step) {
          const std::size_t size = 1 + random() % 320;
          auto* block = static_cast<unsigned char*>(space->Allocate(size, step % 2 ? kTagA : kTagB));
          ASSERT_NE(block, nullptr);
          const auto pattern = static_cast<unsigned char>(random());
          std::memset(block, pattern, size);
          live.emplace_back(block, pattern);
          if (live.size() > 64) {
            const std::size_t index = random() % live.size();
            auto [victim, expected] = live[index];
            // Nobody else wrote into the block while it was ours.
            EXPECT_EQ(victim[0], expected);
            live[index] = live.back();
            live.pop_back();
            if (random() % 4 == 0) {
              std::lock_guard<std::mutex> lock(handMutex);
              handed[(t + 1) % kThreads].push_back(victim);
            } else {
              space->Free(victim);
            }
          }
          if (step % 100 == 0) {
            std::vector<void*> mine;
            {
              std::lock_guard<std::mutex> lock(handMutex);
              mine.swap(handed[t]);
            }
            for (void* block : mine) space->Free(block);
          }
        }
        for (std::size_t i = 0; i < live.size(); ++i) {
          if (i % 8 == 0) {
            kept[t].push_back(live[i].first);
          } else {
            space->Free(live[i].first);
          }
        }
      });
    }
    for (std::thread& thread : threads) thread.join();
    done.store(true);
    walker.join();
    EXPECT_EQ(unsound.load(), 0);
    EXPECT_EQ(space->ThreadCacheCount(), 0u);  // every worker has ended

    std::set<const void*> expected;
    std::size_t expectedBytes = 0;
    for (const auto& list : kept) {
      for (void* block : list) {
        expected.insert(block);
        expectedBytes +=
            c.kind == SpaceKind::kSystemHeap ? space->TotalSizeOf(block) : space->Module()->SizeOf(block);
      }
    }
    for (const auto& list : handed) {
      for (void* block : list) space->Free(block);  // handed over after their receiver ended
    }
    MemorySpace::ReturnThreadCaches();
    EXPECT_TRUE(space->Check());
    EXPECT_EQ(ListedAsUsed(space.get()), expected);
    EXPECT_EQ(MemorySpace::Report(space.get()).bytesInUse, expectedBytes);
    for (const void* block : expected) space->Free(const_cast<void*>(block));
    MemorySpace::ReturnThreadCaches();
    EXPECT_TRUE(ListedAsUsed(space.get()).empty());
    EXPECT_FALSE(space->HasLiveBlocks());
    if (c.kind == SpaceKind::kComplexLink) {
      // Every block merged back into one.
      std::size_t freeBlocks = 0;
      static_cast<const ComplexLink*>(space->Module()->Self())
          ->ForEachFree([&](const ComplexLink::BlockHeader*) { ++freeBlocks; });
      EXPECT_EQ(freeBlocks, 1u);
    }
  }
}

}  // namespace
