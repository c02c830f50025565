// A multi-trigger is evaluated on every property change of its element and
// fires each time all of its conditions hold on the current values.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Component/source/Tovi/Templates/MultiTrigger.h"
#include "Component/source/Tovi/Templates/Trigger.h"
#include "TriggerTestSupport.h"

namespace Tovi::Templates::multi_triggers_test {

using Testing::RecordingAction;
using Testing::RunNames;
using Testing::StyledElement;
using Testing::TriggerFixture;
using Yorb::Misc::Utf8String;

Condition* MakeCondition(const char* property, const char* value, const char* op = "==") {
  auto* condition = new Condition();
  EXPECT_TRUE(condition->SetValueFromString("Property", Utf8String(property), Local));
  EXPECT_TRUE(condition->SetValueFromString("Value", Utf8String(value), Local));
  EXPECT_TRUE(condition->SetValueFromString("ToviOperator", Utf8String(op), Local));
  return condition;
}

class MultiTriggerTest : public TriggerFixture {
 protected:
  void SetUp() override {
    TriggerFixture::SetUp();
    trigger = &element.AddTrigger<MultiTrigger>();
    trigger->GetConditions().Add(MakeCondition("Width", "50", ">="));
    trigger->GetConditions().Add(MakeCondition("ClipToBounds", "True"));
    trigger->GetActions().Add(new RecordingAction(runs_, "fired"));
  }

  void Write(const char* property, const char* text) {
    ASSERT_TRUE(element.SetValueFromString(property, Utf8String(text), Local));
  }

  StyledElement element;
  MultiTrigger* trigger = nullptr;
};

TEST_F(MultiTriggerTest, FiresOnEveryChangeWhileAllConditionsHold) {
  Write("Width", "60");
  EXPECT_TRUE(runs_.empty()) << "ClipToBounds is still false";
  Write("ClipToBounds", "True");
  EXPECT_EQ(runs_.size(), 1u);
  Write("Height", "10");
  Write("MinWidth", "3");
  EXPECT_EQ(runs_.size(), 3u) << "any further change, whichever property, fires again";
  Write("Width", "20");
  Write("Height", "11");
  EXPECT_EQ(runs_.size(), 3u) << "not while a condition fails";
  Write("Width", "50");
  EXPECT_EQ(runs_.size(), 4u);
}

TEST_F(MultiTriggerTest, AConditionOnAMissingPropertyNeverHoldsAndAnEmptyValueOnlyAsksForIt) {
  Write("ClipToBounds", "True");
  Write("Width", "60");
  ASSERT_EQ(runs_.size(), 1u);
  trigger->GetConditions().Add(MakeCondition("Name", ""));
  Write("Height", "1");
  EXPECT_EQ(runs_.size(), 2u) << "the element has a Name";
  trigger->GetConditions().Add(MakeCondition("NoSuchProperty", ""));
  Write("Height", "2");
  EXPECT_EQ(runs_.size(), 2u);
}

TEST_F(MultiTriggerTest, ConditionsAreChildrenAfterTheActions) {
  ASSERT_EQ(trigger->GetChildrenCount(), 3);
  EXPECT_EQ(trigger->GetChild(0), trigger->GetActions().At(0));
  EXPECT_EQ(trigger->GetChild(1), trigger->GetConditions().At(0));
  EXPECT_EQ(trigger->GetChild(2), trigger->GetConditions().At(1));
  EXPECT_EQ(trigger->GetConditions().At(0)->GetParent(), trigger);
  EXPECT_EQ(trigger->GetParent(), &element.GetTestStyle());
  EXPECT_EQ(trigger->GetOwner(), &element);
  Condition& first = *trigger->GetConditions().At(0);
  trigger->GetConditions().RemoveItem(first);
  EXPECT_EQ(trigger->GetChildrenCount(), 2);
}

TEST_F(MultiTriggerTest, WhileItFiresItShadowsALaterTriggerOfTheSameChange) {
  Trigger& onHeight = element.AddTrigger<Trigger>();
  ASSERT_TRUE(onHeight.SetValueFromString("Property", Utf8String("Height"), Local));
  onHeight.GetActions().Add(new RecordingAction(runs_, "height"));
  Write("Height", "3");
  Write("ClipToBounds", "True");
  Write("Width", "60");
  Write("Height", "4");
  EXPECT_EQ(RunNames(runs_), (std::vector<std::string>{"height", "fired", "fired"}));
}

}  // namespace Tovi::Templates::multi_triggers_test
