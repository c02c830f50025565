#pragma once

// A first-in first-out ring over slots that are kept and reused: a power of
// two of them, doubled when full and never shrunk, so that an entry taken out
// and the next put in cost no allocation. The front and the back are running
// counts of the entries ever put in and taken out, a slot being its count
// masked by the ring's size: taking the front out changes one number, and an
// entry's count stays its name through the ring's growth (growing keeps
// every entry at its count masked by the new size). The slots outside the
// entries keep what they held; the owner resets what must not linger.

#include <cstddef>
#include <utility>
#include <vector>

namespace Application::Main::Bootup {

template <class T>
class SlotRing {
 public:
  // The slot behind the last, counted in.
  T& PushSlot() {
    if (tail_ - head_ == capacity_) Grow();
    return slots_[tail_++ & mask_];
  }
  // Counts the first entry out; the ring must not be empty.
  void PopFront() { ++head_; }
  void Clear() { head_ = tail_ = 0; }

  bool Empty() const { return head_ == tail_; }
  std::size_t Size() const { return tail_ - head_; }
  // The count the next entry pushed gets.
  std::size_t Tail() const { return tail_; }
  T& Front() { return slots_[head_ & mask_]; }
  const T& Front() const { return slots_[head_ & mask_]; }
  // The entry `index` from the front.
  const T& operator[](std::size_t index) const { return slots_[(head_ + index) & mask_]; }
  // The entry of the count `count` (or any count equal to it in the bits
  // below the ring's size).
  const T& OfCount(std::size_t count) const { return slots_[count & mask_]; }

 private:
  static constexpr std::size_t kFirstCapacity = 64;

  void Grow() {
    const std::size_t capacity = capacity_ == 0 ? kFirstCapacity : capacity_ * 2;
    const std::size_t mask = capacity - 1;
    std::vector<T> larger(capacity);
    for (std::size_t count = head_; count != tail_; ++count)
      larger[count & mask] = std::move(slots_[count & mask_]);
    slots_ = std::move(larger);
    capacity_ = capacity;
    mask_ = mask;
  }

  std::vector<T> slots_;
  // The number of slots and that less one, kept beside the vector so that a
  // push or a pop computes no size.
  std::size_t capacity_ = 0;
  std::size_t mask_ = 0;
  // The counts of the first entry and of the next one to push.
  std::size_t head_ = 0;
  std::size_t tail_ = 0;
};

}  // namespace Application::Main::Bootup
