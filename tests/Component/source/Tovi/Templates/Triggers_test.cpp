#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Component/source/Tovi/Templates/BeginStoryboard.h"
#include "Component/source/Tovi/Templates/TriggerBase.h"
#include "TemplatesTestSupport.h"

namespace {

using Log = std::vector<std::string>;
using Tovi::Templates::BeginStoryboard;
using Tovi::Templates::StoryboardTarget;
using Tovi::Templates::TriggerCollection;
using Tovi::Templates::Testing::LoggingTrigger;
using Yorb::Misc::Utf8String;

TEST(TriggerTest, ActionsAreFoundByTheirExactName) {
  Log log;
  TriggerCollection triggers;
  auto* first = new LoggingTrigger(log, "first");
  auto* second = new LoggingTrigger(log, "second");
  triggers.AddOwned(first);
  triggers.AddOwned(second);
  auto* fade = new BeginStoryboard();
  fade->SetName(Utf8String("Fade"));
  auto* again = new BeginStoryboard();
  again->SetName(Utf8String("Fade"));
  second->GetActions().AddOwned(fade);
  second->GetActions().AddOwned(again);
  EXPECT_EQ(Tovi::Templates::FindActionByName(triggers, "Fade"), fade);
  EXPECT_EQ(Tovi::Templates::FindActionByName(triggers, "fade"), nullptr);
  EXPECT_EQ(first->FindActionByName("Fade"), nullptr);
  Tovi::RoutedEventArgs args;
  EXPECT_FALSE(first->Evaluate(*first, args, triggers)) << "the base trigger never fires";
}

TEST(StoryboardTargetTest, TheTargetIsFoundOnceAndHeld) {
  Log log;
  StoryboardTarget target;
  {
    TriggerCollection triggers;
    auto* trigger = new LoggingTrigger(log, "trigger");
    triggers.AddOwned(trigger);
    auto* begin = new BeginStoryboard();
    begin->SetName(Utf8String("Show"));
    trigger->GetActions().AddOwned(begin);
    EXPECT_EQ(target.Find(triggers, "Show"), begin);
    auto* later = new BeginStoryboard();
    later->SetName(Utf8String("Other"));
    trigger->GetActions().AddOwned(later);
    EXPECT_EQ(target.Find(triggers, "Other"), begin) << "found once, on first use";
  }
  ASSERT_NE(target.Get(), nullptr) << "the target outlives its trigger while held";
  EXPECT_EQ(target.Get()->GetHolderCount(), 1u);
}

TEST(StoryboardTargetTest, AnActionDestroyedAnywayIsForgotten) {
  Log log;
  TriggerCollection triggers;
  auto* trigger = new LoggingTrigger(log, "trigger");
  triggers.AddOwned(trigger);
  BeginStoryboard* begin = new BeginStoryboard();
  trigger->GetActions().AddOwned(begin);
  StoryboardTarget target;
  EXPECT_EQ(target.Find(triggers, ""), begin) << "an empty name finds an unnamed action";
  delete begin;
  EXPECT_EQ(target.Get(), nullptr);
  EXPECT_TRUE(trigger->GetActions().IsEmpty());
}

}  // namespace
