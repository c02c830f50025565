#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <limits>
#include <string>
#include <typeinfo>
#include <vector>

#include "Component/source/Tovi/CorePropertyRecords.h"
#include "Component/source/Tovi/EventHandlerCollection.h"
#include "Component/source/Tovi/FramePass.h"
#include "Component/source/Tovi/FrameworkElement.h"
#include "Component/source/Tovi/RoutedEvents.h"
#include "Component/source/Tovi/StartupList.h"
#include "Component/source/Tovi/ThreadContext.h"
#include "tests/Component/source/Tovi/FrameworkElementTestSupport.h"
#include "tests/Component/source/Tovi/LayoutFixture.h"

namespace Tovi::quiet_changes_test {

// A class of its own that inherits the framework element's answer, so its
// Margin and Visibility writes always take the change chain: the general
// path the quiet one is held against.
class ChainedElement final : public FrameworkElement {};

// Counts the changes its OnPropertyChanged is told of, and names itself as
// a class whose override may be skipped: a write it hears went through the
// chain, one it misses took the quiet path.
class CountingElement : public FrameworkElement {
 public:
  CountingElement() { SetQuietChangeClass(typeid(CountingElement)); }
  void OnPropertyChanged(const DependencyPropertyChangedEventArgs& args) override {
    ++told;
    FrameworkElement::OnPropertyChanged(args);
  }
  int told = 0;
};
// Derived from a quiet class without naming itself: takes the chain.
class DerivedCountingElement final : public CountingElement {};

template <class Queue>
bool Holds(const Queue& queue, const Object& object) {
  return std::find(queue.begin(), queue.end(), &object) != queue.end();
}

// What a write left behind, compared between the two paths.
struct Observed {
  bool accepted = false;
  Thickness margin{};
  Thickness scaled{};
  std::uint8_t marginState = 0;
  Visibility visibility = Visibility::Visible;
  bool visualVisibility = false;
  bool visible = false;
  std::uint64_t visibilityChanges = 0;
  bool measureQueued = false;
  bool arrangeQueued = false;
  bool redrawQueued = false;
  bool deferred = false;
  bool childSizeQueued = false;
  bool parentMeasureQueued = false;
};

std::string Describe(const Thickness& t) {
  return std::to_string(t.left) + "," + std::to_string(t.top) + "," + std::to_string(t.right) + "," +
         std::to_string(t.bottom);
}

void ExpectSame(const Observed& quiet, const Observed& chained) {
  EXPECT_EQ(quiet.accepted, chained.accepted);
  // Bit for bit: NaN and a zero's sign count.
  EXPECT_EQ(std::memcmp(&quiet.margin, &chained.margin, sizeof(Thickness)), 0)
      << Describe(quiet.margin) << " / " << Describe(chained.margin);
  EXPECT_EQ(std::memcmp(&quiet.scaled, &chained.scaled, sizeof(Thickness)), 0)
      << Describe(quiet.scaled) << " / " << Describe(chained.scaled);
  EXPECT_EQ(quiet.marginState, chained.marginState);
  EXPECT_EQ(quiet.visibility, chained.visibility);
  EXPECT_EQ(quiet.visualVisibility, chained.visualVisibility);
  EXPECT_EQ(quiet.visible, chained.visible);
  EXPECT_EQ(quiet.visibilityChanges, chained.visibilityChanges);
  EXPECT_EQ(quiet.measureQueued, chained.measureQueued);
  EXPECT_EQ(quiet.arrangeQueued, chained.arrangeQueued);
  EXPECT_EQ(quiet.redrawQueued, chained.redrawQueued);
  EXPECT_EQ(quiet.deferred, chained.deferred);
  EXPECT_EQ(quiet.childSizeQueued, chained.childSizeQueued);
  EXPECT_EQ(quiet.parentMeasureQueued, chained.parentMeasureQueued);
}

class QuietChangesTest : public Tovi::Test::LayoutFixture {
 protected:
  // Empties the queues and keeps the frame's hooks.
  void ClearQueues() {
    context_->ClearLayoutQueues();
    context_->GetChildSizeQueue().clear();
    context_->GetDeferredQueue().clear();
    context_->GetRenderQueue().clear();
  }
  // One write step on an element, observed from an emptied set of queues.
  struct Step {
    enum Kind { kMargin, kVisibility } kind;
    Thickness margin{};
    Visibility visibility = Visibility::Visible;
    ValueSource source = Local;
    bool notify = true;
  };

  Observed Apply(FrameworkElement& element, const Tovi::Test::ProbeElement& parent, const Step& step) {
    const std::uint64_t countBefore = context_->GetVisibilityChanges();
    ClearQueues();
    Observed seen;
    seen.accepted = step.kind == Step::kMargin
                        ? element.SetMargin(step.margin, step.source, step.notify)
                        : element.SetVisibility(step.visibility, step.source, step.notify);
    seen.margin = element.GetMargin();
    seen.scaled = element.GetScaledMargin();
    seen.marginState = element.GetPropertyState(FrameworkElement::kMarginId);
    seen.visibility = element.GetVisibility();
    seen.visualVisibility = element.GetVisualVisibility();
    seen.visible = element.IsVisible();
    seen.visibilityChanges = context_->GetVisibilityChanges() - countBefore;
    seen.measureQueued = element.IsMeasureQueued();
    seen.arrangeQueued = element.IsArrangeQueued();
    seen.redrawQueued = element.IsVisualInvalid();
    seen.deferred = Holds(context_->GetDeferredQueue(), element);
    seen.childSizeQueued = Holds(context_->GetChildSizeQueue(), element);
    seen.parentMeasureQueued = parent.IsMeasureQueued();
    return seen;
  }
};

// Each write sequence is run on a plain framework element (which takes the
// quiet path while nothing listens) and on an element of a class of its
// own (which takes the change chain), each the only child of a probe below
// the desktop: every step leaves the same values, state bytes, scaled
// margins, visibility and count, and the same requests; the frame then
// lays both out alike.
TEST_F(QuietChangesTest, TheQuietPathLeavesWhatTheChangeChainLeaves) {
  ASSERT_FALSE(EventHandlerCollection::AnyExist()) << "a handler collection outlived its test";
  constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
  constexpr float kInf = std::numeric_limits<float>::infinity();
  using S = Step;
  const auto margin = [](Thickness t, ValueSource source = Local, bool notify = true) {
    return S{S::kMargin, t, Visibility::Visible, source, notify};
  };
  const auto visibility = [](Visibility v, ValueSource source = Local, bool notify = true) {
    return S{S::kVisibility, Thickness{}, v, source, notify};
  };
  struct Case {
    const char* name;
    std::vector<Step> steps;
  };
  const Case cases[] = {
      {"a new margin, then the same again", {margin({10, 20, 30, 40}), margin({10, 20, 30, 40})}},
      {"a margin moved every step", {margin({1, 2, 3, 4}), margin({5, 2, 3, 4}), margin({5, 2, 3, 9})}},
      {"fractions and negative sides", {margin({0.5f, -0.5f, 2.999f, -2.999f}), margin({-7, 0, 0, 7})}},
      {"minus zero equals zero", {margin({0, 0, 0, 0}), margin({-0.0f, -0.0f, 0, 0})}},
      {"NaN and infinities",
       {margin({kNaN, 1, 2, 3}), margin({kNaN, 1, 2, 3}), margin({kInf, -kInf, 0, 0}),
        // Finite again before the frame: a size beyond 32 bits does not lay out.
        margin({1, 1, 1, 1})}},
      {"an inherited write is refused, an internal one stored",
       {margin({3, 3, 3, 3}, Inherited), margin({4, 4, 4, 4}, Internal), margin({4, 4, 4, 4}, Inherited)}},
      {"an untold write, then a told one", {margin({6, 6, 6, 6}, Local, false), margin({7, 6, 6, 6})}},
      {"hidden, hidden again, visible",
       {visibility(Visibility::Hidden), visibility(Visibility::Hidden), visibility(Visibility::Visible)}},
      {"collapsed with a margin written meanwhile",
       {visibility(Visibility::Collapsed), margin({8, 8, 0, 0}), visibility(Visibility::Visible)}},
      {"visibility by other sources and untold",
       {visibility(Visibility::Hidden, Inherited), visibility(Visibility::Hidden, Internal),
        visibility(Visibility::Collapsed, Local, false), visibility(Visibility::Visible)}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Tovi::Test::ProbeElement quietParent;
    Tovi::Test::ProbeElement chainedParent;
    FrameworkElement quiet;
    ChainedElement chained;
    Tovi::Test::Nest(desktop_, quietParent);
    Tovi::Test::Nest(desktop_, chainedParent);
    Tovi::Test::Nest(quietParent, quiet);
    Tovi::Test::Nest(chainedParent, chained);
    for (FrameworkElement* element : std::initializer_list<FrameworkElement*>{&quiet, &chained}) {
      element->SetHorizontalAlignment(HorizontalAlignment::Center);
      element->SetVerticalAlignment(VerticalAlignment::Center);
      element->SetWidth(20);
      element->SetHeight(10);
    }
    for (Tovi::Test::ProbeElement* parent : {&quietParent, &chainedParent}) {
      parent->SetWidth(200);
      parent->SetHeight(100);
    }
    UpdateFrame();
    int index = 0;
    for (const Step& step : c.steps) {
      SCOPED_TRACE("step " + std::to_string(index++));
      ExpectSame(Apply(quiet, quietParent, step), Apply(chained, chainedParent, step));
    }
    // Requests of the last step only were observed; every element lays out
    // again, so the frame shows where the values put it.
    for (FrameworkElement* element : std::initializer_list<FrameworkElement*>{&quiet, &chained}) {
      element->InvalidateMeasure();
    }
    UpdateFrame();
    EXPECT_EQ(quiet.GetDesiredSize(), chained.GetDesiredSize());
    Tovi::Test::ExpectRect(Tovi::Test::Placed(chained), Tovi::Test::Placed(quiet), "placed");
    EXPECT_EQ(quiet.GetRenderSize(), chained.GetRenderSize());
  }
}

// The quiet path is taken exactly while nothing could act on the change:
// a binding, a flag override, a handler collection anywhere, or a class
// derived from the quiet one sends the change through the chain, where
// change notices and bindings hear it.
TEST_F(QuietChangesTest, ChangesGoThroughTheChainWheneverSomethingMayListen) {
  ASSERT_FALSE(EventHandlerCollection::AnyExist()) << "a handler collection outlived its test";
  StartupList events;
  RegisterRoutedEvents(events);
  struct Case {
    const char* name;
    bool derived;
    bool bindings;
    bool flagOverride;
    bool handler;
    bool heard;
  };
  const Case cases[] = {
      {"nothing listens", false, false, false, false, false},
      {"a derived class", true, false, false, false, true},
      {"bindings", false, true, false, false, true},
      {"a flag override", false, false, true, false, true},
      {"a change handler", false, false, false, true, true},
  };
  const DependencyProperty* marginRecord = nullptr;
  for (const DependencyProperty* record : GetFrameworkElementRecords()) {
    if (std::string_view(record->name) == "Margin") {
      marginRecord = record;
    }
  }
  ASSERT_NE(marginRecord, nullptr);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Tovi::Test::ProbeElement parent;
    CountingElement plain;
    DerivedCountingElement derived;
    CountingElement& element = c.derived ? static_cast<CountingElement&>(derived) : plain;
    Tovi::Test::Nest(desktop_, parent);
    Tovi::Test::Nest(parent, element);
    std::vector<std::string> notices;
    struct Recorder final : Delegate {
      explicit Recorder(std::vector<std::string>& into) : seen(into) {}
      void Invoke(Object*, RoutedEventArgs& args) override {
        const auto& changed = static_cast<DependencyPropertyChangedRoutedEventArgs&>(args);
        seen.push_back(std::string(changed.property->name) + "=" + changed.newValue.GetBuffer());
      }
      std::vector<std::string>& seen;
    } recorder(notices);
    if (c.handler) {
      element.AddHandler(*RoutedEvents::Get(RoutedEventId::DependencyPropertyChanged), recorder);
    }
    if (c.bindings) {
      element.MarkHasBindings();
    }
    if (c.flagOverride) {
      element.SetPropertyFlagOverride(*marginRecord, marginRecord->flags | MetaAffectsRender);
    }
    element.told = 0;
    ClearQueues();
    element.SetMargin(Thickness{1, 2, 3, 4});
    // Either way the requests and the scaled margin are there.
    EXPECT_TRUE(element.IsMeasureQueued());
    EXPECT_TRUE(element.IsArrangeQueued());
    EXPECT_EQ(element.IsVisualInvalid(), c.flagOverride);
    EXPECT_EQ(element.GetScaledMargin(), (Thickness{1, 2, 3, 4}));
    element.SetVisibility(Visibility::Hidden);
    EXPECT_TRUE(Holds(context_->GetDeferredQueue(), element));
    EXPECT_FALSE(element.GetVisualVisibility());
    EXPECT_EQ(element.told, c.heard ? 2 : 0);
    if (c.handler) {
      EXPECT_EQ(notices, (std::vector<std::string>{"Margin=1.000000,2.000000,3.000000,4.000000",
                                                   "Visibility=Hidden"}));
      element.RemoveHandler(&recorder);
    }
    ClearQueues();
  }
}

}  // namespace Tovi::quiet_changes_test
