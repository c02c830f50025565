#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "Component/source/Tovi/FramePass.h"
#include "Component/source/Tovi/ThreadContext.h"
#include "LayoutTestElements.h"

namespace Tovi::Test {
namespace {

using Rect = RectTemplate<float>;

// Starts every case from empty queues and hooks (objects of earlier cases
// are gone, so nothing of theirs is queued).
void ResetFrameState(ThreadContext& context) {
  context.ClearLayoutQueues();
  context.GetChildSizeQueue().clear();
  context.GetDeferredQueue().clear();
  context.GetRenderQueue().clear();
  context.GetFramePassHooks() = FramePassHooks{};
}

// desktop (800 x 600)
//   root: stacking panel
//     leafA 10.7 x 3.2
//     sub: stacking panel
//       leafB 4 x 5
//       leafC 6 x 1
//     leafD 2 x 2
class LayoutPassTest : public ::testing::Test {
 protected:
  void SetUp() override {
    context_ = &InstallThreadContext();
    ResetFrameState(*context_);
    context_->GetFramePassHooks().desktopExtent = [](const DependencyObject&) {
      return DesktopExtent{800.0f, 600.0f, 1.0f};
    };
    desktop_.AddVisualChild(root_);
    root_.Add(leafA_);
    root_.Add(sub_);
    root_.Add(leafD_);
    sub_.Add(leafB_);
    sub_.Add(leafC_);
    // The new elements' initialisation asks for the first layout.
    UpdateFrame();
  }
  void TearDown() override { ResetFrameState(*context_); }

  std::vector<LayoutElement*> All() { return {&root_, &leafA_, &sub_, &leafB_, &leafC_, &leafD_}; }
  std::vector<int> Measures() {
    std::vector<int> counts;
    for (LayoutElement* element : All()) {
      counts.push_back(element->measures);
    }
    return counts;
  }
  std::vector<int> Arranges() {
    std::vector<int> counts;
    for (LayoutElement* element : All()) {
      counts.push_back(element->arranges);
    }
    return counts;
  }
  void ClearCounts() {
    for (LayoutElement* element : All()) {
      element->measures = 0;
      element->arranges = 0;
    }
  }

  ThreadContext* context_ = nullptr;
  TestDesktop desktop_;
  StackingPanel root_{"root"};
  FixedLeaf leafA_{Size{10.7f, 3.2f}, "a"};
  StackingPanel sub_{"sub"};
  FixedLeaf leafB_{Size{4.0f, 5.0f}, "b"};
  FixedLeaf leafC_{Size{6.0f, 1.0f}, "c"};
  FixedLeaf leafD_{Size{2.0f, 2.0f}, "d"};
};

TEST_F(LayoutPassTest, TheFirstFrameLaysTheTreeOutAsComputedByHand) {
  struct Case {
    const char* name;
    LayoutElement* element;
    Size desired;
    Rect arranged;
    Point offset;
  };
  const Case cases[] = {
      {"the root takes the desktop", &root_, {10.0f, 11.0f}, {0.0f, 0.0f, 800.0f, 600.0f}, {0.0f, 0.0f}},
      {"10.7 x 3.2 is stored as 10 x 3", &leafA_, {10.0f, 3.0f}, {0.0f, 0.0f, 10.0f, 3.0f}, {0.0f, 0.0f}},
      {"the panel below it", &sub_, {6.0f, 6.0f}, {0.0f, 3.0f, 6.0f, 6.0f}, {0.0f, 3.0f}},
      {"first in the panel", &leafB_, {4.0f, 5.0f}, {0.0f, 0.0f, 4.0f, 5.0f}, {0.0f, 0.0f}},
      {"second in the panel", &leafC_, {6.0f, 1.0f}, {0.0f, 5.0f, 6.0f, 1.0f}, {0.0f, 5.0f}},
      {"last of the root", &leafD_, {2.0f, 2.0f}, {0.0f, 9.0f, 2.0f, 2.0f}, {0.0f, 9.0f}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.element->GetDesiredSize(), c.desired);
    EXPECT_EQ(c.element->GetLastArrangeRect(), c.arranged);
    EXPECT_EQ(c.element->GetVisualOffset(), c.offset);
    EXPECT_EQ(c.element->measures, 1);
    EXPECT_EQ(c.element->arranges, 1);
  }
  EXPECT_EQ(root_.GetLastAvailableSize(), (Size{800.0f, 600.0f}))
      << "a window below the desktop measures in it";
  EXPECT_TRUE(context_->GetMeasureQueue().empty());
  EXPECT_TRUE(context_->GetArrangeQueue().empty());
  EXPECT_EQ(UpdateFrame(), 0) << "an idle frame finds nothing to do";
}

TEST_F(LayoutPassTest, MeasuresThatChangeNothingInvalidateNothing) {
  struct Case {
    const char* name;
    std::function<void(FixedLeaf&)> act;
    int leafMeasures;
    bool arrangeQueued;
  };
  const Case cases[] = {
      {"a parent's measure with the desired size skips the element",
       [](FixedLeaf& leaf) {
         leaf.Measure(Size{10.0f, 3.0f});
       },
       0, false},
      {"another available size measures it, and the equal result asks for no arrange",
       [](FixedLeaf& leaf) {
         leaf.Measure(Size{50.0f, 50.0f});
       },
       1, false},
      {"a queued element is measured even with its desired size",
       [](FixedLeaf& leaf) {
         leaf.InvalidateMeasure();
         leaf.Measure(Size{10.0f, 3.0f});
       },
       1, false},
      {"a new size asks for an arrange",
       [](FixedLeaf& leaf) {
         leaf.Resize(Size{12.9f, 3.0f});
         leaf.Measure(Size{10.0f, 3.0f});
       },
       1, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ClearCounts();
    c.act(leafA_);
    EXPECT_EQ(leafA_.measures, c.leafMeasures);
    EXPECT_EQ(leafA_.IsArrangeQueued(), c.arrangeQueued);
    EXPECT_FALSE(leafA_.IsMeasureQueued());
  }
  EXPECT_EQ(leafA_.GetDesiredSize(), (Size{12.0f, 3.0f}));
  EXPECT_TRUE(root_.IsMeasureQueued()) << "the changed desired size tells the logical parent";
}

TEST_F(LayoutPassTest, ArrangesInTheLastRectangleSkipOnlyElementsThatWaitForNothing) {
  struct Case {
    const char* name;
    std::function<void(FixedLeaf&)> act;
    int leafArranges;
  };
  const Case cases[] = {
      {"its last rectangle skips the element",
       [](FixedLeaf& leaf) { leaf.Arrange(leaf.GetLastArrangeRect()); }, 0},
      {"a queued element is arranged even in its last rectangle",
       [](FixedLeaf& leaf) {
         leaf.InvalidateArrange();
         leaf.Arrange(leaf.GetLastArrangeRect());
       },
       1},
      {"a new size arranges it",
       [](FixedLeaf& leaf) {
         Rect rect = leaf.GetLastArrangeRect();
         rect.width += 1.0f;
         leaf.Arrange(rect);
       },
       1},
      {"a collapsed element is arranged in nothing",
       [](FixedLeaf& leaf) {
         ASSERT_TRUE(leaf.SetVisibility(Visibility::Collapsed));
         leaf.Arrange(leaf.GetLastArrangeRect());
       },
       1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ClearCounts();
    c.act(leafB_);
    EXPECT_EQ(leafB_.arranges, c.leafArranges);
    EXPECT_FALSE(leafB_.IsArrangeQueued());
    EXPECT_FALSE(leafB_.IsArrangeInProgress());
  }
  EXPECT_EQ(leafB_.GetLastArrangedSize(), (Size{})) << "the collapsed element's arrangement";
}

TEST_F(LayoutPassTest, ACollapsedElementMeasuresToNothingAndKeepsItsLastRectangle) {
  ASSERT_TRUE(leafD_.SetVisibility(Visibility::Collapsed));
  leafD_.InvalidateMeasure();
  UpdateFrame();
  EXPECT_EQ(leafD_.GetDesiredSize(), (Size{}));
  EXPECT_EQ(leafD_.GetLastArrangedSize(), (Size{})) << "arranged in (0, 0, 0, 0)";
  EXPECT_EQ(leafD_.GetLastArrangeRect(), (Rect{0.0f, 9.0f, 2.0f, 2.0f}));
  EXPECT_EQ(root_.GetDesiredSize(), (Size{10.0f, 9.0f}));
  EXPECT_FALSE(leafD_.GetVisualVisibility());
}

TEST_F(LayoutPassTest, AMoveWithoutResizeOnlyShiftsTheOffset) {
  ClearCounts();
  leafA_.Resize(Size{10.0f, 5.0f});
  UpdateFrame();
  EXPECT_EQ(sub_.GetVisualOffset(), (Point{0.0f, 5.0f}));
  EXPECT_EQ(sub_.GetLastArrangeRect(), (Rect{0.0f, 5.0f, 6.0f, 6.0f}));
  EXPECT_EQ(leafD_.GetVisualOffset(), (Point{0.0f, 11.0f}));
  EXPECT_EQ(leafC_.GetVisualOffset(), (Point{0.0f, 5.0f})) << "children keep their places in the panel";
  // leafA and the root arrange again; the moved elements do not.
  EXPECT_EQ(Measures(), (std::vector<int>{1, 1, 0, 0, 0, 0}));
  EXPECT_EQ(Arranges(), (std::vector<int>{1, 1, 0, 0, 0, 0}));
}

TEST_F(LayoutPassTest, AParentInvalidatedAfterItsChildComesFirstInBothQueues) {
  struct Case {
    const char* name;
    std::vector<UIElement*> requests;
    std::vector<DependencyObject*> expected;
  };
  const Case cases[] = {
      {"leaf, panel, root", {&leafB_, &sub_, &root_}, {&root_, &sub_, &leafB_}},
      {"unrelated elements keep the request order", {&leafD_, &leafB_, &sub_}, {&leafD_, &sub_, &leafB_}},
      {"an ancestor goes ahead of the first of its descendants",
       {&leafD_, &leafC_, &leafB_, &root_},
       {&root_, &leafD_, &leafC_, &leafB_}},
      {"a second request keeps the first place", {&sub_, &leafB_, &sub_}, {&sub_, &leafB_}},
      {"descendants that end the queue in tree order",
       {&sub_, &leafB_, &leafC_, &root_},
       {&root_, &sub_, &leafB_, &leafC_}},
      {"descendants whose parent waits for nothing", {&leafB_, &leafC_, &root_}, {&root_, &leafB_, &leafC_}},
      {"an unrelated element among the last entries",
       {&leafB_, &leafD_, &leafC_, &sub_},
       {&sub_, &leafB_, &leafD_, &leafC_}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ResetFrameState(*context_);
    for (UIElement* element : c.requests) {
      element->InvalidateMeasure();
      element->InvalidateArrange();
    }
    EXPECT_EQ(context_->GetMeasureQueue(), c.expected);
    EXPECT_EQ(context_->GetArrangeQueue(), c.expected);
  }
}

TEST_F(LayoutPassTest, ArrangeRequestsFollowTheTreeAsItIsNow) {
  struct Case {
    const char* name;
    std::function<void(ThreadContext&)> act;
    std::vector<DependencyObject*> expected;
  };
  const Case cases[] = {
      {"a moved element counts for its new ancestors only",
       [this](ThreadContext&) {
         leafB_.InvalidateArrange();
         leafD_.AddVisualChild(leafB_);
         sub_.InvalidateArrange();
         leafD_.InvalidateArrange();
       },
       {&leafD_, &leafB_, &sub_}},
      {"a queue emptied from outside still orders new requests",
       [this](ThreadContext& context) {
         leafC_.InvalidateArrange();
         context.GetArrangeQueue().clear();
         leafC_.InvalidateArrange();
         sub_.InvalidateArrange();
       },
       {&sub_, &leafC_}},
      {"a destroyed descendant no longer counts",
       [this](ThreadContext&) {
         {
           FixedLeaf transient{Size{1.0f, 1.0f}};
           sub_.Add(transient);
           transient.InvalidateArrange();
         }
         leafC_.InvalidateArrange();
         root_.InvalidateArrange();
       },
       {&root_, &leafC_}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ResetFrameState(*context_);
    c.act(*context_);
    EXPECT_EQ(context_->GetArrangeQueue(), c.expected);
  }
}

TEST_F(LayoutPassTest, AnElementBelowAPlainVisualStillComesAfterItsAncestors) {
  // On a thread of its own: the chain from the leaf to the panel passes a
  // visual that is no element.
  bool ancestorFirst = false;
  bool unrelatedKeepOrder = false;
  std::thread worker([&] {
    {
      StackingPanel top;
      Media::Visual plain;
      FixedLeaf below{Size{1.0f, 1.0f}};
      FixedLeaf aside{Size{1.0f, 1.0f}};
      top.AddVisualChild(plain);
      plain.AddVisualChild(below);
      top.AddVisualChild(aside);
      below.InvalidateArrange();
      aside.InvalidateArrange();
      top.InvalidateArrange();
      const std::vector<DependencyObject*> expected = {&top, &below, &aside};
      ancestorFirst = InstallThreadContext().GetArrangeQueue() == expected;
      InstallThreadContext().GetArrangeQueue().clear();
      aside.InvalidateArrange();
      below.InvalidateArrange();
      const std::vector<DependencyObject*> requestOrder = {&aside, &below};
      unrelatedKeepOrder = InstallThreadContext().GetArrangeQueue() == requestOrder;
    }
    DestroyThreadContext();
  });
  worker.join();
  EXPECT_TRUE(ancestorFirst);
  EXPECT_TRUE(unrelatedKeepOrder);
}

TEST_F(LayoutPassTest, AnElementOutsideTheVisualTreeLeavesBothQueues) {
  FixedLeaf orphan{Size{1.0f, 1.0f}};
  orphan.InvalidateArrange();
  ASSERT_TRUE(orphan.IsArrangeQueued());
  orphan.InvalidateMeasure();
  EXPECT_FALSE(orphan.IsArrangeQueued());
  EXPECT_FALSE(orphan.IsMeasureQueued());
}

// Measures to a new size each time and asks for another measure.
class RestlessLeaf final : public LayoutElement {
 public:
  Size MeasureCore(const Size&) override {
    ++measures;
    InvalidateMeasure();
    return Size{static_cast<float>(measures), 1.0f};
  }
};

TEST_F(LayoutPassTest, ALayoutThatNeverSettlesIsGivenUpAfterAThousandPasses) {
  RestlessLeaf restless;
  root_.Add(restless);
  int fontReleases = 0;
  context_->GetFramePassHooks().releaseUnusedFonts = [&fontReleases] { ++fontReleases; };
  context_->GetChildSizeQueue().Push(root_);
  EXPECT_EQ(UpdateFrame(), kMaxFramePasses);
  // Each pass measures it from the queue and once more from its parent,
  // which its new size queued ahead of it; its re-request ends the pass.
  EXPECT_EQ(restless.measures, 2 * kMaxFramePasses);
  EXPECT_TRUE(context_->GetMeasureQueue().empty());
  EXPECT_TRUE(context_->GetArrangeQueue().empty());
  EXPECT_TRUE(context_->GetChildSizeQueue().empty());
  EXPECT_EQ(fontReleases, 0) << "the give-up skips the final steps";
}

TEST_F(LayoutPassTest, ARequeuedElementMeasuresItsLogicalParentAgain) {
  ClearCounts();
  context_->RequeueElement(leafB_);
  UpdateFrame();
  EXPECT_EQ(Measures(), (std::vector<int>{0, 0, 1, 0, 0, 0}));
  EXPECT_TRUE(context_->GetDeferredQueue().empty());
}

TEST_F(LayoutPassTest, TheFrameRunsItsStepsInOrder) {
  std::vector<std::string> steps;
  FramePassHooks& hooks = context_->GetFramePassHooks();
  hooks.processLocationQueue = [&] { steps.push_back("locations"); };
  hooks.processItemsGeneration = [&] { steps.push_back("items"); };
  int scrollUpdates = 1;
  hooks.processScrollInformation = [&] {
    steps.push_back("scroll");
    return scrollUpdates-- > 0;
  };
  hooks.releaseUnusedFonts = [&] { steps.push_back("fonts"); };
  hooks.updateAnchorPosition = [&] { steps.push_back("anchor"); };
  hooks.deliverLoadedMarkup = [&] { steps.push_back("markup"); };
  hooks.runTimers = [&] { steps.push_back("timers"); };
  leafA_.Resize(Size{1.0f, 1.0f});
  UpdateDesktopFrame(0.0f);
  // No host: no timers. Pass 1 measures, pass 2 arranges, pass 3 finds an
  // update of the scroll information, pass 4 finds nothing.
  const std::vector<std::string> expected = {"locations", "locations", "items",     "locations",
                                             "items",     "scroll",    "locations", "items",
                                             "scroll",    "fonts",     "anchor",    "markup"};
  EXPECT_EQ(steps, expected);
  EXPECT_EQ(context_->GetUpdateDepth(), 0);
}

TEST_F(LayoutPassTest, UpdateLayoutRunsAFrameOnlyWhenAskedOutsideOne) {
  struct Case {
    const char* name;
    bool queue;
    bool flag;
    int depth;
    bool runs;
  };
  const Case cases[] = {
      {"queued, asked, outside a frame", true, true, 0, true},
      {"not queued", false, true, 0, false},
      {"not asked", true, false, 0, false},
      {"inside a frame", true, true, 1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ClearCounts();
    if (c.queue) {
      leafB_.InvalidateMeasure();
    }
    for (int i = 0; i < c.depth; ++i) {
      context_->EnterUpdate();
    }
    leafB_.UpdateLayout(c.flag);
    for (int i = 0; i < c.depth; ++i) {
      context_->LeaveUpdate();
    }
    EXPECT_EQ(leafB_.measures, c.runs ? 1 : 0);
    ResetFrameState(*context_);
  }
}

TEST_F(LayoutPassTest, DeferredDeletionsHappenAtTheNextPass) {
  auto* doomed = new FixedLeaf(Size{3.0f, 3.0f});
  sub_.Add(*doomed);
  DeferDelete(doomed);
  DeferDelete(doomed);
  EXPECT_FALSE(doomed->IsAlive());
  EXPECT_EQ(context_->GetDeferredDeleteQueue().size(), 1u) << "queued once";
  EXPECT_TRUE(leafB_.IsAlive());
  UpdateFrame();
  EXPECT_TRUE(context_->GetDeferredDeleteQueue().empty());
  EXPECT_EQ(sub_.GetVisualChildrenCount(), 2);
}

// An object handed over for deletion and then deleted by its owner leaves
// the list: the next pass deletes only what still waits.
TEST_F(LayoutPassTest, AnObjectDeletedBeforeItsTurnLeavesTheDeferredDeletions) {
  struct Case {
    const char* name;
    Object* (*make)();
  };
  const Case cases[] = {
      {"a plain object", []() -> Object* { return new Object(); }},
      {"an element",
       []() -> Object* {
         return new FixedLeaf(Size{1.0f, 1.0f});
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Object* first = c.make();
    Object* doomed = c.make();
    Object* last = c.make();
    DeferDelete(first);
    DeferDelete(doomed);
    DeferDelete(last);
    delete doomed;
    EXPECT_EQ(context_->GetDeferredDeleteQueue().size(), 2u);
    EXPECT_TRUE(IsDeferredDelete(first));
    EXPECT_TRUE(IsDeferredDelete(last));
    // A request after the deletion goes to the end.
    Object* later = c.make();
    DeferDelete(later);
    EXPECT_EQ(context_->GetDeferredDeleteQueue(), (std::vector<Object*>{first, last, later}));
    UpdateFrame();
    EXPECT_TRUE(context_->GetDeferredDeleteQueue().empty());
  }
}

TEST_F(LayoutPassTest, TheRenderQueueKeepsTheDesktopFirstAndEachElementOnce) {
  ResetFrameState(*context_);
  leafA_.InvalidateVisual();
  leafB_.InvalidateVisual();
  desktop_.InvalidateVisual();
  leafA_.InvalidateVisual();
  const std::vector<UIElement*> queued(context_->GetRenderQueue().begin(), context_->GetRenderQueue().end());
  EXPECT_EQ(queued, (std::vector<UIElement*>{&desktop_, &leafA_, &leafB_}));
}

}  // namespace
}  // namespace Tovi::Test
