// A control offers each event to its style's triggers, then to its
// Template's, and a content control then to its ContentTemplate's: one
// trigger at most fires per collection, none for a handled event, and a
// template's property triggers hear the control's own changes.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Component/source/Tovi/Controls/ContentControl.h"
#include "Component/source/Tovi/Controls/ControlTemplates.h"
#include "Component/source/Tovi/RoutedEvents.h"
#include "Component/source/Tovi/StartupList.h"
#include "Component/source/Tovi/Templates/EventTrigger.h"
#include "Component/source/Tovi/Templates/Style.h"
#include "Component/source/Tovi/Templates/Trigger.h"
#include "Component/source/Tovi/ThreadContext.h"
#include "tests/Component/source/Tovi/FrameworkElementTestSupport.h"
#include "tests/Component/source/Tovi/Templates/TriggerTestSupport.h"

namespace Tovi::Controls::template_triggers_test {

using Templates::EventTrigger;
using Templates::FrameworkTemplate;
using Templates::Testing::ActionRun;
using Templates::Testing::RecordingAction;
using Templates::Testing::RunNames;
using Yorb::Misc::Utf8String;

template <class T>
T& AddTrigger(FrameworkTemplate& templ, FrameworkElement& owner, std::vector<ActionRun>& runs,
              const char* action) {
  auto* trigger = new T(&templ, &owner);
  templ.GetTriggers().AddOwned(trigger);
  trigger->GetActions().Add(new RecordingAction(runs, action));
  return *trigger;
}

EventTrigger& AddClickTrigger(FrameworkTemplate& templ, FrameworkElement& owner, std::vector<ActionRun>& runs,
                              const char* action) {
  EventTrigger& trigger = AddTrigger<EventTrigger>(templ, owner, runs, action);
  EXPECT_TRUE(trigger.SetValueFromString("RoutedEvent", Utf8String("Click"), Local));
  return trigger;
}

class TemplateTriggerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    InstallThreadContext();
    RegisterRoutedEvents(events_);
    ::Tovi::Test::Nest(desktop_, control_);
    ASSERT_TRUE(
        control_.SetTemplate(std::make_unique<ControlTemplate>(&control_, new ::Tovi::Test::ProbeElement)));
    style_ = new Templates::Style(&control_, Utf8String("Look"));
    control_.SetStyle(style_);
  }

  void Click() {
    RoutedEventArgs args(RoutedEvents::Get(RoutedEventId::Click));
    control_.RaiseEvent(args, &control_);
  }

  StartupList events_;
  ::Tovi::Test::ProbeDesktop desktop_;
  ContentControl control_;
  Templates::Style* style_ = nullptr;
  std::vector<ActionRun> runs_;
};

TEST_F(TemplateTriggerTest, StyleThenTemplateThenContentTemplateEachFireOnce) {
  ASSERT_TRUE(control_.SetValueFromString("ContentTemplate", Utf8String("Row"), Local));
  FrameworkTemplate& content = *control_.GetContentTemplate();
  AddClickTrigger(content, control_, runs_, "content");
  AddClickTrigger(*control_.GetTemplate(), control_, runs_, "template");
  AddClickTrigger(*control_.GetTemplate(), control_, runs_, "template shadowed");
  AddClickTrigger(*style_, control_, runs_, "style");
  Click();
  EXPECT_EQ(RunNames(runs_), (std::vector<std::string>{"style", "template", "content"}));
}

TEST_F(TemplateTriggerTest, AHandledEventReachesNoTemplateTrigger) {
  AddClickTrigger(*control_.GetTemplate(), control_, runs_, "template");
  RoutedEventArgs args(RoutedEvents::Get(RoutedEventId::Click));
  args.handled = 1;
  control_.RaiseEvent(args, &control_);
  EXPECT_TRUE(runs_.empty());
}

TEST_F(TemplateTriggerTest, ATemplatesPropertyTriggerHearsTheControlsChanges) {
  control_.SetStyle(nullptr);
  Templates::Trigger& trigger =
      AddTrigger<Templates::Trigger>(*control_.GetTemplate(), control_, runs_, "wide");
  ASSERT_TRUE(trigger.SetValueFromString("Property", Utf8String("Width"), Local));
  ASSERT_TRUE(trigger.SetValueFromString("Value", Utf8String("100"), Local));
  ASSERT_TRUE(trigger.SetValueFromString("ToviOperator", Utf8String(">"), Local));
  ASSERT_TRUE(control_.SetValueFromString("Width", Utf8String("90"), Local));
  ASSERT_TRUE(control_.SetValueFromString("Width", Utf8String("120"), Local));
  ASSERT_TRUE(control_.SetValueFromString("Width", Utf8String("130"), Local));
  EXPECT_EQ(RunNames(runs_), (std::vector<std::string>{"wide", "wide"}));
}

}  // namespace Tovi::Controls::template_triggers_test
