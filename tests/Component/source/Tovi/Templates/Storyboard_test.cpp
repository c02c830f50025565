#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "AnimationTestSupport.h"
#include "Component/source/Tovi/Templates/BeginStoryboard.h"
#include "Component/source/Tovi/Templates/DoubleAnimation.h"
#include "Component/source/Tovi/Templates/Storyboard.h"
#include "Component/source/Tovi/Templates/StoryboardTargetTable.h"
#include "Component/source/Tovi/Templates/TriggerBase.h"

namespace Tovi::Templates::storyboard_test {

using Testing::Aim;
using Testing::AnimatedProbe;
using Testing::CountingCommand;
using Testing::TestClock;
using Writes = std::vector<std::string>;

DoubleAnimation* MakeAnimation(AnimatedProbe& probe, float from, float to, std::int64_t duration) {
  auto* animation = new DoubleAnimation();
  animation->SetFrom(from);
  animation->SetTo(to);
  animation->SetDuration(TimeSpan(duration));
  Aim(*animation, &probe, "Level");
  return animation;
}

// A begin-storyboard action with one storyboard aimed at the probe.
struct Rig {
  explicit Rig(AnimatedProbe& probe) : storyboard(new Storyboard()) {
    begin.AddTimeline(storyboard);
    Aim(*storyboard, &probe);
  }
  void Begin() {
    RoutedEventArgs args;
    TriggerCollection triggers;
    begin.Apply(args, triggers);
  }

  BeginStoryboard begin;
  Storyboard* storyboard;
};

long Count(const Writes& writes, const std::string& write) {
  return std::count(writes.begin(), writes.end(), write);
}

TEST(StoryboardTest, ABegunStoryboardReachesItsValueAt200MillisecondsOnceAndRunsItsCommandOnce) {
  AnimatedProbe probe;
  CountingCommand done("StoryboardTest.Done");
  Rig rig(probe);
  rig.storyboard->AddChild(MakeAnimation(probe, 0.0f, 100.0f, 200));
  rig.storyboard->SetCompletedCommand(&done);
  rig.storyboard->SetCompletedCommandParameter(
      Input::CommandParameter{Input::CommandParameter::kKindOneInteger, {}, 7});
  rig.Begin();
  TestClock clock;
  clock.Pass();  // first firing: elapsed 0, nothing written
  EXPECT_TRUE(probe.writes.empty());
  for (int frame = 0; frame < 20; ++frame) {
    clock.PassAfter(16);
  }
  EXPECT_EQ(probe.writes.front(), "Level=8.000000");
  EXPECT_EQ(Count(probe.writes, "Level=100.000000"), 1);
  EXPECT_EQ(probe.writes.back(), "Level=100.000000") << "nothing after the end";
  EXPECT_FLOAT_EQ(probe.GetLevel(), 100.0f);
  EXPECT_EQ(done.executions, 1);
  EXPECT_EQ(done.lastParameter.value1, 7);
  EXPECT_FALSE(done.hadArgs);
  EXPECT_FALSE(rig.storyboard->IsRunning());

  // Begun again, it runs again from the start and completes once more.
  rig.Begin();
  clock.PassAfter(16);
  clock.PassAfter(300);
  EXPECT_EQ(Count(probe.writes, "Level=100.000000"), 2);
  EXPECT_EQ(done.executions, 2);
}

TEST(StoryboardTest, TheEndValueArrivesOnTheFrameAt200Milliseconds) {
  AnimatedProbe probe;
  CountingCommand done("StoryboardTest.OnTime");
  Rig rig(probe);
  rig.storyboard->AddChild(MakeAnimation(probe, 0.0f, 100.0f, 200));
  rig.storyboard->SetCompletedCommand(&done);
  rig.Begin();
  TestClock clock;
  clock.Pass();
  for (int frame = 1; frame < 10; ++frame) {
    clock.PassAfter(20);
  }
  EXPECT_EQ(probe.LastWrite(), "Level=90.000000") << "at 180 ms";
  EXPECT_EQ(done.executions, 0);
  clock.PassAfter(20);
  EXPECT_EQ(probe.LastWrite(), "Level=100.000000") << "at 200 ms";
  EXPECT_EQ(done.executions, 1);
  clock.PassAfter(20);
  EXPECT_EQ(Count(probe.writes, "Level=100.000000"), 1);
  EXPECT_EQ(done.executions, 1);
}

TEST(StoryboardTest, ACompletedCommandMayDestroyTheStoryboard) {
  AnimatedProbe probe;
  CountingCommand close("StoryboardTest.Close");
  auto rig = std::make_unique<Rig>(probe);
  rig->storyboard->AddChild(MakeAnimation(probe, 0.0f, 100.0f, 100));
  rig->storyboard->SetCompletedCommand(&close);
  close.onExecute = [&rig] { rig.reset(); };
  rig->Begin();
  TestClock clock;
  clock.Pass();
  clock.PassAfter(100);
  EXPECT_EQ(rig, nullptr);
  EXPECT_EQ(close.executions, 1);
  EXPECT_EQ(probe.LastWrite(), "Level=100.000000");
  clock.PassAfter(100);
}

TEST(StoryboardTest, AGroupLastsAsLongAsItsLongestChildWithATarget) {
  AnimatedProbe probe;
  Rig rig(probe);
  rig.storyboard->SetDuration(TimeSpan(50));
  rig.storyboard->AddChild(MakeAnimation(probe, 0.0f, 30.0f, 300));
  rig.storyboard->AddChild(MakeAnimation(probe, 0.0f, 50.0f, 500));
  auto* aimless = new DoubleAnimation();
  aimless->SetDuration(TimeSpan(5000));
  rig.storyboard->AddChild(aimless);
  rig.Begin();
  EXPECT_EQ(rig.storyboard->GetDuration().GetMilliseconds(), 500);
  TestClock clock;
  clock.Pass();
  clock.PassAfter(499);
  EXPECT_TRUE(rig.storyboard->IsRunning());
  clock.PassAfter(1);
  EXPECT_FALSE(rig.storyboard->IsRunning());
  EXPECT_EQ(probe.LastWrite(), "Level=50.000000");
}

TEST(StoryboardTest, AStoryboardWhoseAnimationsLackTargetsLastsNothing) {
  AnimatedProbe probe;
  Rig rig(probe);
  auto* aimless = new DoubleAnimation();
  aimless->SetDuration(TimeSpan(300));
  rig.storyboard->AddChild(aimless);
  rig.Begin();
  EXPECT_EQ(rig.storyboard->GetDuration().GetMilliseconds(), 0);
}

TEST(StoryboardTest, AStoryboardWithoutATargetOfItsOwnNeverRunsItsChildren) {
  AnimatedProbe probe;
  BeginStoryboard begin;
  auto* storyboard = new Storyboard();
  begin.AddTimeline(storyboard);
  storyboard->AddChild(MakeAnimation(probe, 0.0f, 100.0f, 100));
  RoutedEventArgs args;
  TriggerCollection triggers;
  begin.Apply(args, triggers);
  TestClock clock;
  clock.Pass();
  clock.PassAfter(50);
  clock.PassAfter(100);
  EXPECT_TRUE(probe.writes.empty());
}

TEST(StoryboardTest, AnAutoReversedStoryboardRunsItsChildrenBackward) {
  AnimatedProbe probe;
  CountingCommand done("StoryboardTest.Reversed");
  Rig rig(probe);
  rig.storyboard->SetAutoReverse(true);
  rig.storyboard->SetCompletedCommand(&done);
  rig.storyboard->AddChild(MakeAnimation(probe, 0.0f, 100.0f, 100));
  rig.Begin();
  TestClock clock;
  clock.Pass();
  for (int i = 0; i < 5; ++i) {
    clock.PassAfter(50);
  }
  EXPECT_EQ(probe.writes,
            (Writes{"Level=50.000000", "Level=100.000000", "Level=50.000000", "Level=0.000000"}));
  EXPECT_EQ(done.executions, 1);
}

TEST(StoryboardTest, PausingHoldsEveryChildAndResumingSkipsThePause) {
  AnimatedProbe probe;
  Rig rig(probe);
  auto* animation = MakeAnimation(probe, 0.0f, 100.0f, 1000);
  rig.storyboard->AddChild(animation);
  rig.Begin();
  TestClock clock;
  clock.Pass();
  clock.PassAfter(300);
  rig.begin.Pause();
  EXPECT_TRUE(animation->IsPaused());
  clock.PassAfter(1000);
  EXPECT_EQ(probe.writes, Writes{"Level=30.000000"});
  rig.begin.Resume();
  clock.PassAfter(100);
  EXPECT_EQ(probe.LastWrite(), "Level=40.000000");
}

TEST(StoryboardTest, StoppingLeavesTheValueAndRunsNoCommand) {
  AnimatedProbe probe;
  CountingCommand done("StoryboardTest.Stopped");
  Rig rig(probe);
  rig.storyboard->SetCompletedCommand(&done);
  auto* animation = MakeAnimation(probe, 0.0f, 100.0f, 200);
  rig.storyboard->AddChild(animation);
  rig.Begin();
  TestClock clock;
  clock.Pass();
  clock.PassAfter(100);
  rig.begin.Stop();
  EXPECT_FALSE(animation->IsRunning());
  clock.PassAfter(500);
  EXPECT_EQ(probe.writes, Writes{"Level=50.000000"});
  EXPECT_FLOAT_EQ(probe.GetLevel(), 50.0f);
  EXPECT_EQ(done.executions, 0);
}

TEST(StoryboardTest, CompletedCommandTextsFindOrMakeTheCommand) {
  CountingCommand existing("StoryboardTest.Existing");
  Storyboard storyboard;
  ASSERT_TRUE(storyboard.SetValueFromString("CompletedCommand",
                                            Yorb::Misc::Utf8String("StoryboardTest.Existing"), Local));
  EXPECT_EQ(storyboard.GetCompletedCommand(), &existing);
  ASSERT_TRUE(storyboard.SetValueFromString("CompletedCommand", Yorb::Misc::Utf8String("StoryboardTest.Made"),
                                            Local));
  Input::RoutedCommand* made = storyboard.GetCompletedCommand();
  ASSERT_NE(made, nullptr);
  EXPECT_TRUE(Input::RoutedCommand::IsAlive(made));
  ASSERT_TRUE(
      storyboard.SetValueFromString("CompletedCommandParameter", Yorb::Misc::Utf8String("12"), Local));
  EXPECT_EQ(storyboard.GetCompletedCommandParameter().kind, Input::CommandParameter::kKindOneInteger);
}

TEST(StoryboardTargetTableTest, ATornDownElementLeavesEveryRecord) {
  DoubleAnimation animation;
  Storyboard storyboard;
  {
    AnimatedProbe probe;
    Aim(animation, &probe, "Level");
    Aim(storyboard, &probe);
    EXPECT_EQ(StoryboardTargetTable::GetTarget(animation), &probe);
  }
  EXPECT_EQ(StoryboardTargetTable::GetTarget(animation), nullptr);
  EXPECT_EQ(StoryboardTargetTable::GetTarget(storyboard), nullptr);
  EXPECT_TRUE(StoryboardTargetTable::GetTargetProperty(animation).IsEmpty()) << "the record went";
}

TEST(StoryboardTargetTableTest, ARunningAnimationFollowsANewTargetAndDropsADestroyedOne) {
  AnimatedProbe first;
  AnimatedProbe second;
  Rig rig(first);
  auto* animation = MakeAnimation(first, 0.0f, 100.0f, 1000);
  rig.storyboard->AddChild(animation);
  rig.Begin();
  TestClock clock;
  clock.Pass();
  clock.PassAfter(100);
  Aim(*animation, &second);
  clock.PassAfter(100);
  EXPECT_EQ(first.writes, Writes{"Level=10.000000"});
  EXPECT_EQ(second.writes, Writes{"Level=20.000000"});
  {
    AnimatedProbe third;
    Aim(*animation, &third);
    clock.PassAfter(100);
    EXPECT_EQ(third.writes, Writes{"Level=30.000000"});
  }
  clock.PassAfter(100);
  EXPECT_EQ(second.writes, Writes{"Level=20.000000"})
      << "the destroyed target is not written, nor the old one";
}

TEST(StoryboardTargetTableTest, ADestroyedTimelineForgetsItsRecord) {
  AnimatedProbe probe;
  StoryboardTargetTable& table = StoryboardTargetTable::ForThread();
  const std::size_t before = table.Size();
  {
    DoubleAnimation animation;
    Aim(animation, &probe, "Level");
    EXPECT_EQ(table.Size(), before + 1);
  }
  EXPECT_EQ(table.Size(), before);
}

TEST(StoryboardTargetTableTest, TheAttachedPropertyNamesThePropertyToAnimate) {
  AnimatedProbe probe;
  DoubleAnimation animation;
  ASSERT_TRUE(
      animation.SetValueFromString("Storyboard.TargetProperty", Yorb::Misc::Utf8String("Level"), Local));
  EXPECT_STREQ(StoryboardTargetTable::GetTargetProperty(animation).GetBuffer(), "Level");
}

}  // namespace Tovi::Templates::storyboard_test
