#include "Component/source/Completion/CategoryData.h"

#include <gtest/gtest.h>

namespace Component::Completion {
namespace {

using Yorb::Misc::Utf8String;

std::vector<std::string> Texts(CategoryData& c) {
  std::vector<std::string> out;
  for (const Utf8String* t : c.GetItems()) out.push_back(t->ToStdString());
  return out;
}

TEST(CategoryDataTest, KeysPackTheCategoryAndTheId) {
  CategoryData c(5);
  EXPECT_EQ(c.GetKey(0), nullptr);
  const Utf8String hello("hello");
  c.Add(&hello, 12);
  ASSERT_NE(c.GetKey(0), nullptr);
  EXPECT_EQ(*c.GetKey(0), 12u * 256 + 5);
  EXPECT_EQ(c.GetKey(1), nullptr);
  EXPECT_EQ(c.GetItems()[0], &hello);
}

TEST(CategoryDataCacheTest, KeepsTheMostRecentEntriesUpToItsCapacity) {
  CategoryDataCache c(7, 2);
  c.AddText(Utf8String("one"), 1);
  c.AddText(Utf8String("two"), 2);
  c.AddText(Utf8String("three"), 3);
  EXPECT_EQ(Texts(c), (std::vector<std::string>{"three", "two"}));
  // An id already held moves to the front and keeps its first text.
  c.AddText(Utf8String("TWO"), 2);
  EXPECT_EQ(Texts(c), (std::vector<std::string>{"two", "three"}));
  ASSERT_NE(c.GetKey(0), nullptr);
  EXPECT_EQ(c.GetKey(0)[0], 2u * 256 + 7);
  EXPECT_EQ(c.GetKey(0)[1], 3u * 256 + 7);
}

TEST(CategoryDataCacheTest, EmptyCacheHasNoKeysAndCapacityZeroTakesNothing) {
  CategoryDataCache empty(1, 3);
  EXPECT_EQ(empty.GetKey(0), nullptr);
  CategoryDataCache none(1, 0);
  EXPECT_EQ(none.AddText(Utf8String("x"), 1), nullptr);
  EXPECT_TRUE(none.GetItems().empty());
}

TEST(CategoryDataCacheTest, EntriesStayInThePoolWhileReplaced) {
  CategoryDataCache c(2, 3);
  const CategoryDataCache::Entry* first = c.AddText(Utf8String("a"), 1);
  c.AddText(Utf8String("b"), 2);
  c.AddText(Utf8String("c"), 3);
  const CategoryDataCache::Entry* fourth = c.AddText(Utf8String("d"), 4);
  EXPECT_EQ(fourth, first);  // the least recent entry's block is reused
  EXPECT_EQ(Texts(c), (std::vector<std::string>{"d", "c", "b"}));
}

}  // namespace
}  // namespace Component::Completion
