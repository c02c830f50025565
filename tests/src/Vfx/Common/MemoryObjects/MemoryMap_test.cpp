#include <gtest/gtest.h>

#include <cstdint>
#include <new>

#include "src/Vfx/Common/Memory/MemoryMap.h"
#include "src/Vfx/Common/Memory/VfxMemory.h"
#include "tests/src/Vfx/Common/MemoryObjects/TestHeap.h"

namespace VfxTestHeap = YORB::Ulka::Engine::Vfx::Common::MemoryObjects::VfxTestHeap;

namespace {

namespace VM = YORB::Ulka::Engine::Vfx::Common::Memory;

TEST(VfxMemoryMap, RecordsAndForgetsBlocksPerCategory) {
  const std::uint32_t capacity = 4;
  void* block = VM::VfxAllocate(VM::MemoryMap::GetRequiredSize(capacity, 8, 8, 0, sizeof(VM::MemoryMap) + 8),
                                VM::kVfxCategoryCommon);
  auto* map = new (block) VM::MemoryMap(capacity, 16, true);
  int blocks[5];
  EXPECT_EQ(map->Record(&blocks[0], 11, 100), VM::MemoryMap::kRecorded);
  EXPECT_EQ(map->Record(&blocks[1], 11, 0x01000005u), VM::MemoryMap::kRecorded);
  EXPECT_EQ(map->Record(&blocks[2], 300, 8), VM::MemoryMap::kRecorded);  // category 300 & 0xFF = 44
  EXPECT_EQ(map->Record(&blocks[0], 11, 5), VM::MemoryMap::kAlreadyRecorded);
  EXPECT_EQ(map->Record(&blocks[3], 11, 1), VM::MemoryMap::kRecorded);
  EXPECT_EQ(map->Record(&blocks[4], 11, 1), VM::MemoryMap::kFull);

  // The record word: size plus overhead in 24 bits, the category above.
  EXPECT_EQ(VM::MemoryMap::RecordWord(map->FindBlock(&blocks[0])), (11u << 24) | 116u);
  // Sizes of 16 MiB and more keep only their low 24 bits in the word.
  EXPECT_EQ(VM::MemoryMap::RecordWord(map->FindBlock(&blocks[1])), (11u << 24) | 0x15u);
  EXPECT_EQ(VM::MemoryMap::RecordWord(map->FindBlock(&blocks[2])) >> 24, 44u);
  const auto& vek = map->GetCategoryCounters(11);
  EXPECT_EQ(vek.liveBlocks, 3u);
  EXPECT_EQ(vek.everRecorded, 3u);
  EXPECT_EQ(vek.liveBytes, 116u + 0x01000015u + 17);

  EXPECT_TRUE(map->Forget(&blocks[0]));
  EXPECT_FALSE(map->Forget(&blocks[0]));
  EXPECT_EQ(vek.liveBlocks, 2u);
  EXPECT_EQ(vek.everRecorded, 3u);
  EXPECT_EQ(vek.liveBytes, 0x01000015u + 17);
  EXPECT_EQ(map->GetMemorySize(), capacity * 16 + 2 * sizeof(VM::MemoryMap));
  delete map;
}

TEST(VfxMemoryMap, TheProcessMapIsBuiltAgainByEveryInstallation) {
  VfxTestHeap::Install();
  VM::MemoryMap* map = VM::GetVfxMemoryMap();
  ASSERT_NE(map, nullptr);
  EXPECT_TRUE(map->IsInline());
  EXPECT_EQ(map->Capacity(), 1u);
  int block = 0;
  ASSERT_EQ(map->Record(&block, 9, 4), VM::MemoryMap::kRecorded);
  EXPECT_EQ(VM::GetVfxMemoryMap()->Count(), 1u);
  EXPECT_EQ(map->Record(&map, 9, 4), VM::MemoryMap::kFull);

  VfxTestHeap::Install();
  map = VM::GetVfxMemoryMap();
  EXPECT_EQ(map->Count(), 0u);
  EXPECT_EQ(map->GetCategoryCounters(9).everRecorded, 0u);
}

}  // namespace
