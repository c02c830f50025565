// Setters write at the local level: they replace any value, block later
// style-level writes and are never undone; their action list gives them
// their parent.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Component/source/Tovi/Templates/EventTrigger.h"
#include "Component/source/Tovi/Templates/Setter.h"
#include "Component/source/Tovi/Templates/Trigger.h"
#include "TriggerTestSupport.h"
#include "tests/Component/source/Tovi/FrameworkElementTestSupport.h"

namespace Tovi::Templates::setters_test {

using Testing::RecordingAction;
using Testing::RunNames;
using Testing::StyledElement;
using Testing::TriggerFixture;
using Yorb::Misc::Utf8String;

Setter* MakeSetter(const char* property, const char* value, const char* targetName = "") {
  auto* setter = new Setter();
  EXPECT_TRUE(setter->SetValueFromString("Property", Utf8String(property), Local));
  EXPECT_TRUE(setter->SetValueFromString("Value", Utf8String(value), Local));
  EXPECT_TRUE(setter->SetValueFromString("TargetName", Utf8String(targetName), Local));
  return setter;
}

std::string Read(const DependencyObject& object, const char* property) {
  Utf8String text;
  EXPECT_TRUE(object.GetValueAsString(property, text));
  return text.GetBuffer();
}

// A styled element with a property trigger on Width that runs the
// setters the test adds, and a named child below it.
class SetterTest : public TriggerFixture {
 protected:
  void SetUp() override {
    TriggerFixture::SetUp();
    child.SetName(Utf8String("Inner"));
    ::Tovi::Test::Nest(element, child);
    trigger = &element.AddTrigger<Trigger>();
    ASSERT_TRUE(trigger->SetValueFromString("Property", Utf8String("Width"), Local));
  }

  void ChangeWidth(const char* width) {
    ASSERT_TRUE(element.SetValueFromString("Width", Utf8String(width), Local));
  }

  StyledElement element;
  ::Tovi::Test::ProbeElement child;
  Trigger* trigger = nullptr;
};

TEST_F(SetterTest, WritesTheChangedElementOrItsNamedTarget) {
  trigger->GetActions().Add(MakeSetter("Height", "25"));
  trigger->GetActions().Add(MakeSetter("MinWidth", "7", "Inner"));
  ChangeWidth("40");
  EXPECT_EQ(element.GetHeight(), 25.0f);
  EXPECT_EQ(child.GetMinWidth(), 7.0f);
  EXPECT_EQ(element.GetMinWidth(), 0.0f);
}

TEST_F(SetterTest, AMissingTargetPropertyOrTextLeavesEverythingAsItWas) {
  trigger->GetActions().Add(MakeSetter("Height", "25", "Nobody"));
  trigger->GetActions().Add(MakeSetter("NoSuchProperty", "1"));
  trigger->GetActions().Add(MakeSetter("", "1"));
  trigger->GetActions().Add(new RecordingAction(runs_, "after"));
  ChangeWidth("40");
  EXPECT_EQ(Read(element, "Height"), "NaN");
  EXPECT_EQ(RunNames(runs_), (std::vector<std::string>{"after"})) << "later actions still run";
}

// ToviImagePartsIndex takes style-level writes until a local one.
TEST_F(SetterTest, ASetterBlocksLaterStyleWritesButNotLocalOnes) {
  trigger->GetActions().Add(MakeSetter("ToviImagePartsIndex", "12"));
  ASSERT_TRUE(element.SetValueFromString("ToviImagePartsIndex", Utf8String("3"), Inherited))
      << "a style write before";
  EXPECT_EQ(Read(element, "ToviImagePartsIndex"), "3");
  ChangeWidth("40");
  EXPECT_EQ(Read(element, "ToviImagePartsIndex"), "12") << "the setter replaces the style's value";
  EXPECT_FALSE(element.SetValueFromString("ToviImagePartsIndex", Utf8String("5"), Inherited));
  EXPECT_EQ(Read(element, "ToviImagePartsIndex"), "12") << "a style write after the setter has no effect";
  ASSERT_TRUE(element.SetValueFromString("ToviImagePartsIndex", Utf8String("6"), Local));
  EXPECT_EQ(Read(element, "ToviImagePartsIndex"), "6") << "a later local write replaces it";
  ChangeWidth("41");
  EXPECT_EQ(Read(element, "ToviImagePartsIndex"), "12") << "each firing writes again";
}

TEST_F(SetterTest, NothingIsUndoneWhenTheConditionStopsHolding) {
  ASSERT_TRUE(trigger->SetValueFromString("Value", Utf8String("40"), Local));
  trigger->GetActions().Add(MakeSetter("Height", "25"));
  ChangeWidth("40");
  ChangeWidth("10");
  EXPECT_EQ(element.GetHeight(), 25.0f);
}

TEST_F(SetterTest, AnEqualValueRaisesNoChangeAndASetterCanFireAnotherTrigger) {
  // A second property trigger on Height counts its changes.
  Trigger& onHeight = element.AddTrigger<Trigger>();
  ASSERT_TRUE(onHeight.SetValueFromString("Property", Utf8String("Height"), Local));
  onHeight.GetActions().Add(new RecordingAction(runs_, "height changed"));
  trigger->GetActions().Add(MakeSetter("Height", "25"));
  ChangeWidth("40");
  EXPECT_EQ(RunNames(runs_), (std::vector<std::string>{"height changed"}));
  ChangeWidth("41");
  EXPECT_EQ(runs_.size(), 1u) << "writing the value it already has changes nothing";
}

TEST(SetterActionTest, StopPauseAndResumeDoNothing) {
  Setter setter;
  setter.SetProperty(Utf8String("Width"));
  setter.SetValue(Utf8String("4"));
  setter.Stop();
  setter.Pause();
  setter.Resume();
  EXPECT_EQ(setter.GetProperty(), Utf8String("Width"));
  EXPECT_EQ(setter.GetValue(), Utf8String("4"));
  EXPECT_TRUE(setter.IsKindOf("Setter"));
  EXPECT_TRUE(setter.IsKindOf("TriggerAction"));
  RoutedEventArgs noSource;
  TriggerCollection triggers;
  setter.Apply(noSource, triggers);  // no source: nothing to write, no crash
}

TEST(TriggerActionCollectionTest, TheListGivesAndTakesTheParentAndOwnsItsActions) {
  std::vector<Testing::ActionRun> runs;
  EventTrigger owner;
  TriggerActionCollection& actions = owner.GetActions();
  auto* kept = new RecordingAction(runs, "kept");
  auto* removed = new RecordingAction(runs, "removed");
  actions.Add(kept);
  actions.Add(removed);
  EXPECT_EQ(kept->GetParent(), &owner);
  EXPECT_EQ(owner.GetChildrenCount(), 2);
  EXPECT_EQ(owner.GetChild(1), removed);

  // An action another list holds too outlives this list's removal (each
  // list that takes it as owned keeps it alive).
  TriggerActionCollection other(nullptr);
  other.AddOwned(removed);
  actions.Remove(*removed);
  EXPECT_EQ(removed->GetParent(), nullptr);
  EXPECT_EQ(actions.Size(), 1u);
  EXPECT_EQ(removed->GetHolderCount(), 1u);

  // A shared action keeps no parent when the trigger's list is cleared.
  other.AddOwned(kept);
  actions.Clear();
  EXPECT_TRUE(actions.IsEmpty());
  EXPECT_EQ(kept->GetParent(), nullptr);
  EXPECT_EQ(kept->GetHolderCount(), 1u);
  actions.Add(removed);
  EXPECT_EQ(removed->GetParent(), &owner) << "taken back, it has its parent again";
  other.Clear();
  EXPECT_EQ(removed->GetHolderCount(), 1u);
}

// An action that says when it is deleted.
class DyingAction final : public TriggerAction {
 public:
  explicit DyingAction(std::vector<std::string>& log) : log_(&log) {}
  ~DyingAction() override { log_->push_back("deleted"); }
  void Apply(RoutedEventArgs& /*args*/, TriggerCollection& /*triggers*/) override {}
  void Stop() override {}
  void Pause() override {}
  void Resume() override {}

 private:
  std::vector<std::string>* log_;
};

TEST(TriggerActionCollectionTest, ClearingDeletesTheActionsOnlyItHeld) {
  std::vector<std::string> log;
  TriggerActionCollection actions(nullptr);
  TriggerActionCollection watcher(nullptr);
  auto* shared = new DyingAction(log);
  actions.Add(shared);
  watcher.AddOwned(shared);
  actions.Add(new DyingAction(log));
  actions.Clear();
  EXPECT_EQ(log, std::vector<std::string>{"deleted"}) << "the action only the list held";
  EXPECT_EQ(shared->GetHolderCount(), 1u);
  watcher.Clear();
  EXPECT_EQ(log, (std::vector<std::string>{"deleted", "deleted"}))
      << "an owned action dies with its last holder";
}

}  // namespace Tovi::Templates::setters_test
