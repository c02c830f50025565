#pragma once

#include <algorithm>
#include <cstddef>
#include <type_traits>
#include <vector>

namespace Tovi::Controls {

// A list for one layout walk that holds up to N values in place and moves
// to the heap only beyond them: most panels and grids hold a few children
// and definitions, and their layout runs every frame something changes.
// Not copied (a walk owns its list). The values are plain data, and the
// places not used yet are left unwritten.
template <class T, std::size_t N>
class InlineList {
  static_assert(std::is_trivially_copyable_v<T> && std::is_trivially_destructible_v<T>);

 public:
  InlineList() = default;
  explicit InlineList(const std::vector<T>& values)
      : InlineList(values.data(), values.data() + values.size()) {}
  InlineList(const T* first, const T* last) {
    const auto count = static_cast<std::size_t>(last - first);
    if (count > N) {
      heap_.assign(first, last);
    } else {
      std::copy(first, last, inline_.values);
    }
    size_ = count;
  }
  InlineList(const InlineList&) = delete;
  InlineList& operator=(const InlineList&) = delete;

  void clear() {
    size_ = 0;
    heap_.clear();
  }
  void assign(std::size_t count, const T& value) {
    if (count > N) {
      heap_.assign(count, value);
    } else {
      heap_.clear();
      std::fill_n(inline_.values, count, value);
    }
    size_ = count;
  }
  void push_back(const T& value) {
    if (size_ < N) {
      inline_.values[size_++] = value;
      return;
    }
    PushBackOnHeap(value);
  }

  std::size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  T* data() { return size_ <= N ? inline_.values : heap_.data(); }
  const T* data() const { return size_ <= N ? inline_.values : heap_.data(); }
  T& operator[](std::size_t index) { return data()[index]; }
  const T& operator[](std::size_t index) const { return data()[index]; }
  T* begin() { return data(); }
  T* end() { return data() + size_; }
  const T* begin() const { return data(); }
  const T* end() const { return data() + size_; }

 private:
  // The rare path out of line, so that the common one inlines.
  [[gnu::noinline]] void PushBackOnHeap(const T& value) {
    if (size_ == N) {
      heap_.assign(inline_.values, inline_.values + N);
    }
    heap_.push_back(value);
    ++size_;
  }

  // Storage without initialisation: a layout walk fills only what it uses.
  union Storage {
    Storage() {}
    T values[N];
  };

  Storage inline_;
  std::vector<T> heap_;
  std::size_t size_ = 0;
};

}  // namespace Tovi::Controls
