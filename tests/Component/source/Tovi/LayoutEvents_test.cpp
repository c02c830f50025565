#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "Component/source/Tovi/BindingExpressionFactory.h"
#include "Component/source/Tovi/CorePropertyRecords.h"
#include "Component/source/Tovi/EventHandlerCollection.h"
#include "Component/source/Tovi/RoutedEvents.h"
#include "Component/source/Tovi/StartupList.h"
#include "Component/source/Tovi/ThreadContext.h"
#include "LayoutTestElements.h"

namespace Tovi::Test {
namespace {

// Writes what it saw: the event's name, and for a property change the
// property's name and the new value's text.
class RecordingHandler final : public Delegate {
 public:
  explicit RecordingHandler(std::vector<std::string>& seen) : seen_(seen) {}
  void Invoke(Object*, RoutedEventArgs& args) override {
    std::string entry = args.routedEvent->GetName() != nullptr ? args.routedEvent->GetName() : "?";
    if (args.routedEvent == RoutedEvents::Get(RoutedEventId::DependencyPropertyChanged)) {
      const auto& changed = static_cast<DependencyPropertyChangedRoutedEventArgs&>(args);
      entry += std::string(" ") + changed.property->name + "=" + changed.newValue.GetBuffer();
    }
    seen_.push_back(entry);
  }

 private:
  std::vector<std::string>& seen_;
};

class LayoutEventsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterRoutedEvents(events_);
    desktop_.AddVisualChild(parent_);
    parent_.AddVisualChild(leaf_);
    parent_.AddInputChild(&leaf_);
  }
  void TearDown() override {
    InputElement::SetThreadDesktop(nullptr);
    ThreadContext& context = InstallThreadContext();
    context.ClearLayoutQueues();
    context.GetRenderQueue().clear();
  }

  StartupList events_;
  TestDesktop desktop_;
  LayoutElement parent_;
  FixedLeaf leaf_{Size{3.0f, 4.0f}};
};

// Raises nobody could see are skipped; wherever a handler sits on the route,
// it still gets the layout's events in their order, with their arguments.
TEST_F(LayoutEventsTest, AHandlerAnywhereOnTheRouteSeesTheDesiredSizeChange) {
  const RoutedEvent applicationEvent(RoutingStrategy::Bubble, RoutedEvent::kApplicationEventId, nullptr);
  const RoutedEvent* desired = RoutedEvents::Get(RoutedEventId::DesiredSizeChanged);
  const RoutedEvent* property = RoutedEvents::Get(RoutedEventId::DependencyPropertyChanged);
  const std::vector<std::string> both = {"DependencyPropertyChanged DesiredSize=3.000000,4.000000",
                                         "DesiredSizeChanged"};
  struct Case {
    const char* name;
    InputElement* holder;  // null: nobody listens
    const RoutedEvent* event;
    bool desktopIsRoot;
    std::vector<std::string> expected;
  };
  const Case cases[] = {
      {"nobody listens", nullptr, desired, false, {}},
      {"the element itself", &leaf_, desired, false, {"DesiredSizeChanged"}},
      {"its input parent", &parent_, desired, false, {"DesiredSizeChanged"}},
      {"the desktop root ends every route", &desktop_, desired, true, {"DesiredSizeChanged"}},
      {"the property change with the value's text", &parent_, property, false, {both[0]}},
      {"an application event sees both", &parent_, &applicationEvent, false, both},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    InputElement::SetThreadDesktop(c.desktopIsRoot ? &desktop_ : nullptr);
    std::vector<std::string> seen;
    RecordingHandler handler(seen);
    if (c.holder != nullptr) {
      c.holder->AddHandler(*c.event, handler);
    }
    leaf_.Resize(Size{3.0f, 4.0f});
    leaf_.Measure(Size{100.0f, 100.0f});
    EXPECT_EQ(leaf_.GetDesiredSize(), (Size{3.0f, 4.0f}));
    EXPECT_EQ(seen, c.expected);
    if (c.holder != nullptr) {
      c.holder->RemoveHandler(&handler);
    }
    // Back to no size, unseen, for the next case.
    leaf_.Resize(Size{});
    leaf_.Measure(Size{100.0f, 100.0f});
  }
}

// The layout skips its raises while no element anywhere holds a handler
// collection; one made on another thread (a worker that built part of the
// tree) counts as much as one made here.
TEST_F(LayoutEventsTest, AHandlerAddedOnAnotherThreadStillSeesTheChange) {
  std::vector<std::string> seen;
  RecordingHandler handler(seen);
  std::thread worker([this, &handler] {
    parent_.AddHandler(*RoutedEvents::Get(RoutedEventId::DesiredSizeChanged), handler);
  });
  worker.join();
  EXPECT_TRUE(EventHandlerCollection::AnyExist());
  leaf_.Resize(Size{7.0f, 8.0f});
  leaf_.Measure(Size{100.0f, 100.0f});
  EXPECT_EQ(seen, std::vector<std::string>{"DesiredSizeChanged"});
  parent_.RemoveHandler(&handler);
}

// Writes the name of every changed property it is told of.
class RecordingBindings final : public BindingExpressionFactory {
 public:
  bool CreateBinding(DependencyObject&, const DependencyProperty&, const Yorb::Misc::Utf8String&) override {
    return false;
  }
  void NotifyBindings(DependencyObject&, const DependencyPropertyChangedEventArgs& args) override {
    seen.emplace_back(args.property->name);
  }
  std::vector<std::string> seen;
};

const DependencyProperty& RecordNamed(PropertyRecords records, std::string_view name) {
  for (const DependencyProperty* record : records) {
    if (name == record->name) {
      return *record;
    }
  }
  ADD_FAILURE() << "no record " << name;
  return *records.front();
}

// The layout writes the sizes and offsets of every element it touches; the
// change handling it skips for an element nobody watches still reaches
// whatever watches: bindings hear each change of the layout's values, a flag
// override still asks for its layout work, and the logical parent always
// hears of a new desired size.
TEST_F(LayoutEventsTest, WhateverWatchesTheLayoutValuesStillHearsThem) {
  ThreadContext& context = InstallThreadContext();
  const DependencyProperty& desiredSize = RecordNamed(GetUIElementRecords(), "DesiredSize");
  struct Case {
    const char* name;
    bool bindings;
    bool renderOverride;
    std::vector<std::string> heard;
    bool redrawn;
  };
  const Case cases[] = {
      {"nobody watches", false, false, {}, false},
      {"a binding hears the size, then the offset", true, false, {"DesiredSize", "VisualOffset"}, false},
      {"a flag override asks for a redraw", false, true, {}, true},
  };
  float side = 1.0f;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FixedLeaf leaf{Size{}};
    parent_.AddVisualChild(leaf);
    RecordingBindings bindings;
    context.SetBindingFactory(&bindings);
    if (c.bindings) {
      leaf.MarkHasBindings();
    }
    if (c.renderOverride) {
      leaf.SetPropertyFlagOverride(desiredSize, MetaAffectsRender);
    }
    parent_.Measure(Size{100.0f, 100.0f});
    context.ClearLayoutQueues();
    context.GetRenderQueue().clear();
    side += 1.0f;
    leaf.Resize(Size{side, side});
    leaf.Measure(Size{100.0f, 100.0f});
    EXPECT_EQ(leaf.GetDesiredSize(), (Size{side, side}));
    EXPECT_TRUE(parent_.IsMeasureQueued()) << "the parent hears of the new size";
    EXPECT_EQ(leaf.IsVisualInvalid(), c.redrawn);
    leaf.Arrange(RectTemplate<float>{side, 2.0f, side, side});
    EXPECT_EQ(leaf.GetVisualOffset(), (Point{side, 2.0f}));
    EXPECT_EQ(bindings.seen, c.heard);
    context.SetBindingFactory(nullptr);
    parent_.RemoveVisualChild(leaf);
    context.ClearLayoutQueues();
  }
}

TEST(LayoutEventsCount, TheCountFollowsTheCollectionsLifetimes) {
  const bool before = EventHandlerCollection::AnyExist();
  {
    EventHandlerCollection collection;
    EXPECT_TRUE(EventHandlerCollection::AnyExist());
  }
  EXPECT_EQ(EventHandlerCollection::AnyExist(), before);
}

}  // namespace
}  // namespace Tovi::Test
