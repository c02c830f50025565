#include "src/Memory/SeparateHeapSpace.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <cstring>
#include <map>
#include <memory>
#include <random>
#include <thread>
#include <vector>

#include "src/Memory/FixedAllocatorCompound.h"
#include "src/Memory/MemorySpace.h"

namespace {

using namespace YORB::Ulka::Engine::Memory;
using namespace YORB::Ulka::Engine::Memory::Alternative;

struct SpaceDeleter {
  void operator()(MemorySpace* space) const { MemorySpace::Destroy(space); }
};

// Remembers every distance it is told, per cookie, and applies it to a
// tracked address the way an owner would.
class TrackingListener : public IHandleListener {
 public:
  void Moved(IHandle* handle, void* cookie, std::ptrdiff_t distance) override {
    calls.push_back({handle, cookie, distance});
    auto it = addresses.find(cookie);
    if (it != addresses.end()) it->second += distance;
  }
  struct Call {
    IHandle* handle;
    void* cookie;
    std::ptrdiff_t distance;
  };
  std::vector<Call> calls;
  std::map<void*, std::intptr_t> addresses;
};

class SeparateHeapFixture : public ::testing::Test {
 protected:
  static constexpr std::size_t kRegion = 1 << 20;

  void SetUp() override {
    parent_.reset(MemorySpace::Create(SpaceKind::kSystemHeap, 0, nullptr, nullptr));
    descriptors_ = std::make_unique<FixedAllocatorCompound>(parent_.get(), sizeof(SeparateHeapBlock),
                                                            4096 * sizeof(SeparateHeapBlock));
    links_ = std::make_unique<FixedAllocatorCompound>(parent_.get(), sizeof(HandleListenerElement),
                                                      8192 * sizeof(HandleListenerElement));
    space_ = SeparateHeapSpace::Create(kRegion, nullptr, parent_.get(), descriptors_.get(), links_.get(),
                                       "TestSeparateHeap");
    ASSERT_NE(space_, nullptr);
  }
  void TearDown() override {
    SeparateHeapSpace::Destroy(space_);
    links_.reset();
    descriptors_.reset();
  }

  std::uintptr_t Base() const { return reinterpret_cast<std::uintptr_t>(space_->RegionMemory()); }
  static std::uintptr_t AddressOf(IHandle* handle) {
    return reinterpret_cast<std::uintptr_t>(handle->Address());
  }

  std::unique_ptr<MemorySpace, SpaceDeleter> parent_;
  std::unique_ptr<FixedAllocatorCompound> descriptors_;
  std::unique_ptr<FixedAllocatorCompound> links_;
  SeparateHeapSpace* space_ = nullptr;
};

TEST_F(SeparateHeapFixture, AllocatesFromTheTopAndNotIntoEarlierHoles) {
  // A fresh space is one free range; the first block goes to its start, each
  // later one right after the previous (the highest free range that fits).
  IHandle* a = space_->Allocate(100, 16, "A");
  IHandle* b = space_->Allocate(100, 16, "B");
  IHandle* c = space_->Allocate(100, 16, "C");
  ASSERT_TRUE(a && b && c);
  EXPECT_EQ(AddressOf(a), Base());
  EXPECT_EQ(AddressOf(b), Base() + 112);
  EXPECT_EQ(AddressOf(c), Base() + 224);
  EXPECT_EQ(space_->DescriptorCount(), 4u);
  EXPECT_EQ(space_->FreeBytes(), kRegion - 336);
  space_->Free(a);
  IHandle* d = space_->Allocate(100, 16, "D");
  EXPECT_EQ(AddressOf(d), Base() + 336);  // not in the freed hole at the start
  EXPECT_TRUE(space_->CheckIntegrity());
  EXPECT_EQ(d->Size(), 100u);
  EXPECT_EQ(d->Alignment(), 16u);
  EXPECT_STREQ(d->Category(), "D");
  EXPECT_EQ(d->Space(), space_);
}

TEST_F(SeparateHeapFixture, ForwardCompactionMovesTheLaterBlockAndTellsItsListeners) {
  IHandle* a = space_->Allocate(100, 16, nullptr);
  IHandle* b = space_->Allocate(100, 16, nullptr);
  IHandle* c = space_->Allocate(100, 16, nullptr);
  std::memset(c->Address(), 0x5A, 100);
  TrackingListener listener;
  ASSERT_NE(c->AddListener(&listener, &listener), nullptr);
  space_->Free(b);
  space_->Compact();
  ASSERT_EQ(listener.calls.size(), 1u);
  EXPECT_EQ(listener.calls[0].distance, -112);
  EXPECT_EQ(listener.calls[0].handle, c);
  EXPECT_EQ(AddressOf(c), Base() + 112);
  EXPECT_EQ(static_cast<unsigned char*>(c->Address())[99], 0x5A);
  EXPECT_EQ(space_->DescriptorCount(), 3u);  // a, c, one free range at the end
  EXPECT_EQ(space_->LargestFreeRange(), kRegion - 224);
  EXPECT_TRUE(space_->CheckIntegrity());
  space_->Free(a);
  space_->Free(c);
  EXPECT_EQ(space_->DescriptorCount(), 1u);
}

TEST_F(SeparateHeapFixture, LockedBlocksStayAndLaterBlocksMoveOnlyWhereTheyFitWhole) {
  IHandle* a = space_->Allocate(64, 16, nullptr);       // [0, 64)
  IHandle* locked = space_->Allocate(32, 16, nullptr);  // [64, 96)
  IHandle* big = space_->Allocate(96, 16, nullptr);     // [96, 192)
  IHandle* small = space_->Allocate(48, 16, nullptr);   // [192, 240)
  const std::uintptr_t lockedAt = AddressOf(locked);
  locked->Lock();
  space_->Free(a);  // a hole of 64 bytes before the locked block
  space_->Compact();
  // big does not fit into the 64-byte hole and is slid down after the locked
  // block (it already touches it); small does not fit either. Nothing moves.
  EXPECT_EQ(AddressOf(locked), lockedAt);
  EXPECT_EQ(AddressOf(big), Base() + 96);
  space_->Free(big);  // now small (48) is the first movable block and fits into the 64-byte hole
  space_->Compact();
  EXPECT_EQ(AddressOf(small), Base());
  EXPECT_EQ(AddressOf(locked), lockedAt);
  EXPECT_TRUE(space_->CheckIntegrity());
  locked->Unlock();
  space_->Compact();
  EXPECT_EQ(AddressOf(locked), Base() + 48);
  EXPECT_TRUE(space_->CheckIntegrity());
}

TEST_F(SeparateHeapFixture, AlignmentBelowSixteenActsAsSixteenAndLargeAlignmentsAreKept) {
  IHandle* small = space_->Allocate(3, 4, nullptr);
  EXPECT_EQ(small->Alignment(), 16u);
  EXPECT_EQ(AddressOf(small) % 16, 0u);
  IHandle* wide = space_->Allocate(10, 256, nullptr);
  EXPECT_EQ(wide->Alignment(), 256u);
  EXPECT_EQ(AddressOf(wide) % 256, 0u);
  EXPECT_TRUE(space_->CheckIntegrity());
  space_->Free(small);
  space_->CompactBothWays();
  EXPECT_EQ(AddressOf(wide) % 256, 0u);
  EXPECT_TRUE(space_->CheckIntegrity());
}

TEST_F(SeparateHeapFixture, BackwardPassMovesBlocksTowardsTheEnd) {
  IHandle* a = space_->Allocate(100, 16, nullptr);
  IHandle* b = space_->Allocate(100, 16, nullptr);
  TrackingListener listener;
  a->AddListener(&listener, a);
  b->AddListener(&listener, b);
  space_->CompactBothWays();
  // The forward pass has nothing to do; the backward pass moves both to the end.
  EXPECT_EQ(AddressOf(b), Base() + kRegion - 112);
  EXPECT_EQ(AddressOf(a), Base() + kRegion - 224);
  ASSERT_EQ(listener.calls.size(), 2u);
  for (const auto& call : listener.calls) EXPECT_GT(call.distance, 0);
  EXPECT_TRUE(space_->CheckIntegrity());
}

TEST_F(SeparateHeapFixture, ChildrenFollowTheirParentAndLockIt) {
  IHandle* gap = space_->Allocate(256, 16, nullptr);
  IHandle* parent = space_->Allocate(512, 16, "Parent");
  IHandle* child = parent->CreateChild(128, 64, 16, "Child");
  ASSERT_NE(child, nullptr);
  EXPECT_EQ(AddressOf(child), AddressOf(parent) + 128);
  TrackingListener listener;
  parent->AddListener(&listener, parent);
  child->AddListener(&listener, child);
  space_->Free(gap);
  child->Lock();  // pins the whole block
  space_->Compact();
  EXPECT_TRUE(listener.calls.empty());
  child->Unlock();
  space_->Compact();
  ASSERT_EQ(listener.calls.size(), 2u);
  EXPECT_EQ(listener.calls[0].distance, -256);
  EXPECT_EQ(listener.calls[1].handle, child);
  EXPECT_EQ(listener.calls[1].distance, -256);
  EXPECT_EQ(AddressOf(child), Base() + 128);
  auto* debugBlock = space_->DebugView()->First();
  ASSERT_NE(debugBlock, nullptr);
  EXPECT_TRUE(debugBlock->IsUsed());
  EXPECT_EQ(debugBlock->ChildCount(), 1u);
  EXPECT_EQ(debugBlock->ListenerCount(), 2u);
  parent->ReleaseChild(child);
  EXPECT_EQ(debugBlock->ChildCount(), 0u);
  space_->Free(parent);
}

TEST_F(SeparateHeapFixture, NotifyMovableTellsWithoutMovingAndListenersSeeTheCompaction) {
  IHandle* a = space_->Allocate(100, 16, nullptr);
  IHandle* b = space_->Allocate(100, 16, nullptr);
  IHandle* c = space_->Allocate(100, 16, nullptr);
  struct Probe : IHandleListener {
    void Moved(IHandle*, void*, std::ptrdiff_t distance) override {
      distances.push_back(distance);
      compacting.push_back(space->IsCompacting());
    }
    ISpace* space = nullptr;
    std::vector<std::ptrdiff_t> distances;
    std::vector<bool> compacting;
  } probe;
  probe.space = space_;
  b->AddListener(&probe, nullptr);
  HandleListenerElement* onC = c->AddListener(&probe, nullptr);
  space_->Free(a);
  const std::uintptr_t bAt = AddressOf(b);
  space_->NotifyMovable();  // b could move into a's hole; c follows b directly
  EXPECT_EQ(probe.distances, (std::vector<std::ptrdiff_t>{0}));
  EXPECT_EQ(AddressOf(b), bAt);
  EXPECT_FALSE(space_->IsCompacting());
  c->RemoveListener(onC);
  probe.distances.clear();
  space_->Compact();
  EXPECT_EQ(probe.distances, (std::vector<std::ptrdiff_t>{-112}));  // c's listener was removed
  EXPECT_EQ(probe.compacting.back(), true);
  space_->Free(b);
  space_->Free(c);
}

TEST_F(SeparateHeapFixture, DebugViewWalksUsedBlocksAndFreeRanges) {
  IHandle* a = space_->Allocate(100, 16, "A");
  IHandle* b = space_->Allocate(50, 16, "B");
  space_->Free(a);
  b->Lock();
  IDebugSpace* view = space_->DebugView();
  struct Seen {
    bool used;
    std::size_t size;
    bool locked;
  };
  std::vector<Seen> seen;
  for (IDebugBlock* block = view->First(); block != nullptr; block = view->Next()) {
    seen.push_back({block->IsUsed(), block->Size(), block->IsLocked()});
  }
  ASSERT_EQ(seen.size(), 3u);
  EXPECT_FALSE(seen[0].used);
  EXPECT_EQ(seen[0].size, 112u);
  EXPECT_TRUE(seen[1].used);
  EXPECT_EQ(seen[1].size, 50u);
  EXPECT_TRUE(seen[1].locked);
  EXPECT_FALSE(seen[2].used);
  EXPECT_EQ(seen[2].size, kRegion - 112 - 64);
  EXPECT_EQ(view->Next(), nullptr);
  b->Unlock();
  b->Unlock();  // an unlock too many is ignored
  space_->Compact();
  EXPECT_EQ(AddressOf(b), Base());
  space_->Free(b);
}

TEST_F(SeparateHeapFixture, FailsWithoutChangingTheListWhenNothingFits) {
  IHandle* whole = space_->Allocate(kRegion, 16, nullptr);
  ASSERT_NE(whole, nullptr);
  EXPECT_EQ(space_->Allocate(1, 16, nullptr), nullptr);
  EXPECT_EQ(space_->DescriptorCount(), 1u);
  space_->Free(whole);
  EXPECT_EQ(space_->Allocate(kRegion + 1, 16, nullptr), nullptr);
  space_->Free(nullptr);
  EXPECT_TRUE(space_->CheckIntegrity());
}

TEST_F(SeparateHeapFixture, AllocationFailsCleanlyWhenDescriptorsRunOut) {
  // A pool of three descriptors: the region's range and two more.
  auto pool = std::make_unique<FixedAllocatorCompound>(parent_.get(), sizeof(SeparateHeapBlock),
                                                       4 * sizeof(SeparateHeapBlock));
  SeparateHeapSpace* tiny =
      SeparateHeapSpace::Create(4096, nullptr, parent_.get(), pool.get(), links_.get(), "T");
  ASSERT_NE(tiny, nullptr);
  IHandle* a = tiny->Allocate(16, 16, nullptr);  // range becomes a, new free tail
  IHandle* b = tiny->Allocate(16, 16, nullptr);  // uses the last descriptor
  ASSERT_TRUE(a && b);
  EXPECT_EQ(tiny->Allocate(16, 16, nullptr), nullptr);
  EXPECT_TRUE(tiny->CheckIntegrity());
  tiny->Free(a);
  tiny->Free(b);
  EXPECT_EQ(tiny->DescriptorCount(), 1u);
  SeparateHeapSpace::Destroy(tiny);
}

TEST_F(SeparateHeapFixture, HooksSeeRequestedSizesAndFillMarksFreedBytes) {
  static std::size_t allocated, freed;
  allocated = freed = 0;
  space_->SetHooks([](std::size_t size, const char*) { allocated += size; },
                   [](std::size_t size, const char*) { freed += size; });
  space_->SetFillFunction(
      [](void* address, int byte, std::size_t bytes) { std::memset(address, byte, bytes); });
  IHandle* a = space_->Allocate(40, 16, "Hook");
  auto* bytes = static_cast<unsigned char*>(a->Address());
  space_->Free(a);
  EXPECT_EQ(allocated, 40u);
  EXPECT_EQ(freed, 40u);
  EXPECT_EQ(bytes[47], 0xCC);
}

// Owners on several threads allocate, fill, pin and check their blocks while
// another thread keeps compacting: a pinned block is never moved under its
// owner and every block's bytes survive the moves.
TEST_F(SeparateHeapFixture, OwnersOnOtherThreadsAndACompactingThreadShareTheSpace) {
  std::atomic<bool> done{false};
  std::atomic<int> failures{0};
  auto owner = [&](unsigned seed) {
    std::mt19937 random(seed);
    std::vector<std::pair<IHandle*, unsigned char>> mine;
    for (int i = 0; i < 1500; ++i) {
      if (mine.size() < 20 && random() % 2 == 0) {
        const auto mark = static_cast<unsigned char>(random());
        IHandle* handle = space_->Allocate(64 + random() % 512, 16, "Thread");
        if (handle == nullptr) continue;
        std::memset(handle->Lock(), mark, handle->Size());
        handle->Unlock();
        mine.push_back({handle, mark});
      } else if (!mine.empty()) {
        const std::size_t k = random() % mine.size();
        auto* bytes = static_cast<unsigned char*>(mine[k].first->Lock());
        for (std::size_t b = 0; b < mine[k].first->Size(); ++b) {
          if (bytes[b] != mine[k].second) {
            ++failures;
            break;
          }
        }
        mine[k].first->Unlock();
        if (random() % 2 == 0) {
          space_->Free(mine[k].first);
          mine[k] = mine.back();
          mine.pop_back();
        }
      }
    }
    for (auto& block : mine) space_->Free(block.first);
  };
  std::thread compactor([&] {
    while (!done.load()) {
      space_->Lock();
      space_->CompactBothWays();
      space_->Unlock();
    }
  });
  std::vector<std::thread> owners;
  for (unsigned t = 0; t < 3; ++t) owners.emplace_back(owner, 100 + t);
  for (auto& thread : owners) thread.join();
  done = true;
  compactor.join();
  EXPECT_EQ(failures.load(), 0);
  EXPECT_TRUE(space_->CheckIntegrity());
  EXPECT_EQ(space_->DescriptorCount(), 1u);
}

// A random script of allocate, free, lock, unlock, parts (children) with
// their own locks, and compactions (both kinds). After every compaction each
// live block's contents are intact where its listener says it now is, each
// part is where its listener says, and pinned blocks did not move.
TEST_F(SeparateHeapFixture, RandomScriptKeepsContentsWhereListenersSayTheyAre) {
  struct Live {
    IHandle* handle;
    std::uint32_t seed;
    std::size_t size;
    int locks;
    IHandle* child;
    std::size_t childOffset;
    int childLocks;
    std::uintptr_t pinnedAt;
    int Pins() const { return locks + childLocks; }
  };
  TrackingListener listener;
  std::vector<Live> live;
  std::mt19937 random(20261213);
  auto fill = [](std::uintptr_t address, std::size_t size, std::uint32_t seed) {
    auto* p = reinterpret_cast<unsigned char*>(address);
    for (std::size_t i = 0; i < size; ++i) p[i] = static_cast<unsigned char>(seed + i * 31);
  };
  auto intact = [](std::uintptr_t address, std::size_t size, std::uint32_t seed) {
    auto* p = reinterpret_cast<const unsigned char*>(address);
    for (std::size_t i = 0; i < size; ++i) {
      if (p[i] != static_cast<unsigned char>(seed + i * 31)) return false;
    }
    return true;
  };
  auto pin = [](Live& block, void* at) {
    if (block.Pins() == 0) block.pinnedAt = reinterpret_cast<std::uintptr_t>(at);
  };
  const std::uint32_t alignments[] = {0, 4, 16, 32, 64, 128};
  int compactions = 0;
  int pinnedChecks = 0;
  for (int step = 0; step < 8000; ++step) {
    const int action = static_cast<int>(random() % 100);
    Live* some = live.empty() ? nullptr : &live[random() % live.size()];
    if (action < 38) {
      const std::size_t size = random() % 5 == 0 ? random() % 16384 : random() % 600;
      IHandle* handle = space_->Allocate(size, alignments[random() % 6], "Script");
      if (handle == nullptr) continue;
      Live block{handle, static_cast<std::uint32_t>(random()), size, 0, nullptr, 0, 0, 0};
      fill(AddressOf(handle), size, block.seed);
      ASSERT_NE(handle->AddListener(&listener, handle), nullptr);
      listener.addresses[handle] = static_cast<std::intptr_t>(AddressOf(handle));
      live.push_back(block);
    } else if (action < 64 && some != nullptr) {
      ASSERT_TRUE(intact(AddressOf(some->handle), some->size, some->seed));
      listener.addresses.erase(some->handle);
      if (some->child != nullptr) listener.addresses.erase(some->child);
      space_->Free(some->handle);  // its part goes with it
      *some = live.back();
      live.pop_back();
    } else if (action < 72 && some != nullptr) {
      void* at = some->handle->Lock();
      pin(*some, at);
      ++some->locks;
      ASSERT_EQ(reinterpret_cast<std::uintptr_t>(at), some->pinnedAt);
    } else if (action < 80 && some != nullptr) {
      if (some->locks > 0) {
        some->handle->Unlock();
        --some->locks;
      }
    } else if (action < 86 && some != nullptr) {
      if (some->child == nullptr) {
        if (some->size < 2) continue;
        some->childOffset = random() % (some->size / 2);
        some->child = some->handle->CreateChild(some->childOffset, some->size / 2, 16, "Part");
        ASSERT_NE(some->child, nullptr);
        some->child->AddListener(&listener, some->child);
        listener.addresses[some->child] = static_cast<std::intptr_t>(AddressOf(some->child));
      } else if (some->childLocks == 0 && random() % 3 == 0) {
        listener.addresses.erase(some->child);
        some->handle->ReleaseChild(some->child);
        some->child = nullptr;
      } else if (some->childLocks > 0 && random() % 2 == 0) {
        some->child->Unlock();
        --some->childLocks;
      } else {
        void* at = some->child->Lock();
        const std::uintptr_t parentAt = reinterpret_cast<std::uintptr_t>(at) - some->childOffset;
        pin(*some, reinterpret_cast<void*>(parentAt));
        ++some->childLocks;
        ASSERT_EQ(parentAt, some->pinnedAt);
      }
    } else if (action >= 86) {
      if (action < 96) {
        space_->Compact();
      } else {
        space_->CompactBothWays();
      }
      ++compactions;
      ASSERT_TRUE(space_->CheckIntegrity()) << "step " << step;
      for (const Live& block : live) {
        const auto told = static_cast<std::uintptr_t>(listener.addresses[block.handle]);
        ASSERT_EQ(told, AddressOf(block.handle)) << "step " << step;
        ASSERT_TRUE(intact(told, block.size, block.seed)) << "step " << step;
        if (block.child != nullptr) {
          ASSERT_EQ(static_cast<std::uintptr_t>(listener.addresses[block.child]), told + block.childOffset);
          ASSERT_EQ(AddressOf(block.child), told + block.childOffset);
        }
        if (block.Pins() > 0) {
          ASSERT_EQ(told, block.pinnedAt) << "step " << step;
          ++pinnedChecks;
        }
      }
    }
  }
  EXPECT_GT(compactions, 400);
  EXPECT_GT(pinnedChecks, 1000);
  EXPECT_GT(listener.calls.size(), 1000u);  // blocks really moved
  for (Live& block : live) {
    while (block.childLocks-- > 0) block.child->Unlock();
    while (block.locks-- > 0) block.handle->Unlock();
    space_->Free(block.handle);
  }
  EXPECT_EQ(space_->DescriptorCount(), 1u);
  EXPECT_EQ(space_->FreeBytes(), kRegion);
  EXPECT_EQ(links_->ElementCount() - 1, [&] {
    std::size_t free = 0;
    std::vector<void*> taken;
    while (void* e = links_->Take()) taken.push_back(e);
    free = taken.size();
    for (void* e : taken) links_->Give(e);
    return free;
  }());  // every listener element went back
}

}  // namespace
