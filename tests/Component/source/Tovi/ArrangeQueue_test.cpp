#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "Component/source/Tovi/ThreadContext.h"
#include "LayoutTestElements.h"

namespace Tovi::Test {
namespace {

bool IsVisualAncestor(const Media::Visual* ancestor, const Media::Visual* element) {
  for (const Media::Visual* at = element->GetVisualParent(); at != nullptr; at = at->GetVisualParent()) {
    if (at == ancestor) {
      return true;
    }
  }
  return false;
}

// The queue as the requests build it one at a time: a request goes before
// the first queued element below it, else to the end.
class ReferenceQueue {
 public:
  void Request(UIElement* element) {
    if (std::find(entries_.begin(), entries_.end(), element) != entries_.end()) {
      return;
    }
    const auto below =
        std::find_if(entries_.begin(), entries_.end(), [element](const DependencyObject* queued) {
          return IsVisualAncestor(element, static_cast<const UIElement*>(queued));
        });
    entries_.insert(below, element);
  }
  void Remove(const UIElement* element) {
    std::erase(entries_, static_cast<const DependencyObject*>(element));
  }
  void PopFront() { entries_.erase(entries_.begin()); }
  void Clear() { entries_.clear(); }
  bool Empty() const { return entries_.empty(); }
  const std::vector<DependencyObject*>& Entries() const { return entries_; }

 private:
  std::vector<DependencyObject*> entries_;
};

class ArrangeQueueTest : public ::testing::Test {
 protected:
  void SetUp() override {
    context_ = &InstallThreadContext();
    context_->ClearLayoutQueues();
  }
  void TearDown() override { context_->ClearLayoutQueues(); }

  // A random tree: element 0 is the root, each other one hangs below an
  // earlier one. Plain elements arrange only themselves, so taking one out
  // of the queue by its arrangement takes out nothing else.
  void BuildTree(std::mt19937& random, std::size_t count) {
    elements_.clear();
    for (std::size_t index = 0; index < count; ++index) {
      elements_.push_back(std::make_unique<LayoutElement>("e" + std::to_string(index)));
      if (index != 0) {
        std::uniform_int_distribution<std::size_t> parent(0, index - 1);
        elements_[parent(random)]->AddVisualChild(*elements_[index]);
      }
    }
  }
  LayoutElement& Pick(std::mt19937& random) {
    std::uniform_int_distribution<std::size_t> pick(0, elements_.size() - 1);
    return *elements_[pick(random)];
  }

  ThreadContext* context_ = nullptr;
  std::vector<std::unique_ptr<LayoutElement>> elements_;
};

// Requests, arrangements, front removals and reads in random order give the
// order of requests placed one at a time, with the requests placed against
// the elements that waited when they came (one that leaves later keeps the
// places it gave).
TEST_F(ArrangeQueueTest, RandomRequestsAndRemovalsKeepTheOrderOfPlacedRequests) {
  constexpr int kRounds = 300;
  constexpr int kSteps = 40;
  constexpr std::size_t kElements = 24;
  std::mt19937 random(20261217);
  for (int round = 0; round < kRounds; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    BuildTree(random, kElements);
    ArrangeQueue& queue = context_->GetArrangeQueue();
    ReferenceQueue reference;
    for (int step = 0; step < kSteps; ++step) {
      std::uniform_int_distribution<int> action(0, 9);
      const int chosen = action(random);
      if (chosen < 6) {
        LayoutElement& element = Pick(random);
        element.InvalidateArrange();
        reference.Request(&element);
      } else if (chosen == 6) {
        LayoutElement& element = Pick(random);
        element.Arrange(element.GetLastArrangeRect());
        reference.Remove(&element);
      } else if (chosen == 7) {
        if (!reference.Empty()) {
          queue.PopFront();
          reference.PopFront();
        }
      } else if (chosen == 8) {
        ASSERT_EQ(queue, reference.Entries());
        // Once read, the order stands: a move changes only where later
        // requests go.
        LayoutElement& moved = Pick(random);
        LayoutElement& parent = Pick(random);
        if (moved.GetVisualChildrenCount() == 0 && &moved != &parent && &moved != elements_[0].get()) {
          parent.AddVisualChild(moved);
        }
      } else {
        // The root leaves both queues: it has no visual parent.
        elements_[0]->InvalidateMeasure();
        reference.Remove(elements_[0].get());
      }
      ASSERT_EQ(queue.size(), reference.Entries().size());
    }
    ASSERT_EQ(queue, reference.Entries());
    for (const auto& element : elements_) {
      const bool waits =
          std::find(reference.Entries().begin(), reference.Entries().end(),
                    static_cast<DependencyObject*>(element.get())) != reference.Entries().end();
      ASSERT_EQ(element->IsArrangeQueued(), waits);
    }
    queue.clear();
    // Children before their parents.
    while (!elements_.empty()) {
      elements_.pop_back();
    }
  }
}

TEST_F(ArrangeQueueTest, EntriesLeaveWithTheirElements) {
  struct Case {
    const char* name;
    bool readFirst;
  };
  const Case cases[] = {{"destroyed while requests wait to be ordered", false},
                        {"destroyed after the queue was read", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::mt19937 random(7);
    BuildTree(random, 8);
    ArrangeQueue& queue = context_->GetArrangeQueue();
    for (const auto& element : elements_) {
      element->InvalidateArrange();
    }
    if (c.readFirst) {
      EXPECT_EQ(&queue.Front(), elements_[0].get()) << "the root goes ahead of everything below it";
    }
    // The last element has no children.
    elements_.pop_back();
    std::vector<DependencyObject*> waiting(queue.begin(), queue.end());
    EXPECT_EQ(waiting.size(), elements_.size());
    EXPECT_EQ(queue.size(), elements_.size());
    for (const auto& element : elements_) {
      EXPECT_TRUE(element->IsArrangeQueued());
    }
    queue.clear();
    while (!elements_.empty()) {
      elements_.pop_back();
    }
  }
}

TEST_F(ArrangeQueueTest, ManyArrangementsWithoutAFrameKeepTheQueueInOrder) {
  LayoutElement waiting;
  LayoutElement restless;
  waiting.InvalidateArrange();
  // Each arrangement empties the entry of the one before; the emptied
  // entries are dropped along the way.
  for (int round = 0; round < 10000; ++round) {
    restless.InvalidateArrange();
    restless.Arrange(restless.GetLastArrangeRect());
  }
  restless.InvalidateArrange();
  EXPECT_EQ(context_->GetArrangeQueue().size(), 2u);
  EXPECT_EQ(context_->GetArrangeQueue(), (std::vector<DependencyObject*>{&waiting, &restless}));
  EXPECT_EQ(restless.arranges, 10000);
}

}  // namespace
}  // namespace Tovi::Test
