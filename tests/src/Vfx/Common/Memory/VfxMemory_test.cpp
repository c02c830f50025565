#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "src/Vfx/Common/Memory/Allocator.h"
#include "src/Vfx/Common/Memory/VfxMemory.h"

namespace {

namespace VM = YORB::Ulka::Engine::Vfx::Common::Memory;

TEST(VfxMemory, TheFirstAllocationInstallsTheRuntimeHeap) {
  // Nothing in this program installs callbacks, so the entry serves itself.
  void* block = VM::VfxAllocate(40, VM::kVfxCategoryVek, 16, "test", __FILE__, __LINE__);
  ASSERT_NE(block, nullptr);
  EXPECT_TRUE(VM::VfxHasAllocator());
  EXPECT_EQ(reinterpret_cast<std::uintptr_t>(block) % 16, 0u);
  std::memset(block, 0xAB, 40);
  EXPECT_EQ(VM::GetLastVfxMemoryCategory(), VM::kVfxCategoryVek);
  VM::VfxFree(block);
  VM::VfxFree(nullptr);  // ignored
  void* wide = VM::VfxAllocate(10, 1, 64);
  ASSERT_NE(wide, nullptr);
  EXPECT_EQ(reinterpret_cast<std::uintptr_t>(wide) % 64, 0u);
  VM::VfxFree(wide);
}

TEST(VfxMemory, CategoryNames) {
  struct Case {
    std::int32_t category;
    const char* name;
  };
  const Case cases[] = {
      {0, "Ulka.Engine.Vfx.Must"},
      {3, "Ulka.Engine.Vfx.Unhandled"},
      {4, "Ulka.Engine.Vfx.Unknown"},
      {8, "Ulka.Engine.Vfx.Instance"},
      {10, "Ulka.Engine.Vfx.Stl"},
      {17, "Ulka.Engine.Vfx.VfxResourceModel"},
      {18, "Ulka.Engine.Vfx.Unknown"},
      {72, "Ulka.Engine.Vfx.Unknown"},
      {95, "Ulka.Engine.Vfx.Unknown"},
      {96, "Ulka.Engine.Vfx.Framework.Ulka"},
      {99, "Ulka.Engine.Vfx.Framework.Ulka.Cut"},
      {101, "Ulka.Engine.Vfx.Framework.Ulka.Fw"},
      {102, "Ulka.Engine.Vfx.Unknown"},
      {127, "Ulka.Engine.Vfx.Unknown"},
      {128, "Ulka.Engine.Vfx.Application"},
      {191, "Ulka.Engine.Vfx.Application"},
      {192, "Ulka.Engine.Vfx.Unknown"},
      {-1, "Ulka.Engine.Vfx.Unknown"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.category);
    EXPECT_EQ(std::string(VM::GetVfxMemoryCategoryName(c.category)), c.name);
  }
}

// Counts what the installed callbacks are asked.
struct CountingHeap {
  static inline int allocations = 0;
  static inline int frees = 0;
  static inline std::int32_t lastCategory = -1;
  static inline std::uint32_t lastAlignment = 0;
  static inline bool fail = false;
  static void* Allocate(std::size_t size, std::int32_t category, std::uint32_t alignment, const char*,
                        const char*, std::int32_t) {
    ++allocations;
    lastCategory = category;
    lastAlignment = alignment;
    return fail ? nullptr : ::operator new(size);
  }
  static void Free(void* block) {
    ++frees;
    ::operator delete(block);
  }
  static std::uint32_t Size(void*) { return 0; }
  static void Hook(std::uint8_t) {}
};

TEST(VfxMemory, StatisticsCountAlignedBytesFailuresAndStayAfterStop) {
  VM::VfxSetAllocator(&CountingHeap::Allocate, &CountingHeap::Free, &CountingHeap::Size, &CountingHeap::Hook);
  VM::VfxStartMemoryStatistics();
  void* block = VM::VfxAllocate(10, 11, 16);
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(CountingHeap::lastCategory, 11);
  EXPECT_EQ(CountingHeap::lastAlignment, 16u);
  CountingHeap::fail = true;
  EXPECT_EQ(VM::VfxAllocate(10, 11, 16), nullptr);
  CountingHeap::fail = false;
  VM::VfxFree(block);
  const VM::VfxMemoryStatistics* counts = VM::VfxStopMemoryStatistics();
  EXPECT_EQ(counts->allocations, 1u);
  EXPECT_EQ(counts->failedAllocations, 1u);
  EXPECT_EQ(counts->liveBytes, 16u);  // the size callback knows no sizes
  EXPECT_EQ(counts->liveBlocks, 0u);
  EXPECT_EQ(counts->frees, 1u);
  EXPECT_EQ(counts->unknownSizeFrees, 1u);
  // Stopped: later allocations leave the counters alone.
  void* later = VM::VfxAllocate(100, 11, 16);
  EXPECT_EQ(counts->allocations, 1u);
  VM::VfxFree(later);
  VM::VfxStartMemoryStatistics();
  EXPECT_EQ(VM::VfxStopMemoryStatistics()->allocations, 0u);
}

TEST(VfxMemory, ContainersAllocateInTheStandardContainerCategory) {
  VM::VfxSetAllocator(&CountingHeap::Allocate, &CountingHeap::Free, &CountingHeap::Size, &CountingHeap::Hook);
  const int before = CountingHeap::allocations;
  {
    std::vector<int, VM::Allocator<int>> values;
    values.push_back(7);
    EXPECT_EQ(CountingHeap::lastCategory, VM::kVfxCategoryStl);
  }
  EXPECT_GT(CountingHeap::allocations, before);
}

TEST(VfxMemory, TheTemporalBufferIsAlignedTo16) {
  alignas(16) static std::uint8_t region[256];
  VM::VfxSetTemporalBuffer(region + 4, 100);
  EXPECT_EQ(VM::VfxGetTemporalBuffer()->base, region + 16);
  EXPECT_EQ(VM::VfxGetTemporalBuffer()->size, 88u);
  VM::VfxTemporalBuffer copy{};
  EXPECT_EQ(VM::VfxCopyTemporalBuffer(&copy), &copy);
  EXPECT_EQ(copy.base, region + 16);
  EXPECT_EQ(copy.size, 88u);
  // A region too small for the skipped bytes leaves nothing rather than wrapping.
  VM::VfxSetTemporalBuffer(region + 4, 8);
  EXPECT_EQ(VM::VfxGetTemporalBuffer()->size, 0u);
  VM::VfxClearTemporalBuffer();
  EXPECT_EQ(VM::VfxGetTemporalBuffer()->base, nullptr);
  EXPECT_EQ(VM::VfxGetTemporalBuffer()->size, 0u);
}

}  // namespace
