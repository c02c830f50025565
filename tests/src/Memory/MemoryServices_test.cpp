// Services of the memory system used by other modules: region handles, block
// pools, per-thread allocation, block identity and kind, the standard
// allocator and the block walk.
#include <gtest/gtest.h>

#include <cstring>
#include <list>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "src/Memory/BlockPool.h"
#include "src/Memory/BlockWalk.h"
#include "src/Memory/CurrentSpaceStack.h"
#include "src/Memory/LayoutMemoryManager.h"
#include "src/Memory/LayoutMemorySpace.h"
#include "src/Memory/MemoryHandle.h"
#include "src/Memory/MemorySpace.h"
#include "src/Memory/MemoryStartUp.h"
#include "src/Memory/Object.h"
#include "src/Memory/RelocatableSpaces.h"
#include "src/Memory/SystemHeap.h"
#include "src/Memory/SystemHeapSpace.h"

namespace {

using namespace YORB::Ulka::Engine::Memory;
using Alternative::Handle;
using Alternative::IBlock;
using Alternative::IHandle;
using Alternative::Link;

struct SpaceDeleter {
  void operator()(MemorySpace* space) const { MemorySpace::Destroy(space); }
};
using SpacePtr = std::unique_ptr<MemorySpace, SpaceDeleter>;

SpacePtr NewHeapSpace(const char* name) {
  return SpacePtr(MemorySpace::Create(SpaceKind::kSystemHeap, 0, nullptr, name));
}

std::size_t UsedBlocks(MemorySpace* space, const char* category = nullptr) {
  std::size_t count = 0;
  for (const BlockInfo& block : CollectBlocks(space)) {
    if (block.used && (category == nullptr || std::string(block.category) == category)) ++count;
  }
  return count;
}

// ---- Handle ---------------------------------------------------------------

TEST(RegionHandleTest, ChildrenAddTheirOffsetsToTheParentsAddress) {
  SpacePtr space = NewHeapSpace("HandleSpace");
  Handle root(0, 2147483647u, 16, nullptr, space.get());
  EXPECT_EQ(root.AddressValue(), 0u);
  EXPECT_EQ(root.Size(), 2147483647u);
  EXPECT_EQ(root.Alignment(), 16u);

  IHandle* child = root.CreateChild(0x1000, 256, 1, "Ulka.Engine.Vfx.Vek");
  ASSERT_NE(child, nullptr);
  EXPECT_EQ(reinterpret_cast<std::uintptr_t>(child->Address()), 0x1000u);
  EXPECT_EQ(child->Size(), 256u);
  EXPECT_EQ(child->Alignment(), 1u);
  EXPECT_STREQ(child->Category(), "Ulka.Engine.Vfx.Vek");
  IHandle* grandchild = child->CreateChild(16, 8, 1, nullptr);
  ASSERT_NE(grandchild, nullptr);
  EXPECT_EQ(reinterpret_cast<std::uintptr_t>(grandchild->Address()), 0x1010u);
  EXPECT_EQ(UsedBlocks(space.get(), Handle::kCategory), 2u);

  // The address arithmetic wraps instead of being checked.
  Handle high(~std::uintptr_t{0} - 7, 16, 16, nullptr, space.get());
  IHandle* wrapped = high.CreateChild(16, 4, 1, nullptr);
  ASSERT_NE(wrapped, nullptr);
  EXPECT_EQ(reinterpret_cast<std::uintptr_t>(wrapped->Address()), 8u);
}

TEST(RegionHandleTest, ItNeverMovesSoItHasNoSpaceListenersOrPins) {
  SpacePtr space = NewHeapSpace("HandleSpace");
  Handle root(0x4000, 64, 16, "Region", space.get());
  EXPECT_EQ(root.Space(), nullptr);
  EXPECT_EQ(root.AddListener(nullptr, nullptr), nullptr);
  EXPECT_EQ(root.Lock(), root.Address());
  root.Unlock();
  IBlock* block = root.Block();
  EXPECT_EQ(block->GetKind(), 5);
  EXPECT_EQ(block->Handle(), static_cast<IHandle*>(&root));
  EXPECT_EQ(block->Owner(), nullptr);
  // Every face of the handle names the same object.
  EXPECT_EQ(block->GetObject(), root.GetObject());
  EXPECT_EQ(static_cast<Link&>(root).GetObject(), root.GetObject());
}

TEST(RegionHandleTest, ReleaseChildFreesOnlyItsOwnChildren) {
  SpacePtr space = NewHeapSpace("HandleSpace");
  Handle a(0, 1000, 16, nullptr, space.get());
  Handle b(0, 1000, 16, nullptr, space.get());
  IHandle* ofA = a.CreateChild(10, 10, 1, nullptr);
  IHandle* ofB = b.CreateChild(20, 10, 1, nullptr);
  ASSERT_NE(ofA, nullptr);
  ASSERT_NE(ofB, nullptr);
  a.ReleaseChild(ofB);  // not a's: nothing happens
  EXPECT_EQ(a.ChildCount(), 1u);
  EXPECT_EQ(b.ChildCount(), 1u);
  EXPECT_EQ(UsedBlocks(space.get(), Handle::kCategory), 2u);
  a.ReleaseChild(ofA);
  EXPECT_EQ(a.ChildCount(), 0u);
  EXPECT_EQ(UsedBlocks(space.get(), Handle::kCategory), 1u);
  a.ReleaseChild(nullptr);
}

TEST(RegionHandleTest, DestroyingAParentReturnsTheWholeSubtree) {
  SpacePtr space = NewHeapSpace("HandleSpace");
  {
    Handle root(0, 1000, 16, nullptr, space.get());
    IHandle* first = root.CreateChild(1, 1, 1, nullptr);
    root.CreateChild(2, 1, 1, nullptr);
    IHandle* third = root.CreateChild(3, 1, 1, nullptr);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(third, nullptr);
    first->CreateChild(100, 1, 1, nullptr);
    third->CreateChild(200, 1, 1, nullptr);
    EXPECT_EQ(root.ChildCount(), 3u);
    EXPECT_EQ(UsedBlocks(space.get(), Handle::kCategory), 5u);
  }
  EXPECT_EQ(UsedBlocks(space.get(), Handle::kCategory), 0u);
}

TEST(RegionHandleTest, DeletingAHandleLeavesItsStorageAllocated) {
  SpacePtr space = NewHeapSpace("HandleSpace");
  Handle root(0, 1000, 16, nullptr, space.get());
  IHandle* child = root.CreateChild(8, 8, 1, nullptr);
  ASSERT_NE(child, nullptr);
  delete child;  // runs the destructor: the child leaves its parent's list
  EXPECT_EQ(root.ChildCount(), 0u);
  EXPECT_EQ(UsedBlocks(space.get(), Handle::kCategory), 1u);
  // The storage is the caller's problem now; give it back by hand.
  for (const BlockInfo& block : CollectBlocks(space.get())) {
    if (block.used) space->Free(block.address);
  }
}

TEST(RegionHandleTest, WithoutASpaceOrMemoryNoChildIsMade) {
  Handle lone(0, 100, 16, nullptr, nullptr);
  EXPECT_EQ(lone.CreateChild(0, 10, 1, nullptr), nullptr);

  SpacePtr tiny(MemorySpace::Create(
      SpaceKind::kComplexLink, MemorySpace::HeaderSizeOf(SpaceKind::kComplexLink) + 256, nullptr, "Tiny"));
  ASSERT_NE(tiny, nullptr);
  Handle root(0, 100, 16, nullptr, tiny.get());
  std::size_t made = 0;
  while (root.CreateChild(made, 1, 1, nullptr) != nullptr) ++made;
  EXPECT_EQ(root.ChildCount(), made);  // the failed attempt left the list as it was
}

// ---- IBlock / Link of the memory system's own blocks -----------------------

TEST(BlockIdentityTest, SystemHeapBlocksAnswerKindFourAndTheirObject) {
  Alternative::SystemHeapSpace* space = Alternative::SystemHeapSpace::Create("KindSpace");
  ASSERT_NE(space, nullptr);
  IHandle* handle = space->Allocate(64, 16, "Kind.Test");
  ASSERT_NE(handle, nullptr);
  IBlock* block = handle->Block();
  EXPECT_EQ(block->GetKind(), 4);
  auto* concrete = static_cast<Alternative::SystemHeapBlock*>(handle);
  EXPECT_EQ(block->GetObject(), static_cast<void*>(concrete));
  EXPECT_EQ(static_cast<Link*>(concrete)->GetObject(), static_cast<void*>(concrete));
  space->Free(handle);
  Alternative::SystemHeapSpace::Destroy(space);
}

// ---- BlockPool --------------------------------------------------------------

class CountingAllocator : public BlockPoolAllocator {
 public:
  void* Allocate(std::size_t bytes) override {
    if (failing) return nullptr;
    ++pages;
    lastBytes = bytes;
    return ::operator new (bytes, std::align_val_t{16});
  }
  void Free(void* memory) override {
    --pages;
    ::operator delete (memory, std::align_val_t{16});
  }
  int pages = 0;
  std::size_t lastBytes = 0;
  bool failing = false;
};

TEST(BlockPoolTest, PagesAreTakenWhenFullAndReturnedOnDestruction) {
  CountingAllocator allocator;
  {
    BlockPool pool(40, 4, &allocator);
    EXPECT_EQ(pool.BlockSize(), 48u);  // rounded to 16
    std::vector<void*> blocks;
    for (int i = 0; i < 5; ++i) blocks.push_back(pool.Allocate());
    EXPECT_EQ(allocator.pages, 2);
    EXPECT_GE(allocator.lastBytes, 4u * 48u);
    for (void* b : blocks) {
      ASSERT_NE(b, nullptr);
      EXPECT_EQ(reinterpret_cast<std::uintptr_t>(b) % 16, 0u);
    }
    // Distinct, non-overlapping blocks that can hold their size.
    for (std::size_t i = 0; i < blocks.size(); ++i) std::memset(blocks[i], static_cast<int>(i), 40);
    for (std::size_t i = 0; i < blocks.size(); ++i)
      EXPECT_EQ(static_cast<unsigned char*>(blocks[i])[39], static_cast<unsigned char>(i));
    // A freed block is reused before a new page is taken.
    pool.Free(blocks[2]);
    pool.Free(nullptr);
    EXPECT_EQ(pool.UsedBlocks(), 4u);
    EXPECT_EQ(pool.Allocate(), blocks[2]);
    for (int i = 0; i < 3; ++i) pool.Allocate();
    EXPECT_EQ(allocator.pages, 2);
    pool.Allocate();
    EXPECT_EQ(allocator.pages, 3);
  }
  EXPECT_EQ(allocator.pages, 0);
}

TEST(BlockPoolTest, AFailingAllocatorGivesNull) {
  CountingAllocator allocator;
  allocator.failing = true;
  BlockPool pool(8, 64, &allocator);
  EXPECT_EQ(pool.Allocate(), nullptr);
  EXPECT_EQ(pool.PageCount(), 0u);
}

TEST(BlockPoolTest, TheRendererAllocatorIsTheDefault) {
  MemorySpace* global = GetGlobalSpace();
  const std::size_t before = UsedBlocks(global, BlockPool::kRendererCategory);
  {
    BlockPool pool(100, 64);
    ASSERT_NE(pool.Allocate(), nullptr);
    EXPECT_EQ(UsedBlocks(global, BlockPool::kRendererCategory), before + 1);
  }
  EXPECT_EQ(UsedBlocks(global, BlockPool::kRendererCategory), before);
}

// ---- AllocateForThread --------------------------------------------------------

TEST(ThreadAllocationTest, KeepsTheBlockPerThread) {
  SpacePtr space = NewHeapSpace("ThreadSpace");
  ASSERT_TRUE(MemorySpace::AllocateForThread(space.get(), 100));
  void* mine = MemorySpace::GetThreadAllocation();
  ASSERT_NE(mine, nullptr);
  EXPECT_EQ(MemorySpace::OwnerOf(mine), space.get());
  const std::vector<BlockInfo> blocks = CollectBlocks(space.get());
  ASSERT_EQ(blocks.size(), 1u);
  EXPECT_STREQ(blocks[0].category, kThreadAllocationTag.category);
  EXPECT_GE(blocks[0].size, 100u);

  void* other = reinterpret_cast<void*>(1);
  std::thread([&] { other = MemorySpace::GetThreadAllocation(); }).join();
  EXPECT_EQ(other, nullptr);

  EXPECT_FALSE(MemorySpace::AllocateForThread(nullptr, 16));
  EXPECT_EQ(MemorySpace::GetThreadAllocation(), nullptr);  // nothing kept
  FreeEngineBlock(mine);
}

TEST(ThreadAllocationTest, AFullSpaceKeepsNothing) {
  SpacePtr space(MemorySpace::Create(
      SpaceKind::kComplexLink, MemorySpace::HeaderSizeOf(SpaceKind::kComplexLink) + 256, nullptr, "Small"));
  ASSERT_NE(space, nullptr);
  EXPECT_FALSE(MemorySpace::AllocateForThread(space.get(), 1 << 20));
  EXPECT_EQ(MemorySpace::GetThreadAllocation(), nullptr);
}

// ---- EngineAllocator ------------------------------------------------------------

TEST(EngineAllocatorTest, ContainersTakeTheirNodesFromTheCurrentSpace) {
  SpacePtr space = NewHeapSpace("ContainerSpace");
  ASSERT_TRUE(CurrentSpaceStack::Push(space.get()));
  {
    std::map<int, int, std::less<int>, EngineAllocator<std::pair<const int, int>>> map;
    std::list<int, EngineAllocator<int>> list;
    for (int i = 0; i < 3; ++i) {
      map[i] = i;
      list.push_back(i);
    }
    EXPECT_EQ(UsedBlocks(space.get(), "Ulka.Engine.Allocator"), 6u);
    map.erase(1);
    EXPECT_EQ(UsedBlocks(space.get(), "Ulka.Engine.Allocator"), 5u);
  }
  EXPECT_EQ(UsedBlocks(space.get()), 0u);
  CurrentSpaceStack::Pop();
}

// ---- Block walk -----------------------------------------------------------------

TEST(BlockWalkTest, ListsAddressSizeUseAndCategory) {
  SpacePtr space = NewHeapSpace("WalkSpace");
  void* a = space->Allocate(24, {16, "Walk.A"});
  void* b = space->Allocate(200, {16, "Walk.B"});
  std::vector<BlockInfo> blocks = CollectBlocks(space.get());
  ASSERT_EQ(blocks.size(), 2u);
  std::map<void*, BlockInfo> byAddress;
  for (const BlockInfo& info : blocks) byAddress[info.address] = info;
  ASSERT_EQ(byAddress.count(a), 1u);
  ASSERT_EQ(byAddress.count(b), 1u);
  EXPECT_STREQ(byAddress[a].category, "Walk.A");
  EXPECT_GE(byAddress[b].size, 200u);
  EXPECT_TRUE(byAddress[b].used);
  space->Free(a);
  space->Free(b);
  EXPECT_TRUE(CollectBlocks(space.get()).empty());
  EXPECT_TRUE(CollectBlocks(nullptr).empty());
}

}  // namespace

namespace {

using YORB::Ulka::Engine::Lay::Parvel::GetLayoutMemorySpace;
using YORB::Ulka::Engine::Lay::Parvel::LayoutMemoryManager;
using YORB::Ulka::Engine::Lay::Parvel::SetLayoutMemorySpace;

TEST(LayoutMemorySpaceTest, InstallsAndDetachesTheManagersSpace) {
  SpacePtr space = NewHeapSpace("LayoutSpace");
  ASSERT_TRUE(SetLayoutMemorySpace(space.get(), false));
  EXPECT_EQ(GetLayoutMemorySpace(), space.get());
  LayoutMemoryManager& manager = LayoutMemoryManager::Instance();
  void* block = manager.Allocate(40, "Layout.Test");
  ASSERT_NE(block, nullptr);
  manager.Free(block, 40, "Layout.Test");
  manager.Trim();
  manager.Release();
  EXPECT_EQ(UsedBlocks(space.get()), 0u);
  SetLayoutMemorySpace(nullptr, false);
  EXPECT_EQ(GetLayoutMemorySpace(), nullptr);
}

}  // namespace

namespace {

TEST(SystemHeapHandleTest, HandlesComeFromTheManagedSpaceOnceMemoryHasStarted) {
  EXPECT_EQ(SystemHeap::AllocateHandle(64, 16, "Dw.ModelResourceNode"), nullptr);
  SetRelocatableSpaceFactory(&Alternative::GetRelocatableSpaceFactory());
  ASSERT_TRUE(MemoryStartUp());
  IHandle* handle = SystemHeap::AllocateHandle(64, 16, "Dw.ModelResourceNode");
  ASSERT_NE(handle, nullptr);
  EXPECT_EQ(handle->Space(), GetManagedSpace());
  EXPECT_EQ(reinterpret_cast<std::uintptr_t>(handle->Address()) % 16, 0u);
  EXPECT_STREQ(handle->Category(), "Dw.ModelResourceNode");
  SystemHeap::ReleaseHandle(handle);
  SystemHeap::ReleaseHandle(nullptr);
  MemoryShutdown();
  Alternative::InstallRelocatableSpaces();  // the program's own factory again
}

}  // namespace
