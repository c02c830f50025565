#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "yorb/Data/CacheAll.h"
#include "yorb/Data/CacheList.h"
#include "yorb/Data/CacheMap.h"

namespace {

using Yorb::Data::CacheAll;
using Yorb::Data::CacheList;
using Yorb::Data::CacheMap;

// Counts the values the caches delete.
struct Value {
  explicit Value(int* deleted) : deleted_(deleted) {}
  ~Value() { ++*deleted_; }
  int* deleted_;
};

std::int64_t g_now = 1000;
std::int64_t TestClock() {
  return g_now;
}

TEST(CacheAll, IdsAndOrdinalsAcrossRanges) {
  const CacheAll<int>::Range ranges[] = {{0, 10}, {100, 5}};
  CacheAll<int> cache(0, false, ranges, 2);
  EXPECT_EQ(cache.GetCount(), 15u);
  struct Case {
    std::int32_t id;
    bool held;
    std::uint32_t ordinal;
  } cases[] = {{9, true, 9},   {100, true, 10}, {104, true, 14},
               {10, false, 0}, {105, false, 0}, {-1, false, 0}};
  for (const Case& c : cases) {
    std::uint32_t ordinal = 0;
    EXPECT_EQ(cache.OrdinalOf(c.id, ordinal), c.held) << c.id;
    if (c.held) {
      EXPECT_EQ(ordinal, c.ordinal) << c.id;
    }
    EXPECT_EQ(cache.Get(c.id) != nullptr, c.held) << c.id;
  }
  std::int32_t id = 0;
  EXPECT_NE(cache.GetByOrdinal(12, &id), nullptr);
  EXPECT_EQ(id, 102);
  EXPECT_EQ(cache.GetByOrdinal(15, &id), nullptr);
  EXPECT_EQ(id, -1);
  cache.Set(104, 7);
  cache.Set(105, 8);  // no slot: nothing stored
  EXPECT_EQ(cache.GetByOrdinal(14, &id)->GetValue(), 7);
}

// Ranges made without room get it once a caller confirms their ids: the
// values move with their ids, a smaller count drops (and deletes) those
// past it, the slots past the ranges stay at the end.
TEST(CacheAll, RangeCountsGrowAndShrinkKeepingTheValuesOfTheirIds) {
  const CacheAll<Value*>::Range ranges[] = {{0, 0}, {100, 0}};
  int deleted = 0;
  {
    CacheAll<Value*> cache(0, true, ranges, 2);
    EXPECT_EQ(cache.GetCount(), 0u);
    EXPECT_EQ(cache.Get(100), nullptr);
    ASSERT_TRUE(cache.SetRangeCount(1, 3));
    Value* at101 = new Value(&deleted);
    Value* at102 = new Value(&deleted);
    cache.Set(101, at101);
    cache.Set(102, at102);
    ASSERT_TRUE(cache.SetRangeCount(0, 2));  // range 1 moves up by two slots
    EXPECT_EQ(cache.GetCount(), 5u);
    std::int32_t id = 0;
    ASSERT_NE(cache.GetByOrdinal(3, &id), nullptr);
    EXPECT_EQ(id, 101);
    EXPECT_EQ(cache.Get(101)->GetValue(), at101);
    EXPECT_EQ(cache.Get(102)->GetValue(), at102);
    Value* at1 = new Value(&deleted);
    cache.Set(1, at1);
    ASSERT_TRUE(cache.SetRangeCount(1, 2));  // id 102 has no slot any more
    EXPECT_EQ(deleted, 1);
    EXPECT_EQ(cache.Get(102), nullptr);
    EXPECT_EQ(cache.Get(101)->GetValue(), at101);
    EXPECT_EQ(cache.Get(1)->GetValue(), at1);
    EXPECT_FALSE(cache.SetRangeCount(2, 1));           // no such range
    EXPECT_FALSE(cache.SetRangeCount(0, UINT32_MAX));  // more slots than the count holds
    EXPECT_EQ(cache.GetCount(), 4u);
  }
  EXPECT_EQ(deleted, 3);
  // A size larger than the ranges keeps its slots past them.
  const CacheAll<int>::Range one[] = {{10, 1}};
  CacheAll<int> sized(4, false, one, 1);
  ASSERT_TRUE(sized.SetRangeCount(0, 2));
  EXPECT_EQ(sized.GetCount(), 5u);
  sized.Set(11, 5);
  EXPECT_EQ(sized.Get(11)->GetValue(), 5);
}

TEST(CacheAll, WithoutRangesTheIdIsTheOrdinalAndOwnedValuesAreDeleted) {
  int deleted = 0;
  {
    CacheAll<Value*> cache(3, true, nullptr, 0);
    cache.Set(0, new Value(&deleted));
    cache.Set(0, new Value(&deleted));  // the replaced value goes
    EXPECT_EQ(deleted, 1);
    cache.Set(2, new Value(&deleted));
    EXPECT_EQ(cache.Get(3), nullptr);
  }
  EXPECT_EQ(deleted, 3);
}

TEST(CacheAll, AnOwnedValueForAnIdWithoutASlotIsDeletedNotKept) {
  const CacheAll<Value*>::Range ranges[] = {{100, 2}};
  int deleted = 0;
  {
    CacheAll<Value*> cache(0, true, ranges, 1);
    cache.Set(102, new Value(&deleted));  // past the range
    EXPECT_EQ(deleted, 1);
    cache.Set(-1, new Value(&deleted));
    EXPECT_EQ(deleted, 2);
    cache.Set(101, new Value(&deleted));
    EXPECT_EQ(deleted, 2);
  }
  EXPECT_EQ(deleted, 3);
}

std::vector<std::int32_t> Ids(const CacheList<Value*>& cache) {
  std::vector<std::int32_t> ids;
  cache.ForEachId([&ids](std::int32_t id) { ids.push_back(id); });
  return ids;
}

TEST(CacheList, EvictsTheLeastRecentlyUsedEntryNobodyHolds) {
  int deleted = 0;
  CacheList<Value*> cache(2, true);
  cache.Set(1, new Value(&deleted));
  cache.Set(2, new Value(&deleted));
  cache.Get(2)->Release();  // 2 used last
  cache.Set(3, new Value(&deleted));
  EXPECT_EQ(Ids(cache), (std::vector<std::int32_t>{3, 2}));
  EXPECT_EQ(deleted, 1);
}

TEST(CacheList, AHeldEntryIsSkippedAndAllHeldLetsTheListGrow) {
  int deleted = 0;
  CacheList<Value*> cache(2, true);
  cache.Set(1, new Value(&deleted));
  cache.Set(2, new Value(&deleted));
  auto* one = cache.Get(1);  // held
  cache.Set(3, new Value(&deleted));
  EXPECT_EQ(Ids(cache), (std::vector<std::int32_t>{3, 1}));
  EXPECT_EQ(deleted, 1);
  auto* three = cache.Get(3);
  cache.Set(4, new Value(&deleted));
  EXPECT_EQ(Ids(cache).size(), 3u);
  one->Release();
  three->Release();
}

TEST(CacheMap, TrimEvictsIdleEntriesByWideningCutoffs) {
  int deleted = 0;
  g_now = 1000;
  CacheMap<Value*> cache(1, true, &TestClock);
  cache.Set(1, new Value(&deleted));
  cache.Set(2, new Value(&deleted));
  cache.Get(1)->Release();
  cache.Get(2)->Release();
  g_now = 1025;  // released 25 s ago: the 30 s cutoff finds none, the 20 s one both
  EXPECT_TRUE(cache.Trim());
  EXPECT_EQ(cache.GetCount(), 0u);
  EXPECT_EQ(deleted, 2);
}

TEST(CacheMap, RecentlyReleasedEntriesStay) {
  int deleted = 0;
  g_now = 1000;
  CacheMap<Value*> cache(1, true, &TestClock);
  cache.Set(1, new Value(&deleted));
  cache.Set(2, new Value(&deleted));
  g_now = 1005;
  EXPECT_FALSE(cache.Trim());
  EXPECT_EQ(cache.GetCount(), 2u);
  EXPECT_EQ(deleted, 0);
}

TEST(CacheMap, ReleaseRefreshesTheReleaseTimeAndHeldEntriesNeverGo) {
  int deleted = 0;
  g_now = 1000;
  CacheMap<Value*> cache(0, true, &TestClock);
  cache.Set(1, new Value(&deleted));
  cache.Set(2, new Value(&deleted));
  auto* held = cache.Get(2);
  g_now = 1100;
  cache.Get(1)->Release();  // read just now
  EXPECT_FALSE(cache.Trim());
  EXPECT_EQ(cache.GetCount(), 2u);
  g_now = 1200;
  EXPECT_FALSE(cache.Trim());  // 1 goes, 2 is still held
  EXPECT_EQ(cache.GetCount(), 1u);
  held->Release();
  g_now = 1300;
  EXPECT_TRUE(cache.Trim());
  EXPECT_EQ(deleted, 2);
}

TEST(CacheMap, OneTrimEvictsAtMostTenEntries) {
  int deleted = 0;
  g_now = 1000;
  CacheMap<Value*> cache(0, true, &TestClock);
  for (int i = 0; i < 25; ++i) cache.Set(i, new Value(&deleted));
  g_now = 2000;
  EXPECT_FALSE(cache.Trim());
  EXPECT_EQ(cache.GetCount(), 15u);
  EXPECT_FALSE(cache.Trim());
  EXPECT_TRUE(cache.Trim());
  EXPECT_EQ(deleted, 25);
}

}  // namespace
