#include "src/Dramo/RigidDynamics/SlotPool.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <thread>
#include <vector>

#include "../MessageCapture.h"
#include "src/Dramo/Base/PhysicsGlobals.h"
#include "src/Dramo/RigidDynamics/ContactList.h"

namespace YORB::Ulka::Engine::Dramo::RigidDynamics {
namespace {

// Serves a fixed number of blocks, then refuses.
class LimitedAllocator : public Base::Memory::IMemoryAllocator {
 public:
  explicit LimitedAllocator(int left) : left_(left) {}
  void* Allocate(std::size_t size) override { return AllocateAligned(16, size); }
  void* AllocateAligned(std::size_t alignment, std::size_t size) override {
    if (left_ <= 0) return nullptr;
    --left_;
    return std::aligned_alloc(alignment, (size + alignment - 1) / alignment * alignment);
  }
  void Free(void* memory) override { std::free(memory); }
  void Allow(int blocks) { left_ = blocks; }

 private:
  int left_;
};

TEST(SlotPool, TheLowestFreeSlotComesFirst) {
  SlotPool<int> pool(512);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(pool.IndexOf(pool.Allocate()), i);
  pool.Free(1);
  EXPECT_EQ(pool.IndexOf(pool.Allocate()), 1);
  pool.Free(0);
  EXPECT_EQ(pool.IndexOf(pool.Allocate()), 0);
  EXPECT_EQ(pool.Count(), 3);
}

TEST(SlotPool, The513thTakeDoublesTheCapacityAndKeepsEveryRecord) {
  SlotPool<int> pool(512);
  for (int i = 0; i < 512; ++i) *pool.Allocate() = i;
  EXPECT_EQ(pool.Capacity(), 512u);
  int* last = pool.Allocate();
  ASSERT_NE(last, nullptr);
  EXPECT_EQ(pool.IndexOf(last), 512);
  EXPECT_EQ(pool.Capacity(), 1024u);
  for (int i = 0; i < 512; ++i) ASSERT_EQ(pool[i], i);
}

TEST(ContactLists, SizesIn16ContactChunks) {
  static_assert(sizeof(Contact) == 48);
  static_assert(kContactChunkBytes == 800);
  ContactBlockPool pool;
  pool.Reserve(1);
  ContactList list;
  ASSERT_TRUE(list.Resize(pool, 17));
  EXPECT_EQ(list.ChunkCount(), 2u);
  EXPECT_EQ(pool.FreeChunks(), 62);
  ASSERT_TRUE(list.Resize(pool, 16));
  EXPECT_EQ(list.ChunkCount(), 1u);
  EXPECT_EQ(pool.FreeChunks(), 63);
  ASSERT_TRUE(list.Resize(pool, 0));
  EXPECT_EQ(list.ChunkCount(), 1u) << "an empty list keeps one chunk";
  EXPECT_EQ(list.Count(), 0u);
  list.Release();
  EXPECT_EQ(pool.FreeChunks(), 64);
}

TEST(ContactLists, CopiesShareTheChainUntilTheLastRelease) {
  ContactBlockPool pool;
  pool.Reserve(1);
  ContactList a;
  ASSERT_TRUE(a.Resize(pool, 3));
  a.At(2).depth = 0.5f;
  ContactList b = a;
  EXPECT_EQ(a.References(), 2);
  a.Release();
  EXPECT_EQ(pool.FreeChunks(), 63) << "still held by the copy";
  EXPECT_FLOAT_EQ(b.At(2).depth, 0.5f);
  b.Release();
  EXPECT_EQ(pool.FreeChunks(), 64);
}

TEST(ContactLists, AppendCopiesAcrossChunks) {
  ContactBlockPool pool;
  pool.Reserve(1);
  ContactList a, b;
  ASSERT_TRUE(a.Resize(pool, 10));
  ASSERT_TRUE(b.Resize(pool, 20));
  for (std::uint32_t i = 0; i < 20; ++i) b.At(i).feature = static_cast<std::uint16_t>(i);
  ASSERT_TRUE(a.Append(b));
  EXPECT_EQ(a.Count(), 30u);
  for (std::uint32_t i = 0; i < 20; ++i) EXPECT_EQ(a.At(10 + i).feature, i);
}

TEST(ContactLists, AFullPoolAddsABlock) {
  ContactBlockPool pool;
  pool.Reserve(1);
  std::vector<ContactChunk*> chunks;
  for (int i = 0; i < 64; ++i) chunks.push_back(pool.AllocateChunk());
  EXPECT_EQ(pool.FreeChunks(), 0);
  ContactChunk* more = pool.AllocateChunk();
  ASSERT_NE(more, nullptr);
  EXPECT_EQ(pool.BlockCount(), 2);
  EXPECT_EQ(pool.FreeChunks(), 63);
  for (ContactChunk* c : chunks) pool.FreeChunk(c);
  pool.FreeChunk(more);
  EXPECT_EQ(pool.FreeChunks(), 128);
}

TEST(ContactLists, AFailedChunkIsReportedAndTheListStaysAsItWas) {
  Testing::MessageCapture capture;
  LimitedAllocator allocator(2);
  SetMemoryAllocator(&allocator);
  {
    ContactBlockPool pool;
    pool.Reserve(1);  // the block and the block array
    ContactList list;
    ASSERT_TRUE(list.Resize(pool, 16 * 60));
    EXPECT_FALSE(list.Resize(pool, 16 * 70));
    EXPECT_EQ(list.Count(), 16u * 60u);
    EXPECT_EQ(list.ChunkCount(), 60u);
    EXPECT_EQ(pool.FreeChunks(), 4) << "the chunks taken for the failed growth went back";
    EXPECT_NE(capture.Joined().find("no contact chunk left"), std::string::npos);
  }
  SetMemoryAllocator(nullptr);
}

TEST(ContactLists, ListsMayBeReleasedOnAnotherThread) {
  ContactBlockPool pool;
  pool.Reserve(2);
  std::vector<ContactList> lists(64);
  for (auto& list : lists) ASSERT_TRUE(list.Resize(pool, 20));
  std::vector<ContactList> copies = lists;
  std::thread other([&] {
    for (auto& list : copies) list.Release();
  });
  for (auto& list : lists) list.Release();
  other.join();
  EXPECT_EQ(pool.FreeChunks(), pool.BlockCount() * 64);
}

}  // namespace
}  // namespace YORB::Ulka::Engine::Dramo::RigidDynamics
