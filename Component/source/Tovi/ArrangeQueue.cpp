#include "Component/source/Tovi/ArrangeQueue.h"

#include <algorithm>
#include <atomic>

#include "Component/source/Tovi/UIElement.h"

namespace Tovi {

namespace {

// Numbers the orderings of every queue of the process, so that a mark an
// element carries from an earlier ordering (of this queue or of another
// thread's, before the element moved) never reads as the current one.
std::atomic<std::uint64_t> lastOrdering{0};

}  // namespace

ArrangeQueueLink& ArrangeQueue::LinkOf(UIElement& element) {
  return element.arrangeLink_;
}

inline UIElement* ArrangeQueue::ParentOf(const UIElement& element) {
  return element.elementParent_ != nullptr ? element.elementParent_ : ParentAbovePlainVisual(element);
}

// Below a visual that is no element (rare), the chain goes on above it.
UIElement* ArrangeQueue::ParentAbovePlainVisual(const UIElement& element) {
  for (Media::Visual* at = element.GetVisualParent(); at != nullptr; at = at->GetVisualParent()) {
    if (auto* above = dynamic_cast<UIElement*>(at)) {
      return above;
    }
  }
  return nullptr;
}

// Every element already in order (and every request nothing queued below it
// precedes) leads a group: it and the requests that go ahead of it. The walk
// up from a leader marks its ancestors with the group and their distance
// above it; an ancestor an earlier leader marked keeps that earlier, smaller
// group, and so do all ancestors above it, so the walk stops there.
inline void ArrangeQueue::Lead(UIElement* element) const {
  const auto group = static_cast<std::uint32_t>(groups_.size());
  groups_.push_back(Group{element, -1});
  const std::uint64_t ordering = ordering_;
  std::uint32_t distance = 0;
  for (UIElement* at = element; at != nullptr && at->arrangeLink_.mark != ordering; at = ParentOf(*at)) {
    ArrangeQueueLink& link = at->arrangeLink_;
    link.mark = ordering;
    link.rank = group;
    link.distance = distance++;
  }
}

// A request with a queued element below it: the first such element in the
// queue belongs to the group the marks name (every member of a group lies
// on its leader's ancestor chain), and within the group the request goes
// before the members below it, i.e. those nearer the leader.
inline void ArrangeQueue::Join(UIElement* element, const ArrangeQueueLink& link) const {
  std::int32_t previous = -1;
  std::int32_t at = groups_[link.rank].firstJoiner;
  while (at >= 0 && joiners_[static_cast<std::size_t>(at)].distance > link.distance) {
    previous = at;
    at = joiners_[static_cast<std::size_t>(at)].next;
  }
  const auto index = static_cast<std::int32_t>(joiners_.size());
  joiners_.push_back(Joiner{element, link.distance, at});
  if (previous < 0) {
    groups_[link.rank].firstJoiner = index;
  } else {
    joiners_[static_cast<std::size_t>(previous)].next = index;
  }
}

void ArrangeQueue::Order() const {
  ordering_ = lastOrdering.fetch_add(1, std::memory_order_relaxed) + 1;
  groups_.clear();
  joiners_.clear();
  UIElement* const* const items = items_.data();
  const std::size_t settled = settled_;
  const std::size_t size = items_.size();
  for (std::size_t index = head_; index < settled; ++index) {
    if (UIElement* element = items[index]) {
      Lead(element);
    }
  }
  for (std::size_t index = settled; index < size; ++index) {
    UIElement* element = items[index];
    if (element == nullptr) {
      continue;
    }
    const ArrangeQueueLink& link = element->arrangeLink_;
    if (link.mark == ordering_) {
      Join(element, link);
    } else {
      Lead(element);
    }
  }
  ordered_.resize(count_);
  UIElement** out = ordered_.data();
  std::uint32_t slot = 0;
  const auto place = [&out, &slot](UIElement* element) {
    element->arrangeLink_.slot = slot++;
    *out++ = element;
  };
  for (const Group& group : groups_) {
    for (std::int32_t at = group.firstJoiner; at >= 0; at = joiners_[static_cast<std::size_t>(at)].next) {
      place(joiners_[static_cast<std::size_t>(at)].element);
    }
    place(group.leader);
  }
  items_.swap(ordered_);
  head_ = 0;
  settled_ = items_.size();
}

void ArrangeQueue::MakeRoom() {
  if (items_.size() >= kMinCompacted && count_ * 2 < items_.size() - head_) {
    Compact();
  } else {
    items_.reserve(std::max(kMinCompacted, items_.capacity() * 2));
  }
}

void ArrangeQueue::Compact() const {
  std::size_t kept = 0;
  std::size_t settled = 0;
  for (std::size_t index = head_; index < items_.size(); ++index) {
    UIElement* element = items_[index];
    if (element == nullptr) {
      continue;
    }
    LinkOf(*element).slot = static_cast<std::uint32_t>(kept);
    items_[kept++] = element;
    if (index < settled_) {
      settled = kept;
    }
  }
  items_.resize(kept);
  head_ = 0;
  settled_ = settled;
}

void ArrangeQueue::PopFront() {
  UIElement& element = Front();
  Remove(&element, LinkOf(element));
}

void ArrangeQueue::Remove(const DependencyObject* object) {
  if (count_ == 0) {
    return;
  }
  for (std::size_t index = head_; index < items_.size(); ++index) {
    if (items_[index] != nullptr && static_cast<const DependencyObject*>(items_[index]) == object) {
      // The element's link is not read: the object may be on its way out.
      items_[index] = nullptr;
      if (count_ == 1) {
        Reset();
      } else {
        --count_;
      }
      return;
    }
  }
}

void ArrangeQueue::MergeFrom(ArrangeQueue& other) {
  for (UIElement* element : other) {
    ArrangeQueueLink& link = LinkOf(*element);
    if (!Holds(element, link)) {
      Append(element, link, true);
    }
  }
  other.Reset();
}

bool operator==(const ArrangeQueue& queue, const std::vector<DependencyObject*>& entries) {
  return std::equal(queue.begin(), queue.end(), entries.begin(), entries.end(),
                    [](const UIElement* element, const DependencyObject* entry) {
                      return static_cast<const DependencyObject*>(element) == entry;
                    });
}

}  // namespace Tovi
