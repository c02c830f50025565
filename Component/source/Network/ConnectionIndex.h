#pragma once

// The per-message look-up of a connection by its 32-bit key: an open
// addressing table of {key, connection} slots in one array, probed linearly
// from the key's low bits (the upper half folded in). Entity and connection ids are serials in their
// low bits, so neighbouring ids land in neighbouring slots; a node-based
// hash map cost a cache miss on its node for every message sent.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace Component::Network::IpcChannel {

template <typename T>
class ConnectionIndex {
 public:
  // The entry under the key, or null.
  T* Find(std::uint32_t key) const {
    if (count_ == 0) return nullptr;
    for (std::size_t at = Home(key);; at = Next(at)) {
      const Slot& slot = slots_[at];
      if (slot.value == nullptr) return nullptr;
      if (slot.key == key) return slot.value;
    }
  }

  // Enters or replaces the entry under the key; a null value erases it.
  void Set(std::uint32_t key, T* value) {
    if (value == nullptr) {
      Erase(key);
      return;
    }
    // At most half full, so that a probe meets an empty slot soon.
    if ((count_ + 1) * 2 > slots_.size()) Grow();
    for (std::size_t at = Home(key);; at = Next(at)) {
      Slot& slot = slots_[at];
      if (slot.value == nullptr) {
        slot = Slot{key, value};
        ++count_;
        return;
      }
      if (slot.key == key) {
        slot.value = value;
        return;
      }
    }
  }

  void Erase(std::uint32_t key) {
    if (count_ == 0) return;
    std::size_t at = Home(key);
    for (;; at = Next(at)) {
      if (slots_[at].value == nullptr) return;
      if (slots_[at].key == key) break;
    }
    slots_[at] = Slot{};
    --count_;
    // Moves back every later entry of the run whose probe passed the freed
    // slot, so that no look-up stops at the hole before reaching it.
    std::size_t hole = at;
    for (std::size_t next = Next(hole); slots_[next].value != nullptr; next = Next(next)) {
      const std::size_t home = Home(slots_[next].key);
      // The entry may move into the hole when its home does not lie in the
      // cyclic range (hole, next].
      const bool homeInRange = hole < next ? (home > hole && home <= next) : (home > hole || home <= next);
      if (homeInRange) continue;
      slots_[hole] = slots_[next];
      slots_[next] = Slot{};
      hole = next;
    }
  }

  void Clear() {
    slots_.clear();
    count_ = 0;
  }
  std::size_t Size() const { return count_; }

 private:
  struct Slot {
    std::uint32_t key = 0;
    T* value = nullptr;
  };

  static constexpr std::size_t kInitialSlots = 16;

  // The upper half folded in, so that keys differing only there spread too.
  std::size_t Home(std::uint32_t key) const { return (key ^ (key >> 16)) & (slots_.size() - 1); }
  std::size_t Next(std::size_t at) const { return (at + 1) & (slots_.size() - 1); }

  void Grow() {
    std::vector<Slot> old;
    old.swap(slots_);
    slots_.assign(old.empty() ? kInitialSlots : old.size() * 2, Slot{});
    count_ = 0;
    for (const Slot& slot : old) {
      if (slot.value != nullptr) Set(slot.key, slot.value);
    }
  }

  std::vector<Slot> slots_;
  std::size_t count_ = 0;
};

}  // namespace Component::Network::IpcChannel
