#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "Component/source/Tovi/FrameworkElement.h"
#include "Component/source/Tovi/ThreadContext.h"
#include "LayoutTestElements.h"

namespace Tovi::Test {
namespace {

bool IsVisualAncestor(const UIElement* ancestor, const UIElement* element) {
  for (const Media::Visual* at = element->GetVisualParent(); at != nullptr; at = at->GetVisualParent()) {
    if (at == ancestor) {
      return true;
    }
  }
  return false;
}

bool IsLogicalAncestor(const UIElement* ancestor, const UIElement* element) {
  for (const UIElement* at = element->GetLogicalParent(); at != nullptr; at = at->GetLogicalParent()) {
    if (at == ancestor) {
      return true;
    }
  }
  return false;
}

// Measures to the size it has: a measure takes it out of the measure queue
// and asks nothing of anyone.
class SettledElement final : public LayoutElement {
 public:
  using LayoutElement::LayoutElement;
  Size MeasureCore(const Size&) override {
    ++measures;
    return GetDesiredSize();
  }
};

// The queue as the requests build it one at a time: a request goes before
// the first queued element below it, else to the end.
class ReferenceQueue {
 public:
  explicit ReferenceQueue(bool (*isAncestor)(const UIElement*, const UIElement*)) : isAncestor_(isAncestor) {}
  void Request(UIElement* element) {
    if (std::find(entries_.begin(), entries_.end(), element) != entries_.end()) {
      return;
    }
    const auto below =
        std::find_if(entries_.begin(), entries_.end(), [this, element](const DependencyObject* queued) {
          return isAncestor_(element, static_cast<const UIElement*>(queued));
        });
    entries_.insert(below, element);
  }
  void Remove(const UIElement* element) {
    std::erase(entries_, static_cast<const DependencyObject*>(element));
  }
  void PopFront() { entries_.erase(entries_.begin()); }
  bool Empty() const { return entries_.empty(); }
  const std::vector<DependencyObject*>& Entries() const { return entries_; }

 private:
  bool (*isAncestor_)(const UIElement*, const UIElement*);
  std::vector<DependencyObject*> entries_;
};

// One of the two queues, with the element calls that use it.
struct QueueKind {
  const char* name;
  bool (*isAncestor)(const UIElement*, const UIElement*);
  std::function<void(UIElement&)> request;
  // Takes the element out by its own layout step.
  std::function<void(UIElement&)> layOut;
  std::function<bool(const UIElement&)> isQueued;
  std::function<void(ThreadContext&)> popFront;
  std::function<UIElement&(ThreadContext&)> front;
  // The entries in queue order.
  std::function<std::vector<DependencyObject*>(ThreadContext&)> entries;
  std::function<std::size_t(ThreadContext&)> size;
};

const QueueKind kMeasureKind{
    "measure",
    IsLogicalAncestor,
    [](UIElement& element) { element.InvalidateMeasure(); },
    [](UIElement& element) { element.Measure(element.GetLastAvailableSize()); },
    [](const UIElement& element) { return element.IsMeasureQueued(); },
    [](ThreadContext& context) { context.GetMeasureQueue().PopFront(); },
    [](ThreadContext& context) -> UIElement& { return context.GetMeasureQueue().Front(); },
    [](ThreadContext& context) {
      return std::vector<DependencyObject*>(context.GetMeasureQueue().begin(),
                                            context.GetMeasureQueue().end());
    },
    [](ThreadContext& context) { return context.GetMeasureQueue().size(); },
};

const QueueKind kArrangeKind{
    "arrange",
    IsVisualAncestor,
    [](UIElement& element) { element.InvalidateArrange(); },
    [](UIElement& element) { element.Arrange(element.GetLastArrangeRect()); },
    [](const UIElement& element) { return element.IsArrangeQueued(); },
    [](ThreadContext& context) { context.GetArrangeQueue().PopFront(); },
    [](ThreadContext& context) -> UIElement& { return context.GetArrangeQueue().Front(); },
    [](ThreadContext& context) {
      return std::vector<DependencyObject*>(context.GetArrangeQueue().begin(),
                                            context.GetArrangeQueue().end());
    },
    [](ThreadContext& context) { return context.GetArrangeQueue().size(); },
};

class LayoutQueueTest : public ::testing::Test {
 protected:
  void SetUp() override {
    context_ = &InstallThreadContext();
    context_->ClearLayoutQueues();
  }
  void TearDown() override { context_->ClearLayoutQueues(); }

  // A random tree: element 0 is the root (below a desktop, so that its
  // requests count), each other one hangs below an earlier one. Its
  // elements measure to the size they have and arrange only themselves,
  // so taking one out of a queue by its own layout step takes out nothing
  // else and asks for nothing.
  void BuildTree(std::mt19937& random, std::size_t count) {
    elements_.clear();
    for (std::size_t index = 0; index < count; ++index) {
      elements_.push_back(std::make_unique<SettledElement>("e" + std::to_string(index)));
      if (index == 0) {
        desktop_.AddVisualChild(*elements_[0]);
      } else {
        std::uniform_int_distribution<std::size_t> parent(0, index - 1);
        elements_[parent(random)]->AddVisualChild(*elements_[index]);
      }
    }
  }
  // Children before their parents.
  void DropTree() {
    while (!elements_.empty()) {
      elements_.pop_back();
    }
  }
  SettledElement& Pick(std::mt19937& random) {
    std::uniform_int_distribution<std::size_t> pick(0, elements_.size() - 1);
    return *elements_[pick(random)];
  }

  // Requests, layout steps, front removals and reads in random order give
  // the order of requests placed one at a time, with the requests placed
  // against the elements that waited when they came (one that leaves later
  // keeps the places it gave).
  void RunRandomRequests(const QueueKind& kind) {
    constexpr int kRounds = 300;
    constexpr int kSteps = 40;
    constexpr std::size_t kElements = 24;
    std::mt19937 random(20261217);
    for (int round = 0; round < kRounds; ++round) {
      SCOPED_TRACE("round " + std::to_string(round));
      BuildTree(random, kElements);
      ReferenceQueue reference(kind.isAncestor);
      for (int step = 0; step < kSteps; ++step) {
        std::uniform_int_distribution<int> action(0, 9);
        const int chosen = action(random);
        if (chosen < 6) {
          SettledElement& element = Pick(random);
          kind.request(element);
          reference.Request(&element);
        } else if (chosen == 6) {
          SettledElement& element = Pick(random);
          kind.layOut(element);
          reference.Remove(&element);
        } else if (chosen == 7) {
          if (!reference.Empty()) {
            kind.popFront(*context_);
            reference.PopFront();
          }
        } else if (chosen == 8) {
          ASSERT_EQ(kind.entries(*context_), reference.Entries());
          // Once read, the order stands: a move changes only where later
          // requests go.
          SettledElement& moved = Pick(random);
          SettledElement& parent = Pick(random);
          if (moved.GetVisualChildrenCount() == 0 && &moved != &parent && &moved != elements_[0].get()) {
            parent.AddVisualChild(moved);
          }
        } else {
          // An element outside the visual tree leaves both queues.
          desktop_.RemoveVisualChild(*elements_[0]);
          elements_[0]->InvalidateMeasure();
          reference.Remove(elements_[0].get());
          desktop_.AddVisualChild(*elements_[0]);
        }
        ASSERT_EQ(kind.size(*context_), reference.Entries().size());
      }
      ASSERT_EQ(kind.entries(*context_), reference.Entries());
      for (const auto& element : elements_) {
        const bool waits =
            std::find(reference.Entries().begin(), reference.Entries().end(),
                      static_cast<DependencyObject*>(element.get())) != reference.Entries().end();
        ASSERT_EQ(kind.isQueued(*element), waits);
      }
      context_->ClearLayoutQueues();
      DropTree();
    }
  }

  ThreadContext* context_ = nullptr;
  TestDesktop desktop_;
  std::vector<std::unique_ptr<SettledElement>> elements_;
};

TEST_F(LayoutQueueTest, RandomMeasureRequestsAndRemovalsKeepTheOrderOfPlacedRequests) {
  RunRandomRequests(kMeasureKind);
}

TEST_F(LayoutQueueTest, RandomArrangeRequestsAndRemovalsKeepTheOrderOfPlacedRequests) {
  RunRandomRequests(kArrangeKind);
}

TEST_F(LayoutQueueTest, EntriesLeaveWithTheirElements) {
  struct Case {
    const char* name;
    const QueueKind* kind;
    bool readFirst;
  };
  const Case cases[] = {
      {"measure, destroyed while requests wait to be ordered", &kMeasureKind, false},
      {"measure, destroyed after the queue was read", &kMeasureKind, true},
      {"arrange, destroyed while requests wait to be ordered", &kArrangeKind, false},
      {"arrange, destroyed after the queue was read", &kArrangeKind, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::mt19937 random(7);
    BuildTree(random, 8);
    for (const auto& element : elements_) {
      c.kind->request(*element);
    }
    if (c.readFirst) {
      EXPECT_EQ(&c.kind->front(*context_), elements_[0].get())
          << "the root goes ahead of everything below it";
    }
    // The last element has no children.
    elements_.pop_back();
    EXPECT_EQ(c.kind->entries(*context_).size(), elements_.size());
    EXPECT_EQ(c.kind->size(*context_), elements_.size());
    for (const auto& element : elements_) {
      EXPECT_TRUE(c.kind->isQueued(*element));
    }
    context_->ClearLayoutQueues();
    for (const auto& element : elements_) {
      EXPECT_FALSE(c.kind->isQueued(*element)) << "the queue was emptied";
    }
    DropTree();
  }
}

TEST_F(LayoutQueueTest, ManyLayoutStepsWithoutAFrameKeepTheQueueInOrder) {
  for (const QueueKind* kind : {&kMeasureKind, &kArrangeKind}) {
    SCOPED_TRACE(kind->name);
    SettledElement waiting;
    SettledElement restless;
    desktop_.AddVisualChild(waiting);
    desktop_.AddVisualChild(restless);
    kind->request(waiting);
    // Each step empties the entry of the request before; the emptied
    // entries are dropped along the way.
    for (int round = 0; round < 10000; ++round) {
      kind->request(restless);
      kind->layOut(restless);
    }
    kind->request(restless);
    EXPECT_EQ(kind->size(*context_), 2u);
    EXPECT_EQ(kind->entries(*context_), (std::vector<DependencyObject*>{&waiting, &restless}));
    EXPECT_EQ(kind == &kMeasureKind ? restless.measures : restless.arranges, 10000);
    context_->ClearLayoutQueues();
  }
}

// The measure queue's front and entries: three unrelated siblings a, b, c
// requested in that order below their parent.
TEST_F(LayoutQueueTest, TheFrontMovesWithoutDisturbingTheOrder) {
  SettledElement parent{"parent"};
  SettledElement a{"a"};
  SettledElement b{"b"};
  SettledElement c{"c"};
  desktop_.AddVisualChild(parent);
  parent.AddVisualChild(a);
  parent.AddVisualChild(b);
  parent.AddVisualChild(c);
  MeasureQueue& queue = context_->GetMeasureQueue();
  struct Case {
    const char* name;
    std::function<void()> change;
    std::vector<DependencyObject*> expected;
  };
  const Case cases[] = {
      {"the front taken", [&] { queue.PopFront(); }, {&b, &c}},
      {"a taken front that asks again goes to the end",
       [&] {
         queue.PopFront();
         a.InvalidateMeasure();
       },
       {&b, &c, &a}},
      {"an entry in the middle measured", [&] { b.Measure(b.GetLastAvailableSize()); }, {&a, &c}},
      {"their parent goes ahead of the first of them",
       [&] { parent.InvalidateMeasure(); },
       {&parent, &a, &b, &c}},
      {"a second request keeps the first place", [&] { c.InvalidateMeasure(); }, {&a, &b, &c}},
      {"an entry taken after the front moved",
       [&] {
         queue.PopFront();
         c.Measure(c.GetLastAvailableSize());
       },
       {&b}},
      {"every entry taken",
       [&] {
         while (!queue.empty()) {
           queue.PopFront();
         }
       },
       {}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    context_->ClearLayoutQueues();
    a.InvalidateMeasure();
    b.InvalidateMeasure();
    c.InvalidateMeasure();
    k.change();
    EXPECT_EQ(queue, k.expected);
    EXPECT_EQ(queue.size(), k.expected.size());
    EXPECT_EQ(queue.empty(), k.expected.empty());
    for (SettledElement* element : {&parent, &a, &b, &c}) {
      const bool waits = std::find(k.expected.begin(), k.expected.end(), element) != k.expected.end();
      EXPECT_EQ(element->IsMeasureQueued(), waits) << element->GetLabel();
    }
  }
  context_->ClearLayoutQueues();
}

// Requests that climb a parent chain (a re-layout's usual shape) and the
// shapes next to it, in both queues, against the queue built one request
// at a time. The tree: root > a > b > leaf, a > other, root > twig.
TEST_F(LayoutQueueTest, RequestsUpAParentChainAndTheShapesBesideItKeepTheirOrder) {
  enum class Step { kRequest, kLayOut, kRead };
  struct Case {
    const char* name;
    std::vector<std::pair<Step, int>> steps;  // element: root 0, a 1, b 2, leaf 3, other 4, twig 5
  };
  const auto request = [](int element) { return std::pair{Step::kRequest, element}; };
  const Case cases[] = {
      {"each parent after its child", {request(3), request(2), request(1), request(0)}},
      {"a parent skipped", {request(3), request(1), request(0)}},
      {"two in order before the chain", {request(4), request(3), request(2)}},
      {"the chain, then an unrelated element", {request(3), request(2), request(1), request(5)}},
      {"the chain, then a sibling below it", {request(3), request(2), request(4)}},
      {"a chain member laid out before the read",
       {request(3), request(2), request(1), {Step::kLayOut, 2}, request(0)}},
      {"the chain's first element laid out", {request(3), request(2), {Step::kLayOut, 3}, request(1)}},
      {"the chain from an element with children", {request(2), request(1), request(0)}},
      {"the chain read, then climbing on",
       {request(3), request(2), {Step::kRead, 0}, request(1), request(0), {Step::kRead, 0}, request(5)}},
      {"the front taken, then the chain",
       {request(4), {Step::kLayOut, 4}, request(3), request(2), request(1)}},
  };
  SettledElement root{"root"};
  SettledElement a{"a"};
  SettledElement b{"b"};
  SettledElement leaf{"leaf"};
  SettledElement other{"other"};
  SettledElement twig{"twig"};
  desktop_.AddVisualChild(root);
  root.AddVisualChild(a);
  a.AddVisualChild(b);
  b.AddVisualChild(leaf);
  a.AddVisualChild(other);
  root.AddVisualChild(twig);
  SettledElement* const elements[] = {&root, &a, &b, &leaf, &other, &twig};
  for (const QueueKind* kind : {&kMeasureKind, &kArrangeKind}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(kind->name) + ": " + c.name);
      context_->ClearLayoutQueues();
      ReferenceQueue reference(kind->isAncestor);
      for (const auto& [step, index] : c.steps) {
        SettledElement& element = *elements[index];
        if (step == Step::kRequest) {
          kind->request(element);
          reference.Request(&element);
        } else if (step == Step::kLayOut) {
          kind->layOut(element);
          reference.Remove(&element);
        } else {
          ASSERT_EQ(kind->entries(*context_), reference.Entries());
        }
      }
      EXPECT_EQ(kind->entries(*context_), reference.Entries());
      EXPECT_EQ(kind->size(*context_), reference.Entries().size());
      for (SettledElement* element : elements) {
        const bool waits = std::find(reference.Entries().begin(), reference.Entries().end(),
                                     static_cast<DependencyObject*>(element)) != reference.Entries().end();
        EXPECT_EQ(kind->isQueued(*element), waits) << element->GetLabel();
      }
      // Taken from the front in that order.
      for (DependencyObject* expected : reference.Entries()) {
        ASSERT_EQ(&kind->front(*context_), expected);
        kind->popFront(*context_);
      }
    }
  }
  context_->ClearLayoutQueues();
}

// A queue that never runs empty drops what it took, in order.
TEST_F(LayoutQueueTest, ALongRunningQueueKeepsItsOrderWhenItDropsTakenEntries) {
  constexpr int kRounds = 500;
  SettledElement elements[2];
  for (SettledElement& element : elements) {
    desktop_.AddVisualChild(element);
  }
  MeasureQueue& queue = context_->GetMeasureQueue();
  elements[0].InvalidateMeasure();
  for (int round = 0; round < kRounds; ++round) {
    SettledElement& next = elements[(round + 1) % 2];
    next.InvalidateMeasure();
    queue.PopFront();
    ASSERT_EQ(queue.size(), 1u);
    ASSERT_EQ(&queue.Front(), &next);
  }
  context_->ClearLayoutQueues();
}

// Framework elements place their own measure requests into an ordered queue
// by looking down their logical children, a few levels deep; a request of an
// element with more below it is left to the queue's ordering. Random
// requests, front removals and reads over trees with wide parts (subtrees
// past that look), long chains and a child appended raw to an element that
// is not its parent give the order of requests placed one at a time.
TEST_F(LayoutQueueTest, FrameworkElementRequestsKeepTheOrderOfPlacedRequests) {
  constexpr int kRounds = 120;
  constexpr int kSteps = 80;
  constexpr std::size_t kElements = 90;
  constexpr std::size_t kWide = 45;
  std::mt19937 random(20261218);
  for (int round = 0; round < kRounds; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    std::vector<std::unique_ptr<FrameworkElement>> tree;
    for (std::size_t index = 0; index < kElements; ++index) {
      tree.push_back(std::make_unique<FrameworkElement>());
      if (index == 0) {
        desktop_.AddVisualChild(*tree[0]);
        continue;
      }
      // The first elements hang below one of three, so those have wide
      // subtrees; the rest below any earlier one.
      const std::size_t last = index < kWide ? std::min<std::size_t>(index - 1, 2) : index - 1;
      std::uniform_int_distribution<std::size_t> parent(0, last);
      FrameworkElement& chosen = *tree[parent(random)];
      chosen.AddLogicalChild(*tree[index]);
      chosen.AddVisualChild(*tree[index]);
    }
    // The last element goes first on teardown, so its raw entry never
    // outlives the child it names.
    tree.back()->AppendLogicalChildRaw(*tree[1]);
    context_->ClearLayoutQueues();
    ReferenceQueue reference(IsLogicalAncestor);
    MeasureQueue& queue = context_->GetMeasureQueue();
    std::uniform_int_distribution<std::size_t> pick(0, kElements - 1);
    for (int step = 0; step < kSteps; ++step) {
      std::uniform_int_distribution<int> action(0, 9);
      const int chosen = action(random);
      if (chosen < 7) {
        FrameworkElement& element = *tree[pick(random)];
        element.InvalidateMeasure();
        reference.Request(&element);
      } else if (chosen == 7) {
        if (!reference.Empty()) {
          queue.PopFront();
          reference.PopFront();
        }
      } else {
        ASSERT_EQ(std::vector<DependencyObject*>(queue.begin(), queue.end()), reference.Entries());
      }
      ASSERT_EQ(queue.size(), reference.Entries().size());
    }
    ASSERT_EQ(std::vector<DependencyObject*>(queue.begin(), queue.end()), reference.Entries());
    context_->ClearLayoutQueues();
    while (!tree.empty()) {
      tree.pop_back();
    }
  }
}

}  // namespace
}  // namespace Tovi::Test
