#pragma once

#include <algorithm>
#include <cstddef>
#include <initializer_list>
#include <memory>
#include <new>
#include <stdexcept>
#include <utility>

#include "src/Memory/AllocationTag.h"
#include "src/Memory/CurrentSpaceStack.h"
#include "src/Memory/MemorySpace.h"

namespace YORB::Ulka::Engine::Memory {

// The engine's growable array: storage from the top of the current-space
// stack with the tag {16, "Ulka.Engine.Allocator"}, freed through the space
// named before the storage (so a vector may be destroyed while another space
// is current). Grows by half its capacity, as the engine's containers always
// have. Allocation failure throws std::bad_alloc.
template <typename T>
class ulka_vector {
 public:
  using value_type = T;
  using size_type = std::size_t;
  using iterator = T*;
  using const_iterator = const T*;
  using reference = T&;
  using const_reference = const T&;

  ulka_vector() noexcept = default;
  explicit ulka_vector(size_type count) { resize(count); }
  ulka_vector(size_type count, const T& value) { resize(count, value); }
  ulka_vector(std::initializer_list<T> values) {
    reserve(values.size());
    for (const T& v : values) push_back(v);
  }
  ulka_vector(const ulka_vector& other) {
    reserve(other.size());
    last_ = std::uninitialized_copy(other.first_, other.last_, first_);
  }
  ulka_vector(ulka_vector&& other) noexcept { swap(other); }
  ~ulka_vector() { Tidy(); }

  ulka_vector& operator=(const ulka_vector& other) {
    if (this != &other) {
      ulka_vector copy(other);
      swap(copy);
    }
    return *this;
  }
  ulka_vector& operator=(ulka_vector&& other) noexcept {
    if (this != &other) {
      Tidy();
      swap(other);
    }
    return *this;
  }

  iterator begin() noexcept { return first_; }
  iterator end() noexcept { return last_; }
  const_iterator begin() const noexcept { return first_; }
  const_iterator end() const noexcept { return last_; }
  T* data() noexcept { return first_; }
  const T* data() const noexcept { return first_; }

  size_type size() const noexcept { return static_cast<size_type>(last_ - first_); }
  size_type capacity() const noexcept { return static_cast<size_type>(end_ - first_); }
  bool empty() const noexcept { return first_ == last_; }
  static constexpr size_type max_size() noexcept { return static_cast<size_type>(-1) / 2 / sizeof(T); }

  reference operator[](size_type i) { return first_[i]; }
  const_reference operator[](size_type i) const { return first_[i]; }
  reference at(size_type i) {
    if (i >= size()) throw std::out_of_range("invalid ulka_vector<T> subscript");
    return first_[i];
  }
  const_reference at(size_type i) const {
    if (i >= size()) throw std::out_of_range("invalid ulka_vector<T> subscript");
    return first_[i];
  }
  reference front() { return *first_; }
  reference back() { return last_[-1]; }
  const_reference front() const { return *first_; }
  const_reference back() const { return last_[-1]; }

  void reserve(size_type count) {
    if (count > max_size()) ThrowLengthError();
    if (count > capacity()) Reallocate(count);
  }

  void resize(size_type count) {
    if (count < size()) {
      Truncate(first_ + count);
      return;
    }
    reserve(Grown(count));
    while (size() < count) {
      ::new (static_cast<void*>(last_)) T();
      ++last_;
    }
  }
  void resize(size_type count, const T& value) {
    if (count < size()) {
      Truncate(first_ + count);
      return;
    }
    if (count > capacity()) {
      ulka_vector grown;
      grown.Reallocate(Grown(count));
      grown.last_ = std::uninitialized_move(first_, last_, grown.first_);
      swap(grown);
    }
    last_ = std::uninitialized_fill_n(last_, count - size(), value);
  }

  void clear() noexcept { Truncate(first_); }

  void push_back(const T& value) { emplace_back(value); }
  void push_back(T&& value) { emplace_back(std::move(value)); }

  template <typename... Args>
  reference emplace_back(Args&&... args) {
    if (last_ == end_) {
      // Build the new element first: the arguments may refer into this vector.
      ulka_vector grown;
      grown.Reallocate(Grown(size() + 1));
      ::new (static_cast<void*>(grown.first_ + size())) T(std::forward<Args>(args)...);
      grown.last_ = std::uninitialized_move(first_, last_, grown.first_) + 1;
      swap(grown);
      return last_[-1];
    }
    ::new (static_cast<void*>(last_)) T(std::forward<Args>(args)...);
    return *last_++;
  }

  void pop_back() {
    --last_;
    std::destroy_at(last_);
  }

  iterator insert(const_iterator position, const T& value) {
    const size_type offset = static_cast<size_type>(position - first_);
    T copy(value);
    emplace_back(std::move(copy));
    std::rotate(first_ + offset, last_ - 1, last_);
    return first_ + offset;
  }

  iterator erase(const_iterator position) { return erase(position, position + 1); }
  iterator erase(const_iterator from, const_iterator to) {
    T* first = first_ + (from - first_);
    T* last = first_ + (to - first_);
    if (first != last) Truncate(std::move(last, last_, first));
    return first;
  }

  void swap(ulka_vector& other) noexcept {
    std::swap(first_, other.first_);
    std::swap(last_, other.last_);
    std::swap(end_, other.end_);
  }

  // Destroys the elements, frees the storage through its owner word and
  // clears the three pointers; an empty vector frees nothing.
  void Tidy() noexcept {
    if (first_ != nullptr) {
      std::destroy(first_, last_);
      FreeEngineBlock(first_);
    }
    first_ = last_ = end_ = nullptr;
  }

  [[noreturn]] static void ThrowLengthError() { throw std::length_error("ulka_vector<T> too long"); }

 private:
  size_type Grown(size_type needed) const {
    if (needed > max_size()) ThrowLengthError();
    const size_type current = capacity();
    const size_type half = current / 2;
    const size_type grown = current > max_size() - half ? needed : current + half;
    return grown < needed ? needed : grown;
  }

  void Reallocate(size_type count) {
    T* storage = static_cast<T*>(AllocateFromCurrentSpace(count * sizeof(T), kEngineAllocatorTag));
    if (storage == nullptr) throw std::bad_alloc();
    T* last = storage;
    if (first_ != nullptr) {
      last = std::uninitialized_move(first_, last_, storage);
      std::destroy(first_, last_);
      FreeEngineBlock(first_);
    }
    first_ = storage;
    last_ = last;
    end_ = storage + count;
  }

  void Truncate(T* newLast) noexcept {
    std::destroy(newLast, last_);
    last_ = newLast;
  }

  T* first_ = nullptr;
  T* last_ = nullptr;
  T* end_ = nullptr;
};

}  // namespace YORB::Ulka::Engine::Memory
