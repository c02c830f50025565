#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <unordered_map>
#include <vector>

#include "src/Lay/Interfaces/TDynamicArray.h"
#include "src/Lay/Library/Chronograph.h"
#include "src/Lay/Library/MemoryTagStatistics.h"
#include "src/Lay/Library/PointerMapBase.h"
#include "src/Lay/Library/StatisticsInfo.h"
#include "src/Lay/Parvel/LayoutApi.h"
#include "support/LayoutDoubles.h"

namespace {

namespace C = YORB::Ulka::Engine::Lay::Parvel::Common;
namespace P = YORB::Ulka::Engine::Lay::Parvel;
using LayoutDoubles::LayoutMemoryScope;

TEST(TDynamicArray, RemovalMovesLastIntoHoleAndFixedBufferNeverGrows) {
  LayoutMemoryScope memory;
  C::TDynamicArray<std::uint32_t> a;
  for (std::uint32_t v : {10u, 11u, 12u, 13u}) ASSERT_TRUE(a.Append(v));
  ASSERT_TRUE(a.RemoveAt(1));
  EXPECT_EQ(a.GetCount(), 3u);
  EXPECT_EQ(a[0], 10u);
  EXPECT_EQ(a[1], 13u);
  EXPECT_EQ(a[2], 12u);
  EXPECT_FALSE(a.RemoveAt(3));

  std::uint32_t buffer[2];
  C::TDynamicArray<std::uint32_t> fixed(buffer, 2);
  EXPECT_TRUE(fixed.Append(1));
  EXPECT_TRUE(fixed.Append(2));
  EXPECT_FALSE(fixed.Append(3));
  EXPECT_FALSE(fixed.Resize(5));
  EXPECT_EQ(fixed.GetCount(), 2u);
  // The flag bits of both words stay as constructed.
  EXPECT_EQ(fixed.GetCapacityWord() & 0xFFE00000u, 0x08400000u);
}

TEST(TDynamicArray, GrowthPastTheCapacityFieldIsRefusedWithoutTouchingFlags) {
  LayoutMemoryScope memory;
  C::TDynamicArray<std::uint8_t> a;
  ASSERT_TRUE(a.Resize(100));
  const std::uint32_t countTop = a.GetCountWord() & 0xFF000000u;
  const std::uint32_t capacityFlags = a.GetCapacityWord() & ~C::TDynamicArrayBase::kCapacityMask;
  EXPECT_FALSE(a.Resize(C::TDynamicArrayBase::kMaxElements + 1));
  EXPECT_FALSE(a.Resize(0x01000000u));  // would spill into the count word's top byte
  EXPECT_EQ(a.GetCount(), 100u);
  EXPECT_EQ(a.GetCountWord() & 0xFF000000u, countTop);
  EXPECT_EQ(a.GetCapacityWord() & ~C::TDynamicArrayBase::kCapacityMask, capacityFlags);
  EXPECT_TRUE(a.OwnsStorage());
}

TEST(TDynamicArray, StorageIsCountedAndGivenBack) {
  LayoutMemoryScope memory;
  const std::int32_t bytes = P::API::GetDynamicArrayBytes();
  const std::int32_t blocks = P::API::GetDynamicArrayBlockCount();
  {
    C::TDynamicPointerArray<int> a;
    int x = 0;
    for (int i = 0; i < 40; ++i) ASSERT_TRUE(a.Append(&x));
    EXPECT_GT(P::API::GetDynamicArrayBytes(), bytes);
    EXPECT_EQ(a.GetElementSize(), sizeof(void*));
    EXPECT_EQ(a.GetAt(40), nullptr);
    a.Clear();
    EXPECT_EQ(a.GetCount(), 0u);
    EXPECT_GT(a.GetCapacity(), 0u);  // Clear keeps the storage
    a.ClearAndFree();
    EXPECT_EQ(a.GetCapacity(), 0u);
  }
  EXPECT_EQ(P::API::GetDynamicArrayBytes(), bytes);
  EXPECT_EQ(P::API::GetDynamicArrayBlockCount(), blocks);
}

TEST(PointerMapBase, GrowsAtTwoThirdsAndKeepsEdgeCases) {
  LayoutMemoryScope memory;
  C::PointerMapBase map;
  EXPECT_EQ(map.GetCapacity(), 16u);
  for (std::uintptr_t i = 1; i <= 11; ++i) ASSERT_TRUE(map.Insert(i * 16, i));
  EXPECT_EQ(map.GetCapacity(), 16u);
  ASSERT_TRUE(map.Insert(12 * 16, 12));
  EXPECT_EQ(map.GetCapacity(), 32u);
  EXPECT_FALSE(map.Reserve(1));
  EXPECT_TRUE(map.Reserve(8));
  EXPECT_EQ(map.GetCapacity(), 32u);
  EXPECT_FALSE(map.Insert(0, 5));
  std::uintptr_t value = 0;
  EXPECT_TRUE(map.Lookup(5 * 16, value));
  EXPECT_EQ(value, 5u);
  EXPECT_TRUE(map.Validate());
  map.Release();
  EXPECT_FALSE(map.Validate());
  EXPECT_EQ(map.Find(16), map.GetCapacity());

  // A table of two entries fills before it grows: a missing key still ends its walk.
  C::PointerMapBase pair(2);
  ASSERT_TRUE(pair.Insert(16, 1));
  ASSERT_TRUE(pair.Insert(32, 2));
  ASSERT_EQ(pair.GetCapacity(), 2u);
  EXPECT_EQ(pair.Find(48), pair.GetCapacity());
  EXPECT_TRUE(pair.Erase(16));
  EXPECT_FALSE(pair.Erase(16));
  EXPECT_TRUE(pair.Lookup(32, value));
  EXPECT_EQ(value, 2u);
  EXPECT_TRUE(pair.Validate());
}

TEST(PointerMapBase, MatchesUnorderedMapOnRandomRuns) {
  LayoutMemoryScope memory;
  for (std::uint32_t seed : {1u, 7u, 99u}) {
    std::mt19937 random(seed);
    C::PointerMapBase map;
    std::unordered_map<std::uintptr_t, std::uintptr_t> reference;
    // Few distinct addresses so that erasures hit live keys and chains collide.
    std::uniform_int_distribution<std::uintptr_t> key(1, 300);
    for (int step = 0; step < 4000; ++step) {
      const std::uintptr_t k = key(random) * 16 + 0x10000;
      switch (random() % 3) {
        case 0:
        case 1:
          ASSERT_TRUE(map.Insert(k, step));
          reference[k] = static_cast<std::uintptr_t>(step);
          break;
        default:
          ASSERT_EQ(map.Erase(k), reference.erase(k) == 1);
      }
      ASSERT_TRUE(map.Validate()) << "seed " << seed << " step " << step;
      ASSERT_EQ(map.GetCount(), reference.size());
    }
    for (const auto& [k, v] : reference) {
      std::uintptr_t found = 0;
      ASSERT_TRUE(map.Lookup(k, found));
      EXPECT_EQ(found, v);
    }
    std::size_t visited = 0;
    for (std::uint32_t i = map.First(); map.IsValid(i); i = map.Next(i)) ++visited;
    EXPECT_EQ(visited, reference.size());
  }
}

// Where growth puts each entry is fixed by the rule, not only what it finds:
// every old entry is placed again in old-table order, at the first free entry
// from its home. A plain model of the table (the same hash, linear probing,
// growth at two thirds) must agree entry for entry after every insertion,
// through growths of tables with entries erased (free entries among used
// ones at random) and keys crowded onto a few homes.
TEST(PointerMapBase, GrowthPlacesEveryEntryWhereReinsertionInOldOrderDoes) {
  LayoutMemoryScope memory;
  struct Model {
    std::vector<std::uintptr_t> keys = std::vector<std::uintptr_t>(16, 0);
    std::vector<std::uintptr_t> values = std::vector<std::uintptr_t>(16, 0);
    std::uint32_t count = 0;
    std::uint32_t Home(std::uintptr_t k) const {
      return static_cast<std::uint32_t>((k >> 4) * 0x9E3779B1u) & static_cast<std::uint32_t>(keys.size() - 1);
    }
    void Place(std::uintptr_t k, std::uintptr_t v) {
      std::uint32_t i = Home(k);
      while (keys[i] != 0 && keys[i] != k) i = (i + 1) & static_cast<std::uint32_t>(keys.size() - 1);
      if (keys[i] == 0) ++count;
      keys[i] = k;
      values[i] = v;
    }
    void Insert(std::uintptr_t k, std::uintptr_t v) {
      if (count + count / 2 >= keys.size()) {
        const std::vector<std::uintptr_t> oldKeys = keys, oldValues = values;
        keys.assign(oldKeys.size() * 2, 0);
        values.assign(oldKeys.size() * 2, 0);
        count = 0;
        for (std::size_t i = 0; i < oldKeys.size(); ++i)
          if (oldKeys[i] != 0) Place(oldKeys[i], oldValues[i]);
      }
      Place(k, v);
    }
  };
  struct Case {
    const char* name;
    std::uintptr_t spread;  // keys drawn from this many 16-byte addresses
    bool erase;
  };
  const Case cases[] = {
      {"wide keys, inserts only", 1u << 28, false},
      {"wide keys, every fourth step erases", 1u << 28, true},
      {"crowded keys, every fourth step erases", 3000, true},
  };
  for (const Case& c : cases) {
    std::mt19937_64 random(42);
    C::PointerMapBase map;
    Model model;
    std::vector<std::uintptr_t> live;
    std::uint32_t lastCapacity = 0;
    for (int step = 0; step < 6000; ++step) {
      if (c.erase && step % 4 == 3 && !live.empty()) {
        // Erased from the map only: the model is rebuilt from the map's own
        // entries below, so only growth and placement are compared.
        const std::size_t at = random() % live.size();
        ASSERT_TRUE(map.Erase(live[at])) << c.name;
        live[at] = live.back();
        live.pop_back();
        model.keys.assign(map.GetCapacity(), 0);
        model.values.assign(map.GetCapacity(), 0);
        for (std::uint32_t i = 0; i < map.GetCapacity(); ++i) {
          model.keys[i] = map.KeyAt(i);
          model.values[i] = map.KeyAt(i) != 0 ? map.ValueAt(i) : 0;
        }
        model.count = map.GetCount();
        continue;
      }
      const std::uintptr_t k = 0x100000 + (random() % c.spread) * 16;
      ASSERT_TRUE(map.Insert(k, static_cast<std::uintptr_t>(step)));
      model.Insert(k, static_cast<std::uintptr_t>(step));
      if (std::find(live.begin(), live.end(), k) == live.end()) live.push_back(k);
      ASSERT_EQ(map.GetCapacity(), model.keys.size()) << c.name << " step " << step;
      ASSERT_EQ(map.GetCount(), model.count) << c.name << " step " << step;
      // Every entry right after each growth, and now and then in between.
      if (map.GetCapacity() == lastCapacity && step % 50 != 0) continue;
      lastCapacity = map.GetCapacity();
      for (std::uint32_t i = 0; i < map.GetCapacity(); ++i) {
        ASSERT_EQ(map.KeyAt(i), model.keys[i]) << c.name << " step " << step << " entry " << i;
        if (model.keys[i] != 0) ASSERT_EQ(map.ValueAt(i), model.values[i]) << c.name << " entry " << i;
      }
    }
  }
}

// The typed map of record addresses: values are the pointers put in, a null
// address is refused, an address put in again replaces its value.
TEST(PointerMapBase, TypedRecordMapKeepsPointersByRecordAddress) {
  LayoutMemoryScope memory;
  alignas(16) static const std::uint8_t records[64] = {};
  int a = 1, b = 2;
  C::TPointerMap<C::TLayAddress_, int> map;
  EXPECT_FALSE(map.Insert(C::TLayAddress_{nullptr}, &a));
  EXPECT_TRUE(map.Insert(C::TLayAddress_{records}, &a));
  EXPECT_TRUE(map.Insert(C::TLayAddress_{records + 16}, &b));
  EXPECT_EQ(map.FindValue(C::TLayAddress_{records}), &a);
  EXPECT_TRUE(map.Insert(C::TLayAddress_{records}, &b));
  EXPECT_EQ(map.FindValue(C::TLayAddress_{records}), &b);
  EXPECT_EQ(map.GetCount(), 2u);
  EXPECT_TRUE(map.Erase(C::TLayAddress_{records + 16}));
  EXPECT_EQ(map.FindValue(C::TLayAddress_{records + 16}), nullptr);
  EXPECT_FALSE(map.Erase(C::TLayAddress_{records + 32}));
  EXPECT_TRUE(map.Validate());
}

TEST(StatisticsInfo, RunningSumKeepsExtremesAndRefusesBadIndexOrKind) {
  C::StatisticsInfo stats(2);
  ASSERT_TRUE(stats.SetKind(1, C::StatisticEntry::kReal));
  EXPECT_TRUE(stats.AddInteger(0, +1));
  EXPECT_TRUE(stats.AddInteger(0, +1));
  EXPECT_TRUE(stats.AddInteger(0, -1));
  const C::StatisticEntry* e = stats.GetEntry(0);
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->total.i, 1);
  EXPECT_EQ(e->maximum.i, 2);
  EXPECT_EQ(e->minimum.i, 0);
  EXPECT_EQ(e->samples, 3u);
  EXPECT_EQ(e->positive, 2u);
  EXPECT_EQ(e->negative, 1u);
  EXPECT_FALSE(stats.AddInteger(1, 1));  // a real entry
  EXPECT_FALSE(stats.AddInteger(2, 1));  // outside
  EXPECT_EQ(stats.GetEntry(2), nullptr);
  EXPECT_FALSE(stats.AllTotalsZero());
  EXPECT_TRUE(stats.AddInteger(0, -1));
  EXPECT_TRUE(stats.AllTotalsZero());

  LayoutMemoryScope memory;
  C::Histogram histogram;
  histogram.Add(5, 2);
  histogram.Add(-3);
  EXPECT_EQ(histogram.Count(5), 2);
  EXPECT_EQ(histogram.Count(4), 0);
  C::TDynamicArray<std::int32_t> keys;
  ASSERT_TRUE(histogram.Keys(keys, true));
  ASSERT_EQ(keys.GetCount(), 2u);
  EXPECT_EQ(keys[0], -3);
  EXPECT_EQ(keys[1], 5);
}

struct FakeClock {
  std::uint64_t now = 1000;
  static std::uint64_t Read(void* self) { return static_cast<FakeClock*>(self)->now; }
  C::ChronographClock Clock() { return {&Read, this}; }
};

TEST(Chronograph, DumpsNestedPeriodsOnAFakeClock) {
  LayoutMemoryScope memory;
  FakeClock clock;
  C::Chronograph chrono(clock.Clock());
  C::DebugLines lines;
  chrono.End();  // only the root open: nothing
  ASSERT_TRUE(chrono.Begin("Outer"));
  clock.now += 10;
  ASSERT_TRUE(chrono.Begin("Inner"));
  clock.now += 30;
  chrono.End();
  clock.now += 10;
  chrono.End();
  chrono.Dump(lines);
  EXPECT_TRUE(lines.empty());  // the root has not stopped
  clock.now += 50;
  chrono.StopRoot();
  chrono.Dump(lines);
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0], "     100 msec (Local       50) ---- : Root");
  EXPECT_EQ(lines[1], "      50 msec (Local       20)  50% :  Outer");
  EXPECT_EQ(lines[2], "      30 msec (Local       30)  60% :   Inner");
  ASSERT_NE(chrono.Find("Inner"), nullptr);
  EXPECT_EQ(chrono.Find("Root"), nullptr);

  chrono.Reset();
  lines.clear();
  chrono.Dump(lines);
  EXPECT_TRUE(lines.empty());
  // A root that stops in the millisecond it started reports nothing; a child
  // whose parent lasted 0 ms shows 0%.
  ASSERT_TRUE(chrono.Begin("Again"));
  chrono.End();
  chrono.StopRoot();
  chrono.Dump(lines);
  EXPECT_TRUE(lines.empty());
}

TEST(MemoryTagStatistics, CountsByTagWithUncategorisedFallback) {
  ASSERT_TRUE(C::CreateMemoryTagStatistics());
  EXPECT_EQ(C::GetMemoryTagEntryCount(), C::kKnownTagCount);
  C::OnLayoutAllocation(100, "Ulka.Engine.Lay.Layout.Block");
  C::OnLayoutFree(100, "Ulka.Engine.Lay.Layout.Block");
  C::OnLayoutAllocation(40, "Ulka.Engine.Lay.Layout.Block");
  C::MemoryTagEntry block;
  ASSERT_TRUE(C::ReadMemoryTagEntry("Ulka.Engine.Lay.Layout.Block", block));
  EXPECT_EQ(block.bytes, 40u);
  EXPECT_EQ(block.peakBytes, 100u);

  C::OnLayoutAllocation(8, "Ulka.Engine.Lay.Factory");
  C::OnLayoutAllocation(8, nullptr);
  C::MemoryTagEntry other;
  ASSERT_TRUE(C::ReadMemoryTagEntry("Ulka.Engine.Lay.Factory", other));
  EXPECT_STREQ(other.text, "- Not Categorized -");
  EXPECT_EQ(other.bytes, 16u);

  C::MemoryTagTotals before;
  ASSERT_TRUE(C::ReadMemoryTagTotals(before));
  C::OnLayoutReallocation(100, 60, "Ulka.Engine.Lay.Common.STL");
  C::MemoryTagTotals after;
  ASSERT_TRUE(C::ReadMemoryTagTotals(after));
  EXPECT_EQ(after.bytes, before.bytes - 40);
  EXPECT_EQ(after.reallocations, before.reallocations + 1);
  C::MemoryTagEntry stl;
  ASSERT_TRUE(C::ReadMemoryTagEntry("Ulka.Engine.Lay.Common.STL", stl));
  EXPECT_EQ(stl.frees, 1u);
  EXPECT_EQ(stl.allocations, 1u);
  C::DestroyMemoryTagStatistics();
  EXPECT_FALSE(C::HasMemoryTagStatistics());
  C::OnLayoutAllocation(8, "Ulka.Engine.Lay");  // no table: nothing happens
}

TEST(MemoryTagStatistics, LeakReportListsBlocksInUseThroughOnePointerFormat) {
  LayoutMemoryScope memory;
  void* block = memory.Space()->Allocate(48, {16, "Ulka.Engine.Lay.Layout.Block"});
  ASSERT_NE(block, nullptr);
  C::DebugLines lines;
  C::LeakReport(memory.Space(), &lines);
  ASSERT_GE(lines.size(), 2u);
  EXPECT_EQ(lines[0], "===Lay Memory Remain Check...");
  bool found = false;
  for (const std::string& line : lines)
    if (line.find(C::PointerText(block)) != std::string::npos &&
        line.find("Layout.Block") != std::string::npos)
      found = true;
  EXPECT_TRUE(found);
  memory.Space()->Free(block);
  lines.clear();
  C::LeakReport(nullptr, &lines);
  EXPECT_EQ(lines.size(), 1u);
}

}  // namespace
