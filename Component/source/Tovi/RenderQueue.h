#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstring>
#include <iterator>
#include <memory>

namespace Tovi {

// A vector of pointers that keeps its first `kInline` entries inside itself
// and moves to the heap only beyond them, so that a frame's drawing list
// allocates nothing in the common case. Order is kept by every operation.
template <class T, std::size_t kInline>
class InlinePointerVector {
 public:
  static constexpr std::size_t kInlineCapacity = kInline;

  InlinePointerVector() = default;
  InlinePointerVector(const InlinePointerVector&) = delete;
  InlinePointerVector& operator=(const InlinePointerVector&) = delete;
  ~InlinePointerVector() = default;

  std::size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  std::size_t capacity() const { return heap_ ? heapCapacity_ : kInline; }
  bool IsInline() const { return !heap_; }
  T* operator[](std::size_t index) const { return Data()[index]; }
  T* const* begin() const { return Data(); }
  T* const* end() const { return Data() + size_; }

  void push_back(T* item) {
    if (size_ == capacity()) {
      Grow(size_ * 2);
    }
    Data()[size_++] = item;
  }
  void push_front(T* item) { insert(0, item); }
  void insert(std::size_t index, T* item) {
    if (size_ == capacity()) {
      Grow(size_ * 2);
    }
    T** data = Data();
    std::memmove(data + index + 1, data + index, (size_ - index) * sizeof(T*));
    data[index] = item;
    ++size_;
  }
  bool Contains(const T* item) const { return std::find(begin(), end(), item) != end(); }
  // Removes every entry equal to `item`; answers whether there was one.
  bool Remove(const T* item) {
    T** data = Data();
    T** last = std::remove(data, data + size_, item);
    const auto kept = static_cast<std::size_t>(last - data);
    const bool removed = kept != size_;
    size_ = kept;
    return removed;
  }
  // Removes the entry at `index`; the later ones move up.
  void Erase(std::size_t index) {
    T** data = Data();
    std::memmove(data + index, data + index + 1, (size_ - index - 1) * sizeof(T*));
    --size_;
  }
  // Writes the entry at `index`.
  void Set(std::size_t index, T* item) { Data()[index] = item; }
  // Puts `replacement` in the place of every entry equal to `item`.
  void Replace(const T* item, T* replacement) {
    T** data = Data();
    std::replace(data, data + size_, const_cast<T*>(item), replacement);
  }
  // Empties the vector; storage taken from the heap is kept for reuse.
  void clear() { size_ = 0; }
  // Copies every entry of `other` to the end of this vector.
  void Append(const InlinePointerVector& other) {
    for (T* item : other) {
      push_back(item);
    }
  }

 private:
  T** Data() { return heap_ ? heap_.get() : inline_.data(); }
  T* const* Data() const { return heap_ ? heap_.get() : inline_.data(); }

  void Grow(std::size_t wanted) {
    auto buffer = std::make_unique<T*[]>(wanted);
    std::memcpy(buffer.get(), Data(), size_ * sizeof(T*));
    heap_ = std::move(buffer);
    heapCapacity_ = wanted;
  }

  // Left unwritten: only the first size_ entries are ever read, and a
  // frame's drawing list is made anew every frame (zeroing it cost more
  // than filling it).
  std::array<T*, kInline> inline_;  // NOLINT(cppcoreguidelines-pro-type-member-init)
  std::unique_ptr<T*[]> heap_;
  std::size_t heapCapacity_ = 0;
  std::size_t size_ = 0;
};

class UIElement;

// The elements waiting to be drawn: 1024 pointers inside the queue, the
// same again in the drain's working copy (together the frame's fixed
// drawing block), the heap beyond.
inline constexpr std::size_t kRenderQueueInlineCount = 1024;
// The drain's working copy: the entries in drawing order, an element
// destroyed while the frame draws left as a null entry.
using RenderList = InlinePointerVector<UIElement, kRenderQueueInlineCount>;

// The drawing list of a thread: entries in request order, each element's
// place kept by its owner (the thread context) so that an element leaves by
// one look. A leaving element's entry is emptied in place rather than moving
// the later ones up; the empty entries are dropped (and the owner told the
// new places) once they are the larger part of the list, and all at once
// when it runs empty, so leaving costs a constant amortised time whatever
// the order. Walks (begin, end) see only the waiting elements.
class RenderQueue {
 public:
  static constexpr std::size_t kInlineCapacity = kRenderQueueInlineCount;

  // Walks the waiting elements in order, stepping over empty entries.
  class const_iterator {
   public:
    using iterator_category = std::forward_iterator_tag;
    using value_type = UIElement*;
    using difference_type = std::ptrdiff_t;
    using pointer = UIElement* const*;
    using reference = UIElement* const&;

    const_iterator() = default;
    const_iterator(UIElement* const* at, UIElement* const* end) : at_(at), end_(end) { Skip(); }
    reference operator*() const { return *at_; }
    const_iterator& operator++() {
      ++at_;
      Skip();
      return *this;
    }
    const_iterator operator++(int) {
      const_iterator before = *this;
      ++*this;
      return before;
    }
    bool operator==(const const_iterator& other) const { return at_ == other.at_; }

   private:
    void Skip() {
      while (at_ != end_ && *at_ == nullptr) {
        ++at_;
      }
    }
    UIElement* const* at_ = nullptr;
    UIElement* const* end_ = nullptr;
  };
  using iterator = const_iterator;

  RenderQueue() = default;
  RenderQueue(const RenderQueue&) = delete;
  RenderQueue& operator=(const RenderQueue&) = delete;

  // The waiting elements.
  std::size_t size() const { return count_; }
  bool empty() const { return count_ == 0; }
  const_iterator begin() const { return {items_.begin(), items_.end()}; }
  const_iterator end() const { return {items_.end(), items_.end()}; }
  // Whether `element` waits here (a search).
  bool Contains(const UIElement* element) const {
    return element != nullptr && std::find(items_.begin(), items_.end(), element) != items_.end();
  }

  // The places: entries, empty ones included.
  std::size_t GetSlotCount() const { return items_.size(); }
  UIElement* GetSlot(std::size_t slot) const { return items_[slot]; }

  // Appends `element` (not null) and answers its place.
  std::size_t PushBack(UIElement* element) {
    items_.push_back(element);
    ++count_;
    return items_.size() - 1;
  }
  // Puts `element` (not null) in front: every later place moves by one.
  void PushFront(UIElement* element) {
    items_.push_front(element);
    ++count_;
  }
  // Empties the entry at `slot`, which holds an element; the other places
  // stay. The list starts over when nothing waits any more.
  void EraseSlot(std::size_t slot) {
    items_.Set(slot, nullptr);
    if (--count_ == 0) {
      items_.clear();
    }
  }
  // Empties every entry of `element` (a search); answers whether there was
  // one. The other places stay.
  bool Remove(const UIElement* element) {
    std::size_t found = 0;
    for (std::size_t slot = 0; slot < items_.size(); ++slot) {
      if (element != nullptr && items_[slot] == element) {
        items_.Set(slot, nullptr);
        ++found;
      }
    }
    count_ -= found;
    if (count_ == 0) {
      items_.clear();
    }
    return found != 0;
  }
  // Whether the empty entries are the larger part of a list long enough to
  // be worth compacting.
  bool WantsCompaction() const {
    return items_.size() >= kMinCompacted && (items_.size() - count_) * 2 > items_.size();
  }
  // Drops the empty entries, keeping the order: the owner tells the
  // elements their places afterwards.
  void Compact() { items_.Remove(nullptr); }
  void clear() {
    items_.clear();
    count_ = 0;
  }

 private:
  static constexpr std::size_t kMinCompacted = 64;

  InlinePointerVector<UIElement, kRenderQueueInlineCount> items_;
  std::size_t count_ = 0;
};

}  // namespace Tovi
