#include "Component/source/Tovi/Controls/RangeBase.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "Component/source/Tovi/Controls/RoutedPropertyChangedEventArgs.h"
#include "Component/source/Tovi/RoutedEvents.h"
#include "Component/source/Tovi/UIElement.h"
#include "Component/source/Tovi/UIElementEventArgs.h"
#include "tests/Component/source/Tovi/Controls/WindowTestSupport.h"

namespace {

using Tovi::RoutedEventId;
using Tovi::Controls::RangeBase;
using Tovi::Controls::RoutedPropertyChangedEventArgs;
using Tovi::Test::FunctionDelegate;
using Yorb::Misc::Utf8String;

template <class T>
std::string Change(const char* what, T from, T to) {
  std::ostringstream text;
  text << what << ' ' << from << "->" << to;
  return text.str();
}

// A range control that logs its hooks and, through one handler of its own,
// its ValueChanged events, in the order they come.
template <class T>
class LoggingRange final : public RangeBase<T> {
 public:
  LoggingRange() {
    this->AddOwnedHandler(*Tovi::RoutedEvents::Get(RoutedEventId::ValueChanged),
                          new FunctionDelegate([this](Tovi::RoutedEventArgs& args) {
                            auto& changed = dynamic_cast<RoutedPropertyChangedEventArgs<T>&>(args);
                            log.push_back(Change("event", changed.oldValue, changed.newValue));
                          }));
  }
  void OnValueChanged(T oldValue, T newValue) override { log.push_back(Change("hook", oldValue, newValue)); }
  void OnMaximumChanged(T oldValue, T newValue) override { log.push_back(Change("max", oldValue, newValue)); }
  void OnMinimumChanged(T oldValue, T newValue) override { log.push_back(Change("min", oldValue, newValue)); }

  std::vector<std::string> log;
};

enum class Write { kValue, kMaximum, kMinimum, kValueText };

struct Step {
  Write write;
  float value;
};

void Apply(LoggingRange<float>& range, const Step& step) {
  switch (step.write) {
    case Write::kValue:
      range.SetValue(step.value);
      break;
    case Write::kMaximum:
      range.SetMaximum(step.value);
      break;
    case Write::kMinimum:
      range.SetMinimum(step.value);
      break;
    case Write::kValueText: {
      std::ostringstream text;
      text << step.value;
      ASSERT_TRUE(range.SetValueFromString("Value", Utf8String(text.str().c_str()), Tovi::Local));
      break;
    }
  }
}

TEST(RangeBase, DefaultsOfBothValueTypes) {
  RangeBase<float> real;
  EXPECT_FLOAT_EQ(real.GetLargeChange(), 1.0f);
  EXPECT_FLOAT_EQ(real.GetMaximum(), 1.0f);
  EXPECT_FLOAT_EQ(real.GetMinimum(), 0.0f);
  EXPECT_FLOAT_EQ(real.GetSmallChange(), 0.1f);
  EXPECT_FLOAT_EQ(real.GetValue(), 0.0f);
  EXPECT_EQ(real.GetTypeName(), "RangeBase");
  RangeBase<std::int32_t> whole;
  EXPECT_EQ(whole.GetLargeChange(), 1);
  EXPECT_EQ(whole.GetMaximum(), 1);
  EXPECT_EQ(whole.GetSmallChange(), 0);
  EXPECT_EQ(whole.GetTypeName(), "RangeBase");
}

TEST(RangeBase, ClampingRestoringAndTheOrderOfAnnouncements) {
  struct ClampCase {
    const char* name;
    std::vector<Step> steps;
    float value;
    float requested;
    std::vector<std::string> log;
  };
  const ClampCase cases[] = {
      {"a value above the maximum is clamped", {{Write::kValue, 5}}, 1, 5, {"hook 0->1", "event 0->1"}},
      {"widening gives the requested value back, announced before the maximum",
       {{Write::kValue, 5}, {Write::kMaximum, 10}},
       5,
       5,
       {"hook 0->1", "event 0->1", "hook 1->5", "event 1->5", "max 1->10"}},
      {"a minimum above the maximum wins",
       {{Write::kMinimum, 3}},
       3,
       0,
       {"hook 0->3", "event 0->3", "min 0->3"}},
      {"the same value twice is announced once",
       {{Write::kValue, 0.5f}, {Write::kValue, 0.5f}},
       0.5f,
       0.5f,
       {"hook 0->0.5", "event 0->0.5"}},
      {"a value below the minimum stays at the minimum", {{Write::kValue, -2}}, 0, -2, {}},
      {"narrowing and widening again",
       {{Write::kMaximum, 10}, {Write::kValue, 8}, {Write::kMaximum, 4}, {Write::kMaximum, 20}},
       8,
       8,
       {"max 1->10", "hook 0->8", "event 0->8", "hook 8->4", "event 8->4", "max 10->4", "hook 4->8",
        "event 4->8", "max 4->20"}},
      {"raising the minimum drags the value along and lowering it gives it back",
       {{Write::kMaximum, 10}, {Write::kValue, 2}, {Write::kMinimum, 6}, {Write::kMinimum, 0}},
       2,
       2,
       {"max 1->10", "hook 0->2", "event 0->2", "hook 2->6", "event 2->6", "min 0->6", "hook 6->2",
        "event 6->2", "min 6->0"}},
      {"a write equal to the clamped value is the new request",
       {{Write::kValue, 5}, {Write::kValue, 1}, {Write::kMaximum, 10}},
       1,
       1,
       {"hook 0->1", "event 0->1", "max 1->10"}},
      {"a text write clamps like a typed one",
       {{Write::kValueText, 5}, {Write::kMaximum, 10}},
       5,
       5,
       {"hook 0->1", "event 0->1", "hook 1->5", "event 1->5", "max 1->10"}},
  };
  for (const ClampCase& c : cases) {
    SCOPED_TRACE(c.name);
    LoggingRange<float> range;
    for (const Step& step : c.steps) {
      Apply(range, step);
    }
    EXPECT_FLOAT_EQ(range.GetValue(), c.value);
    EXPECT_FLOAT_EQ(range.GetRequestedValue(), c.requested);
    EXPECT_EQ(range.log, c.log);
  }
}

TEST(RangeBase, IntegerValuesClampAndReadAsIntegers) {
  LoggingRange<std::int32_t> range;
  ASSERT_TRUE(range.SetValueFromString("Value", Utf8String("7"), Tovi::Local));
  EXPECT_EQ(range.GetValue(), 1);
  ASSERT_TRUE(range.SetValueFromString("Maximum", Utf8String("10"), Tovi::Local));
  EXPECT_EQ(range.GetValue(), 7);
  Utf8String text;
  ASSERT_TRUE(range.GetValueAsString("value", text));
  EXPECT_STREQ(text.GetBuffer(), "7");
  EXPECT_EQ(range.log,
            (std::vector<std::string>{"hook 0->1", "event 0->1", "hook 1->7", "event 1->7", "max 1->10"}));
}

TEST(RangeBase, TextFormsOfTheFloatValues) {
  struct TextCase {
    const char* name;
    const char* text;
    const char* expected;
  };
  const TextCase cases[] = {
      {"LargeChange", "2.5", "2.500000"},
      {"SmallChange", "0.25", "0.250000"},
      {"Maximum", "PositiveInfinity", "PositiveInfinity"},
      {"Minimum", "-3", "-3.000000"},
  };
  for (const TextCase& c : cases) {
    SCOPED_TRACE(c.name);
    RangeBase<float> range;
    ASSERT_TRUE(range.SetValueFromString(c.name, Utf8String(c.text), Tovi::Local));
    Utf8String out;
    ASSERT_TRUE(range.GetValueAsString(c.name, out));
    EXPECT_STREQ(out.GetBuffer(), c.expected);
  }
}

// The step values change nothing else; the control hears them through its
// generic change handling only.
TEST(RangeBase, StepValuesAnnounceNothingOfTheirOwn) {
  LoggingRange<float> range;
  range.SetSmallChange(0.5f);
  range.SetLargeChange(3.0f);
  EXPECT_TRUE(range.log.empty());
  EXPECT_FLOAT_EQ(range.GetSmallChange(), 0.5f);
  EXPECT_FLOAT_EQ(range.GetLargeChange(), 3.0f);
}

// A range control inside another hears only its own ValueChanged in its
// hook; the outer one's handlers still see the inner event bubble.
TEST(RangeBase, TheHookHearsOnlyTheControlsOwnChanges) {
  LoggingRange<float> outer;
  LoggingRange<float> inner;
  outer.AddLogicalChild(inner);
  outer.AddInputChild(&inner);
  inner.SetValue(0.5f);
  EXPECT_EQ(inner.log, (std::vector<std::string>{"hook 0->0.5", "event 0->0.5"}));
  EXPECT_EQ(outer.log, (std::vector<std::string>{"event 0->0.5"}));
  outer.RemoveInputChild(&inner);
  outer.RemoveLogicalChild(inner);
}

// An element that logs the name of every event its route brings it, heard
// or not: a raise that happens at all passes here.
class RouteWitness final : public Tovi::UIElement {
 public:
  void InvokeEvent(Tovi::RoutedEventArgs& args) override {
    passed.emplace_back(args.routedEvent->GetName() != nullptr ? args.routedEvent->GetName() : "?");
    Tovi::UIElement::InvokeEvent(args);
  }
  std::vector<std::string> passed;
};

// A value change raises DependencyPropertyChanged only for a handler that
// can hear it (one of that event, or of the application event, on the
// range or an element of its route), with the value's text and the range as
// its source; a handler of another event does not make it raise. The
// ValueChanged event reaches the route either way.
TEST(RangeBase, TheChangeEventIsRaisedForItsOwnListenersOnly) {
  const Tovi::RoutedEvent application(Tovi::RoutingStrategy::Bubble, Tovi::RoutedEvent::kApplicationEventId,
                                      nullptr);
  const Tovi::RoutedEvent* property = Tovi::RoutedEvents::Get(RoutedEventId::DependencyPropertyChanged);
  const Tovi::RoutedEvent* other = Tovi::RoutedEvents::Get(RoutedEventId::DesiredSizeChanged);
  const std::string change = "DependencyPropertyChanged RangeBase.Value=0.500000 from the range";
  enum class Holder { kNone, kRange, kParent };
  struct Case {
    const char* name;
    bool inTree;
    Holder holder;
    const Tovi::RoutedEvent* event;
    std::vector<std::string> heard;
    std::vector<std::string> passedParent;
  };
  const Case cases[] = {
      {"nobody listens", true, Holder::kNone, property, {}, {"ValueChanged"}},
      {"a handler of it on the range",
       true,
       Holder::kRange,
       property,
       {change},
       {"DependencyPropertyChanged", "ValueChanged"}},
      {"a handler of it on an ancestor",
       true,
       Holder::kParent,
       property,
       {change},
       {"DependencyPropertyChanged", "ValueChanged"}},
      {"a handler of another event on the range", true, Holder::kRange, other, {}, {"ValueChanged"}},
      {"a handler of another event on an ancestor", true, Holder::kParent, other, {}, {"ValueChanged"}},
      {"an application handler on an ancestor hears both",
       true,
       Holder::kParent,
       &application,
       {change, "ValueChanged"},
       {"DependencyPropertyChanged", "ValueChanged"}},
      {"the range alone with a handler of it", false, Holder::kRange, property, {change}, {}},
      {"the range alone with a handler of another event", false, Holder::kRange, other, {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RouteWitness parent;
    RangeBase<float> range;
    if (c.inTree) {
      parent.AddInputChild(&range);
    }
    std::vector<std::string> heard;
    FunctionDelegate handler([&](Tovi::RoutedEventArgs& args) {
      std::string entry = args.routedEvent->GetName() != nullptr ? args.routedEvent->GetName() : "?";
      if (args.routedEvent == property) {
        const auto& changed = static_cast<Tovi::DependencyPropertyChangedRoutedEventArgs&>(args);
        entry += std::string(" ") + changed.property->name + "=" + changed.newValue.GetBuffer();
        const bool fromRange = args.source == static_cast<Tovi::Object*>(&range) &&
                               args.originalSource == static_cast<Tovi::Object*>(&range);
        entry += fromRange ? " from the range" : " from elsewhere";
      }
      heard.push_back(entry);
    });
    Tovi::InputElement* holder = c.holder == Holder::kRange    ? static_cast<Tovi::InputElement*>(&range)
                                 : c.holder == Holder::kParent ? static_cast<Tovi::InputElement*>(&parent)
                                                               : nullptr;
    if (holder != nullptr) {
      holder->AddHandler(*c.event, handler);
    }
    range.SetValue(0.5f);
    EXPECT_EQ(heard, c.heard);
    EXPECT_EQ(parent.passed, c.passedParent);
    if (holder != nullptr) {
      holder->RemoveHandler(&handler);
    }
    if (c.inTree) {
      parent.RemoveInputChild(&range);
    }
  }
}

// A range outside any tree raises ValueChanged to itself alone: the hook,
// then its handlers, with the range as source; a handler that marks it
// handled ends the dispatch there.
TEST(RangeBase, ARangeAloneStillRaisesItsValueChangedToItself) {
  LoggingRange<float> range;
  std::vector<std::string> seen;
  range.AddOwnedHandler(*Tovi::RoutedEvents::Get(RoutedEventId::ValueChanged),
                        new FunctionDelegate([&](Tovi::RoutedEventArgs& args) {
                          seen.push_back(args.source == static_cast<Tovi::Object*>(&range) &&
                                                 args.originalSource == static_cast<Tovi::Object*>(&range)
                                             ? "second handler, from the range"
                                             : "second handler, from elsewhere");
                          args.handled = 1;
                        }));
  range.AddOwnedHandler(
      *Tovi::RoutedEvents::Get(RoutedEventId::ValueChanged),
      new FunctionDelegate([&](Tovi::RoutedEventArgs&) { seen.emplace_back("third handler"); }));
  range.SetValue(0.25f);
  EXPECT_EQ(range.log, (std::vector<std::string>{"hook 0->0.25", "event 0->0.25"}));
  EXPECT_EQ(seen, (std::vector<std::string>{"second handler, from the range"}));
}

}  // namespace
