// A first-in first-out queue on one growing array: packets of the first
// protocol are large (1.4 KB), and a double-ended queue allocates one block
// per packet of that size.
#pragma once

#include <cstddef>
#include <utility>
#include <vector>

namespace Yorb::Socket {

template <typename T>
class RudpRing {
 public:
  bool empty() const { return count_ == 0; }
  std::size_t size() const { return count_; }
  T& front() { return slots_[head_]; }
  const T& front() const { return slots_[head_]; }
  // The i-th element from the front.
  T& operator[](std::size_t i) { return slots_[(head_ + i) % slots_.size()]; }

  // References stay valid until the next push_back (which may grow the array).
  void push_back(const T& value) {
    if (count_ == slots_.size()) grow();
    slots_[(head_ + count_) % slots_.size()] = value;
    ++count_;
  }
  // Appends an element left as it was in the array, for the caller to fill in.
  T& push_back_slot() {
    if (count_ == slots_.size()) grow();
    ++count_;
    return (*this)[count_ - 1];
  }
  // Takes back the last element (such as a slot that was not filled in).
  void pop_back() {
    if (--count_ == 0) release();
  }
  void pop_front() {
    head_ = (head_ + 1) % slots_.size();
    if (--count_ == 0) release();
  }
  // Removes the i-th element, keeping the order of the others.
  void erase(std::size_t i) {
    for (std::size_t k = i; k + 1 < count_; ++k) (*this)[k] = std::move((*this)[k + 1]);
    if (--count_ == 0) release();
  }
  void clear() {
    count_ = 0;
    release();
  }

 private:
  // A queue that ran empty keeps a small array and lets a burst's go.
  static constexpr std::size_t kKeptSlots = 64;

  void grow() {
    std::vector<T> larger(slots_.empty() ? 8 : slots_.size() * 2);
    for (std::size_t i = 0; i < count_; ++i) larger[i] = std::move((*this)[i]);
    slots_.swap(larger);
    head_ = 0;
  }
  void release() {
    head_ = 0;
    if (slots_.size() > kKeptSlots) std::vector<T>().swap(slots_);
  }

  std::vector<T> slots_;
  std::size_t head_ = 0;
  std::size_t count_ = 0;
};

}  // namespace Yorb::Socket
