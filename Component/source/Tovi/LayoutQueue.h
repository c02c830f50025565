#pragma once

#include <algorithm>
#include <cstddef>
#include <initializer_list>
#include <vector>

namespace Tovi {

class DependencyObject;

// The order of a thread's measure requests (the arrange requests have an
// ArrangeQueue). The layout pass takes entries from the front one after
// another (a measured parent takes its queued children in turn), so the
// front is a moving head index:
// taking it costs nothing, where moving the rest up would cost the whole
// queue each time. Entries elsewhere are inserted and erased in place.
class LayoutQueue {
 public:
  using value_type = DependencyObject*;
  using iterator = DependencyObject**;
  using const_iterator = DependencyObject* const*;

  LayoutQueue() = default;
  LayoutQueue(std::initializer_list<DependencyObject*> entries) : items_(entries) {}
  LayoutQueue& operator=(std::initializer_list<DependencyObject*> entries) {
    items_ = entries;
    head_ = 0;
    return *this;
  }

  std::size_t size() const { return items_.size() - head_; }
  bool empty() const { return head_ == items_.size(); }
  DependencyObject* front() const { return items_[head_]; }
  iterator begin() { return items_.data() + head_; }
  iterator end() { return items_.data() + items_.size(); }
  const_iterator begin() const { return items_.data() + head_; }
  const_iterator end() const { return items_.data() + items_.size(); }

  void clear() {
    items_.clear();
    head_ = 0;
  }
  void push_back(DependencyObject* entry) { items_.push_back(entry); }
  // Puts `entry` before `position`; answers where it now stands.
  iterator insert(const_iterator position, DependencyObject* entry) {
    if (position == end()) {
      items_.push_back(entry);
      return end() - 1;
    }
    const auto offset = static_cast<std::size_t>(position - begin());
    if (offset == 0 && head_ != 0) {
      items_[--head_] = entry;
      return begin();
    }
    // The vector grows by one at its end, the entries from the position on
    // move up by one, and the entry takes the freed place (nothing moves for
    // an insertion at the end).
    items_.push_back(entry);
    const iterator at = begin() + offset;
    std::move_backward(at, end() - 1, end());
    *at = entry;
    return at;
  }
  // Answers the entry that followed the erased one.
  iterator erase(const_iterator position) {
    const auto offset = static_cast<std::size_t>(position - begin());
    if (offset == 0) {
      ++head_;
      Settle();
      return begin();
    }
    items_.erase(items_.begin() + static_cast<std::ptrdiff_t>(head_ + offset));
    return begin() + offset;
  }
  // Erases every entry equal to `entry`; answers how many there were.
  std::size_t Remove(const DependencyObject* entry) {
    const auto kept = std::remove(begin(), end(), entry);
    const auto removed = static_cast<std::size_t>(end() - kept);
    items_.resize(items_.size() - removed);
    Settle();
    return removed;
  }

  friend bool operator==(const LayoutQueue& queue, const std::vector<DependencyObject*>& entries) {
    return std::equal(queue.begin(), queue.end(), entries.begin(), entries.end());
  }
  friend bool operator==(const LayoutQueue& a, const LayoutQueue& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end());
  }

 private:
  // Taken entries at the front are dropped once they are the larger part,
  // so a queue that never runs empty stays in proportion to its entries.
  static constexpr std::size_t kMinDropped = 64;

  void Settle() {
    if (head_ == items_.size()) {
      clear();
    } else if (head_ >= kMinDropped && head_ * 2 >= items_.size()) {
      items_.erase(items_.begin(), items_.begin() + static_cast<std::ptrdiff_t>(head_));
      head_ = 0;
    }
  }

  std::vector<DependencyObject*> items_;
  std::size_t head_ = 0;
};

}  // namespace Tovi
