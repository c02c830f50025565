// The selection's steps against a small list that answers them the way a
// selector's two values do: writing the selected item writes its index back
// as the selected index, and a changed selected index selects again.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "Component/source/Tovi/Controls/SelectionState.h"

namespace {

using Tovi::Controls::SelectionState;

std::string Join(const std::vector<std::int32_t>& indices) {
  std::string text;
  for (const std::int32_t index : indices) {
    text += (text.empty() ? "" : ",") + std::to_string(index);
  }
  return text;
}

// Items 0..count-1; the selected item is the index itself (or -1 for none),
// so writing it back gives the index it names.
class ListDouble final : public SelectionState::Items {
 public:
  explicit ListDouble(std::int32_t count) : count_(count) {}

  std::int32_t GetSelectionItemCount() const override { return count_; }
  void WriteSelectedItem(std::int32_t index) override {
    log.push_back("item=" + std::to_string(index));
    if (index == selectedItem_) {
      return;
    }
    selectedItem_ = index;
    WriteSelectedIndex(index);
  }
  void ShowItemSelected(std::int32_t index, bool selected) override {
    shown.push_back(std::to_string(index) + (selected ? "+" : "-"));
  }
  void RaiseSelectionChanged(const std::vector<std::int32_t>& added,
                             const std::vector<std::int32_t>& removed) override {
    log.push_back("changed added[" + Join(added) + "] removed[" + Join(removed) + "]");
  }

  // The selected index's own write: a changed value selects.
  void WriteSelectedIndex(std::int32_t value) {
    if (value == selectedIndex_) {
      return;
    }
    selectedIndex_ = value;
    state.SelectIndex(*this, value);
  }
  std::int32_t SelectedIndex() const { return selectedIndex_; }

  SelectionState state;
  std::vector<std::string> log;
  std::vector<std::string> shown;

 private:
  std::int32_t count_;
  std::int32_t selectedIndex_ = SelectionState::kNone;
  std::int32_t selectedItem_ = SelectionState::kNone;
};

struct SelectCase {
  const char* name;
  std::int32_t count;
  std::int32_t before;  // selected first (its log is dropped); -1 for none
  std::int32_t written;
  std::int32_t finalIndex;
  std::int32_t current;  // the index the containers show as selected
  std::vector<std::string> log;
};

class SelectionStateTest : public ::testing::TestWithParam<SelectCase> {};

TEST_P(SelectionStateTest, WritesSelectAndReportInOrder) {
  const SelectCase& c = GetParam();
  ListDouble list(c.count);
  if (c.before >= 0) {
    list.WriteSelectedIndex(c.before);
    list.log.clear();
  }
  list.WriteSelectedIndex(c.written);
  EXPECT_EQ(list.SelectedIndex(), c.finalIndex);
  EXPECT_EQ(list.state.GetCurrentIndex(), c.current);
  EXPECT_EQ(list.log, c.log);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SelectionStateTest,
    ::testing::Values(
        SelectCase{"InRangeSelectsOnce", 3, -1, 1, 1, 1, {"item=1", "changed added[1] removed[]"}},
        // The item written back is 2, whose own selection completes first.
        SelectCase{"PastTheEndSelectsTheLastWithTheNestedEventFirst",
                   3,
                   0,
                   5,
                   2,
                   2,
                   {"item=2", "item=2", "changed added[2] removed[2]", "changed added[2] removed[0]"}},
        // The written index waits for its item.
        SelectCase{"PastTheEndOfAnEmptyListSelectsNothing", 0, -1, 5, 5, -1, {"item=-1"}},
        // -5 names no item: the item written is none, whose index -1 is
        // written back; the nested run finds nothing to report.
        SelectCase{"BelowMinusOneClearsWithOneEvent",
                   3,
                   1,
                   -5,
                   -1,
                   -1,
                   {"item=-1", "item=-1", "changed added[] removed[1]"}},
        SelectCase{"MinusOneClears", 3, 2, -1, -1, -1, {"item=-1", "changed added[] removed[2]"}}),
    [](const ::testing::TestParamInfo<SelectCase>& info) { return std::string(info.param.name); });

TEST(SelectionState, TheContainersFollowTheSelection) {
  ListDouble list(4);
  list.WriteSelectedIndex(1);
  list.WriteSelectedIndex(3);
  EXPECT_EQ(list.shown, (std::vector<std::string>{"1+", "1-", "3+"}));
}

TEST(SelectionState, SelectingTheSameIndexAgainStillReports) {
  ListDouble list(3);
  list.WriteSelectedIndex(1);
  list.log.clear();
  list.state.SelectIndex(list, 1);
  EXPECT_EQ(list.log, (std::vector<std::string>{"item=1", "changed added[1] removed[1]"}));
}

struct RemovalCase {
  const char* name;
  std::int32_t selected;
  std::int32_t removed;
  std::int32_t after;
};

class SelectionRemovalTest : public ::testing::TestWithParam<RemovalCase> {};

TEST_P(SelectionRemovalTest, TheSelectedIndexFollowsARemoval) {
  const RemovalCase& c = GetParam();
  EXPECT_EQ(SelectionState::IndexAfterRemoval(c.selected, c.removed), c.after);
}

INSTANTIATE_TEST_SUITE_P(Cases, SelectionRemovalTest,
                         ::testing::Values(RemovalCase{"BeforeTheSelectedShiftsItDown", 3, 1, 2},
                                           RemovalCase{"TheSelectedClears", 3, 3, -1},
                                           RemovalCase{"AfterTheSelectedKeepsIt", 1, 3, 1},
                                           RemovalCase{"NoSelectionStaysNone", -1, 0, -1}),
                         [](const ::testing::TestParamInfo<RemovalCase>& info) {
                           return std::string(info.param.name);
                         });

TEST(SelectionState, AnEarlySelectedIndexTakesEffectOnceItsItemExists) {
  const SelectionState state;
  EXPECT_FALSE(state.TakesEffect(2, 2));
  EXPECT_TRUE(state.TakesEffect(2, 3));
  EXPECT_FALSE(state.TakesEffect(-1, 3));
}

}  // namespace
