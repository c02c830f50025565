// Event triggers of a style on the routed events of real elements: a
// bubbling event raised on a child reaches the styled parent's triggers,
// filtered by source type and name, the input mode and the handled flag.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Component/source/Tovi/Delegate.h"
#include "Component/source/Tovi/FocusNavigation.h"
#include "Component/source/Tovi/Templates/EventTrigger.h"
#include "Component/source/Tovi/Templates/Trigger.h"
#include "Component/source/Tovi/ThreadContext.h"
#include "TriggerTestSupport.h"
#include "tests/Component/source/Tovi/FrameworkElementTestSupport.h"

namespace Tovi::Templates::event_triggers_test {

using Testing::RecordingAction;
using Testing::RunNames;
using Testing::StyledElement;
using Testing::TriggerFixture;
using Yorb::Misc::Utf8String;

class CountingHandler final : public Delegate {
 public:
  void Invoke(Object* /*sender*/, RoutedEventArgs& /*args*/) override { ++count; }
  int count = 0;
};

// A styled panel with a named child below it.
class EventTriggerTest : public TriggerFixture {
 protected:
  void SetUp() override {
    TriggerFixture::SetUp();
    child.SetName(Utf8String("Child"));
    ::Tovi::Test::Nest(panel, child);
    panel.AddInputChild(&child);
  }

  EventTrigger& AddEventTrigger(const char* event, const char* action) {
    EventTrigger& trigger = panel.AddTrigger<EventTrigger>();
    EXPECT_TRUE(trigger.SetValueFromString("RoutedEvent", Utf8String(event), Local));
    trigger.GetActions().Add(new RecordingAction(runs_, action));
    return trigger;
  }

  // Raises a bubbling event on the child.
  void RaiseOnChild(RoutedEventId id) {
    RoutedEventArgs args(Event(id));
    child.RaiseEvent(args, &child);
  }

  StyledElement panel;
  ::Tovi::Test::ProbeElement child;
};

TEST_F(EventTriggerTest, TheEventNameIsReadBackAndAnUnknownOneNeverFires) {
  EventTrigger& trigger = AddEventTrigger("ButtonBase.Click", "click");
  Utf8String text;
  ASSERT_TRUE(trigger.GetValueAsString("RoutedEvent", text));
  EXPECT_STREQ(text.GetBuffer(), "Click");
  RaiseOnChild(RoutedEventId::Click);
  ASSERT_EQ(runs_.size(), 1u);
  EXPECT_EQ(runs_[0].source, static_cast<Object*>(&child)) << "the source is where the event started";

  EventTrigger& unknown = AddEventTrigger("NoSuchEvent", "unknown");
  EXPECT_EQ(unknown.GetRoutedEvent(), nullptr);
  RaiseOnChild(RoutedEventId::Click);
  RaiseOnChild(RoutedEventId::Selected);
  EXPECT_EQ(RunNames(runs_), (std::vector<std::string>{"click", "click"}));
}

TEST_F(EventTriggerTest, OnlyTheFirstMatchingTriggerOfACollectionFires) {
  AddEventTrigger("Click", "first");
  AddEventTrigger("Click", "second");
  EventTrigger& other = AddEventTrigger("Checked", "checked");
  static_cast<void>(other);
  RaiseOnChild(RoutedEventId::Click);
  RaiseOnChild(RoutedEventId::Checked);
  EXPECT_EQ(RunNames(runs_), (std::vector<std::string>{"first", "checked"}));
}

TEST_F(EventTriggerTest, ActionsRunInOrderAndAnEmptyListStillFires) {
  EventTrigger& empty = panel.AddTrigger<EventTrigger>();
  ASSERT_TRUE(empty.SetValueFromString("RoutedEvent", Utf8String("Click"), Local));
  EventTrigger& later = AddEventTrigger("Click", "shadowed");
  static_cast<void>(later);
  EventTrigger& both = AddEventTrigger("Checked", "one");
  both.GetActions().Add(new RecordingAction(runs_, "two"));
  RaiseOnChild(RoutedEventId::Click);
  EXPECT_TRUE(runs_.empty()) << "the empty trigger fired first and ended the scan";
  RaiseOnChild(RoutedEventId::Checked);
  EXPECT_EQ(RunNames(runs_), (std::vector<std::string>{"one", "two"}));
}

struct SourceFilterCase {
  const char* name;
  const char* sourceName;
  const char* sourceType;
  bool fires;
};

const SourceFilterCase kSourceFilterCases[] = {
    {"NoFilter", "", "", true},
    {"NameMatches", "Child", "", true},
    {"NameIsCaseSensitive", "child", "", false},
    {"OtherName", "Panel", "", false},
    {"TypeOfTheSourceClass", "", "FrameworkElement", true},
    {"TypeOfABaseClass", "", "UIElement", true},
    {"TypeTheSourceIsNot", "", "Button", false},
    {"BothMustMatch", "Child", "Button", false},
};

class SourceFilterTest : public EventTriggerTest, public ::testing::WithParamInterface<SourceFilterCase> {};

TEST_P(SourceFilterTest, FiltersTheEventsSource) {
  const SourceFilterCase& c = GetParam();
  EventTrigger& trigger = AddEventTrigger("Click", "click");
  ASSERT_TRUE(trigger.SetValueFromString("SourceName", Utf8String(c.sourceName), Local));
  ASSERT_TRUE(trigger.SetValueFromString("SourceType", Utf8String(c.sourceType), Local));
  RaiseOnChild(RoutedEventId::Click);
  EXPECT_EQ(runs_.size(), c.fires ? 1u : 0u);
}

INSTANTIATE_TEST_SUITE_P(Sources, SourceFilterTest, ::testing::ValuesIn(kSourceFilterCases),
                         [](const ::testing::TestParamInfo<SourceFilterCase>& info) {
                           return info.param.name;
                         });

struct OperationCase {
  const char* name;
  const char* isMouseOperation;
  const char* isAnchorOperation;
  bool firesWithMouse;
  bool firesWithAnchor;
};

const OperationCase kOperationCases[] = {
    {"BothTrue", "True", "True", true, true},
    {"BothFalse", "False", "False", true, true},
    {"MouseOff", "False", "True", false, true},
    {"AnchorOff", "True", "False", true, false},
};

class OperationFilterTest : public EventTriggerTest, public ::testing::WithParamInterface<OperationCase> {
 protected:
  void TearDown() override { InstallFocusAnchorHooks(InstallThreadContext(), {}); }

  void SetAnchorShown(bool shown) {
    FocusAnchorHooks hooks;
    hooks.isAnchorShown = [shown] { return shown; };
    InstallFocusAnchorHooks(InstallThreadContext(), hooks);
  }
};

TEST_P(OperationFilterTest, TheInputModeCanSilenceATrigger) {
  const OperationCase& c = GetParam();
  EventTrigger& trigger = AddEventTrigger("Click", "click");
  ASSERT_TRUE(trigger.SetValueFromString("IsMouseOperation", Utf8String(c.isMouseOperation), Local));
  ASSERT_TRUE(trigger.SetValueFromString("IsAnchorOperation", Utf8String(c.isAnchorOperation), Local));
  SetAnchorShown(false);
  RaiseOnChild(RoutedEventId::Click);
  EXPECT_EQ(runs_.size(), c.firesWithMouse ? 1u : 0u) << "mouse operation";
  runs_.clear();
  SetAnchorShown(true);
  RaiseOnChild(RoutedEventId::Click);
  EXPECT_EQ(runs_.size(), c.firesWithAnchor ? 1u : 0u) << "anchor operation";
}

INSTANTIATE_TEST_SUITE_P(Modes, OperationFilterTest, ::testing::ValuesIn(kOperationCases),
                         [](const ::testing::TestParamInfo<OperationCase>& info) { return info.param.name; });

TEST_F(EventTriggerTest, AHandledEventReachesNoTrigger) {
  AddEventTrigger("Click", "click");
  RoutedEventArgs args(Event(RoutedEventId::Click));
  args.handled = 1;
  child.RaiseEvent(args, &child);
  EXPECT_TRUE(runs_.empty());
}

TEST_F(EventTriggerTest, AChildsPropertyChangeDoesNotReachTheParentsTriggers) {
  Trigger& trigger = panel.AddTrigger<Trigger>();
  ASSERT_TRUE(trigger.SetValueFromString("Property", Utf8String("Width"), Local));
  trigger.GetActions().Add(new RecordingAction(runs_, "width"));
  // The panel's handler makes the child's change a raised, bubbling event
  // that passes the panel.
  CountingHandler handler;
  panel.AddHandler(*Event(RoutedEventId::DependencyPropertyChanged), handler);
  ASSERT_TRUE(child.SetValueFromString("Width", Utf8String("12"), Local));
  EXPECT_EQ(handler.count, 1);
  EXPECT_TRUE(runs_.empty());
  ASSERT_TRUE(panel.SetValueFromString("Width", Utf8String("12"), Local));
  EXPECT_EQ(RunNames(runs_), (std::vector<std::string>{"width"}));
  panel.RemoveHandler(&handler);
}

}  // namespace Tovi::Templates::event_triggers_test
