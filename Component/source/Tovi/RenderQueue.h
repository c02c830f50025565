#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstring>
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
using RenderQueue = InlinePointerVector<UIElement, kRenderQueueInlineCount>;

}  // namespace Tovi
