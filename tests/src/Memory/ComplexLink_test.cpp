#include "src/Memory/ComplexLink.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstring>
#include <random>
#include <vector>

#include "src/Memory/MemorySpace.h"

namespace {

using namespace YORB::Ulka::Engine::Memory;

constexpr AllocationTag kTag{16, "Test.Region"};
constexpr std::size_t kHeader = ComplexLink::kHeaderSize;

// A fixed-region space in a buffer of its own.
class RegionFixture : public ::testing::Test {
 protected:
  void Make(std::size_t size) {
    buffer_.assign(size + 16, 0);
    void* aligned = buffer_.data() + (16 - reinterpret_cast<std::uintptr_t>(buffer_.data()) % 16) % 16;
    space_ = MemorySpace::Create(SpaceKind::kComplexLink, size, aligned, "Region");
    ASSERT_NE(space_, nullptr);
    module_ = static_cast<ComplexLink*>(space_->Module()->Self());
  }

  std::vector<std::size_t> FreeSizes() const {
    std::vector<std::size_t> sizes;
    module_->ForEachFree([&](const ComplexLink::BlockHeader* h) { sizes.push_back(h->size); });
    return sizes;
  }
  std::size_t InitialFree() const { return space_->ByteLimit() - 3 * kHeader; }

  std::vector<unsigned char> buffer_;
  MemorySpace* space_ = nullptr;
  ComplexLink* module_ = nullptr;
};

TEST_F(RegionFixture, NewRegionIsOneFreeBlockBetweenMarkers) {
  Make(4096);
  EXPECT_EQ(space_->ByteLimit(), 4096 - MemorySpace::HeaderSizeOf(SpaceKind::kComplexLink));
  ASSERT_EQ(FreeSizes(), std::vector<std::size_t>{InitialFree()});
  EXPECT_EQ(ComplexLink::BinOf(InitialFree()), std::bit_width(InitialFree()));
  EXPECT_EQ(ComplexLink::BinOf(0), 0);
  EXPECT_EQ(ComplexLink::BinOf(16), 5);
  EXPECT_EQ(ComplexLink::BinOf(31), 5);
  EXPECT_EQ(ComplexLink::BinOf(32), 6);
  EXPECT_EQ(ComplexLink::BinOf(127), 7);

  void* one = space_->Allocate(1, kTag);
  ASSERT_NE(one, nullptr);
  EXPECT_EQ(space_->Module()->SizeOf(one), 16u);
  EXPECT_EQ(space_->TotalSizeOf(one), 16u);
  EXPECT_EQ(space_->Module()->CategoryOf(one), kTag.category);
  EXPECT_EQ(MemorySpace::OwnerOf(one), space_);
  EXPECT_EQ(FreeSizes(), std::vector<std::size_t>{InitialFree() - 16 - kHeader});
  EXPECT_FALSE(space_->HasLiveBlocks());  // a fixed region never reports leaks
  space_->Free(one);
  EXPECT_EQ(FreeSizes(), std::vector<std::size_t>{InitialFree()});
  EXPECT_TRUE(space_->Check());
}

TEST_F(RegionFixture, ExactFitsAndNearFits) {
  struct Case {
    const char* name;
    std::size_t less;               // requested = whole free block minus this
    std::vector<std::size_t> free;  // free blocks left
    std::size_t blockSize;          // usable size of the block handed out
  };
  Make(4096);
  const std::size_t whole = InitialFree();
  const Case cases[] = {
      {"whole block", 0, {}, whole},
      {"header less leaves an empty free block", kHeader, {0}, whole - kHeader},
      {"16 less cannot hold a header, block keeps it", 16, {}, whole},
      {"64 less leaves 32", 64, {64 - kHeader}, whole - 64},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    void* block = space_->Allocate(whole - c.less, kTag);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(space_->Module()->SizeOf(block), c.blockSize);
    EXPECT_EQ(FreeSizes(), c.free);
    EXPECT_TRUE(space_->Check());
    EXPECT_EQ(space_->Allocate(whole + 16, kTag), nullptr);
    space_->Free(block);
    EXPECT_EQ(FreeSizes(), std::vector<std::size_t>{whole});
  }
}

TEST_F(RegionFixture, FreeingNeighboursInAnyOrderCoalesces) {
  Make(4096);
  const int orders[][3] = {{0, 2, 1}, {0, 1, 2}, {2, 1, 0}, {1, 0, 2}, {1, 2, 0}, {2, 0, 1}};
  for (const auto& order : orders) {
    void* blocks[3] = {space_->Allocate(40, kTag), space_->Allocate(100, kTag), space_->Allocate(16, kTag)};
    for (void* b : blocks) ASSERT_NE(b, nullptr);
    for (int i : order) {
      space_->Free(blocks[i]);
      EXPECT_TRUE(space_->Check());
    }
    EXPECT_EQ(FreeSizes(), std::vector<std::size_t>{InitialFree()});
  }
}

TEST_F(RegionFixture, RunningOutGivesNullAndEverythingCoalescesBack) {
  Make(16 * 1024);
  std::vector<void*> blocks;
  while (void* block = space_->Allocate(200, kTag)) blocks.push_back(block);
  ASSERT_GT(blocks.size(), 40u);
  EXPECT_EQ(space_->Allocate(200, kTag), nullptr);
  EXPECT_EQ(space_->Allocate(200, kTag), nullptr);  // still null, nothing changed
  void* small = space_->Allocate(16, kTag);
  // Free every other block, then the rest: the region becomes one block again.
  for (std::size_t i = 0; i < blocks.size(); i += 2) space_->Free(blocks[i]);
  EXPECT_TRUE(space_->Check());
  EXPECT_GT(FreeSizes().size(), 1u);
  for (std::size_t i = 1; i < blocks.size(); i += 2) space_->Free(blocks[i]);
  space_->Free(small);
  EXPECT_TRUE(space_->Check());
  EXPECT_EQ(FreeSizes(), std::vector<std::size_t>{InitialFree()});
  EXPECT_EQ(MemorySpace::Report(space_).bytesInUse, 0u);
}

TEST_F(RegionFixture, AlignmentGapStaysFreeAndMergesBack) {
  Make(8192);
  for (std::uint32_t alignment : {32u, 64u, 128u, 1024u}) {
    SCOPED_TRACE(alignment);
    void* pad = space_->Allocate(16, kTag);  // shifts the next data start off the larger alignments
    void* block = space_->Allocate(48, {alignment, "Aligned"});
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(block) % alignment, 0u);
    EXPECT_TRUE(space_->Check());
    space_->Free(block);
    space_->Free(pad);
    EXPECT_EQ(FreeSizes(), std::vector<std::size_t>{InitialFree()});
  }
}

TEST_F(RegionFixture, FillFlagMarksBlocksHandedOutAndTakenBack) {
  Make(4096);
  space_->SetFill(true);
  auto* block = static_cast<unsigned char*>(space_->Allocate(64, kTag));
  for (int i = 0; i < 64; ++i) ASSERT_EQ(block[i], 0xAA);
  std::memset(block, 0, 64);
  space_->Free(block);
  for (int i = 0; i < 64; ++i) ASSERT_EQ(block[i], 0xAA);
  EXPECT_TRUE(space_->Check());
}

TEST_F(RegionFixture, RandomTrafficKeepsTheRegionConsistent) {
  Make(256 * 1024);
  std::mt19937 random(12345);
  struct Live {
    unsigned char* data;
    std::size_t size;
    unsigned char pattern;
  };
  std::vector<Live> live;
  for (int step = 0; step < 4000; ++step) {
    const bool allocate = live.empty() || random() % 3 != 0;
    if (allocate) {
      const std::size_t size = 1 + random() % 3000;
      const std::uint32_t alignment = 16u << (random() % 4);
      auto* data = static_cast<unsigned char*>(space_->Allocate(size, {alignment, "Random"}));
      if (data == nullptr) continue;
      ASSERT_EQ(reinterpret_cast<std::uintptr_t>(data) % alignment, 0u);
      const auto pattern = static_cast<unsigned char>(step);
      std::memset(data, pattern, size);
      live.push_back({data, size, pattern});
    } else {
      const std::size_t index = random() % live.size();
      const Live block = live[index];
      for (std::size_t i = 0; i < block.size; ++i) ASSERT_EQ(block.data[i], block.pattern);
      space_->Free(block.data);
      live[index] = live.back();
      live.pop_back();
    }
    if (step % 97 == 0) {
      ASSERT_TRUE(space_->Check());
    }
  }
  for (const Live& block : live) space_->Free(block.data);
  EXPECT_TRUE(space_->Check());
  EXPECT_EQ(FreeSizes(), std::vector<std::size_t>{InitialFree()});
}

}  // namespace

namespace {

// A search that found nothing in a bin remembers the largest block it saw
// there; a larger block freed into the bin later must still be found first.
TEST_F(RegionFixture, SearchFindsBlockFreedIntoBinThatFailedBefore) {
  Make(8192);
  void* a = space_->Allocate(272, kTag);
  void* keepA = space_->Allocate(16, kTag);
  void* b = space_->Allocate(496, kTag);
  void* keepB = space_->Allocate(16, kTag);
  void* c = space_->Allocate(304, kTag);
  void* keepC = space_->Allocate(16, kTag);
  ASSERT_NE(keepC, nullptr);
  space_->Free(a);
  space_->Free(c);  // the bin of 256-511 now holds 304 and 272

  void* fromRest = space_->Allocate(480, kTag);
  ASSERT_NE(fromRest, nullptr);
  EXPECT_GT(fromRest, keepC) << "no block of the bin holds 480";
  EXPECT_TRUE(space_->Check());

  space_->Free(b);
  EXPECT_EQ(space_->Allocate(480, kTag), b) << "the freed 496 is the first fit";
  EXPECT_EQ(space_->Allocate(288, kTag), c) << "the bin's front after 496 is 304";
  EXPECT_EQ(space_->Allocate(272, kTag), a);
  EXPECT_TRUE(space_->Check());
  for (void* p : {a, b, c, keepA, keepB, keepC, fromRest}) space_->Free(p);
  EXPECT_EQ(FreeSizes(), std::vector<std::size_t>{InitialFree()});
}

TEST_F(RegionFixture, RunsAreConsecutiveBlocksCutFromOneFreeBlock) {
  struct Case {
    const char* name;
    std::size_t region;
    std::size_t size;
    std::size_t count;
    std::size_t expected;  // blocks handed out
  };
  const Case cases[] = {
      {"one block", 4096, 16, 1, 1},       {"sixteen small blocks", 4096, 20, 16, 16},
      {"rounded to 16", 4096, 33, 4, 4},   {"more than the region holds", 4096, 256, 32, 0},
      {"no blocks asked", 4096, 16, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Make(c.region);
    const std::size_t whole = InitialFree();
    void* out[64] = {};
    ASSERT_EQ(module_->AllocateRun(space_, c.size, "Run", out, c.count), c.expected);
    EXPECT_TRUE(space_->Check());
    if (c.expected == 0) {
      EXPECT_EQ(FreeSizes(), std::vector<std::size_t>{whole});  // nothing taken
      continue;
    }
    const std::size_t rounded = (c.size + 15) / 16 * 16;
    for (std::size_t i = 0; i < c.expected; ++i) {
      if (i > 0) {
        EXPECT_EQ(static_cast<char*>(out[i]) - static_cast<char*>(out[i - 1]),
                  static_cast<std::ptrdiff_t>(rounded + kHeader));
      }
      if (i + 1 < c.expected) {
        EXPECT_EQ(space_->Module()->SizeOf(out[i]), rounded);
      }
      EXPECT_STREQ(space_->Module()->CategoryOf(out[i]), "Run");
      EXPECT_EQ(MemorySpace::OwnerOf(out[i]), space_);
    }
    // The same blocks as that many allocations one after the other.
    std::size_t inRun = 0;
    for (std::size_t i = 0; i < c.expected; ++i) inRun += space_->Module()->SizeOf(out[i]) + kHeader;
    const std::vector<std::size_t> rest = FreeSizes();
    const std::size_t left = rest.empty() ? 0 : rest[0] + kHeader;
    EXPECT_EQ(inRun + left, whole + kHeader);
    // Freed in an odd order, they merge back into one free block.
    for (std::size_t i = 0; i < c.expected; i += 2) space_->Free(out[i]);
    for (std::size_t i = 1; i < c.expected; i += 2) space_->Free(out[i]);
    EXPECT_TRUE(space_->Check());
    EXPECT_EQ(FreeSizes(), std::vector<std::size_t>{whole});
  }
}

}  // namespace
