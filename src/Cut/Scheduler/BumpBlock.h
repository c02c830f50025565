#pragma once

#include <cstddef>
#include <cstdint>
#include <new>
#include <utility>

namespace YORB::Ulka::Engine::Cut::Scheduler {

// A block that objects are placed into one after another: {size, base,
// cursor}. Without a base it only counts (the sizing pass of a two-pass
// build). Every placement is checked against the size before anything is
// written: a placement that would pass the end fails and marks the block
// overrun, and nothing is placed. Offsets are aligned to the object's
// alignment from the base, which is at least 16-byte aligned, so counting
// and placing agree.
class BumpBlock {
 public:
  BumpBlock() = default;
  BumpBlock(void* base, std::size_t size) : base_(static_cast<std::uint8_t*>(base)), size_(size) {}

  bool IsCounting() const { return base_ == nullptr; }
  bool IsOverrun() const { return overrun_; }
  std::size_t GetUsed() const { return used_; }
  std::size_t GetSize() const { return size_; }
  std::uint8_t* GetBase() const { return base_; }
  // True when the block was filled exactly.
  bool IsFull() const { return !overrun_ && used_ == size_; }

  // The address for `bytes` bytes; null while counting or when they do not fit.
  void* Take(std::size_t bytes, std::size_t alignment) {
    const std::size_t start = (used_ + alignment - 1) & ~(alignment - 1);
    if (start < used_ || bytes > SIZE_MAX - start) {
      overrun_ = true;
      return nullptr;
    }
    if (IsCounting()) {
      used_ = start + bytes;
      return nullptr;
    }
    if (start > size_ || bytes > size_ - start) {
      overrun_ = true;
      return nullptr;
    }
    used_ = start + bytes;
    return base_ + start;
  }

  // Constructs a T in the block; null while counting or when it does not fit.
  template <class T, class... Args>
  T* Place(Args&&... args) {
    void* place = Take(sizeof(T), alignof(T));
    return place == nullptr ? nullptr : new (place) T(std::forward<Args>(args)...);
  }

  // `count` null pointers of T*; null while counting or when they do not fit.
  template <class T>
  T** PlaceArray(std::size_t count) {
    if (count > SIZE_MAX / sizeof(T*)) {
      overrun_ = true;
      return nullptr;
    }
    void* place = Take(count * sizeof(T*), alignof(T*));
    if (place == nullptr) return nullptr;
    T** items = static_cast<T**>(place);
    for (std::size_t i = 0; i < count; ++i) items[i] = nullptr;
    return items;
  }

 private:
  std::uint8_t* base_ = nullptr;
  std::size_t size_ = 0;
  std::size_t used_ = 0;
  bool overrun_ = false;
};

// A container's item array placed right after it: {items, capacity, count}.
template <class T>
class PlacedArray {
 public:
  PlacedArray() = default;
  PlacedArray(T** items, std::uint32_t capacity)
      : items_(items), capacity_(items == nullptr ? 0 : capacity) {}

  std::uint32_t GetCount() const { return count_; }
  std::uint32_t GetCapacity() const { return capacity_; }
  // Null outside 0..count-1.
  T* Get(std::int64_t index) const {
    return index < 0 || index >= static_cast<std::int64_t>(count_) ? nullptr : items_[index];
  }
  // False when the array is full.
  bool Push(T* item) {
    if (count_ >= capacity_) return false;
    items_[count_++] = item;
    return true;
  }
  void Clear() { count_ = 0; }
  // Replaces entry `index` (0..count-1); other indices change nothing.
  void Set(std::int64_t index, T* item) {
    if (index >= 0 && index < static_cast<std::int64_t>(count_)) items_[index] = item;
  }

 private:
  T** items_ = nullptr;
  std::uint32_t capacity_ = 0;
  std::uint32_t count_ = 0;
};

}  // namespace YORB::Ulka::Engine::Cut::Scheduler
