#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "Component/source/Tovi/FrameworkElement.h"
#include "Component/source/Tovi/LogicalTreeHelper.h"

namespace {

using Tovi::FrameworkElement;

std::vector<FrameworkElement*> Walk(Tovi::Collections::IEnumerator<FrameworkElement>& list) {
  std::vector<FrameworkElement*> seen;
  // Bounded: a list never answers more elements than it copied.
  for (int i = 0; i < 16 && list.MoveNext(); ++i) {
    seen.push_back(list.Current());
  }
  return seen;
}

TEST(LogicalTreeHelperTest, ItWalksACopyOfTheChildrenTakenWhenBuilt) {
  FrameworkElement parent;
  FrameworkElement first;
  FrameworkElement second;
  auto third = std::make_unique<FrameworkElement>();
  parent.AddLogicalChild(first);
  parent.AddLogicalChild(second);
  parent.AddLogicalChild(*third);

  Tovi::LogicalTreeHelper helper(parent);
  EXPECT_EQ(helper.Current(), nullptr) << "the position starts before the first child";
  EXPECT_EQ(Walk(helper.GetList()), (std::vector<FrameworkElement*>{&first, &second, third.get()}));
  EXPECT_FALSE(helper.MoveNext()) << "the end stays the end";
  EXPECT_EQ(helper.Current(), nullptr);

  FrameworkElement late;
  parent.AddLogicalChild(late);
  third.reset();
  parent.RemoveLogicalChild(first);
  helper.Reset();
  EXPECT_EQ(Walk(helper.GetList()), (std::vector<FrameworkElement*>{&second}))
      << "later children are not visited; children that left (or were destroyed) are skipped";

  Tovi::LogicalTreeHelper empty(late);
  EXPECT_FALSE(empty.MoveNext());
  EXPECT_EQ(empty.Current(), nullptr);
}

TEST(LogicalTreeHelperTest, AChildThatLeftAfterTheMoveIsNoLongerCurrent) {
  FrameworkElement parent;
  FrameworkElement child;
  parent.AddLogicalChild(child);
  Tovi::LogicalTreeHelper helper(parent);
  ASSERT_TRUE(helper.MoveNext());
  EXPECT_EQ(helper.Current(), &child);
  parent.RemoveLogicalChild(child);
  EXPECT_EQ(helper.Current(), nullptr);
}

TEST(LogicalTreeHelperTest, AChildIsStillVisitedWhereverItNowSits) {
  FrameworkElement parent;
  FrameworkElement a;
  FrameworkElement b;
  FrameworkElement c;
  FrameworkElement d;
  for (FrameworkElement* child : {&a, &b, &c, &d}) {
    parent.AddLogicalChild(*child);
  }
  Tovi::LogicalTreeHelper helper(parent);
  std::vector<FrameworkElement*> seen;
  ASSERT_TRUE(helper.MoveNext());
  seen.push_back(helper.Current());
  // The visited child leaves (the rest move up), then one not yet visited
  // moves to the end: both shifts must still find the children.
  parent.RemoveLogicalChild(a);
  parent.RemoveLogicalChild(c);
  parent.AddLogicalChild(c);
  ASSERT_EQ(parent.GetLogicalChildVector(), (std::vector<FrameworkElement*>{&b, &d, &c}));
  for (int i = 0; i < 8 && helper.MoveNext(); ++i) {
    seen.push_back(helper.Current());
  }
  EXPECT_EQ(seen, (std::vector<FrameworkElement*>{&a, &b, &c, &d})) << "the copied order, each once";
  EXPECT_EQ(helper.Current(), nullptr);
}

}  // namespace
