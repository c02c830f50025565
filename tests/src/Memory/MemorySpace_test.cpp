#include "src/Memory/MemorySpace.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <vector>

#include "src/Memory/CurrentSpaceStack.h"
#include "src/Memory/SystemHeap.h"

namespace {

using namespace YORB::Ulka::Engine::Memory;

constexpr AllocationTag kTag{16, "Test.Space"};

struct Seen {
  static inline std::vector<std::pair<std::size_t, const char*>> allocations, frees;
  static inline std::vector<std::pair<std::size_t, std::size_t>> reallocations;
};

struct Count {
  static inline int allocations = 0, frees = 0;
};

struct SpaceDeleter {
  void operator()(MemorySpace* space) const { MemorySpace::Destroy(space); }
};
using SpacePtr = std::unique_ptr<MemorySpace, SpaceDeleter>;

TEST(MemorySpaceTest, HeaderSizesFollowTheModuleObjects) {
  EXPECT_EQ(MemorySpace::ModuleOffset() % 16, 0u);
  EXPECT_GE(MemorySpace::ModuleOffset(), sizeof(MemorySpace));
  for (SpaceKind kind : {SpaceKind::kSystemHeap, SpaceKind::kComplexLink}) {
    const std::size_t header = MemorySpace::HeaderSizeOf(kind);
    EXPECT_EQ(header % 16, 0u);
    EXPECT_GE(header, MemorySpace::ModuleOffset() + 8);
    EXPECT_LT(header, MemorySpace::ModuleOffset() + 2048);
  }
  EXPECT_GT(MemorySpace::HeaderSizeOf(SpaceKind::kComplexLink),
            MemorySpace::HeaderSizeOf(SpaceKind::kSystemHeap));
}

TEST(MemorySpaceTest, SystemHeapWithoutSizeHasNoLimit) {
  SpacePtr space(MemorySpace::Create(SpaceKind::kSystemHeap, 0, nullptr, "Unlimited"));
  ASSERT_NE(space, nullptr);
  EXPECT_EQ(space->ByteLimit(), 0u);
  EXPECT_EQ(space->Kind(), 0);
  void* big = space->Allocate(8 << 20, kTag);
  ASSERT_NE(big, nullptr);
  space->Free(big);
  EXPECT_FALSE(space->HasLiveBlocks());
}

TEST(MemorySpaceTest, SystemHeapLimitRefusesTheBlockThatWouldExceedIt) {
  SpacePtr space(MemorySpace::Create(SpaceKind::kSystemHeap, 4096, nullptr, "Limited"));
  ASSERT_NE(space, nullptr);
  const std::size_t limit = 4096 - MemorySpace::HeaderSizeOf(SpaceKind::kSystemHeap);
  EXPECT_EQ(space->ByteLimit(), limit);
  const std::size_t total = SystemHeap::TotalFor(100, 16);
  EXPECT_EQ(total, SystemHeap::kHeaderSize + 112 + SystemHeap::kTrailerSize);
  std::vector<void*> blocks;
  std::size_t inUse = 0;
  while (void* block = space->Allocate(100, kTag)) {
    EXPECT_EQ(space->TotalSizeOf(block), total);
    blocks.push_back(block);
    inUse += total;
  }
  EXPECT_EQ(blocks.size(), limit / total);
  EXPECT_GT(inUse + total, limit);
  // Whatever still fits is served.
  const std::size_t left = limit - inUse;
  if (left >= SystemHeap::kHeaderSize + SystemHeap::kTrailerSize) {
    void* rest = space->Allocate(left - SystemHeap::kHeaderSize - SystemHeap::kTrailerSize, kTag);
    EXPECT_NE(rest, nullptr);
    space->Free(rest);
  }
  EXPECT_EQ(MemorySpace::Report(space.get()).bytesInUse, inUse);
  for (void* block : blocks) FreeEngineBlock(block);
  EXPECT_EQ(MemorySpace::Report(space.get()).bytesInUse, 0u);
}

TEST(MemorySpaceTest, SystemHeapZeroAndRoundedSizes) {
  SpacePtr space(MemorySpace::Create(SpaceKind::kSystemHeap, 0, nullptr, nullptr));
  void* a = space->Allocate(0, kTag);
  void* b = space->Allocate(0, kTag);
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  EXPECT_NE(a, b);
  EXPECT_EQ(space->Module()->SizeOf(a), 0u);
  EXPECT_EQ(space->TotalSizeOf(a), SystemHeap::kHeaderSize + SystemHeap::kTrailerSize);
  void* c = space->Allocate(17, kTag);
  EXPECT_EQ(space->Module()->SizeOf(c), 32u);
  EXPECT_EQ(space->Module()->CategoryOf(c), kTag.category);
  EXPECT_EQ(reinterpret_cast<std::uintptr_t>(c) % 16, 0u);
  std::memset(c, 0x5a, 32);
  EXPECT_TRUE(space->Check());
  space->Free(nullptr);
  FreeEngineBlock(nullptr);
  EXPECT_EQ(space->TotalSizeOf(nullptr), 0u);
  for (void* p : {a, b, c}) space->Free(p);
}

TEST(MemorySpaceTest, LargeAlignmentsAreHonoured) {
  SpacePtr heap(MemorySpace::Create(SpaceKind::kSystemHeap, 0, nullptr, nullptr));
  SpacePtr region(MemorySpace::Create(SpaceKind::kComplexLink, 64 * 1024, nullptr, nullptr));
  for (MemorySpace* space : {heap.get(), region.get()}) {
    for (std::uint32_t alignment : {4u, 16u, 64u, 256u}) {
      void* block = space->Allocate(40, {alignment, "Aligned"});
      ASSERT_NE(block, nullptr);
      EXPECT_EQ(reinterpret_cast<std::uintptr_t>(block) % std::max(alignment, 16u), 0u);
      EXPECT_EQ(MemorySpace::OwnerOf(block), space);
      std::memset(block, 1, 40);
      FreeEngineBlock(block);
    }
    EXPECT_TRUE(space->Check());
  }
}

TEST(MemorySpaceTest, FreeThroughOwnerWordReachesTheAllocatingSpace) {
  SpacePtr first(MemorySpace::Create(SpaceKind::kSystemHeap, 0, nullptr, "First"));
  SpacePtr second(MemorySpace::Create(SpaceKind::kComplexLink, 8192, nullptr, "Second"));
  void* a = first->Allocate(64, kTag);
  void* b = second->Allocate(64, kTag);
  ASSERT_TRUE(CurrentSpaceStack::Push(second.get()));
  EXPECT_EQ(MemorySpace::OwnerOf(a), first.get());
  EXPECT_EQ(MemorySpace::OwnerOf(b), second.get());
  FreeEngineBlock(a);
  FreeEngineBlock(b);
  EXPECT_TRUE(CurrentSpaceStack::Pop());
  EXPECT_FALSE(first->HasLiveBlocks());
  EXPECT_EQ(MemorySpace::Report(second.get()).bytesInUse, 0u);
}

TEST(MemorySpaceTest, ReallocateMovesOnSystemHeapOnly) {
  SpacePtr heap(MemorySpace::Create(SpaceKind::kSystemHeap, 0, nullptr, nullptr));
  auto* block = static_cast<unsigned char*>(heap->Allocate(64, kTag));
  for (int i = 0; i < 64; ++i) block[i] = static_cast<unsigned char>(i);
  auto* smaller = static_cast<unsigned char*>(heap->Reallocate(block, 20));
  ASSERT_NE(smaller, nullptr);
  EXPECT_EQ(heap->Module()->SizeOf(smaller), 32u);
  for (int i = 0; i < 20; ++i) EXPECT_EQ(smaller[i], i);
  auto* larger = static_cast<unsigned char*>(heap->Reallocate(smaller, 1000));
  for (int i = 0; i < 20; ++i) EXPECT_EQ(larger[i], i);
  EXPECT_EQ(heap->Module()->CategoryOf(larger), kTag.category);
  EXPECT_TRUE(heap->Check());
  heap->Free(larger);
  EXPECT_FALSE(heap->HasLiveBlocks());

  SpacePtr region(MemorySpace::Create(SpaceKind::kComplexLink, 8192, nullptr, nullptr));
  void* fixed = region->Allocate(64, kTag);
  EXPECT_EQ(region->Reallocate(fixed, 128), nullptr);
  region->Free(fixed);
}

TEST(MemorySpaceTest, ReallocateBeyondTheLimitKeepsTheOldBlock) {
  SpacePtr heap(MemorySpace::Create(SpaceKind::kSystemHeap, 1024, nullptr, nullptr));
  auto* block = static_cast<char*>(heap->Allocate(100, kTag));
  std::strcpy(block, "kept");
  EXPECT_EQ(heap->Reallocate(block, 4096), block);
  EXPECT_STREQ(block, "kept");
  heap->Free(block);
}

TEST(MemorySpaceTest, CallerMemorySurvivesDestroyOwnedMemoryGoesBackToItsParent) {
  alignas(16) static unsigned char buffer[16384];
  MemorySpace* inCaller = MemorySpace::Create(SpaceKind::kComplexLink, sizeof buffer, buffer, "Caller");
  ASSERT_EQ(static_cast<void*>(inCaller), static_cast<void*>(buffer));
  EXPECT_FALSE(inCaller->OwnsMemory());
  MemorySpace::Destroy(inCaller);
  EXPECT_STREQ(inCaller->Name(), "Caller");  // the header is still there
  EXPECT_EQ(MemorySpace::Create(SpaceKind::kComplexLink, 0, buffer, "NoSize"), nullptr);

  SpacePtr parent(MemorySpace::Create(SpaceKind::kSystemHeap, 0, nullptr, "Parent"));
  ASSERT_TRUE(CurrentSpaceStack::Push(parent.get()));
  MemorySpace* child = MemorySpace::Create(SpaceKind::kComplexLink, 8192, nullptr, "Child");
  ASSERT_NE(child, nullptr);
  EXPECT_TRUE(child->OwnsMemory());
  EXPECT_EQ(MemorySpace::OwnerOf(child), parent.get());
  EXPECT_EQ(parent->Module()->CategoryOf(child), std::string_view("Ulka.Engine.Memory"));
  EXPECT_TRUE(parent->HasLiveBlocks());
  MemorySpace::Destroy(child);
  EXPECT_FALSE(parent->HasLiveBlocks());
  EXPECT_TRUE(CurrentSpaceStack::Pop());
}

TEST(MemorySpaceTest, UnusableConfigurationsGiveNull) {
  EXPECT_EQ(MemorySpace::Create(SpaceKind::kSystemHeap, 16, nullptr, nullptr), nullptr);  // below the header
  EXPECT_EQ(MemorySpace::Create(SpaceKind::kComplexLink, 0, nullptr, nullptr), nullptr);  // no region
  EXPECT_EQ(MemorySpace::Create(static_cast<SpaceKind>(7), 0, nullptr, nullptr), nullptr);
  alignas(16) static unsigned char buffer[4096 + 1];
  EXPECT_EQ(MemorySpace::Create(SpaceKind::kComplexLink, 4096, buffer + 1, nullptr), nullptr);
}

TEST(MemorySpaceTest, HooksSeeModuleSizeAndCategory) {
  Seen::allocations.clear();
  Seen::frees.clear();
  Seen::reallocations.clear();
  SpacePtr space(MemorySpace::Create(SpaceKind::kSystemHeap, 0, nullptr, nullptr));
  space->SetHooks([](std::size_t size, const char* c) { Seen::allocations.emplace_back(size, c); },
                  [](std::size_t size, const char* c) { Seen::frees.emplace_back(size, c); },
                  [](std::size_t o, std::size_t n, const char*) { Seen::reallocations.emplace_back(o, n); });
  void* block = space->Allocate(10, kTag);
  block = space->Reallocate(block, 40);
  space->Free(block);
  SpacePtr tiny(MemorySpace::Create(SpaceKind::kSystemHeap, 256, nullptr, nullptr));
  tiny->SetHooks([](std::size_t size, const char* c) { Seen::allocations.emplace_back(size, c); }, nullptr,
                 nullptr);
  EXPECT_EQ(tiny->Allocate(4096, kTag), nullptr);  // a refused allocation runs no hook
  ASSERT_EQ(Seen::allocations.size(), 1u);
  EXPECT_EQ(Seen::allocations[0].first, 16u);
  EXPECT_EQ(Seen::allocations[0].second, kTag.category);
  ASSERT_EQ(Seen::reallocations.size(), 1u);
  EXPECT_EQ(Seen::reallocations[0], std::make_pair(std::size_t{16}, std::size_t{40}));
  ASSERT_EQ(Seen::frees.size(), 1u);
  EXPECT_EQ(Seen::frees[0].first, 48u);
}

TEST(MemorySpaceTest, SystemAllocatorCanBeReplacedAndRestored) {
  SpacePtr heap(MemorySpace::Create(SpaceKind::kSystemHeap, 0, nullptr, nullptr));
  EXPECT_EQ(heap->SetSystemAllocator(
                [](std::size_t bytes, std::size_t alignment) {
                  ++Count::allocations;
                  return SystemHeap::DefaultRawAllocate(bytes, alignment);
                },
                [](void* p) {
                  ++Count::frees;
                  SystemHeap::DefaultRawFree(p);
                }),
            0);
  heap->Free(heap->Allocate(10, kTag));
  EXPECT_EQ(Count::allocations, 1);
  EXPECT_EQ(Count::frees, 1);
  heap->SetSystemAllocator([](std::size_t, std::size_t) -> void* { return nullptr; }, nullptr);
  EXPECT_EQ(heap->Allocate(10, kTag), nullptr);  // a failing system allocator gives null
  heap->SetSystemAllocator(nullptr, nullptr);
  heap->Free(heap->Allocate(10, kTag));
  EXPECT_EQ(Count::allocations, 1);

  SpacePtr region(MemorySpace::Create(SpaceKind::kComplexLink, 8192, nullptr, nullptr));
  EXPECT_EQ(region->SetSystemAllocator(nullptr, nullptr), 1);
}

TEST(MemorySpaceTest, ReportDescribesBothKinds) {
  SpacePtr heap(MemorySpace::Create(SpaceKind::kSystemHeap, 0, nullptr, nullptr));
  void* a = heap->Allocate(100, kTag);
  SpaceReport report = MemorySpace::Report(heap.get());
  EXPECT_EQ(report.kind, 0);
  EXPECT_EQ(report.regionStart, nullptr);
  EXPECT_EQ(report.liveBlocks, 1u);
  EXPECT_EQ(report.bytesInUse, SystemHeap::TotalFor(100, 16));
  EXPECT_EQ(report.capacity, MemorySpace::TotalVirtualAddressSpace());
  heap->Free(a);

  SpacePtr region(MemorySpace::Create(SpaceKind::kComplexLink, 8192, nullptr, nullptr));
  void* b = region->Allocate(100, kTag);
  report = MemorySpace::Report(region.get());
  EXPECT_EQ(report.kind, 1);
  EXPECT_NE(report.regionStart, nullptr);
  EXPECT_EQ(report.capacity, region->ByteLimit());
  EXPECT_EQ(report.bytesInUse, 112u);
  region->Free(b);
  EXPECT_GT(MemorySpace::AvailablePhysicalMemory(), 0u);
}

TEST(GlobalSpaceTest, IsOneUnlimitedSystemHeapOnTheStack) {
  MemorySpace* global = GetGlobalSpace();
  EXPECT_EQ(global, GetGlobalSpace());
  EXPECT_STREQ(global->Name(), "GlobalSpace");
  EXPECT_EQ(global->Kind(), 0);
  EXPECT_EQ(global->ByteLimit(), 0u);
  EXPECT_EQ(CurrentSpaceStack::Top(), global);
  EXPECT_EQ(CurrentSpaceStack::Depth(), 1);
  void* block = AllocateFromGlobalSpace(32, kTag);
  EXPECT_EQ(MemorySpace::OwnerOf(block), global);
  FreeEngineBlock(block);
  EXPECT_FALSE(CurrentSpaceStack::Pop());  // the global space stays
}

TEST(CurrentSpaceStackTest, HoldsFourEntries) {
  SpacePtr space(MemorySpace::Create(SpaceKind::kSystemHeap, 0, nullptr, nullptr));
  EXPECT_TRUE(CurrentSpaceStack::Push(space.get()));
  EXPECT_TRUE(CurrentSpaceStack::Push(space.get()));
  EXPECT_TRUE(CurrentSpaceStack::Push(space.get()));
  EXPECT_FALSE(CurrentSpaceStack::Push(space.get()));
  EXPECT_FALSE(CurrentSpaceStack::Push(nullptr));
  EXPECT_EQ(CurrentSpaceStack::Depth(), 4);
  void* block = AllocateFromCurrentSpace(8, kTag);
  EXPECT_EQ(MemorySpace::OwnerOf(block), space.get());
  FreeEngineBlock(block);
  while (CurrentSpaceStack::Pop()) {
  }
  EXPECT_EQ(CurrentSpaceStack::Top(), GetGlobalSpace());
}

}  // namespace
