#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace Tovi {

// Where an element waits in one of the thread's element lists: `queued`
// clear means "not waiting" for certain; set is confirmed by the list (the
// entry at `slot` must be the element), so a list cleared from outside or an
// entry of another thread's list is never taken for this one.
struct ElementSlot {
  std::uint32_t slot = 0;
  bool queued = false;
};

// A first-in, first-out list of elements, each waiting at most once. The
// element keeps its ElementSlot (reached through `LinkOf::Of`), so a request,
// the "already waiting" test and taking an element out look at one entry
// instead of searching the list, and the front is a read index instead of
// an erase that moves the rest. A removed entry is left empty in place for
// the front to skip; the storage starts over whenever the list runs empty
// and drops its empty entries when they are the larger part of a full one.
template <class T, class LinkOf>
class ElementQueue {
 public:
  using value_type = T*;
  using iterator = T* const*;
  using const_iterator = T* const*;

  ElementQueue() = default;
  ElementQueue(const ElementQueue&) = delete;
  ElementQueue& operator=(const ElementQueue&) = delete;

  bool empty() const { return count_ == 0; }
  std::size_t size() const { return count_; }

  bool Holds(const T& element) const {
    const ElementSlot& link = LinkOf::Of(element);
    return link.queued && link.slot < items_.size() && items_[link.slot] == &element;
  }
  // Appends `element` unless it waits here already; answers whether it was
  // appended.
  bool Push(T& element) {
    if (Holds(element)) {
      return false;
    }
    if (items_.size() == items_.capacity() && items_.size() >= kMinCompacted && count_ * 2 <= items_.size()) {
      Compact();
    }
    ElementSlot& link = LinkOf::Of(element);
    link.slot = static_cast<std::uint32_t>(items_.size());
    link.queued = true;
    items_.push_back(&element);
    ++count_;
    return true;
  }
  // Takes `element` out; false when it did not wait here.
  bool Remove(T& element) {
    const bool held = Holds(element);
    LinkOf::Of(element).queued = false;
    if (held) {
      Drop(LinkOf::Of(element).slot);
    }
    return held;
  }
  // Takes `element` out wherever it may wait: one look at its entry, and a
  // search only when the link says queued but names no entry here (the
  // element last joined another thread's list meanwhile). An element that
  // never waited, or left, costs one test.
  void Leave(T& element) {
    if (LinkOf::Of(element).queued && !Remove(element)) {
      RemoveObject(static_cast<const T*>(&element));
    }
  }
  // Takes out the entry of the object at `object` by identity (a search):
  // `Base` is a base of T, and the object may be on its way out, so its link
  // is not read or written.
  template <class Base>
  void RemoveObject(const Base* object) {
    for (std::size_t index = head_; index < items_.size(); ++index) {
      if (items_[index] != nullptr && static_cast<const Base*>(items_[index]) == object) {
        Drop(index);
        return;
      }
    }
  }
  // Takes the first waiting element out and answers it; the list must not be
  // empty.
  T& TakeFront() {
    while (items_[head_] == nullptr) {
      ++head_;
    }
    T& front = *items_[head_];
    LinkOf::Of(front).queued = false;
    Drop(head_);
    return front;
  }
  // Takes the last waiting element out and answers it (the list as a
  // stack); the list must not be empty. The empty entries behind it go
  // with it.
  T& TakeBack() {
    while (items_.back() == nullptr) {
      items_.pop_back();
    }
    T& back = *items_.back();
    LinkOf::Of(back).queued = false;
    items_.pop_back();
    if (--count_ == 0) {
      Reset();
    }
    return back;
  }
  // Empties the list. The elements' links are not touched (an entry may
  // outlive its element when the list is dropped wholesale); a link that
  // still says queued is answered by Holds.
  void clear() { Reset(); }

  // The waiting elements in order; an element taken out meanwhile leaves an
  // empty (null) entry.
  const_iterator begin() const { return items_.data() + head_; }
  const_iterator end() const { return items_.data() + items_.size(); }

  // Equal to a vector of the same waiting elements in the same order.
  template <class Entry>
  friend bool operator==(const ElementQueue& queue, const std::vector<Entry*>& entries) {
    std::size_t at = 0;
    for (T* element : queue) {
      if (element == nullptr) {
        continue;
      }
      if (at == entries.size() || static_cast<Entry*>(element) != entries[at]) {
        return false;
      }
      ++at;
    }
    return at == entries.size();
  }

 private:
  static constexpr std::size_t kMinCompacted = 64;

  void Drop(std::size_t index) {
    items_[index] = nullptr;
    if (--count_ == 0) {
      Reset();
    } else if (index == head_) {
      ++head_;
    }
  }
  void Reset() {
    items_.clear();
    head_ = 0;
    count_ = 0;
  }
  // Drops the empty entries, keeping the order, and tells each waiting
  // element its new place.
  void Compact() {
    std::size_t kept = 0;
    for (std::size_t index = head_; index < items_.size(); ++index) {
      if (T* element = items_[index]) {
        LinkOf::Of(*element).slot = static_cast<std::uint32_t>(kept);
        items_[kept++] = element;
      }
    }
    items_.resize(kept);
    head_ = 0;
  }

  std::vector<T*> items_;
  std::size_t head_ = 0;
  std::size_t count_ = 0;
};

}  // namespace Tovi
