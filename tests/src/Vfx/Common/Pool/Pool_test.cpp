#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <map>
#include <new>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "src/Vfx/Common/Memory/VfxMemory.h"
#include "src/Vfx/Common/Pool/BasePool.h"
#include "src/Vfx/Common/Pool/NameHash.h"

namespace {

namespace VP = YORB::Ulka::Engine::Vfx::Common::Pool;
namespace VM = YORB::Ulka::Engine::Vfx::Common::Memory;

std::vector<std::uintptr_t> ListValues(const VP::UsIntPool& pool, VP::BasePool::ListHandle list) {
  std::vector<std::uintptr_t> values;
  for (std::uint32_t node = pool.GetFirstNode(list); node != 0 && values.size() < 100000;
       node = pool.GetNextNode(node))
    values.push_back(pool.GetValue(node));
  return values;
}

// What a compact pool must look like for a set of slots in use: the lowest
// free slot is reused first, and the top slot below the high-water mark is
// always in use (slot 0 is reserved).
std::uint32_t ExpectedHighWater(const std::set<std::uint32_t>& used) {
  return used.empty() ? 1 : *used.rbegin() + 1;
}
std::uint32_t ExpectedNextSlot(const std::set<std::uint32_t>& used) {
  const std::uint32_t highWater = ExpectedHighWater(used);
  for (std::uint32_t slot = 1; slot < highWater; ++slot)
    if (used.count(slot) == 0) return slot;
  return highWater;
}

// A seeded random sequence of list creations and destructions, appends,
// removals, clears and finds, compared after every step with a model (one
// std::vector per list): contents and order, the slots handed out, the
// high-water marks, the free-list ends and the pool's own check.
// HasRoom says only that something fits (a free head, a free node or room
// for both); the model asks what it is about to make.
bool RoomForList(const VP::BasePool& pool) {
  return pool.GetHeadsFreeFirst() != 0 ||
         pool.GetNodesHighWater() + 2 * (pool.GetHeadsHighWater() + 1) <= pool.GetCapacity();
}
bool RoomForNode(const VP::BasePool& pool) {
  return pool.GetNodesFreeFirst() != 0 ||
         pool.GetNodesHighWater() + 1 + 2 * pool.GetHeadsHighWater() <= pool.GetCapacity();
}

void RunAgainstModel(VP::UsIntPool& pool, unsigned seed, int steps) {
  std::map<VP::BasePool::ListHandle, std::vector<std::uintptr_t>> model;
  std::set<std::uint32_t> heads;
  std::map<std::uint32_t, VP::BasePool::ListHandle> nodeOwner;
  std::set<std::uint32_t> nodes;
  std::mt19937 random(seed);
  auto pickList = [&]() {
    auto it = model.begin();
    std::advance(it, random() % model.size());
    return it;
  };
  for (int step = 0; step < steps; ++step) {
    const unsigned op = random() % 12;
    if ((op < 2 || model.empty()) && RoomForList(pool)) {
      const std::uint32_t expectedHead = ExpectedNextSlot(heads);
      const VP::BasePool::ListHandle list = pool.CreateList();
      ASSERT_EQ(list, expectedHead | VP::BasePool::kHandleBit) << "step " << step;
      heads.insert(expectedHead);
      model[list];
    } else if (model.empty()) {
      continue;
    } else if (op < 3) {
      auto it = pickList();
      pool.DestroyList(it->first);
      for (auto n = nodeOwner.begin(); n != nodeOwner.end();) {
        if (n->second == it->first) {
          nodes.erase(n->first);
          n = nodeOwner.erase(n);
        } else {
          ++n;
        }
      }
      heads.erase(it->first & ~VP::BasePool::kHandleBit);
      model.erase(it);
    } else if (op < 7 && RoomForNode(pool)) {
      auto it = pickList();
      const std::uintptr_t value = (std::uintptr_t{random() % 7} << 36) | (random() % 5);
      const std::uint32_t expectedNode = ExpectedNextSlot(nodes);
      ASSERT_EQ(pool.Add(it->first, value), expectedNode) << "step " << step;
      nodes.insert(expectedNode);
      nodeOwner[expectedNode] = it->first;
      it->second.push_back(value);
    } else if (op < 10) {
      auto it = pickList();
      if (it->second.empty()) continue;
      const std::uint32_t position = random() % it->second.size();
      const std::uint32_t node = pool.GetNode(it->first, position);
      ASSERT_NE(node, 0u);
      const std::uint32_t following = pool.GetNode(it->first, position + 1);
      ASSERT_EQ(pool.RemoveNode(it->first, node), following);
      nodes.erase(node);
      nodeOwner.erase(node);
      it->second.erase(it->second.begin() + position);
    } else if (op < 11) {
      auto it = pickList();
      const std::uintptr_t value = (std::uintptr_t{random() % 7} << 36) | (random() % 5);
      const auto hit = std::find(it->second.begin(), it->second.end(), value);
      const std::uint32_t node = pool.Find(it->first, value);
      if (hit == it->second.end()) {
        ASSERT_EQ(node, 0u);
      } else {
        ASSERT_EQ(node, pool.GetNode(it->first, static_cast<std::uint32_t>(hit - it->second.begin())));
      }
    } else if (random() % 4 == 0) {
      auto it = pickList();
      pool.ClearList(it->first);
      for (auto n = nodeOwner.begin(); n != nodeOwner.end();) {
        if (n->second == it->first) {
          nodes.erase(n->first);
          n = nodeOwner.erase(n);
        } else {
          ++n;
        }
      }
      it->second.clear();
    }
    for (const auto& [list, values] : model) ASSERT_EQ(ListValues(pool, list), values) << "step " << step;
    ASSERT_EQ(pool.GetHeadsUsed(), heads.size() + 1);
    ASSERT_EQ(pool.GetNodesUsed(), nodes.size() + 1);
    ASSERT_EQ(pool.GetHeadsHighWater(), ExpectedHighWater(heads)) << "step " << step;
    ASSERT_EQ(pool.GetNodesHighWater(), ExpectedHighWater(nodes)) << "step " << step;
    const std::uint32_t nextNode = ExpectedNextSlot(nodes);
    ASSERT_EQ(pool.GetNodesFreeFirst(), nextNode == pool.GetNodesHighWater() ? 0u : nextNode);
    ASSERT_TRUE(pool.Check()) << "step " << step;
    ASSERT_LE(pool.GetNodesHighWater() + 2 * pool.GetHeadsHighWater(), pool.GetCapacity());
    ASSERT_GE(pool.GetPeak(), pool.GetNodesHighWater() + 2 * pool.GetHeadsHighWater());
  }
}

TEST(VfxPools, HeapPoolAgainstAListModel) {
  for (std::uint32_t count : {16u, 64u, 301u}) {
    SCOPED_TRACE(count);
    VP::UsIntPool pool(VM::kVfxCategoryCommon, count);
    ASSERT_TRUE(pool.HasStorage());
    EXPECT_EQ(pool.GetCapacity(), count + (count & 1));
    RunAgainstModel(pool, count, 4000);
  }
}

TEST(VfxPools, InlinePoolAgainstAListModel) {
  for (std::uint32_t size : {256u, 1000u}) {
    SCOPED_TRACE(size);
    void* block = VM::VfxAllocate(size, VM::kVfxCategoryCommon);
    auto* pool = new (block) VP::UsIntPool(size);
    EXPECT_EQ(pool->GetCapacity(), ((size - 64) / 12) & ~1u);
    RunAgainstModel(*pool, size, 4000);
    delete pool;
  }
}

TEST(VfxPools, Edges) {
  VP::UsIntPool pool(VM::kVfxCategoryCommon, 32);
  EXPECT_EQ(pool.GetPeak(), 3u);
  VP::BasePool::ListHandle list = pool.CreateList();
  EXPECT_EQ(list, 0x80000001u);
  EXPECT_EQ(pool.Add(list, 10), 1u);
  pool.DestroyList(list);
  list = pool.CreateList();
  EXPECT_EQ(list, 0x80000001u);

  // Middle removal links the first to the third; removing the last makes its
  // predecessor the last.
  const std::uint32_t a = pool.Add(list, 1), b = pool.Add(list, 2), c = pool.Add(list, 3);
  EXPECT_EQ(pool.RemoveNode(list, b), c);
  EXPECT_EQ(pool.GetNextNode(a), c);
  EXPECT_EQ(pool.RemoveNode(list, c), 0u);
  EXPECT_EQ(pool.GetLastNode(list), a);
  EXPECT_EQ(pool.GetNode(list, 1), 0u);
  EXPECT_EQ(pool.Find(list, 99), 0u);

  // Freeing the topmost node while lower ones are free drops the mark below
  // all of them and empties the free list.
  pool.ClearList(list);
  std::uint32_t made[5];
  for (std::uint32_t& n : made) n = pool.Add(list, 7);
  EXPECT_EQ(pool.GetNodesHighWater(), 6u);
  pool.RemoveNode(list, made[1]);
  pool.RemoveNode(list, made[2]);
  EXPECT_EQ(pool.GetNodesFreeFirst(), made[1]);
  EXPECT_EQ(pool.GetNodesFreeLast(), made[2]);
  pool.RemoveNode(list, made[4]);
  EXPECT_EQ(pool.GetNodesHighWater(), made[3] + 1);
  pool.RemoveNode(list, made[3]);
  EXPECT_EQ(pool.GetNodesHighWater(), made[0] + 1);
  EXPECT_EQ(pool.GetNodesFreeFirst(), 0u);
  EXPECT_TRUE(pool.Check());

  // The null-handle forms do nothing.
  EXPECT_EQ(pool.AddNodeChecked(0), 0u);
  EXPECT_EQ(pool.RemoveNodeChecked(0, 1), 0u);
  pool.DestroyListChecked(0);
  EXPECT_TRUE(pool.Check());

  EXPECT_EQ(VP::BasePool::GetRequiredSize(3, 4), 96u);
  alignas(16) unsigned char block[96];
  auto* small = new (block) VP::BasePool(96u, 4u);
  EXPECT_EQ(small->GetCapacity(), 4u);
  small->~BasePool();
}

// An inline pool whose block does not start on a 16-byte boundary: its words
// start later than 64 bytes in, and its slots are counted from there, so
// filling it stays inside the block (the address sanitizer watches the end).
TEST(VfxPools, InlinePoolInAMisalignedBlockStaysInside) {
  constexpr std::uint32_t kSize = 64 + 10 * 12;
  auto* memory = static_cast<unsigned char*>(VM::VfxAllocate(kSize + 8, VM::kVfxCategoryCommon));
  unsigned char* start = memory + 8;
  auto* pool = new (start) VP::UsIntPool(kSize);
  EXPECT_EQ(pool->GetCapacity(), 8u);  // 10 slots would need the 8 bytes skipped
  const VP::BasePool::ListHandle list = pool->CreateList();
  std::uint32_t added = 0;
  while (pool->GetNodesHighWater() + 1 + 2 * pool->GetHeadsHighWater() <= pool->GetCapacity()) {
    pool->Add(list, ~std::uintptr_t{0});
    ++added;
  }
  EXPECT_EQ(added, 3u);  // nodes 1 to 3 beside heads 0 and 1
  EXPECT_EQ(ListValues(*pool, list).size(), added);
  pool->~UsIntPool();
  VM::VfxFree(memory);
}

TEST(VfxPools, NodeItemsOfOtherSizes) {
  struct Item {
    std::uint32_t words[3];
  };
  VP::BasePool pool(VM::kVfxCategoryCommon, 20, sizeof(Item));
  const VP::BasePool::ListHandle list = pool.CreateList();
  const Item first{{1, 2, 3}}, second{{1, 2, 4}};
  pool.AddNode(list, &first);
  const std::uint32_t node = pool.AddNode(list, &second);
  EXPECT_EQ(pool.FindNode(list, &second), node);
  EXPECT_EQ(std::memcmp(pool.GetItem(node), &second, sizeof(Item)), 0);
}

// The reference: FNV-1 with the multiplier as the start value, in 64-bit
// arithmetic reduced by hand.
std::uint32_t ReferenceHash(const std::string& text, std::uint64_t seed) {
  std::uint64_t h = seed;
  for (unsigned char c : text) h = ((h * seed) % 4294967296ull) ^ c;
  return static_cast<std::uint32_t>(h);
}

TEST(VfxPools, NameHash) {
  EXPECT_EQ(VP::HashName(""), 16777619u);
  EXPECT_EQ(VP::HashName("a"), 637696520u);
  for (const char* text : {"Ulka", "YORB::Ulka::Engine::Vfx::Vek::Effect", "veff", "\xff\x80 high bytes"}) {
    SCOPED_TRACE(text);
    EXPECT_EQ(VP::HashName(text), ReferenceHash(text, 16777619u));
    EXPECT_EQ(VP::HashBytes(text, 3), ReferenceHash(std::string(text).substr(0, 3), 16777619u));
    EXPECT_EQ(VP::HashBytesWithSeed(text, 0, 31), ReferenceHash(text, 31));
  }
  // A zero byte ends the data even within the length.
  EXPECT_EQ(VP::HashBytes("ab\0cd", 5), VP::HashName("ab"));
}

}  // namespace
