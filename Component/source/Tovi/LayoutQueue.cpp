#include "Component/source/Tovi/LayoutQueue.h"

#include <algorithm>
#include <atomic>
#include <utility>

#include "Component/source/Tovi/UIElement.h"

namespace Tovi {

namespace {

// Numbers the orderings of every queue of the process, so that a mark an
// element carries from an earlier ordering (of this queue or of another
// thread's, before the element moved) never reads as the current one.
std::atomic<std::uint64_t> lastOrdering{0};

}  // namespace

// Visual parents: the element parent kept by OnVisualParentChanged; below a
// visual that is no element (rare), the chain goes on above it.
struct VisualChain {
  static LayoutQueueLink& LinkOf(UIElement& element) { return element.arrangeLink_; }
  static UIElement* ParentOf(const UIElement& element) {
    return element.elementParent_ != nullptr ? element.elementParent_ : ParentAbovePlainVisual(element);
  }
  static UIElement* ParentAbovePlainVisual(const UIElement& element) {
    for (Media::Visual* at = element.GetVisualParent(); at != nullptr; at = at->GetVisualParent()) {
      if (auto* above = dynamic_cast<UIElement*>(at)) {
        return above;
      }
    }
    return nullptr;
  }
};

// Logical parents, as the element answers them.
struct LogicalChain {
  static LayoutQueueLink& LinkOf(UIElement& element) { return element.measureLink_; }
  static UIElement* ParentOf(const UIElement& element) { return element.GetLogicalParent(); }
};

// The common shape of a re-layout's requests: one element in order and,
// behind it, its parent, that one's parent and so on (each measured element
// whose size changed asks after its child did). Each request then goes
// ahead of the one before it, so the order is the reverse of the entries:
// answered without marking the chain. False (nothing changed) for any
// other shape.
template <class Chain>
bool LayoutQueue<Chain>::OrderParentChain() const {
  if (settled_ != head_ + 1) {
    return false;
  }
  UIElement** const items = items_.data();
  const std::size_t size = items_.size();
  const UIElement* below = items[head_];
  if (below == nullptr) {
    return false;
  }
  for (std::size_t index = settled_; index < size; ++index) {
    UIElement* element = items[index];
    if (element == nullptr || Chain::ParentOf(*below) != element) {
      return false;
    }
    below = element;
  }
  // Reversed in place, each entry told its new place as it moves.
  std::size_t low = head_;
  std::size_t high = size - 1;
  for (; low < high; ++low, --high) {
    std::swap(items[low], items[high]);
    Chain::LinkOf(*items[low]).slot = static_cast<std::uint32_t>(low);
    Chain::LinkOf(*items[high]).slot = static_cast<std::uint32_t>(high);
  }
  if (low == high) {
    Chain::LinkOf(*items[low]).slot = static_cast<std::uint32_t>(low);
  }
  settled_ = size;
  return true;
}

// Every element already in order (and every request nothing queued below it
// precedes) leads a group: it and the requests that go ahead of it. The walk
// up from a leader marks its ancestors with the group and their distance
// above it; an ancestor an earlier leader marked keeps that earlier, smaller
// group, and so do all ancestors above it, so the walk stops there.
// A request with a queued element below it joins the group its mark names:
// the first such element in the queue belongs to that group (every member
// of a group lies on its leader's ancestor chain), and within the group the
// request goes before the members below it, i.e. those nearer the leader.
// The scratch arrays only grow, and are written through plain pointers:
// every changed element passes here once per frame.
template <class Chain>
void LayoutQueue<Chain>::Order() const {
  if (OrderParentChain()) {
    return;
  }
  const std::uint64_t ordering = lastOrdering.fetch_add(1, std::memory_order_relaxed) + 1;
  if (groups_.size() < count_) {
    groups_.resize(count_);
    joiners_.resize(count_);
  }
  Group* const groups = groups_.data();
  Joiner* const joiners = joiners_.data();
  std::uint32_t groupCount = 0;
  std::int32_t joinerCount = 0;
  const auto lead = [&](UIElement* element) {
    const std::uint32_t group = groupCount++;
    groups[group] = Group{element, -1};
    std::uint32_t distance = 0;
    for (UIElement* at = element; at != nullptr && Chain::LinkOf(*at).mark != ordering;
         at = Chain::ParentOf(*at)) {
      LayoutQueueLink& link = Chain::LinkOf(*at);
      link.mark = ordering;
      link.rank = group;
      link.distance = distance++;
    }
  };
  const auto join = [&](UIElement* element, const LayoutQueueLink& link) {
    std::int32_t* next = &groups[link.rank].firstJoiner;
    while (*next >= 0 && joiners[*next].distance > link.distance) {
      next = &joiners[*next].next;
    }
    joiners[joinerCount] = Joiner{element, link.distance, *next};
    *next = joinerCount++;
  };
  UIElement* const* const items = items_.data();
  const std::size_t settled = settled_;
  const std::size_t size = items_.size();
  for (std::size_t index = head_; index < settled; ++index) {
    if (UIElement* element = items[index]) {
      lead(element);
    }
  }
  for (std::size_t index = settled; index < size; ++index) {
    UIElement* element = items[index];
    if (element == nullptr) {
      continue;
    }
    const LayoutQueueLink& link = Chain::LinkOf(*element);
    if (link.mark == ordering) {
      join(element, link);
    } else {
      lead(element);
    }
  }
  // Every waiting element is a leader or a joiner now, so the entries are
  // written over in their new order.
  items_.resize(count_);
  UIElement** out = items_.data();
  std::uint32_t slot = 0;
  const auto place = [&out, &slot](UIElement* element) {
    Chain::LinkOf(*element).slot = slot++;
    *out++ = element;
  };
  for (std::uint32_t group = 0; group < groupCount; ++group) {
    for (std::int32_t at = groups[group].firstJoiner; at >= 0; at = joiners[at].next) {
      place(joiners[at].element);
    }
    place(groups[group].leader);
  }
  head_ = 0;
  settled_ = items_.size();
}

// A request goes ahead of the queued elements below it, and an element
// without a parent along the chain is below none: no waiting request's
// place depends on it, and its own place goes with it. Its entry empties in
// place and the requests stay as they came. Elements leave this way when
// they are taken out of a tree, or ask for layout before they join one
// (property writes of a control under construction); ordering the whole
// queue for each of them cost most of a form's load.
template <class Chain>
void LayoutQueue<Chain>::OrderBeforeRemoving(const UIElement& element) const {
  if (Chain::ParentOf(element) != nullptr) {
    Order();
  }
}

template <class Chain>
void LayoutQueue<Chain>::MakeRoom() {
  if (items_.size() >= kMinCompacted && count_ * 2 < items_.size() - head_) {
    Compact();
  } else {
    items_.reserve(std::max(kMinCompacted, items_.capacity() * 2));
  }
}

template <class Chain>
void LayoutQueue<Chain>::Compact() const {
  std::size_t kept = 0;
  std::size_t settled = 0;
  for (std::size_t index = head_; index < items_.size(); ++index) {
    UIElement* element = items_[index];
    if (element == nullptr) {
      continue;
    }
    Chain::LinkOf(*element).slot = static_cast<std::uint32_t>(kept);
    items_[kept++] = element;
    if (index < settled_) {
      settled = kept;
    }
  }
  items_.resize(kept);
  head_ = 0;
  settled_ = settled;
}

template <class Chain>
void LayoutQueue<Chain>::PopFront() {
  UIElement& element = Front();
  Remove(&element, Chain::LinkOf(element));
}

template <class Chain>
void LayoutQueue<Chain>::Remove(const DependencyObject* object) {
  if (count_ == 0) {
    return;
  }
  const auto find = [this, object] {
    for (std::size_t index = head_; index < items_.size(); ++index) {
      if (items_[index] != nullptr && static_cast<const DependencyObject*>(items_[index]) == object) {
        return index;
      }
    }
    return items_.size();
  };
  std::size_t index = find();
  if (index == items_.size()) {
    return;
  }
  // A request placed ahead of the element keeps that place after it
  // leaves, so the waiting requests are ordered while it still waits. A
  // dying element comes here only when its link names no slot of this queue
  // (it last joined another thread's), while it is still whole.
  if (settled_ != items_.size()) {
    Order();
    index = find();
  }
  // The element's link is not written: the object is on its way out.
  items_[index] = nullptr;
  if (count_ == 1) {
    Reset();
  } else {
    --count_;
  }
}

template <class Chain>
void LayoutQueue<Chain>::PopFrontIf(const UIElement& element) {
  // An element that waits nowhere here is no front; most have left by the
  // time the drain asks.
  if (Holds(&element, Chain::LinkOf(const_cast<UIElement&>(element))) && &Front() == &element) {
    PopFront();
  }
}

template <class Chain>
void LayoutQueue<Chain>::TakeAllOut() {
  for (std::size_t index = head_; index < items_.size(); ++index) {
    if (UIElement* element = items_[index]) {
      Chain::LinkOf(*element).queued = false;
    }
  }
  Reset();
}

template <class Chain>
void LayoutQueue<Chain>::MergeFrom(LayoutQueue& other) {
  // The requests waiting here are placed first, against what waits here.
  if (settled_ != items_.size()) {
    Order();
  }
  // The entries are searched for: an element that waited in both queues
  // carries the link of the one it joined last.
  const std::size_t waiting = items_.size();
  // Room first: no entry moves while the loop searches.
  items_.reserve(waiting + other.size());
  for (UIElement* element : other) {
    LayoutQueueLink& link = Chain::LinkOf(*element);
    const auto first = items_.begin() + static_cast<std::ptrdiff_t>(head_);
    const auto last = items_.begin() + static_cast<std::ptrdiff_t>(waiting);
    if (const auto found = std::find(first, last, element); found != last) {
      link.slot = static_cast<std::uint32_t>(found - items_.begin());
      link.queued = true;
    } else {
      Append(element, link, true);
    }
  }
  settled_ = items_.size();
  other.Reset();
}

template <class Chain>
bool LayoutQueue<Chain>::Equals(const std::vector<DependencyObject*>& entries) const {
  return std::equal(begin(), end(), entries.begin(), entries.end(),
                    [](const UIElement* element, const DependencyObject* entry) {
                      return static_cast<const DependencyObject*>(element) == entry;
                    });
}

template class LayoutQueue<LogicalChain>;
template class LayoutQueue<VisualChain>;

}  // namespace Tovi
