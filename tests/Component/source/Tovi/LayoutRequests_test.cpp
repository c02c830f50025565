#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <thread>
#include <vector>

#include "Component/source/Tovi/FramePass.h"
#include "Component/source/Tovi/FrameworkElement.h"
#include "Component/source/Tovi/ThreadContext.h"

namespace {

using Tovi::DependencyProperty;
using Tovi::DependencyPropertyInfo;
using Tovi::PropertyValue;
using Tovi::ValueSource;
using Yorb::Misc::Utf8String;

// One integer property per metadata flag that asks the layout for work.
class FlaggedElement : public Tovi::FrameworkElement {
 public:
  static inline const DependencyProperty kMeasureProperty{"MeasureValue", 0, Tovi::MetaAffectsMeasure};
  static inline const DependencyProperty kArrangeProperty{"ArrangeValue", 1, Tovi::MetaAffectsArrange};
  static inline const DependencyProperty kRenderProperty{"RenderValue", 2, Tovi::MetaAffectsRender};
  static inline const DependencyProperty kRequeueProperty{"Visibility", 3, Tovi::MetaRequeue};
  static inline const DependencyProperty kPositionProperty{"Canvas.Top", 4, Tovi::MetaAttachedPosition};
  static inline const DependencyProperty kPlainProperty{"Plain", 5, 0};
  static inline const DependencyProperty* const kRecords[] = {&kMeasureProperty,  &kArrangeProperty,
                                                              &kRenderProperty,   &kRequeueProperty,
                                                              &kPositionProperty, &kPlainProperty};

  FlaggedElement() { AddPropertyData(this, GetTable()); }

  static const DependencyPropertyInfo<FlaggedElement>& GetTable() {
    static const DependencyPropertyInfo<FlaggedElement> table(kRecords, &FlaggedElement::GetById,
                                                              &FlaggedElement::SetById);
    return table;
  }
  bool GetById(std::int32_t id, Utf8String& out) const {
    if (id < 0 || id >= kCount) {
      return false;
    }
    values[static_cast<std::size_t>(id)].GetText(out);
    return true;
  }
  bool SetById(std::int32_t id, const Utf8String& text, ValueSource source) {
    return id >= 0 && id < kCount && values[static_cast<std::size_t>(id)].SetFromText(text, source);
  }

  static constexpr std::int32_t kCount = 6;
  PropertyValue<std::int32_t> values[kCount] = {{*this, kMeasureProperty},  {*this, kArrangeProperty},
                                                {*this, kRenderProperty},   {*this, kRequeueProperty},
                                                {*this, kPositionProperty}, {*this, kPlainProperty}};
};

template <class Queue>
bool Holds(const Queue& queue, const Tovi::DependencyObject& object) {
  return std::find(queue.begin(), queue.end(), &object) != queue.end();
}

class LayoutRequestTest : public ::testing::Test {
 protected:
  void SetUp() override {
    context_ = &Tovi::InstallThreadContext();
    // Only elements inside the visual tree wait for a measure.
    root_.AddVisualChild(parent_);
    parent_.AddVisualChild(child_);
    parent_.AddLogicalChild(child_);
    ClearQueues();
  }

  // Joining a parent asks both elements for a new layout; the cases start
  // after that.
  void ClearQueues() {
    context_->GetMeasureQueue().clear();
    context_->GetArrangeQueue().clear();
    context_->GetDeferredQueue().clear();
    context_->GetChildSizeQueue().clear();
    context_->GetRenderQueue().clear();
  }

  Tovi::ThreadContext* context_ = nullptr;
  Tovi::UIElement root_;
  FlaggedElement parent_;
  FlaggedElement child_;
};

TEST_F(LayoutRequestTest, EachMetadataFlagAsksForItsOwnWork) {
  struct Case {
    const char* name;
    const DependencyProperty* property;
    bool measured;
    bool arranged;
    bool redrawn;
    bool deferred;
    bool parentArranged;
    bool childSizeQueued;
  };
  const Case cases[] = {
      {"measure flag queues a measure", &FlaggedElement::kMeasureProperty, true, false, false, false, false,
       false},
      {"arrange flag queues an arrangement", &FlaggedElement::kArrangeProperty, false, true, false, false,
       false, false},
      {"render flag asks for a redraw", &FlaggedElement::kRenderProperty, false, false, true, false, false,
       false},
      {"requeue flag defers the element and tells the parent", &FlaggedElement::kRequeueProperty, false,
       false, false, true, false, true},
      {"attached position re-arranges the parent", &FlaggedElement::kPositionProperty, false, false, false,
       false, true, false},
      {"no flag asks for nothing", &FlaggedElement::kPlainProperty, false, false, false, false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FlaggedElement parent;
    FlaggedElement child;
    root_.AddVisualChild(parent);
    parent.AddVisualChild(child);
    parent.AddLogicalChild(child);
    ClearQueues();
    // By record: a dotted name belongs to the attached registers.
    ASSERT_TRUE(child.SetValueFromString(*c.property, Utf8String("7"), Tovi::Local));
    EXPECT_EQ(child.IsMeasureQueued(), c.measured);
    EXPECT_EQ(child.IsArrangeQueued(), c.arranged);
    EXPECT_EQ(child.IsVisualInvalid(), c.redrawn);
    EXPECT_EQ(Holds(context_->GetDeferredQueue(), child), c.deferred);
    EXPECT_EQ(parent.IsArrangeQueued(), c.parentArranged);
    // The child waits in the child-size queue; its parent looks at it at
    // the frame.
    EXPECT_EQ(Holds(context_->GetChildSizeQueue(), child), c.childSizeQueued);
    EXPECT_FALSE(Holds(context_->GetChildSizeQueue(), parent));
    EXPECT_FALSE(parent.IsMeasureQueued());
  }
}

TEST_F(LayoutRequestTest, AnEqualValueAsksForNothingAndRequestsQueueOnce) {
  ASSERT_TRUE(child_.SetValueFromString("MeasureValue", Utf8String("0"), Tovi::Local));
  EXPECT_FALSE(child_.IsMeasureQueued());
  parent_.InvalidateMeasure();
  ASSERT_TRUE(child_.SetValueFromString("MeasureValue", Utf8String("3"), Tovi::Local));
  ASSERT_TRUE(child_.SetValueFromString("MeasureValue", Utf8String("4"), Tovi::Local));
  child_.InvalidateMeasure();
  const std::vector<Tovi::DependencyObject*> expected = {&parent_, &child_};
  EXPECT_EQ(context_->GetMeasureQueue(), expected);
}

TEST_F(LayoutRequestTest, ADestroyedElementLeavesEveryQueue) {
  {
    FlaggedElement transient;
    parent_.AddVisualChild(transient);
    parent_.AddLogicalChild(transient);
    ClearQueues();
    transient.InvalidateMeasure();
    transient.InvalidateArrange();
    ASSERT_TRUE(transient.SetValueFromString("Visibility", Utf8String("1"), Tovi::Local));
    ASSERT_TRUE(Holds(context_->GetDeferredQueue(), transient));
    transient.InvalidateVisual();
    Tovi::DeferDelete(&transient);
    ASSERT_FALSE(transient.IsAlive()) << "an object waiting for deletion is not alive";
    ASSERT_TRUE(transient.IsVisualInvalid());
  }
  EXPECT_TRUE(context_->GetDeferredDeleteQueue().empty());
  EXPECT_TRUE(context_->GetRenderQueue().empty());
  // The parent that lost its child measures again.
  const std::vector<Tovi::DependencyObject*> parentOnly = {&parent_};
  EXPECT_EQ(context_->GetMeasureQueue(), parentOnly);
  EXPECT_TRUE(context_->GetArrangeQueue().empty());
  EXPECT_TRUE(context_->GetDeferredQueue().empty());
  EXPECT_TRUE(context_->GetChildSizeQueue().empty());
}

// The entries of one of the thread's lists, empty ones skipped.
template <class List>
std::vector<const void*> EntriesOf(const List& list) {
  std::vector<const void*> entries;
  for (const auto* entry : list) {
    if (entry != nullptr) {
      entries.push_back(static_cast<const Tovi::DependencyObject*>(entry));
    }
  }
  return entries;
}

// One of the thread's lists: how an element joins it and what waits there.
struct ListKind {
  const char* name;
  void (*enter)(Tovi::ThreadContext& context, FlaggedElement& element);
  std::vector<const void*> (*entries)(Tovi::ThreadContext& context);
};

const ListKind kListKinds[] = {
    {"measure", [](Tovi::ThreadContext&, FlaggedElement& element) { element.InvalidateMeasure(); },
     [](Tovi::ThreadContext& context) { return EntriesOf(context.GetMeasureQueue()); }},
    {"arrange", [](Tovi::ThreadContext&, FlaggedElement& element) { element.InvalidateArrange(); },
     [](Tovi::ThreadContext& context) { return EntriesOf(context.GetArrangeQueue()); }},
    {"drawing",
     [](Tovi::ThreadContext&, FlaggedElement& element) {
       if (!element.IsVisualInvalid()) {
         element.InvalidateVisual();
       }
     },
     [](Tovi::ThreadContext& context) { return EntriesOf(context.GetRenderQueue()); }},
    {"deferred",
     [](Tovi::ThreadContext& context, FlaggedElement& element) { context.RequeueElement(element); },
     [](Tovi::ThreadContext& context) { return EntriesOf(context.GetDeferredQueue()); }},
    {"child size",
     [](Tovi::ThreadContext& context, FlaggedElement& element) { context.GetChildSizeQueue().Push(element); },
     [](Tovi::ThreadContext& context) { return EntriesOf(context.GetChildSizeQueue()); }},
    {"deferred delete", [](Tovi::ThreadContext&, FlaggedElement& element) { Tovi::DeferDelete(&element); },
     [](Tovi::ThreadContext& context) { return EntriesOf(context.GetDeferredDeleteQueue()); }},
    {"style",
     [](Tovi::ThreadContext& context, FlaggedElement& element) { context.GetStyleQueue().Push(element); },
     [](Tovi::ThreadContext& context) { return EntriesOf(context.GetStyleQueue()); }},
    {"render size",
     [](Tovi::ThreadContext& context, FlaggedElement& element) {
       context.GetRenderSizeQueue().Push(element);
     },
     [](Tovi::ThreadContext& context) { return EntriesOf(context.GetRenderSizeQueue()); }},
};

// An element destroyed while it waits between two siblings leaves each list
// without disturbing them; the siblings and a later element ask again and
// wait once each, in the order they came. (Losing a child queues the
// parent as well; only the four elements' entries are compared.)
TEST_F(LayoutRequestTest, AnElementDestroyedWhileQueuedLeavesEachListAndTheOthersKeepTheirPlaces) {
  for (const ListKind& kind : kListKinds) {
    SCOPED_TRACE(kind.name);
    ClearQueues();
    context_->GetStyleQueue().clear();
    context_->GetRenderSizeQueue().clear();
    context_->GetDeferredDeleteQueue().clear();
    auto before = std::make_unique<FlaggedElement>();
    auto doomed = std::make_unique<FlaggedElement>();
    auto after = std::make_unique<FlaggedElement>();
    // Made before the destruction, so it cannot take the destroyed one's
    // address.
    auto late = std::make_unique<FlaggedElement>();
    for (FlaggedElement* element : {before.get(), doomed.get(), after.get(), late.get()}) {
      parent_.AddVisualChild(*element);
      parent_.AddLogicalChild(*element);
    }
    ClearQueues();
    const std::vector<const void*> mine = {before.get(), doomed.get(), after.get(), late.get()};
    const auto waiting = [&] {
      std::vector<const void*> entries = kind.entries(*context_);
      std::erase_if(entries, [&](const void* entry) {
        return std::find(mine.begin(), mine.end(), entry) == mine.end();
      });
      return entries;
    };
    for (FlaggedElement* element : {before.get(), doomed.get(), after.get()}) {
      kind.enter(*context_, *element);
    }
    ASSERT_EQ(waiting(), (std::vector<const void*>{before.get(), doomed.get(), after.get()}));
    doomed.reset();
    EXPECT_EQ(waiting(), (std::vector<const void*>{before.get(), after.get()}));
    // Requests after the sibling's destruction: the waiting ones stay where
    // they are, the new one goes to the end.
    kind.enter(*context_, *after);
    kind.enter(*context_, *late);
    kind.enter(*context_, *before);
    EXPECT_EQ(waiting(), (std::vector<const void*>{before.get(), after.get(), late.get()}));
    // Each leaves again with its destruction.
    late.reset();
    before.reset();
    after.reset();
    EXPECT_TRUE(waiting().empty());
  }
  ClearQueues();
  context_->GetStyleQueue().clear();
  context_->GetRenderSizeQueue().clear();
}

// A parent's request waits to be ordered ahead of its queued child, which
// stands ahead of an unrelated element; the child's destruction leaves the
// parent where the request put it.
TEST_F(LayoutRequestTest, ARequestKeepsItsPlaceWhenTheElementBelowItIsDestroyed) {
  FlaggedElement unrelated;
  root_.AddVisualChild(unrelated);
  for (const bool measure : {true, false}) {
    SCOPED_TRACE(measure ? "measure" : "arrange");
    ClearQueues();
    {
      FlaggedElement transient;
      parent_.AddVisualChild(transient);
      parent_.AddLogicalChild(transient);
      ClearQueues();
      for (Tovi::UIElement* element :
           {static_cast<Tovi::UIElement*>(&transient), static_cast<Tovi::UIElement*>(&unrelated),
            static_cast<Tovi::UIElement*>(&parent_)}) {
        if (measure) {
          element->InvalidateMeasure();
        } else {
          element->InvalidateArrange();
        }
      }
    }
    const std::vector<Tovi::DependencyObject*> expected = {&parent_, &unrelated};
    if (measure) {
      EXPECT_EQ(context_->GetMeasureQueue(), expected);
    } else {
      EXPECT_EQ(context_->GetArrangeQueue(), expected);
    }
  }
  ClearQueues();
}

TEST_F(LayoutRequestTest, AMergeAppendsTheWorkersRequestsOnce) {
  child_.InvalidateMeasure();
  child_.InvalidateArrange();
  // The worker's requests wait in its own context, handed back before its
  // thread ends.
  std::unique_ptr<Tovi::ThreadContext> worker;
  std::thread thread([&] {
    Tovi::InstallThreadContext();
    for (Tovi::UIElement* element :
         {static_cast<Tovi::UIElement*>(&parent_), static_cast<Tovi::UIElement*>(&child_)}) {
      element->InvalidateMeasure();
      element->InvalidateArrange();
    }
    worker = Tovi::ThreadContext::Uninstall();
  });
  thread.join();
  ASSERT_NE(worker, nullptr);
  const std::vector<Tovi::DependencyObject*> workerOrder = {&parent_, &child_};
  ASSERT_EQ(worker->GetMeasureQueue(), workerOrder);
  context_->MergeFrom(*worker);
  // Appended behind what waited here, not ordered against it.
  const std::vector<Tovi::DependencyObject*> expected = {&child_, &parent_};
  EXPECT_EQ(context_->GetMeasureQueue(), expected);
  EXPECT_EQ(context_->GetArrangeQueue(), expected);
  EXPECT_TRUE(worker->GetMeasureQueue().empty());
  EXPECT_TRUE(worker->GetArrangeQueue().empty());
  for (Tovi::UIElement* element :
       {static_cast<Tovi::UIElement*>(&parent_), static_cast<Tovi::UIElement*>(&child_)}) {
    EXPECT_TRUE(element->IsMeasureQueued());
    EXPECT_TRUE(element->IsArrangeQueued());
  }
  // A request after the merge finds each element where it waits.
  child_.InvalidateMeasure();
  parent_.InvalidateMeasure();
  EXPECT_EQ(context_->GetMeasureQueue(), expected);
}

}  // namespace
