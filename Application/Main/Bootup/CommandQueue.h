#pragma once

// The boot manager's queue of commands. A boot runs thousands of commands
// through a queue that rarely holds more than a few dozen, so taking a
// command out and putting the next one in should cost no allocation (a deque
// gets and frees a block every few entries): both halves are rings over
// reused slots. Most commands carry no payload, so the ids ring holds 8-byte
// entries (the id and where its payload is) and the payloads, 32 bytes each,
// have a ring of their own that only commands with one use: a long queue of
// bare commands takes a fifth of the memory. The interface follows the
// standard containers' names, as the tests and screens read the queue like
// one.

#include <cstddef>
#include <cstdint>
#include <utility>

#include "Application/Main/Bootup/BootupCommand.h"
#include "Application/Main/Bootup/SlotRing.h"

namespace Application::Main::Bootup {

// A queued command as the queue shows it; `payload` is an empty one for a
// command without. Valid until the queue changes.
struct QueuedCommand {
  std::int32_t id;
  const CommandPayload& payload;

  template <class T>
  const T* Get() const {
    return PayloadAs<T>(payload);
  }
};

class CommandQueue {
 public:
  class Iterator {
   public:
    Iterator(const CommandQueue& queue, std::size_t index) : queue_(&queue), index_(index) {}
    QueuedCommand operator*() const { return (*queue_)[index_]; }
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

  // Appends a command. An empty payload takes no payload slot.
  void push_back(std::int32_t id) { ids_.PushSlot() = Entry{id, kNoPayload}; }
  void push_back(std::int32_t id, CommandPayload&& payload) {
    if (payload.index() == 0) return push_back(id);
    const std::uint32_t reference = NextPayloadReference();
    payloads_.PushSlot() = std::move(payload);
    ids_.PushSlot() = Entry{id, reference};
  }
  void push_back(std::int32_t id, const CommandPayload& payload) {
    if (payload.index() == 0) return push_back(id);
    const std::uint32_t reference = NextPayloadReference();
    payloads_.PushSlot() = payload;
    ids_.PushSlot() = Entry{id, reference};
  }
  // Drops the first command; its payload slot keeps nothing behind.
  void pop_front() {
    if (ids_.Empty()) return;
    if (ids_.Front().payload != kNoPayload) DropFrontPayload();
    ids_.PopFront();
  }
  // Moves the first command into `into`, which must hold no payload (the
  // manager drops a command's payload when it finishes), and drops it from
  // the queue; false when empty. Most commands carry no payload: then
  // nothing is moved. A command with id 0 is none: `into` keeps no payload
  // of one, so the next command taken into it shows none but its own.
  bool TakeFront(BootupCommand& into) {
    if (ids_.Empty()) return false;
    const Entry entry = ids_.Front();
    into.id = entry.id;
    if (entry.payload != kNoPayload) {
      if (entry.id != 0)
        TakeFrontPayload(into.payload);
      else
        DropFrontPayload();
    }
    ids_.PopFront();
    return true;
  }
  void clear();

  bool empty() const { return ids_.Empty(); }
  std::size_t size() const { return ids_.Size(); }
  QueuedCommand front() const { return (*this)[0]; }
  QueuedCommand back() const { return (*this)[ids_.Size() - 1]; }
  QueuedCommand operator[](std::size_t index) const {
    const Entry& entry = ids_[index];
    return {entry.id,
            entry.payload == kNoPayload ? kEmptyPayload : payloads_.OfCount(entry.payload & kCountBits)};
  }
  Iterator begin() const { return {*this, 0}; }
  Iterator end() const { return {*this, ids_.Size()}; }

 private:
  // An entry's reference to its payload: kHasPayload and the payload's count
  // in `payloads_` cut to the bits below it, which name its slot as long as
  // the ring holds at most 2^31 payloads (64 GB of them). The payloads are
  // taken in the order of their commands, so the first command with one
  // always owns the payload ring's front.
  static constexpr std::uint32_t kNoPayload = 0;
  static constexpr std::uint32_t kHasPayload = 0x80000000u;
  static constexpr std::uint32_t kCountBits = kHasPayload - 1;
  static const CommandPayload kEmptyPayload;

  struct Entry {
    std::int32_t id = 0;
    std::uint32_t payload = kNoPayload;
  };
  static_assert(sizeof(Entry) == 8);

  std::uint32_t NextPayloadReference() const {
    return kHasPayload | (static_cast<std::uint32_t>(payloads_.Tail()) & kCountBits);
  }
  void DropFrontPayload();
  void TakeFrontPayload(CommandPayload& into);

  SlotRing<Entry> ids_;
  SlotRing<CommandPayload> payloads_;
};

}  // namespace Application::Main::Bootup
