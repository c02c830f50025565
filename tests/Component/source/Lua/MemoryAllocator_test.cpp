#include "Component/source/Lua/MemoryAllocator.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Component/source/Lua/LuaState.h"

namespace Component::Lua::GameEngine::memory_allocator_test {

bool AllZero(const void* p, std::size_t from, std::size_t to) {
  const auto* b = static_cast<const std::uint8_t*>(p);
  for (std::size_t i = from; i < to; ++i) {
    if (b[i] != 0) return false;
  }
  return true;
}

TEST(MemoryAllocator, SizeClassesAreTheNextPowerOfTwoFromEightBytes) {
  const struct {
    std::size_t size;
    int sizeClass;
  } cases[] = {
      {1, 0}, {2, 0}, {5, 0}, {8, 0}, {9, 1}, {16, 1}, {100, 4}, {1u << 20, 17}, {(1u << 20) + 1, 18}};
  for (const auto& c : cases) EXPECT_EQ(SizeClassPools::ClassOf(c.size), c.sizeClass) << c.size;
}

TEST(MemoryAllocator, GrowingAlwaysMovesCopiesAndZeroFills) {
  MemoryAllocator allocator;
  auto* five = static_cast<char*>(allocator.Reallocate(nullptr, 0, 5));
  std::memcpy(five, "abcde", 5);
  auto* eight = static_cast<char*>(allocator.Reallocate(five, 5, 8));
  EXPECT_NE(eight, five);
  EXPECT_EQ(std::memcmp(eight, "abcde", 5), 0);
  EXPECT_TRUE(AllZero(eight, 5, 8));
  allocator.Reallocate(eight, 8, 0);
  EXPECT_EQ(allocator.GetPools().GetPageCount(0), 0u);
}

TEST(MemoryAllocator, ShrinkingCopiesTheRoundedNewSize) {
  MemoryAllocator allocator;
  auto* big = static_cast<std::uint8_t*>(allocator.Reallocate(nullptr, 0, 100));
  for (int i = 0; i < 100; ++i) big[i] = static_cast<std::uint8_t>(i + 1);
  auto* small = static_cast<std::uint8_t*>(allocator.Reallocate(big, 100, 10));
  for (int i = 0; i < 16; ++i) EXPECT_EQ(small[i], i + 1);
  allocator.Reallocate(small, 10, 0);
}

TEST(MemoryAllocator, TinyAndHugeRequestsAreServed) {
  MemoryAllocator allocator;
  for (std::size_t size :
       {std::size_t{1}, std::size_t{2}, (std::size_t{1} << 20) + 1, std::size_t{3} << 20}) {
    auto* p = static_cast<std::uint8_t*>(allocator.Reallocate(nullptr, 0, size));
    ASSERT_NE(p, nullptr) << size;
    EXPECT_TRUE(AllZero(p, 0, size)) << size;
    p[size - 1] = 7;
    auto* q = static_cast<std::uint8_t*>(allocator.Reallocate(p, size, size + 1));
    EXPECT_EQ(q[size - 1], 7) << size;
    allocator.Reallocate(q, size + 1, 0);
  }
}

TEST(MemoryAllocator, FullPageOpensANewFrontPageAndEmptyPagesGoBack) {
  MemoryAllocator allocator;
  constexpr std::size_t kPerPage = (1u << 20) / 8;
  std::vector<void*> blocks;
  for (std::size_t i = 0; i < kPerPage + 1; ++i) blocks.push_back(allocator.Reallocate(nullptr, 0, 8));
  EXPECT_EQ(allocator.GetPools().GetPageCount(0), 2u);
  EXPECT_TRUE(allocator.GetPools().IsInFrontPage(blocks.back(), 8));
  EXPECT_FALSE(allocator.GetPools().IsInFrontPage(blocks.front(), 8));
  for (std::size_t i = 0; i < kPerPage; ++i) allocator.Reallocate(blocks[i], 8, 0);
  EXPECT_EQ(allocator.GetPools().GetPageCount(0), 1u);
  EXPECT_EQ(allocator.GetPools().GetUsedSlots(0), 1u);
  allocator.Reallocate(blocks.back(), 8, 0);
  EXPECT_EQ(allocator.GetPools().GetPageCount(0), 0u);
}

TEST(MemoryAllocator, SpecialPagesAreSizedPerClass) {
  SpecialMemoryAllocator allocator;
  std::vector<void*> blocks;
  for (int i = 0; i < 32; ++i) blocks.push_back(allocator.Reallocate(nullptr, 0, 8));
  EXPECT_EQ(allocator.GetPools().GetPageCount(0), 1u);
  blocks.push_back(allocator.Reallocate(nullptr, 0, 8));
  EXPECT_EQ(allocator.GetPools().GetPageCount(0), 2u);
  for (void* b : blocks) allocator.Reallocate(b, 8, 0);
  EXPECT_EQ(allocator.GetPools().GetPageCount(0), 0u);
}

TEST(MemoryAllocator, FreedSlotIsServedFirst) {
  MemoryAllocator allocator;
  void* a = allocator.Reallocate(nullptr, 0, 32);
  void* b = allocator.Reallocate(nullptr, 0, 32);
  allocator.Reallocate(a, 32, 0);
  EXPECT_EQ(allocator.Reallocate(nullptr, 0, 32), a);
  allocator.Reallocate(a, 32, 0);
  allocator.Reallocate(b, 32, 0);
}

// Scripts that make and drop tables, strings and closures run on both
// allocators; the sanitizers watch every block.
TEST(MemoryAllocator, ScriptsRunOnBothAllocators) {
  const std::string churn =
      "local keep = {}\n"
      "for i = 1, 20000 do\n"
      "  local t = { i, tostring(i), { x = i } }\n"
      "  local s = string.rep('x', i % 300) .. i\n"
      "  local f = function() return t, s end\n"
      "  keep[i % 97] = f\n"
      "  if i % 5000 == 0 then collectgarbage() end\n"
      "end\n"
      "local big = string.rep('y', 3 * 1024 * 1024)\n"
      "return #big + #keep";
  for (bool special : {false, true}) {
    std::unique_ptr<MemoryAllocatorInterface> allocator = CreateMemoryAllocator(special);
    {
      LuaState state(allocator.get());
      state.OpenLibs();
      state.LoadBuffer(churn.data(), churn.size(), "churn");
      state.PCall(0, 1);
      EXPECT_EQ(state.ToNumber(-1), 3 * 1024 * 1024 + 96) << special;
      const int before = state.Gc(3 /* count in KiB */, 0);
      allocator->OnUpdate(state);
      if (special) EXPECT_LE(state.Gc(3, 0), before);
    }
  }
}

}  // namespace Component::Lua::GameEngine::memory_allocator_test
