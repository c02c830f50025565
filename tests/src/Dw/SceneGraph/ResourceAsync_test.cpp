#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "src/Dw/SceneGraph/BindResourceNode.h"
#include "src/Dw/SceneGraph/ResourceAsyncManager.h"

namespace {

using namespace YORB::Ulka::Engine::Dw::SceneGraph;
using namespace YORB::Ulka::Engine::Dw::SceneGraph::Resource;

// Microseconds of a test clock that only moves when told.
struct FakeClock {
  std::uint64_t now = 1000;
};

// A binding node: needs `calls` Bind calls, each costing `cost` microseconds
// of the fake clock; may report failure once bound.
class BindingNode : public BindResourceNode {
 public:
  BindingNode(const char* name, int calls, std::uint64_t cost, FakeClock* clock,
              std::vector<std::string>* log, bool fails = false)
      : BindResourceNode(name), calls_(calls), cost_(cost), clock_(clock), log_(log), fails_(fails) {
    joined_ = JoinBinding();
  }
  bool Bind() override {
    ++bindCalls;
    if (clock_ != nullptr) clock_->now += cost_;
    if (bindCalls < calls_) return false;
    if (log_ != nullptr && !logged_) log_->push_back(GetName());
    logged_ = true;
    return true;
  }
  bool HasFailed() const override { return fails_ && bindCalls >= calls_; }
  bool Joined() const { return joined_; }
  int bindCalls = 0;

 private:
  int calls_;
  std::uint64_t cost_;
  FakeClock* clock_;
  std::vector<std::string>* log_;
  bool fails_;
  bool joined_ = false;
  bool logged_ = false;
};

class ResourceAsyncTest : public ::testing::Test {
 protected:
  ResourceAsyncTest() : manager_([this] { return clock_.now; }) {}

  Held<BindingNode> Make(const char* name, int calls = 1, std::uint64_t cost = 10, bool fails = false) {
    return Held<BindingNode>(new BindingNode(name, calls, cost, &clock_, &log_, fails));
  }

  FakeClock clock_;
  std::vector<std::string> log_;
  ResourceAsyncManager manager_;
};

TEST_F(ResourceAsyncTest, WithoutAGroupANodeIsBoundBeforeItsCreatorReturns) {
  Held<BindingNode> node = Make("now", 3);
  EXPECT_EQ(node->bindCalls, 3);
  EXPECT_TRUE(node->Joined());
  EXPECT_FALSE(manager_.IsBlocking());
}

TEST_F(ResourceAsyncTest, GroupIdsFollowTheLargestId) {
  EXPECT_EQ(manager_.CreateGroup("a"), 1);
  EXPECT_EQ(manager_.CreateGroup("b"), 2);
  for (int i = 3; i <= 5; ++i) manager_.CreateGroup("x");
  manager_.RemoveGroup(2);
  manager_.RemoveGroup(3);
  manager_.RemoveGroup(4);
  EXPECT_EQ(manager_.CreateGroup("c"), 6);
}

TEST_F(ResourceAsyncTest, QueuedNodesBindLastCreatedFirst) {
  const int group = manager_.CreateGroup("stage");
  manager_.SetCurrentGroup(group);
  Held<BindingNode> a = Make("A");
  Held<BindingNode> b = Make("B");
  EXPECT_EQ(a->bindCalls, 0);
  EXPECT_EQ(manager_.GetChainLength(group), 2u);
  manager_.CloseGroup();
  EXPECT_TRUE(manager_.IsGroupClosed());
  manager_.Update();
  EXPECT_EQ(log_, (std::vector<std::string>{"B", "A"}));
  EXPECT_TRUE(manager_.IsGroupComplete(group));
}

TEST_F(ResourceAsyncTest, AGroupClosedWhileEmptyCompletesAtTheNextUpdate) {
  const int group = manager_.CreateGroup("empty");
  manager_.SetCurrentGroup(group);
  Held<BindResourceNode> root(new BindResourceNode("root"));
  manager_.SetGroupRoot(group, root.Get());
  manager_.CloseGroup();
  EXPECT_FALSE(manager_.IsGroupComplete(group));
  EXPECT_EQ(manager_.GetGroupRoot(group), nullptr);  // set, but not complete yet
  EXPECT_FALSE(manager_.IsRootComplete(root.Get()));
  manager_.Update();
  EXPECT_TRUE(manager_.IsGroupComplete(group));
  EXPECT_EQ(manager_.GetGroupRoot(group), root.Get());
  EXPECT_TRUE(manager_.IsRootComplete(root.Get()));
  manager_.RemoveGroup(group);
  EXPECT_FALSE(manager_.HasGroup(group));
  EXPECT_TRUE(manager_.IsGroupComplete(group));
}

TEST_F(ResourceAsyncTest, TheBudgetStopsAnUpdateAndLaterNodesWaitForTheNextFrame) {
  manager_.SetBudget(1000);  // 800 microseconds may be used
  const int first = manager_.CreateGroup("first");
  manager_.SetCurrentGroup(first);
  Held<BindingNode> a = Make("A", 1, 300);
  Held<BindingNode> b = Make("B", 1, 300);
  Held<BindingNode> c = Make("C", 1, 300);
  manager_.CloseGroup();
  const int second = manager_.CreateGroup("second");
  manager_.SetCurrentGroup(second);
  Held<BindingNode> d = Make("D", 1, 10);
  manager_.CloseGroup();

  manager_.Update();
  // C and B fit (600), A takes the total to 900: over 800, so the walk stops there.
  EXPECT_EQ(log_, (std::vector<std::string>{"C", "B", "A"}));
  EXPECT_EQ(manager_.GetTimeUsed(), 900u);
  EXPECT_FALSE(manager_.HasTimeLeft());
  EXPECT_TRUE(manager_.IsGroupComplete(first));
  EXPECT_FALSE(manager_.IsGroupComplete(second));
  EXPECT_EQ(d->bindCalls, 0);
  manager_.Update();
  EXPECT_EQ(log_.back(), "D");
  EXPECT_TRUE(manager_.IsGroupComplete(second));
}

TEST_F(ResourceAsyncTest, ANodeThatKeepsAnsweringFalseIsRetriedEveryFrame) {
  const int group = manager_.CreateGroup("slow");
  manager_.SetCurrentGroup(group);
  Held<BindingNode> slow = Make("slow", 3);
  manager_.CloseGroup();
  manager_.Update();
  manager_.Update();
  EXPECT_FALSE(manager_.IsGroupComplete(group));
  manager_.Update();
  EXPECT_TRUE(manager_.IsGroupComplete(group));
  EXPECT_EQ(slow->bindCalls, 3);
}

TEST_F(ResourceAsyncTest, AFailedGroupIsDroppedAndItsOtherNodesAreNotBound) {
  const int group = manager_.CreateGroup("bad");
  manager_.SetCurrentGroup(group);
  Held<BindingNode> good = Make("good");
  Held<BindingNode> bad = Make("bad", 1, 10, true);
  manager_.CloseGroup();
  const int other = manager_.CreateGroup("other");
  manager_.SetCurrentGroup(other);
  Held<BindingNode> next = Make("next");
  manager_.CloseGroup();
  EXPECT_FALSE(manager_.IsGroupFailed(group));
  manager_.Update();
  EXPECT_FALSE(manager_.HasGroup(group));
  EXPECT_EQ(good->bindCalls, 0);
  EXPECT_EQ(log_, (std::vector<std::string>{"bad", "next"}));
  EXPECT_TRUE(manager_.IsGroupComplete(other));
}

TEST_F(ResourceAsyncTest, ACurrentIdThatNamesNoGroupStillBindsTheNode) {
  manager_.SetCurrentGroup(42);
  EXPECT_TRUE(ResourceAsyncManager::IsIdle());
  Held<BindingNode> node = Make("orphan", 2);
  EXPECT_EQ(node->bindCalls, 2);
  EXPECT_TRUE(node->Joined());
}

TEST_F(ResourceAsyncTest, WaitingGivesUpOnANodeThatFails) {
  Held<BindingNode> node = Make("broken", 1, 10, true);
  EXPECT_EQ(node->bindCalls, 1);
  EXPECT_FALSE(node->Joined());
}

TEST_F(ResourceAsyncTest, WaitingGivesUpOnANodeThatNeverBinds) {
  // Each call costs a second of the test clock: the wait limit ends it.
  Held<BindingNode> node = Make("never", 1 << 30, 1'000'000);
  EXPECT_FALSE(node->Joined());
  EXPECT_LE(node->bindCalls, 12);
  EXPECT_FALSE(manager_.IsBlocking());
}

TEST_F(ResourceAsyncTest, NestedTimersDoNotCountTheInnerIntervalTwice) {
  manager_.PushTimer();
  clock_.now += 100;
  manager_.PushTimer();
  clock_.now += 50;
  manager_.PopTimer();
  clock_.now += 10;
  manager_.PopTimer();
  EXPECT_EQ(manager_.GetTimeUsed(), 160u);
  manager_.SetBudget(-1);
  EXPECT_TRUE(manager_.HasTimeLeft());
}

TEST(ResourceAsyncManagerLifetime, WithoutAManagerNodesBindOnTheSpot) {
  ASSERT_EQ(ResourceAsyncManager::GetInstance(), nullptr);
  EXPECT_TRUE(ResourceAsyncManager::IsIdle());
  Held<BindingNode> node(new BindingNode("alone", 2, 0, nullptr, nullptr));
  EXPECT_EQ(node->bindCalls, 2);
}

}  // namespace
