#include "yorb/Misc/StringBufferPool.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "yorb/Misc/Utf8String.h"

using Yorb::Misc::BlockMemoryAllocator;
using Yorb::Misc::StringBufferPool;

namespace {

TEST(StringBufferPool, ClassIsTheFirstStrictlyLargerBlock) {
  struct Case {
    std::uint32_t request;
    int sizeClass;
  };
  const Case cases[] = {{1, 1},   {96, 1},   {127, 1},  {128, 2},  {255, 2},  {256, 3},   {511, 3},
                        {512, 4}, {1023, 4}, {1024, 5}, {2047, 5}, {2048, 0}, {100000, 0}};
  for (const Case& c : cases) {
    void* block = StringBufferPool::Allocate(c.request);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(StringBufferPool::BlockClass(block), c.sizeClass) << c.request;
    if (c.sizeClass == 0) {
      EXPECT_EQ(StringBufferPool::BlockPayloadSize(block), c.request);
    }
    std::memset(block, 0xAB, c.request);
    StringBufferPool::Free(block);
  }
  StringBufferPool::Free(nullptr);
}

TEST(StringBufferPool, PermanentBlockKeepsSlabsAndCountsBalance) {
  EXPECT_TRUE(StringBufferPool::IsCreated());
  const std::uint32_t outstanding = StringBufferPool::OutstandingCount();
  EXPECT_GE(outstanding, 1u);
  const std::uint32_t freeBefore = StringBufferPool::FreeCount(3);
  void* a = StringBufferPool::Allocate(300);
  EXPECT_EQ(StringBufferPool::FreeCount(3), freeBefore - 1);
  EXPECT_EQ(StringBufferPool::OutstandingCount(), outstanding + 1);
  StringBufferPool::Free(a);
  EXPECT_EQ(StringBufferPool::FreeCount(3), freeBefore);
  EXPECT_EQ(StringBufferPool::OutstandingCount(), outstanding);
}

TEST(StringBufferPool, ExhaustedClassFallsBackToTheHeap) {
  const std::uint32_t available = StringBufferPool::FreeCount(5);
  std::vector<void*> blocks;
  for (std::uint32_t i = 0; i < available; ++i) blocks.push_back(StringBufferPool::Allocate(1500));
  EXPECT_EQ(StringBufferPool::FreeCount(5), 0u);
  void* extra = StringBufferPool::Allocate(1500);
  EXPECT_EQ(StringBufferPool::BlockClass(extra), 0);
  StringBufferPool::Free(extra);
  for (void* b : blocks) StringBufferPool::Free(b);
  EXPECT_EQ(StringBufferPool::FreeCount(5), available);
}

TEST(StringBufferPool, ReallocateCopiesAndFreesOld) {
  auto* old = static_cast<char*>(StringBufferPool::Allocate(100));
  std::memcpy(old, "payload", 8);
  const std::uint32_t outstanding = StringBufferPool::OutstandingCount();
  auto* moved = static_cast<char*>(StringBufferPool::Reallocate(old, 8, 700, true));
  EXPECT_STREQ(moved, "payload");
  EXPECT_EQ(StringBufferPool::BlockClass(moved), 4);
  EXPECT_EQ(StringBufferPool::OutstandingCount(), outstanding);
  StringBufferPool::Free(moved);
}

TEST(StringBufferPool, ThreadsShareThePool) {
  const std::uint32_t outstanding = StringBufferPool::OutstandingCount();
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([t] {
      for (int i = 0; i < 300; ++i) {
        Yorb::Misc::Utf8String s(std::string(70 + (i * 13 + t) % 900, 'a' + t));
        s.AppendCString("tail");
        EXPECT_EQ(s.GetByteAt(0), 'a' + t);
      }
    });
  }
  for (auto& th : threads) th.join();
  EXPECT_EQ(StringBufferPool::OutstandingCount(), outstanding);
}

TEST(BlockMemoryAllocator, BacksStandardStrings) {
  std::basic_string<char16_t, std::char_traits<char16_t>, BlockMemoryAllocator<char16_t>> s;
  for (int i = 0; i < 500; ++i) s.push_back(static_cast<char16_t>(u'a' + i % 26));
  EXPECT_EQ(s.size(), 500u);
  EXPECT_EQ(s[27], u'b');
}

}  // namespace
