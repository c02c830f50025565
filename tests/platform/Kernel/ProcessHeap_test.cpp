// The process heap keeps a large freed block's memory: allocating it again
// takes the same memory without growing the heap.
#include "platform/Kernel/ProcessHeap.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace {

TEST(ProcessHeap, SettlingTwiceAnswersTheSameAndLargeFreedBlocksStayInTheHeap) {
  const bool settled = Platform::SettleProcessHeap();
  EXPECT_EQ(Platform::SettleProcessHeap(), settled);
#if defined(__GLIBC__)
  if (!settled) GTEST_SKIP() << "the C library's allocator is not in use (sanitizer build)";
  // 8 MiB: far above the C library's own mapping threshold (128 KiB), below
  // the settled one.
  constexpr std::size_t kBlock = std::size_t{8} << 20;
  const struct mallinfo2 before = mallinfo2();
  void* first = std::malloc(kBlock);
  ASSERT_NE(first, nullptr);
  std::memset(first, 1, kBlock);
  const struct mallinfo2 held = mallinfo2();
  EXPECT_EQ(held.hblkhd, before.hblkhd) << "the block was mapped on its own";
  std::free(first);
  const struct mallinfo2 freed = mallinfo2();
  // The heap was not trimmed below the freed block.
  EXPECT_GE(freed.arena, held.arena);
  EXPECT_GE(freed.fordblks, kBlock);
#endif
}

// A model load takes and frees some 100 MiB of blocks of under a megabyte
// (buffer copies): all of it stays in the heap for the next load.
TEST(ProcessHeap, ALoadsWorthOfFreedBlocksStaysInTheHeap) {
  if (!Platform::SettleProcessHeap())
    GTEST_SKIP() << "the C library's allocator is not in use (sanitizer build)";
#if defined(__GLIBC__)
  constexpr std::size_t kBlock = std::size_t{700} << 10;
  constexpr std::size_t kBlocks = 160;  // about 110 MiB
  static_assert(kBlock * kBlocks < Platform::kKeptHeapTopBytes);
  std::vector<void*> blocks;
  blocks.reserve(kBlocks);  // so that no block of the list sits above the blocks
  for (std::size_t i = 0; i < kBlocks; ++i) {
    blocks.push_back(std::malloc(kBlock));
    ASSERT_NE(blocks.back(), nullptr);
    std::memset(blocks.back(), 1, kBlock);
  }
  const struct mallinfo2 held = mallinfo2();
  for (void* block : blocks) std::free(block);
  const struct mallinfo2 freed = mallinfo2();
  EXPECT_GE(freed.arena, held.arena) << "the heap top was trimmed";
#endif
}

}  // namespace
