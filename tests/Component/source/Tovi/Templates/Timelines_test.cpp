#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Component/source/Tovi/Templates/BeginStoryboard.h"
#include "Component/source/Tovi/Templates/TimelineCollection.h"
#include "TemplatesTestSupport.h"

namespace {

using Log = std::vector<std::string>;
using Tovi::Templates::BeginStoryboard;
using Tovi::Templates::TimelineCollection;
using Tovi::Templates::Testing::LoggingTimeline;

TEST(BeginStoryboardTest, TimelinesAreHeldInOrderWithTheActionAsTheirParent) {
  Log log;
  BeginStoryboard begin;
  auto* first = new LoggingTimeline(log, "first");
  auto* second = new LoggingTimeline(log, "second");
  begin.AddTimeline(first);
  begin.AddTimeline(second);
  EXPECT_EQ(begin.GetStoryboard(), first);
  EXPECT_EQ(begin.GetChildrenCount(), 2);
  EXPECT_EQ(begin.GetChild(1), second);
  EXPECT_EQ(begin.GetChild(2), nullptr);
  EXPECT_EQ(first->GetParent(), &begin);
  EXPECT_EQ(begin.GetTimelines().GetOwner(), &begin);
  EXPECT_EQ(begin.GetTimelines().GetParentTimeline(), nullptr);
  begin.GetTimelines().RemoveItem(*first);
  EXPECT_EQ(log, Log{"first deleted"});
}

TEST(BeginStoryboardTest, ATimelineHeldElsewhereOutlivesTheAction) {
  Log log;
  LoggingTimeline group(log, "group");
  TimelineCollection elsewhere(&group, &group, false);
  auto* shared = new LoggingTimeline(log, "shared");
  {
    BeginStoryboard begin;
    begin.AddTimeline(shared);
    elsewhere.Add(shared);
  }
  EXPECT_TRUE(log.empty()) << "still held by the other collection";
  EXPECT_EQ(shared->GetHolderCount(), 1u);
  elsewhere.RemoveItem(*shared);
  EXPECT_EQ(log, Log{"shared deleted"});
}

TEST(BeginStoryboardTest, DestroyingTheActionDeletesAStoryboardHeldNowhereElse) {
  Log log;
  {
    BeginStoryboard begin;
    begin.AddTimeline(new LoggingTimeline(log, "story"));
  }
  EXPECT_EQ(log, Log{"story deleted"});
}

TEST(BeginStoryboardTest, TheRunOperationsReachTheStoryboard) {
  Log log;
  BeginStoryboard begin;
  begin.AddTimeline(new LoggingTimeline(log, "story"));
  Tovi::RoutedEventArgs args;
  Tovi::Templates::TriggerCollection triggers;
  begin.Apply(args, triggers);
  begin.Pause();
  begin.Resume();
  begin.Stop();
  EXPECT_EQ(log, (Log{"story begin", "story pause", "story resume", "story stop"}));
}

TEST(TimelineCollectionTest, ATimelineInTwoCollectionsLivesUntilBothRemoveIt) {
  Log log;
  LoggingTimeline parent(log, "parent");
  auto* shared = new LoggingTimeline(log, "shared");
  {
    TimelineCollection one(&parent, &parent, false);
    one.Add(shared);
    {
      TimelineCollection two(nullptr, nullptr, false);
      two.Add(shared);
      EXPECT_EQ(shared->GetHolderCount(), 2u);
    }
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(shared->GetHolderCount(), 1u);
    one.OnChanged(7);
    EXPECT_EQ(log, Log{"parent children 7"});
  }
  EXPECT_EQ(log, (Log{"parent children 7", "shared deleted"}));
}

TEST(TimelineCollectionTest, NullIsIgnoredAndAChangeWithoutParentGoesNowhere) {
  TimelineCollection collection(nullptr, nullptr, false);
  collection.Add(nullptr);
  EXPECT_TRUE(collection.IsEmpty());
  collection.OnChanged(1);
}

// Clearing removes every timeline through RemoveItem, first to last, so a
// derived collection's removal hook sees each one.
class HookedCollection final : public TimelineCollection {
 public:
  explicit HookedCollection(Log& log) : TimelineCollection(nullptr, nullptr, false), log_(&log) {}
  ~HookedCollection() override {
    for (std::size_t left = Size(); left > 0 && !IsEmpty(); --left) {
      RemoveItem(*At(0));
    }
  }

 protected:
  void OnItemRemoved(Tovi::Templates::Timeline& item) override {
    log_->push_back("removing " + std::string(item.GetTypeName()));
  }

 private:
  Log* log_;
};

TEST(TimelineCollectionTest, DestroyingACollectionRemovesEachTimelineInOrder) {
  Log log;
  {
    HookedCollection collection(log);
    collection.Add(new LoggingTimeline(log, "a"));
    collection.Add(new LoggingTimeline(log, "b"));
  }
  EXPECT_EQ(log, (Log{"removing Timeline", "a deleted", "removing Timeline", "b deleted"}));
}

}  // namespace
