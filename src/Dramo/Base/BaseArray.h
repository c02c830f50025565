#pragma once

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <type_traits>

#include "src/Dramo/Base/Allocatable.h"

namespace YORB::Ulka::Engine::Dramo::Base {

namespace Detail {
// True while a placement block serves the library's allocations: buffers
// taken then lie in the block and must never be freed by their array.
bool PlacementBlockActive();
// Reports a failed growth through the library's error output.
void ReportArrayGrowthFailure(std::size_t bytes);
}  // namespace Detail

// The library's growable array of trivially copyable elements over the
// installed allocator. A borrowed buffer is never freed by the array. A failed
// growth is reported and leaves the array as it was; the operation answers false.
template <typename T>
class BaseArray {
  static_assert(std::is_trivially_copyable_v<T>, "BaseArray holds trivially copyable elements");

 public:
  BaseArray() = default;
  ~BaseArray() { Release(); }
  BaseArray(const BaseArray&) = delete;
  BaseArray& operator=(const BaseArray&) = delete;

  std::size_t Size() const { return begin_ ? static_cast<std::size_t>(end_ - begin_) : 0; }
  std::size_t Capacity() const { return begin_ ? static_cast<std::size_t>(capacityEnd_ - begin_) : 0; }
  bool Empty() const { return Size() == 0; }
  bool IsBorrowed() const { return borrowed_ != 0; }

  T* Begin() { return begin_; }
  const T* Begin() const { return begin_; }
  T* End() { return end_; }
  const T* End() const { return end_; }
  T& operator[](std::size_t i) { return begin_[i]; }
  const T& operator[](std::size_t i) const { return begin_[i]; }

  // Lends the array a buffer it will never free (size elements, capacity slots).
  void Borrow(T* buffer, std::size_t size, std::size_t capacity) {
    Release();
    begin_ = buffer;
    end_ = buffer + size;
    capacityEnd_ = buffer + capacity;
    borrowed_ = 1;
  }

  void Release() {
    if (begin_ != nullptr && borrowed_ == 0) Memory::PhysicsDelete(begin_);
    borrowed_ = 0;
    begin_ = end_ = capacityEnd_ = nullptr;
  }

  // Capacity becomes exactly n when it was smaller.
  bool Reserve(std::size_t n) {
    if (Capacity() >= n) return true;
    return Regrow(n);
  }

  // Inserts count copies of value before position (an index).
  bool Insert(std::size_t position, std::size_t count, const T& value) {
    if (count == 0) return true;
    const std::size_t size = Size();
    position = std::min(position, size);
    const T copy = value;  // value may lie in the buffer being replaced
    if (size + count > Capacity()) {
      const std::size_t capacity = Capacity();
      if (!Regrow(std::max(size + count, capacity + capacity / 2))) return false;
    }
    T* at = begin_ + position;
    if (position < size) std::memmove(static_cast<void*>(at + count), at, (size - position) * sizeof(T));
    for (std::size_t i = 0; i < count; ++i) at[i] = copy;
    end_ += count;
    return true;
  }

  bool PushBack(const T& value) { return Insert(Size(), 1, value); }

  bool Resize(std::size_t n, const T& value = T{}) {
    const std::size_t size = Size();
    if (n <= size) {
      if (begin_ != nullptr) end_ = begin_ + n;
      return true;
    }
    return Insert(size, n - size, value);
  }

  void Clear() {
    if (begin_ != nullptr) end_ = begin_;
  }

  // Removes the element at index, keeping the order.
  void Erase(std::size_t index) {
    const std::size_t size = Size();
    if (index >= size) return;
    std::memmove(static_cast<void*>(begin_ + index), begin_ + index + 1, (size - index - 1) * sizeof(T));
    --end_;
  }

  // Removes the first element equal to value; false when there is none.
  bool RemoveFirst(const T& value) {
    for (std::size_t i = 0; i < Size(); ++i) {
      if (std::memcmp(&begin_[i], &value, sizeof(T)) == 0) {
        Erase(i);
        return true;
      }
    }
    return false;
  }

 private:
  bool Regrow(std::size_t capacity) {
    if (capacity > static_cast<std::size_t>(-1) / sizeof(T)) {
      Detail::ReportArrayGrowthFailure(static_cast<std::size_t>(-1));
      return false;
    }
    const bool placement = Detail::PlacementBlockActive();
    T* buffer = static_cast<T*>(Memory::PhysicsNew(capacity * sizeof(T)));
    if (buffer == nullptr) {
      Detail::ReportArrayGrowthFailure(capacity * sizeof(T));
      return false;
    }
    const std::size_t size = Size();
    if (size != 0) std::memcpy(static_cast<void*>(buffer), begin_, size * sizeof(T));
    if (begin_ != nullptr && borrowed_ == 0) Memory::PhysicsDelete(begin_);
    begin_ = buffer;
    end_ = buffer + size;
    capacityEnd_ = buffer + capacity;
    borrowed_ = placement ? 1 : 0;
    return true;
  }

  T* begin_ = nullptr;
  T* end_ = nullptr;
  T* capacityEnd_ = nullptr;
  unsigned char borrowed_ = 0;
};

}  // namespace YORB::Ulka::Engine::Dramo::Base
