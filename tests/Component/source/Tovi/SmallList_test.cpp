#include <gtest/gtest.h>

#include <cstddef>
#include <utility>
#include <vector>

#include "Component/source/Tovi/SmallList.h"

namespace Tovi::small_list_test {

using List = SmallList<int, 2>;

std::vector<int> Values(const List& list) {
  return std::vector<int>(list.begin(), list.end());
}

// Each step is checked against a std::vector given the same operations, so
// the list's order holds across its move to the heap and back.
TEST(SmallList, KeepsOrderAcrossTheMoveToTheHeapAndBack) {
  struct Case {
    const char* name;
    int pushed;
    std::vector<std::size_t> erasedAt;
  };
  const Case cases[] = {
      {"in place only, erase the front", 2, {0, 0}},
      {"in place only, erase the back", 2, {1, 0}},
      {"one past in place, erase the middle", 3, {1, 0, 0}},
      {"on the heap, emptied from the back", 6, {5, 4, 3, 2, 1, 0}},
      {"on the heap, emptied from the front", 6, {0, 0, 0, 0, 0, 0}},
      {"on the heap, the middle then the rest", 5, {2, 2, 0, 1, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    List list;
    std::vector<int> reference;
    for (int value = 0; value < c.pushed; ++value) {
      list.push_back(value * 10);
      reference.push_back(value * 10);
      ASSERT_EQ(reference, Values(list));
    }
    for (const std::size_t at : c.erasedAt) {
      const auto next = list.erase(list.begin() + static_cast<std::ptrdiff_t>(at));
      reference.erase(reference.begin() + static_cast<std::ptrdiff_t>(at));
      ASSERT_EQ(reference, Values(list));
      EXPECT_EQ(list.begin() + static_cast<std::ptrdiff_t>(at), next) << "the place after the erased one";
    }
    EXPECT_TRUE(list.empty());
    // The list grows again after it was emptied.
    for (int value = 0; value < c.pushed; ++value) {
      list.push_back(value);
    }
    EXPECT_EQ(static_cast<std::size_t>(c.pushed), list.size());
    EXPECT_EQ(c.pushed - 1, list[list.size() - 1]);
  }
}

TEST(SmallList, RemoveTakesEveryEqualValueAndKeepsTheRest) {
  List list;
  for (const int value : {1, 2, 1, 3, 1}) {
    list.push_back(value);
  }
  EXPECT_EQ(3u, list.remove(1));
  EXPECT_EQ((std::vector<int>{2, 3}), Values(list));
  EXPECT_EQ(0u, list.remove(7)) << "absent: nothing goes";
  EXPECT_EQ(1u, list.remove(2));
  EXPECT_EQ((std::vector<int>{3}), Values(list));
}

TEST(SmallList, AssignReplacesTheValuesInPlaceOrOnTheHeap) {
  List list;
  for (const int value : {9, 8, 7}) {
    list.push_back(value);
  }
  for (const std::size_t count : {std::size_t{5}, std::size_t{1}, std::size_t{0}, std::size_t{3}}) {
    SCOPED_TRACE(count);
    list.assign(count, 4);
    EXPECT_EQ(std::vector<int>(count, 4), Values(list));
    const int source[] = {1, 2, 3, 4, 5};
    list.assign(source, source + count);
    EXPECT_EQ(std::vector<int>(source, source + count), Values(list));
  }
}

TEST(SmallList, CopiesAreApartAndAMoveEmptiesItsSource) {
  for (const int count : {1, 2, 5}) {
    SCOPED_TRACE(count);
    List source;
    for (int value = 0; value < count; ++value) {
      source.push_back(value);
    }
    const std::vector<int> expected = Values(source);
    List copy = source;
    copy.push_back(99);
    EXPECT_EQ(expected, Values(source)) << "a copy's change leaves the source alone";

    List assigned;
    assigned.push_back(42);
    assigned = source;
    EXPECT_EQ(expected, Values(assigned));

    List moved = std::move(source);
    EXPECT_EQ(expected, Values(moved));
    EXPECT_TRUE(source.empty());  // NOLINT(bugprone-use-after-move): a moved-from list is empty.
    source.push_back(7);
    EXPECT_EQ(std::vector<int>{7}, Values(source)) << "a moved-from list is usable";

    List target;
    for (int value = 0; value < 4; ++value) {
      target.push_back(-value);
    }
    target = std::move(moved);
    EXPECT_EQ(expected, Values(target));
    EXPECT_TRUE(moved == List()) << "compares equal to an empty list";  // NOLINT(bugprone-use-after-move)
    EXPECT_TRUE(expected == target);
  }
}

}  // namespace Tovi::small_list_test
