#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "src/Memory/CategoryStatistics.h"
#include "src/Memory/ComplexLink.h"
#include "src/Memory/CurrentSpaceStack.h"
#include "src/Memory/MemorySpace.h"
#include "src/Memory/MemoryStartUp.h"

namespace {

using namespace YORB::Ulka::Engine::Memory;

const char* const kCategories[] = {"Mt.Alpha", "Mt.Beta", "Mt.Gamma", "Mt.Delta", "Mt.Epsilon", nullptr};

struct Tally {
  std::int64_t bytes = 0;
  std::int64_t blocks = 0;
  std::int64_t allocations = 0;
};

struct Block {
  void* data;
  std::size_t size;
  const char* category;
  unsigned char pattern;
};

// A box where threads leave blocks for other threads to free.
class Exchange {
 public:
  void Put(const Block& block) {
    std::lock_guard<std::mutex> guard(lock_);
    blocks_.push_back(block);
  }
  bool Take(Block* out) {
    std::lock_guard<std::mutex> guard(lock_);
    if (blocks_.empty()) return false;
    *out = blocks_.back();
    blocks_.pop_back();
    return true;
  }

 private:
  std::mutex lock_;
  std::vector<Block> blocks_;
};

// Several threads allocate tagged blocks from every space of the memory
// system, hand some to each other and free blocks that other threads
// allocated; the statistics must equal the threads' own tally.
TEST(ConcurrencyTest, ThreadsShareSpacesAndStatisticsMatchTheirTally) {
  SetSpaceConfiguration(ConfiguredSpace::kApplication, 8 << 20, nullptr);  // a fixed region
  ASSERT_TRUE(MemoryStartUp());
  CategoryStatistics::Reset();
  MemorySpace* spaces[] = {GetDefaultSpace(), GetApplicationSpace(), GetDebugSpace()};

  constexpr int kThreads = 8;
  constexpr int kSteps = 6000;
  Exchange exchange;
  std::vector<std::map<const char*, Tally>> tallies(kThreads);
  std::vector<std::string> failures(kThreads);

  auto worker = [&](int id) {
    std::mt19937 random(1000 + id);
    std::vector<Block> mine;
    std::map<const char*, Tally>& tally = tallies[id];
    auto release = [&](const Block& block) {
      const auto* bytes = static_cast<const unsigned char*>(block.data);
      for (std::size_t i = 0; i < block.size; i += 7) {
        if (bytes[i] != block.pattern) failures[id] = "block overwritten";
      }
      Tally& t = tally[block.category];
      t.bytes -= static_cast<std::int64_t>(MemorySpace::OwnerOf(block.data)->Module()->SizeOf(block.data));
      t.blocks -= 1;
      FreeEngineBlock(block.data);
    };
    for (int step = 0; step < kSteps; ++step) {
      const unsigned op = random() % 10;
      if (op < 5 || mine.empty()) {
        const std::size_t size = 1 + random() % 2048;
        const char* category = kCategories[random() % 6];
        void* data = op == 0 ? AllocateFromCurrentSpace(size, {16, category})
                             : spaces[random() % 3]->Allocate(size, {16, category});
        if (data == nullptr) continue;
        const auto pattern = static_cast<unsigned char>(random());
        std::memset(data, pattern, size);
        Tally& t = tally[category];
        t.bytes += static_cast<std::int64_t>(MemorySpace::OwnerOf(data)->Module()->SizeOf(data));
        t.blocks += 1;
        t.allocations += 1;
        Block block{data, size, category, pattern};
        if (random() % 3 == 0) {
          exchange.Put(block);
        } else {
          mine.push_back(block);
        }
      } else if (op < 7) {
        Block block;
        if (exchange.Take(&block)) release(block);
      } else {
        const std::size_t index = random() % mine.size();
        release(mine[index]);
        mine[index] = mine.back();
        mine.pop_back();
      }
    }
    // Keep a few blocks alive to compare live counts, hand the rest back.
    while (mine.size() > 10) {
      release(mine.back());
      mine.pop_back();
    }
    for (const Block& block : mine) exchange.Put(block);
  };

  std::vector<std::thread> threads;
  for (int i = 0; i < kThreads; ++i) threads.emplace_back(worker, i);
  for (std::thread& t : threads) t.join();
  for (const std::string& failure : failures) EXPECT_EQ(failure, "");

  auto compare = [&](const char* when) {
    for (const char* category : kCategories) {
      Tally expected;
      for (auto& tally : tallies) {
        expected.bytes += tally[category].bytes;
        expected.blocks += tally[category].blocks;
        expected.allocations += tally[category].allocations;
      }
      CategoryStatistics::Entry entry{};
      ASSERT_TRUE(CategoryStatistics::Find(category, &entry)) << when;
      EXPECT_EQ(entry.bytesInUse, static_cast<std::uint32_t>(expected.bytes)) << when << " " << entry.name;
      EXPECT_EQ(entry.blocksInUse, static_cast<std::uint32_t>(expected.blocks)) << when << " " << entry.name;
      EXPECT_EQ(entry.allocations, static_cast<std::uint32_t>(expected.allocations))
          << when << " " << entry.name;
    }
  };
  compare("with live blocks");

  // Free everything left, from this thread.
  Block block;
  while (exchange.Take(&block)) {
    Tally& t = tallies[0][block.category];
    t.bytes -= static_cast<std::int64_t>(MemorySpace::OwnerOf(block.data)->Module()->SizeOf(block.data));
    t.blocks -= 1;
    FreeEngineBlock(block.data);
  }
  compare("after all frees");
  for (MemorySpace* space : spaces) EXPECT_TRUE(space->Check());
  EXPECT_FALSE(GetDebugSpace()->HasLiveBlocks());
  EXPECT_EQ(MemorySpace::Report(GetApplicationSpace()).bytesInUse, 0u);

  MemoryShutdown();
  SetSpaceConfiguration(ConfiguredSpace::kApplication, 0, nullptr);
  CategoryStatistics::Reset();
}

}  // namespace
