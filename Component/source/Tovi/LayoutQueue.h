#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace Tovi {

class DependencyObject;
class UIElement;

// What a layout queue keeps on each element: whether and where it waits,
// and the scratch of the queue's last ordering.
struct LayoutQueueLink {
  std::uint32_t slot = 0;
  bool queued = false;
  // Set by an ordering: the first group (by queue position) holding a
  // queued element below or at the element, and its distance above that
  // group's last element; `mark` names the ordering that set them.
  std::uint32_t rank = 0;
  std::uint32_t distance = 0;
  std::uint64_t mark = 0;
};

// The chains the two queues order along: the measure queue follows the
// logical parents, the arrange queue the visual ones. Each names the
// element's link for its queue and the next element up.
struct LogicalChain;
struct VisualChain;

// A thread's layout requests along one chain of parents. The pass takes an
// element ahead of its queued descendants: a request goes before the first
// queued element below it, else to the end; an element waits at most once.
// Requests are appended as they come and put in that order when the queue
// is next read (its front, its entries, or a removal while requests wait,
// since a request placed ahead of an element keeps that place after the
// element leaves). An ordering costs one pass over the entries and a walk
// up from each element that went to the end, which stops at the first
// ancestor an earlier one reached, so no request searches the queue and no
// element counts its queued descendants; requests that climb one parent
// chain from the only element in order (a re-layout's usual shape) are
// reversed without the walk. A removed entry is left empty in
// place; the front skips empty entries. A request of an element without
// children (or one into an empty queue) while nothing waits to be ordered is
// in order already (it goes to the end).
template <class Chain>
class LayoutQueue {
 public:
  using value_type = UIElement*;
  using iterator = UIElement* const*;
  using const_iterator = UIElement* const*;

  LayoutQueue() = default;
  LayoutQueue(const LayoutQueue&) = delete;
  LayoutQueue& operator=(const LayoutQueue&) = delete;

  bool empty() const { return count_ == 0; }
  std::size_t size() const { return count_; }

  // Whether `element` (with its link) waits in this queue.
  bool Holds(const UIElement* element, const LayoutQueueLink& link) const {
    return link.queued && link.slot < items_.size() && items_[link.slot] == element;
  }
  // Whether every waiting request is in order: a request appended now
  // with no waiting element below it stays in order (at the end).
  bool IsInOrder() const { return settled_ == items_.size(); }
  // Appends a request of an element that does not wait here yet.
  // `mayHaveDescendants` is false for an element without children, and may
  // be false for any request while the queue is empty (nothing waits below
  // it then).
  // Every changed element asks: kept inline with the growth out of line.
  [[gnu::always_inline]] void Append(UIElement* element, LayoutQueueLink& link, bool mayHaveDescendants) {
    if (items_.size() == items_.capacity()) {
      MakeRoom();
    }
    const std::size_t slot = items_.size();
    link.slot = static_cast<std::uint32_t>(slot);
    link.queued = true;
    items_.push_back(element);
    ++count_;
    if (!mayHaveDescendants && settled_ == slot) {
      settled_ = slot + 1;
    }
  }
  // Takes `element` out; false when it did not wait here.
  bool Remove(const UIElement* element, LayoutQueueLink& link) {
    if (!Holds(element, link)) {
      link.queued = false;
      return false;
    }
    if (settled_ != items_.size()) {
      OrderBeforeRemoving(*element);
    }
    items_[link.slot] = nullptr;
    link.queued = false;
    if (count_ == 1) {
      Reset();
    } else {
      --count_;
    }
    return true;
  }
  // The first waiting element; the queue must not be empty.
  UIElement& Front() {
    if (settled_ != items_.size()) {
      Order();
    }
    while (items_[head_] == nullptr) {
      ++head_;
    }
    return *items_[head_];
  }
  // Takes the first waiting element out.
  void PopFront();
  // Takes `element` out when it waits at the front.
  void PopFrontIf(const UIElement& element);
  // Takes out an entry by identity (the object is on its way out: its link
  // is not written). A waiting element must still be whole as an element.
  void Remove(const DependencyObject* object);
  // Empties the queue. The elements' links are not touched (an entry may
  // outlive its element when the queue is dropped wholesale); a link that
  // still says queued is answered by Holds.
  void clear() { Reset(); }
  // Empties the queue and tells each waiting element it left.
  void TakeAllOut();
  // Appends `other`'s entries in its order, each unless it waits here
  // already, behind everything that waits here (they are not ordered
  // against the entries here); `other` is left empty.
  void MergeFrom(LayoutQueue& other);

  // The waiting elements in queue order.
  const_iterator begin() const {
    Normalize();
    return items_.data() + head_;
  }
  const_iterator end() const {
    Normalize();
    return items_.data() + items_.size();
  }

  friend bool operator==(const LayoutQueue& queue, const std::vector<DependencyObject*>& entries) {
    return queue.Equals(entries);
  }

 private:
  // Below this many entries empty ones are left for the front to skip.
  static constexpr std::size_t kMinCompacted = 64;

  bool Equals(const std::vector<DependencyObject*>& entries) const;
  // The storage is full: empty entries are dropped when they are the
  // larger part, else it grows.
  void MakeRoom();

  void Reset() {
    items_.clear();
    head_ = 0;
    settled_ = 0;
    count_ = 0;
  }
  // Puts the waiting requests in order (and drops empty entries).
  void Order() const;
  // Orders the waiting requests before `element` leaves, unless no other
  // request's place can depend on it.
  void OrderBeforeRemoving(const UIElement& element) const;
  // Order's short way for requests that climb one parent chain from the
  // one element in order; false when the entries have another shape.
  bool OrderParentChain() const;
  // Drops empty entries, keeping the order and what waits to be ordered.
  void Compact() const;
  void Normalize() const {
    if (settled_ != items_.size() || items_.size() - head_ != count_) {
      Order();
    }
  }

  // Reading the queue in order re-arranges its storage, which is no change
  // of what it holds.
  // [head_, settled_) is in order (with empty entries); the entries from
  // settled_ on are requests in the order they came.
  mutable std::vector<UIElement*> items_;
  mutable std::size_t head_ = 0;
  mutable std::size_t settled_ = 0;
  std::size_t count_ = 0;

  // The ordering's scratch, kept for its capacity.
  struct Group {
    UIElement* leader;
    std::int32_t firstJoiner;
  };
  struct Joiner {
    UIElement* element;
    std::uint32_t distance;
    std::int32_t next;
  };
  mutable std::vector<Group> groups_;
  mutable std::vector<Joiner> joiners_;
};

// The measure requests follow the logical parents, the arrange requests
// the visual ones (above a visual that is no element, the next element).
using MeasureQueue = LayoutQueue<LogicalChain>;
using ArrangeQueue = LayoutQueue<VisualChain>;

extern template class LayoutQueue<LogicalChain>;
extern template class LayoutQueue<VisualChain>;

}  // namespace Tovi
