#pragma once

// The boot manager's queue of commands: a ring over slots that are kept and
// reused. A boot runs thousands of commands through a queue that rarely
// holds more than a few dozen, so taking a command out and putting the next
// one in should cost no allocation; a deque gets and frees a block every few
// entries. The interface follows the standard containers' names, as the
// tests and screens read the queue like one.

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "Application/Main/Bootup/BootupCommand.h"

namespace Application::Main::Bootup {

class CommandQueue {
 public:
  class Iterator {
   public:
    Iterator(const CommandQueue& queue, std::size_t index) : queue_(&queue), index_(index) {}
    const BootupCommand& operator*() const { return (*queue_)[index_]; }
    const BootupCommand* operator->() const { return &(*queue_)[index_]; }
    Iterator& operator++() {
      ++index_;
      return *this;
    }
    bool operator==(const Iterator& other) const { return index_ == other.index_; }
    bool operator!=(const Iterator& other) const { return index_ != other.index_; }

   private:
    const CommandQueue* queue_;
    std::size_t index_;
  };

  // Appends a command. A freed slot holds no payload, so one without a
  // payload needs no assignment.
  void push_back(std::int32_t id) { Slot(id); }
  void push_back(std::int32_t id, CommandPayload&& payload) {
    BootupCommand& slot = Slot(id);
    if (payload.index() != 0) slot.payload = std::move(payload);
  }
  void push_back(std::int32_t id, const CommandPayload& payload) {
    BootupCommand& slot = Slot(id);
    if (payload.index() != 0) slot.payload = payload;
  }
  // Drops the first command; its slot keeps no payload behind.
  void pop_front() {
    if (count_ == 0) return;
    Free(slots_[head_]);
    head_ = (head_ + 1) & mask_;
    --count_;
  }
  // Moves the first command into `into` (which holds no payload or one it
  // may drop) and drops it from the queue; false when empty. Most commands
  // carry no payload: then nothing is moved.
  bool TakeFront(BootupCommand& into) {
    if (count_ == 0) return false;
    BootupCommand& slot = slots_[head_];
    into.id = slot.id;
    slot.id = 0;
    if (slot.payload.index() != 0 || into.payload.index() != 0) MovePayload(slot, into);
    head_ = (head_ + 1) & mask_;
    --count_;
    return true;
  }
  void clear();

  bool empty() const { return count_ == 0; }
  std::size_t size() const { return count_; }
  BootupCommand& front() { return slots_[head_]; }
  const BootupCommand& front() const { return slots_[head_]; }
  const BootupCommand& back() const { return (*this)[count_ - 1]; }
  const BootupCommand& operator[](std::size_t index) const { return slots_[(head_ + index) & mask_]; }
  Iterator begin() const { return {*this, 0}; }
  Iterator end() const { return {*this, count_}; }

 private:
  static constexpr std::size_t kFirstCapacity = 64;
  // Doubles the slots (a power of two, so a position wraps with a mask),
  // the commands moved over in their order.
  void Grow();
  static void Free(BootupCommand& slot) {
    slot.id = 0;
    if (slot.payload.index() != 0) ResetPayload(slot);
  }
  static void ResetPayload(BootupCommand& slot);
  // Leaves `from` without a payload.
  static void MovePayload(BootupCommand& from, BootupCommand& into);
  // The next free slot, counted in, with its id set.
  BootupCommand& Slot(std::int32_t id) {
    if (count_ == capacity_) Grow();
    BootupCommand& slot = slots_[(head_ + count_) & mask_];
    slot.id = id;
    ++count_;
    return slot;
  }

  std::vector<BootupCommand> slots_;
  // The number of slots and that less one, kept beside the vector so that a
  // push or a pop computes no size.
  std::size_t capacity_ = 0;
  std::size_t mask_ = 0;
  std::size_t head_ = 0;
  std::size_t count_ = 0;
};

}  // namespace Application::Main::Bootup
