#include "src/Memory/RelocatableSpaces.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "src/Memory/DetachableHeapSpace.h"
#include "src/Memory/FixedAllocatorCompound.h"
#include "src/Memory/ITransferSpace.h"
#include "src/Memory/MemorySpace.h"
#include "src/Memory/MemoryStartUp.h"
#include "src/Memory/ReceivableHeapSpace.h"
#include "src/Memory/RemovableHeapSpace.h"
#include "src/Memory/SeparateHeapSpace.h"
#include "src/Memory/SystemHeapSpace.h"

namespace {

using namespace YORB::Ulka::Engine::Memory;
using namespace YORB::Ulka::Engine::Memory::Alternative;

struct SpaceDeleter {
  void operator()(MemorySpace* space) const { MemorySpace::Destroy(space); }
};
struct RelocatableDeleter {
  void operator()(ISpace* space) const { DestroySpace(space); }
};
using RelocatablePtr = std::unique_ptr<ISpace, RelocatableDeleter>;

class RecordingListener : public IHandleListener {
 public:
  void Moved(IHandle* handle, void* cookie, std::ptrdiff_t distance) override {
    calls.push_back({handle, cookie, distance});
  }
  struct Call {
    IHandle* handle;
    void* cookie;
    std::ptrdiff_t distance;
  };
  std::vector<Call> calls;
};

std::uintptr_t AddressOf(IHandle* handle) {
  return reinterpret_cast<std::uintptr_t>(handle->Address());
}

void FillPattern(void* address, std::size_t bytes, unsigned char seed) {
  auto* p = static_cast<unsigned char*>(address);
  for (std::size_t i = 0; i < bytes; ++i) p[i] = static_cast<unsigned char>(seed + i);
}
bool HasPattern(const void* address, std::size_t bytes, unsigned char seed) {
  const auto* p = static_cast<const unsigned char*>(address);
  for (std::size_t i = 0; i < bytes; ++i) {
    if (p[i] != static_cast<unsigned char>(seed + i)) return false;
  }
  return true;
}

class PoolFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    parent_.reset(MemorySpace::Create(SpaceKind::kSystemHeap, 0, nullptr, nullptr));
    descriptors_ = std::make_unique<FixedAllocatorCompound>(parent_.get(), DescriptorElementSize(),
                                                            1024 * DescriptorElementSize());
    links_ =
        std::make_unique<FixedAllocatorCompound>(parent_.get(), LinkElementSize(), 1024 * LinkElementSize());
  }
  RelocatablePtr Separate(std::size_t size, const char* name = "Separate") {
    return RelocatablePtr(
        SeparateHeapSpace::Create(size, nullptr, parent_.get(), descriptors_.get(), links_.get(), name));
  }

  std::unique_ptr<MemorySpace, SpaceDeleter> parent_;
  std::unique_ptr<FixedAllocatorCompound> descriptors_;
  std::unique_ptr<FixedAllocatorCompound> links_;
};

// ---- element sizes and kinds ----

TEST(RelocatableElements, PoolElementsHoldTheRealRecords) {
  // On this 64-bit build the records are larger than the 80 and 20 bytes of
  // the 32-bit layout; the pools are sized from the real records.
  EXPECT_GE(DescriptorElementSize(), sizeof(SeparateHeapBlock));
  EXPECT_GE(DescriptorElementSize(), sizeof(DetachableHeapBlock));
  EXPECT_EQ(LinkElementSize(), sizeof(HandleListenerElement));
  const RelocatableSpaceFactory& factory = GetRelocatableSpaceFactory();
  EXPECT_EQ(factory.descriptorElementSize, DescriptorElementSize());
  EXPECT_EQ(factory.linkElementSize, LinkElementSize());
}

TEST_F(PoolFixture, EveryKindAnswersItsKindAndTheCompactionNoOps) {
  RelocatablePtr separate = Separate(4096);
  RelocatablePtr system(SystemHeapSpace::Create("Sys"));
  RelocatablePtr removable(
      RemovableHeapSpace::Create(separate.get(), parent_.get(), descriptors_.get(), links_.get(), "Rem"));
  RelocatablePtr receivable(
      ReceivableHeapSpace::Create(nullptr, nullptr, parent_.get(), descriptors_.get(), links_.get(), "Rec"));
  RelocatablePtr detachable(DetachableHeapSpace::Create(nullptr, nullptr, nullptr, parent_.get(),
                                                        descriptors_.get(), links_.get(), "Det"));
  const struct {
    ISpace* space;
    RelocatableKind kind;
    std::size_t regionSize;
  } cases[] = {
      {separate.get(), RelocatableKind::kSeparateHeap, 4096},
      {removable.get(), RelocatableKind::kRemovableHeap, 4096},  // from its backing space
      {receivable.get(), RelocatableKind::kReceivableHeap, 0},
      {detachable.get(), RelocatableKind::kDetachableHeap, 0},
      {system.get(), RelocatableKind::kSystemHeap, 0},
  };
  for (const auto& c : cases) {
    ASSERT_NE(c.space, nullptr);
    EXPECT_EQ(c.space->Kind(), c.kind);
    EXPECT_EQ(c.space->RegionSize(), c.regionSize);
    EXPECT_EQ(c.space->Self(), static_cast<void*>(c.space));
    EXPECT_FALSE(c.space->IsCompacting());
    EXPECT_NE(c.space->DebugView(), nullptr);
    c.space->Compact();
    c.space->CompactBothWays();
    c.space->NotifyMovable();
    c.space->Free(nullptr);
  }
  // Receivable and detachable spaces without spaces of their own serve nothing
  // and their transfer steps find nothing to do.
  EXPECT_EQ(receivable->Allocate(16, 16, nullptr), nullptr);
  EXPECT_EQ(detachable->Allocate(16, 16, nullptr), nullptr);
  RunTransferCopy(receivable.get());
  RunTransferDeliver(receivable.get());
  RunTransferCopy(detachable.get());
  RunTransferDeliver(detachable.get());
  RunTransferCopy(nullptr);
  // Only those two take part in the transfer steps.
  EXPECT_EQ(AsTransferSpace(receivable.get()),
            static_cast<ITransferSpace*>(static_cast<ReceivableHeapSpace*>(receivable.get())));
  EXPECT_EQ(AsTransferSpace(detachable.get()),
            static_cast<ITransferSpace*>(static_cast<DetachableHeapSpace*>(detachable.get())));
  for (ISpace* other : {separate.get(), removable.get(), system.get(), static_cast<ISpace*>(nullptr)})
    EXPECT_EQ(AsTransferSpace(other), nullptr);
  removable.reset();  // before its backing space
}

// ---- system heap ----

TEST(SystemHeapSpaceTest, AlignsToSixteenKeepsNoListenersAndNeverMoves) {
  RelocatablePtr space(SystemHeapSpace::Create("VideoSpace"));
  ASSERT_NE(space, nullptr);
  EXPECT_STREQ(space->Name(), "VideoSpace");
  IHandle* a = space->Allocate(10, 4, "A");
  IHandle* b = space->Allocate(0, 64, "B");
  ASSERT_TRUE(a && b);
  EXPECT_EQ(AddressOf(a) % 16, 0u);
  EXPECT_EQ(AddressOf(b) % 64, 0u);
  EXPECT_EQ(a->Alignment(), 16u);
  RecordingListener listener;
  EXPECT_EQ(a->AddListener(&listener, nullptr), nullptr);
  a->RemoveListener(nullptr);
  EXPECT_EQ(a->Lock(), a->Address());
  a->Unlock();
  IHandle* child = a->CreateChild(4, 4, 0, "Part");
  ASSERT_NE(child, nullptr);
  EXPECT_EQ(AddressOf(child), AddressOf(a) + 4);
  // Statistics hooks are stored, never called.
  static int calls;
  calls = 0;
  space->SetHooks([](std::size_t, const char*) { ++calls; }, [](std::size_t, const char*) { ++calls; });
  space->Free(space->Allocate(8, 16, nullptr));
  EXPECT_EQ(calls, 0);
  // The debug view reports every block used and locked, with running offsets.
  IDebugBlock* first = space->DebugView()->First();
  ASSERT_NE(first, nullptr);
  EXPECT_TRUE(first->IsUsed());
  EXPECT_TRUE(first->IsLocked());
  EXPECT_EQ(first->Address(), nullptr);
  const std::size_t firstSize = first->Size();
  IDebugBlock* second = space->DebugView()->Next();
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(reinterpret_cast<std::uintptr_t>(second->Address()), firstSize);
  EXPECT_EQ(space->DebugView()->Next(), nullptr);
  a->ReleaseChild(child);
  space->Free(a);
  space->Free(b);
  EXPECT_EQ(space->DebugView()->First(), nullptr);
}

// Large blocks sit on huge-page boundaries, keep their size and requested
// alignment, hold what is written through them and free like the others.
TEST(SystemHeapSpaceTest, LargeBlocksSitOnHugePageBoundariesAndWorkAsOthers) {
  constexpr std::size_t kHugePage = std::size_t{2} << 20;
  RelocatablePtr space(SystemHeapSpace::Create("ResourceData"));
  ASSERT_NE(space, nullptr);
  const std::size_t sizes[] = {2 * kHugePage, 2 * kHugePage + 17, 5 * kHugePage};
  for (const std::size_t size : sizes) {
    IHandle* block = space->Allocate(size, 16, "Large");
    ASSERT_NE(block, nullptr) << size;
    EXPECT_EQ(AddressOf(block) % kHugePage, 0u) << size;
    EXPECT_EQ(block->Size(), size);
    EXPECT_EQ(block->Alignment(), 16u);
    auto* bytes = static_cast<unsigned char*>(block->Lock());
    bytes[0] = 1;
    bytes[size - 1] = 2;
    EXPECT_EQ(bytes[0] + bytes[size - 1], 3);
    block->Unlock();
    space->Free(block);
  }
  IHandle* small = space->Allocate(kHugePage, 16, "Small");  // below the threshold: as before
  ASSERT_NE(small, nullptr);
  EXPECT_EQ(AddressOf(small) % 16, 0u);
  space->Free(small);
  EXPECT_EQ(space->DebugView()->First(), nullptr);
}

// ---- removable ----

class RemovableFixture : public PoolFixture {
 protected:
  void SetUp() override {
    PoolFixture::SetUp();
    backing_ = Separate(64 * 1024, "ManagedSpace");
    removable_ = RemovableHeapSpace::Create(backing_.get(), parent_.get(), descriptors_.get(), links_.get(),
                                            "RemovableSpace");
    ASSERT_NE(removable_, nullptr);
  }
  void TearDown() override { RemovableHeapSpace::Destroy(removable_); }

  RelocatablePtr backing_;
  RemovableHeapSpace* removable_ = nullptr;
};

TEST_F(RemovableFixture, BlocksFollowCompactionsOfTheBackingSpace) {
  IHandle* gap = removable_->Allocate(200, 16, nullptr);
  IHandle* block = removable_->Allocate(100, 16, "Data");
  IHandle* child = block->CreateChild(32, 16, 16, "Part");
  ASSERT_TRUE(gap && block && child);
  FillPattern(block->Address(), 100, 7);
  RecordingListener listener;
  block->AddListener(&listener, block);
  child->AddListener(&listener, child);
  const std::uintptr_t before = AddressOf(block);
  removable_->Free(gap);
  backing_->Compact();
  ASSERT_EQ(listener.calls.size(), 2u);
  EXPECT_EQ(listener.calls[0].distance, -208);
  EXPECT_EQ(listener.calls[0].handle, block);
  EXPECT_EQ(listener.calls[1].handle, child);
  EXPECT_EQ(AddressOf(block), before - 208);
  EXPECT_EQ(AddressOf(child), AddressOf(block) + 32);
  EXPECT_TRUE(HasPattern(block->Address(), 100, 7));
  // A locked removable block pins its backing block.
  IHandle* gap2 = removable_->Allocate(64, 16, nullptr);
  IHandle* later = removable_->Allocate(64, 16, nullptr);
  removable_->Free(gap2);
  later->Lock();
  const std::uintptr_t pinned = AddressOf(later);
  backing_->Compact();
  EXPECT_EQ(AddressOf(later), pinned);
  later->Unlock();
  removable_->Free(later);
  removable_->Free(block);
}

TEST_F(RemovableFixture, RemoveAllAndRestoreAllRoundTripTheBytes) {
  auto& serializer = removable_->GetSerializer();
  // Two ranges that touch become one chunk.
  std::vector<unsigned char> storage(600);
  ASSERT_TRUE(serializer.AddStorage(storage.data() + 300, 300));
  ASSERT_TRUE(serializer.AddStorage(storage.data(), 300));
  EXPECT_EQ(serializer.ChunkCount(), 1u);
  EXPECT_EQ(serializer.TotalBytes(), 600u);
  static int begins, removals, restores;
  begins = removals = restores = 0;
  serializer.SetCallbacks([](void*) { ++begins; }, [](void*) { ++removals; }, [](void*) { ++restores; },
                          nullptr);

  const std::size_t sizes[] = {100, 1, 250, 17};
  std::vector<IHandle*> blocks;
  RecordingListener listener;
  for (std::size_t i = 0; i < 4; ++i) {
    blocks.push_back(removable_->Allocate(sizes[i], 16, "Round"));
    ASSERT_NE(blocks.back(), nullptr);
    FillPattern(blocks.back()->Address(), sizes[i], static_cast<unsigned char>(i * 50));
    blocks.back()->AddListener(&listener, blocks.back());
  }
  std::vector<std::uintptr_t> oldAddresses;
  for (IHandle* block : blocks) oldAddresses.push_back(AddressOf(block));

  ASSERT_TRUE(removable_->RemoveAll());
  EXPECT_TRUE(removable_->IsRemoved());
  EXPECT_EQ(begins, 1);
  EXPECT_EQ(removals, 1);
  for (IHandle* block : blocks) EXPECT_EQ(block->Address(), nullptr);
  EXPECT_EQ(static_cast<SeparateHeapSpace*>(backing_.get())->FreeBytes(), 64u * 1024);
  // Something else takes the start of the backing space meanwhile, so the
  // blocks come back elsewhere.
  IHandle* squatter = backing_->Allocate(1000, 16, nullptr);
  ASSERT_TRUE(removable_->RestoreAll());
  EXPECT_FALSE(removable_->IsRemoved());
  EXPECT_EQ(restores, 1);
  ASSERT_EQ(listener.calls.size(), 4u);
  for (std::size_t i = 0; i < 4; ++i) {
    EXPECT_TRUE(HasPattern(blocks[i]->Address(), sizes[i], static_cast<unsigned char>(i * 50))) << i;
  }
  for (const auto& call : listener.calls) {
    auto* block = static_cast<IHandle*>(call.cookie);
    const std::size_t i =
        static_cast<std::size_t>(std::find(blocks.begin(), blocks.end(), block) - blocks.begin());
    EXPECT_EQ(oldAddresses[i] + call.distance, AddressOf(block));
  }
  backing_->Free(squatter);
  for (IHandle* block : blocks) removable_->Free(block);
}

TEST_F(RemovableFixture, RemoveAllRefusesWhenTheStorageIsTooSmall) {
  std::vector<unsigned char> storage(64);
  removable_->GetSerializer().AddStorage(storage.data(), storage.size());
  IHandle* block = removable_->Allocate(100, 16, nullptr);
  FillPattern(block->Address(), 100, 3);
  EXPECT_FALSE(removable_->RemoveAll());
  EXPECT_FALSE(removable_->IsRemoved());
  EXPECT_TRUE(HasPattern(block->Address(), 100, 3));
  removable_->Free(block);
}

TEST_F(RemovableFixture, RestoreAllFailsAsAWholeWhenTheBackingSpaceIsFull) {
  std::vector<unsigned char> storage(4096);
  removable_->GetSerializer().AddStorage(storage.data(), storage.size());
  IHandle* a = removable_->Allocate(1000, 16, nullptr);
  IHandle* b = removable_->Allocate(1000, 16, nullptr);
  FillPattern(a->Address(), 1000, 1);
  FillPattern(b->Address(), 1000, 2);
  ASSERT_TRUE(removable_->RemoveAll());
  // Leave room for one of the two blocks only.
  IHandle* filler = backing_->Allocate(64 * 1024 - 1500, 16, nullptr);
  ASSERT_NE(filler, nullptr);
  EXPECT_FALSE(removable_->RestoreAll());
  EXPECT_TRUE(removable_->IsRemoved());
  EXPECT_EQ(a->Address(), nullptr);
  EXPECT_EQ(b->Address(), nullptr);
  // Storage cannot be rearranged while it holds removed blocks.
  unsigned char more[16];
  EXPECT_FALSE(removable_->GetSerializer().AddStorage(more, sizeof(more)));
  backing_->Free(filler);
  ASSERT_TRUE(removable_->RestoreAll());
  EXPECT_TRUE(HasPattern(a->Address(), 1000, 1));
  EXPECT_TRUE(HasPattern(b->Address(), 1000, 2));
  removable_->Free(a);
  removable_->Free(b);
}

TEST_F(RemovableFixture, ASecondRemoveAllKeepsTheBytesOfTheFirst) {
  std::vector<unsigned char> storage(1024);
  removable_->GetSerializer().AddStorage(storage.data(), storage.size());
  IHandle* a = removable_->Allocate(200, 16, nullptr);
  FillPattern(a->Address(), 200, 9);
  ASSERT_TRUE(removable_->RemoveAll());
  IHandle* b = removable_->Allocate(300, 16, nullptr);  // allocated while the others are out
  FillPattern(b->Address(), 300, 4);
  ASSERT_TRUE(removable_->RemoveAll());
  ASSERT_TRUE(removable_->RestoreAll());
  EXPECT_TRUE(HasPattern(a->Address(), 200, 9));
  EXPECT_TRUE(HasPattern(b->Address(), 300, 4));
  removable_->Free(a);
  removable_->Free(b);
}

// ---- receivable and detachable ----

TEST_F(PoolFixture, ReceivablePartsAreCopiedInStepOneAndDeliveredInStepTwo) {
  RelocatablePtr source = Separate(8192, "Source");
  RelocatablePtr destination(SystemHeapSpace::Create("Destination"));
  auto* space = ReceivableHeapSpace::Create(source.get(), destination.get(), parent_.get(),
                                            descriptors_.get(), links_.get(), "ReceivableSpace");
  IHandle* block = space->Allocate(256, 16, "Whole");
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(block->Address(), block->Lock());  // the source block's address
  block->Unlock();
  FillPattern(block->Address(), 256, 11);
  IHandle* part = block->CreateChild(64, 40, 16, "Part");
  RecordingListener listener;
  part->AddListener(&listener, part);
  EXPECT_EQ(part->Lock(), nullptr);  // not received yet
  EXPECT_EQ(space->PendingCount(), 1u);
  space->DeliverCopied();  // nothing copied yet
  EXPECT_TRUE(listener.calls.empty());
  RunTransferCopy(space);
  EXPECT_EQ(part->Address(), nullptr);
  RunTransferDeliver(space);
  ASSERT_EQ(listener.calls.size(), 1u);
  EXPECT_EQ(listener.calls[0].distance, 0);
  ASSERT_NE(part->Address(), nullptr);
  EXPECT_TRUE(HasPattern(part->Address(), 40, static_cast<unsigned char>(11 + 64)));
  EXPECT_NE(AddressOf(part), AddressOf(block) + 64);  // it lives in the destination space
  // One transfer per lock.
  RunTransferCopy(space);
  RunTransferDeliver(space);
  EXPECT_EQ(listener.calls.size(), 1u);
  part->Unlock();
  EXPECT_EQ(space->PendingCount(), 0u);
  EXPECT_EQ(part->Address(), nullptr);
  EXPECT_EQ(static_cast<SystemHeapSpace*>(destination.get())->BlockCount(), 0u);
  space->Free(block);
  ReceivableHeapSpace::Destroy(space);
}

TEST_F(PoolFixture, DetachableBlocksMoveToTheSecondSpaceAndPartsToTheChildSpace) {
  RelocatablePtr first = Separate(8192, "First");
  RelocatablePtr second = Separate(8192, "Second");
  RelocatablePtr children(SystemHeapSpace::Create("Children"));
  auto* space = DetachableHeapSpace::Create(first.get(), second.get(), children.get(), parent_.get(),
                                            descriptors_.get(), links_.get(), "DetachableSpace");
  IHandle* block = space->Allocate(128, 16, "Whole");
  ASSERT_NE(block, nullptr);
  FillPattern(block->Address(), 128, 21);
  EXPECT_EQ(space->PendingCount(), 1u);  // unlocked and not detached

  // A locked block is not detached.
  block->Lock();
  EXPECT_EQ(space->PendingCount(), 0u);
  space->CopyPending();
  space->DeliverCopied();
  EXPECT_NE(block->Address(), nullptr);
  block->Unlock();
  EXPECT_EQ(space->PendingCount(), 1u);

  space->CopyPending();
  EXPECT_NE(block->Address(), nullptr);  // still in the first space until step 2
  space->DeliverCopied();
  auto* detached = static_cast<DetachableHeapBlock*>(block);
  EXPECT_TRUE(detached->IsDetached());
  EXPECT_EQ(block->Address(), nullptr);
  EXPECT_EQ(static_cast<SeparateHeapSpace*>(first.get())->FreeBytes(), 8192u);  // the first block is gone
  EXPECT_TRUE(HasPattern(detached->Second()->Address(), 128, 21));

  IHandle* part = block->CreateChild(16, 32, 16, "Part");
  RecordingListener listener;
  part->AddListener(&listener, part);
  EXPECT_EQ(part->Lock(), nullptr);
  space->CopyPending();
  space->DeliverCopied();
  ASSERT_EQ(listener.calls.size(), 1u);
  EXPECT_EQ(listener.calls[0].distance, 0);
  ASSERT_NE(part->Address(), nullptr);
  EXPECT_TRUE(HasPattern(part->Address(), 32, static_cast<unsigned char>(21 + 16)));
  part->Unlock();
  EXPECT_EQ(static_cast<SystemHeapSpace*>(children.get())->BlockCount(), 0u);
  space->Free(block);
  EXPECT_EQ(static_cast<SeparateHeapSpace*>(second.get())->FreeBytes(), 8192u);
  DetachableHeapSpace::Destroy(space);
}

TEST_F(PoolFixture, DetachableAllocationNeedsBothSpaces) {
  RelocatablePtr first = Separate(1024, "First");
  RelocatablePtr second = Separate(256, "Second");
  auto* space = DetachableHeapSpace::Create(first.get(), second.get(), nullptr, parent_.get(),
                                            descriptors_.get(), links_.get(), "DetachableSpace");
  EXPECT_EQ(space->Allocate(512, 16, nullptr), nullptr);  // fits the first, not the second
  EXPECT_EQ(static_cast<SeparateHeapSpace*>(first.get())->FreeBytes(), 1024u);
  DetachableHeapSpace::Destroy(space);
}

// ---- memory start-up with the relocatable spaces ----

TEST(RelocatableStartUp, StartUpBuildsTheRelocatableSpacesByTheirConfiguration) {
  ASSERT_FALSE(IsMemoryStarted());
  InstallRelocatableSpaces();
  SetSpaceConfiguration(ConfiguredSpace::kSound, 256 * 1024, nullptr);  // a separate heap
  SetFixedAllocatorCounts(512, 512);
  ASSERT_TRUE(MemoryStartUp()) << MemoryStartUpError();
  ASSERT_NE(GetManagedSpace(), nullptr);
  EXPECT_EQ(GetManagedSpace()->Kind(), RelocatableKind::kSystemHeap);
  EXPECT_STREQ(GetManagedSpace()->Name(), "ManagedSpace");
  ASSERT_NE(GetSoundSpace(), nullptr);
  EXPECT_EQ(GetSoundSpace()->Kind(), RelocatableKind::kSeparateHeap);
  EXPECT_EQ(GetSoundSpace()->RegionSize(), 256u * 1024);
  EXPECT_EQ(GetRemovableSpace()->Kind(), RelocatableKind::kRemovableHeap);
  EXPECT_EQ(GetReceivableSpace()->Kind(), RelocatableKind::kReceivableHeap);
  EXPECT_EQ(GetDetachableSpace()->Kind(), RelocatableKind::kDetachableHeap);
  // The framework's transfer steps serve the receivable space, then the detachable one.
  const TransferSpaceList transfer = GetTransferSpaces();
  EXPECT_NE(transfer[0], nullptr);
  EXPECT_EQ(transfer[0], AsTransferSpace(GetReceivableSpace()));
  EXPECT_NE(transfer[1], nullptr);
  EXPECT_EQ(transfer[1], AsTransferSpace(GetDetachableSpace()));
  EXPECT_GE(GetDescriptorAllocator()->ElementSize(), DescriptorElementSize());
  // The removable space works over "ManagedSpace".
  IHandle* handle = GetRemovableSpace()->Allocate(100, 16, "StartUp");
  ASSERT_NE(handle, nullptr);
  IHandle* sound = GetSoundSpace()->Allocate(1000, 16, "Sound");
  ASSERT_NE(sound, nullptr);
  GetSoundSpace()->Free(sound);
  GetRemovableSpace()->Free(handle);
  MemoryShutdown();
  EXPECT_EQ(GetManagedSpace(), nullptr);
  for (ITransferSpace* space : GetTransferSpaces()) EXPECT_EQ(space, nullptr);
  InstallRelocatableSpaces();  // the program's own factory again
}

}  // namespace
