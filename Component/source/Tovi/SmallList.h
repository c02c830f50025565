#pragma once

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <type_traits>
#include <vector>

namespace Tovi {

// A list of plain values (element pointers, layout records) that keeps its
// first N values in place and moves to the heap only beyond them. Most
// panels hold one or two children, and each of a panel's child lists would
// otherwise be an allocation of its own per panel: a menu of a thousand
// one-child grids made and freed four thousand of them. Layout walks use it
// for their own copies of children, cells and definitions. Values keep their order; an erase
// returns to the in-place storage once the list is small enough again (the
// heap's capacity is kept for the next growth).
template <class T, std::size_t N>
class SmallList {
  static_assert(N > 0);
  static_assert(std::is_trivially_copyable_v<T> && std::is_trivially_destructible_v<T>);

 public:
  using value_type = T;
  using iterator = T*;
  using const_iterator = const T*;
  using size_type = std::size_t;

  SmallList() = default;
  SmallList(const T* first, const T* last) { assign(first, last); }
  SmallList(const SmallList& other) { assign(other.begin(), other.end()); }
  SmallList& operator=(const SmallList& other) {
    if (this != &other) {
      assign(other.begin(), other.end());
    }
    return *this;
  }
  // A move takes the heap storage along and leaves the source empty.
  SmallList(SmallList&& other) noexcept { TakeFrom(other); }
  SmallList& operator=(SmallList&& other) noexcept {
    if (this != &other) {
      TakeFrom(other);
    }
    return *this;
  }
  ~SmallList() = default;

  void assign(const T* first, const T* last) {
    const auto count = static_cast<std::size_t>(last - first);
    if (count > N) {
      heap_.assign(first, last);
    } else {
      heap_.clear();
      std::copy(first, last, inline_.values);
    }
    size_ = count;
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
  void clear() {
    size_ = 0;
    heap_.clear();
  }
  void push_back(const T& value) {
    if (size_ < N) {
      inline_.values[size_++] = value;
      return;
    }
    PushBackOnHeap(value);
  }
  // Takes out the value at `at`; answers the position that follows it.
  iterator erase(const_iterator at) {
    const auto index = static_cast<std::size_t>(at - data());
    if (size_ <= N) {
      std::copy(inline_.values + index + 1, inline_.values + size_, inline_.values + index);
      --size_;
      return inline_.values + index;
    }
    heap_.erase(heap_.begin() + static_cast<std::ptrdiff_t>(index));
    --size_;
    if (size_ == N) {
      std::copy(heap_.begin(), heap_.end(), inline_.values);
      heap_.clear();
    }
    return data() + index;
  }
  // Takes out every value equal to `value`; answers how many went.
  template <class Value>
  std::size_t remove(const Value& value) {
    std::size_t removed = 0;
    for (std::size_t index = size_; index > 0; --index) {
      if (data()[index - 1] == value) {
        erase(data() + index - 1);
        ++removed;
      }
    }
    return removed;
  }

  std::size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  T* data() { return size_ <= N ? inline_.values : heap_.data(); }
  const T* data() const { return size_ <= N ? inline_.values : heap_.data(); }
  T& operator[](std::size_t index) { return data()[index]; }
  const T& operator[](std::size_t index) const { return data()[index]; }
  T& front() { return data()[0]; }
  const T& front() const { return data()[0]; }
  iterator begin() { return data(); }
  iterator end() { return data() + size_; }
  const_iterator begin() const { return data(); }
  const_iterator end() const { return data() + size_; }
  std::reverse_iterator<iterator> rbegin() { return std::reverse_iterator<iterator>(end()); }
  std::reverse_iterator<iterator> rend() { return std::reverse_iterator<iterator>(begin()); }
  std::reverse_iterator<const_iterator> rbegin() const {
    return std::reverse_iterator<const_iterator>(end());
  }
  std::reverse_iterator<const_iterator> rend() const {
    return std::reverse_iterator<const_iterator>(begin());
  }

  friend bool operator==(const SmallList& left, const SmallList& right) {
    return std::equal(left.begin(), left.end(), right.begin(), right.end());
  }
  friend bool operator==(const std::vector<T>& left, const SmallList& right) {
    return std::equal(left.begin(), left.end(), right.begin(), right.end());
  }

 private:
  // The rare path out of line, so that the common one inlines.
  [[gnu::noinline]] void PushBackOnHeap(const T& value) {
    if (size_ == N) {
      // Room for as many again at once, rather than growing by doubling
      // from the in-place count.
      heap_.reserve(2 * N);
      heap_.assign(inline_.values, inline_.values + N);
    }
    heap_.push_back(value);
    ++size_;
  }
  void TakeFrom(SmallList& other) {
    if (other.size_ > N) {
      heap_ = std::move(other.heap_);
    } else {
      heap_.clear();
      std::copy(other.inline_.values, other.inline_.values + other.size_, inline_.values);
    }
    size_ = other.size_;
    other.heap_.clear();
    other.size_ = 0;
  }

  // Left unwritten until used.
  union Storage {
    Storage() {}
    T values[N];
  };

  Storage inline_;
  std::vector<T> heap_;
  std::size_t size_ = 0;
};

}  // namespace Tovi
