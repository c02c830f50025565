// The fixed-pool list and the ascending insertion the distance-sorted
// collections use.

#include <gtest/gtest.h>

#include <vector>

#include "src/Lay/Default/External/Dramo/TFixedArrayedList.h"

namespace {

namespace Co = YORB::Ulka::Engine::Lay::Parvel::Common;
using List = Co::TFixedArrayedList<const float*>;

bool KeyOfValue(const float* const& value, const void*, float& key) {
  if (value == nullptr) return false;  // passed over
  key = *value;
  return true;
}

std::vector<const float*> Values(const List& list) {
  std::vector<const float*> out;
  for (auto* node = list.GetHead(); node != nullptr; node = node->next) out.push_back(node->value);
  return out;
}

TEST(FixedArrayedListTest, NodesComeInIndexOrderAndExhaustionRefuses) {
  List list;
  ASSERT_TRUE(list.Initialize(2));
  const float a = 1.0f;
  auto* first = list.PushFront(&a);
  auto* second = list.PushFront(&a);
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(list.IndexOf(first), 0u);
  EXPECT_EQ(list.IndexOf(second), 1u);
  EXPECT_EQ(list.GetHighestUse(), 2);
  EXPECT_EQ(list.PushFront(&a), nullptr);
  EXPECT_EQ(list.GetAllocationCount(), 2u);
  EXPECT_EQ(Values(list).size(), 2u);
  EXPECT_TRUE(list.Initialize(0));
  EXPECT_EQ(list.GetCapacity(), 0);
  EXPECT_EQ(list.GetHead(), nullptr);
  EXPECT_FALSE(list.Initialize(70000));
}

TEST(FixedArrayedListTest, AscendingInsertionKeepsEqualKeysInArrivalOrder) {
  const float keys[] = {5.0f, 1.0f, 5.0f, 3.0f};
  List list;
  ASSERT_TRUE(list.Initialize(8));
  for (const float& k : keys) {
    Co::TListVisitorAddSortedAscend<const float*> add(&k, k, &KeyOfValue, nullptr);
    list.Visit(add);
    EXPECT_NE(add.GetInserted(), nullptr);
  }
  EXPECT_EQ(Values(list), (std::vector<const float*>{&keys[1], &keys[3], &keys[0], &keys[2]}));

  // A node without a key is passed over; at the tail the new value follows it.
  List gaps;
  ASSERT_TRUE(gaps.Initialize(4));
  gaps.PushFront(nullptr);
  Co::TListVisitorAddSortedAscend<const float*> add(&keys[0], 5.0f, &KeyOfValue, nullptr);
  gaps.Visit(add);
  EXPECT_EQ(Values(gaps), (std::vector<const float*>{nullptr, &keys[0]}));
  // A full pool leaves the list as it was.
  List full;
  ASSERT_TRUE(full.Initialize(1));
  full.PushFront(&keys[1]);
  Co::TListVisitorAddSortedAscend<const float*> more(&keys[3], 3.0f, &KeyOfValue, nullptr);
  full.Visit(more);
  EXPECT_EQ(more.GetInserted(), nullptr);
  EXPECT_EQ(Values(full), (std::vector<const float*>{&keys[1]}));
}

}  // namespace
