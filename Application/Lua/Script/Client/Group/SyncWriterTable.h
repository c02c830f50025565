#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "Component/source/Lua/Work/Memory/SyncWriterInterface.h"

namespace Application::Lua::Script::Client::Group {

// The sync writers of one synchroniser by their 32-bit key. A work stream
// looks up the key of every value it carries, so the writers sit in one
// array found through an open-addressed index; each writer also carries the
// mark of the last pass that listed it, so that a pass lists a writer once
// without searching what it listed.
class SyncWriterTable {
 public:
  using Writer = Component::Lua::GameEngine::SyncWriterInterface;
  static constexpr std::uint8_t kLastValueTag = 0x5F;
  static constexpr std::size_t kKeyBytes = 4;
  struct Slot {
    std::uint32_t key = 0;
    std::uint32_t mark = 0;
    std::unique_ptr<Writer> writer;
  };

  SyncWriterTable() = default;
  SyncWriterTable(const SyncWriterTable&) = delete;
  SyncWriterTable& operator=(const SyncWriterTable&) = delete;

  // A writer for a key already held replaces (and destroys) the old one.
  void Put(std::uint32_t key, std::unique_ptr<Writer> writer);
  // Null for a key without a writer; valid until the next Put. Inline: a
  // stream asks it for every value.
  Slot* Find(std::uint32_t key) {
    // Without writers the index is one empty bucket: no test for it here.
    for (std::size_t bucket = Home(key);; bucket = (bucket + 1) & mask_) {
      Slot* const slot = index_[bucket];
      if (slot == nullptr || slot->key == key) return slot;
    }
  }
  bool Empty() const { return slots_.empty(); }
  std::size_t Size() const { return slots_.size(); }
  void Clear();

  // The largest number of value items a stream of `size` bytes holds (each
  // takes at least a tag and a key).
  static constexpr std::size_t MostValues(std::size_t size) { return size / (1 + kKeyBytes) + 1; }

  // Where a run of value items ended: at the first other item or the end,
  // `cut` when an item was cut short by the end.
  struct ValueRun {
    std::size_t at = 0;
    std::size_t listed = 0;
    bool cut = false;
  };
  // Hands the value items from `at` on (tag 0 to 0x5F, 32-bit key, tag
  // bytes) to their writers, skipping keys without one, and lists each
  // writer not yet marked with `mark` at `listed[count]` and on (room for
  // MostValues of the rest is the caller's).
  ValueRun ReceiveValues(std::span<const std::uint8_t> data, std::size_t at, std::uint32_t mark,
                         Writer** listed, std::size_t count,
                         const Component::Lua::GameEngine::SyncWriterLargeDataCheckerInterface* checker);

  // Starts a pass: every writer is unmarked for it.
  std::uint32_t NextMark() {
    if (++mark_ == 0) Rewind();
    return mark_;
  }
  // True the first time the slot is marked in the pass.
  static bool Mark(Slot& slot, std::uint32_t mark) {
    if (slot.mark == mark) return false;
    slot.mark = mark;
    return true;
  }

 private:
  // Fibonacci hashing: keys that differ in low bits spread over the buckets.
  static constexpr std::uint32_t kHashFactor = 2654435769u;

  // The top bits of the product; none (bucket 0) with a shift of 32.
  std::size_t Home(std::uint32_t key) const {
    return static_cast<std::size_t>(static_cast<std::uint64_t>(key * kHashFactor) >> shift_);
  }
  void Index(std::uint32_t position);
  // After the marks ran round.
  void Rewind();
  void Rebuild(std::size_t buckets);

  std::vector<Slot> slots_;
  // The slot of each bucket, null for an empty one (rebuilt whenever the
  // slots move). A power of two, at least twice the writers.
  std::vector<Slot*> buckets_;
  static inline Slot* const kNoBuckets[1] = {nullptr};
  // The buckets, or kNoBuckets while there are none.
  Slot* const* index_ = kNoBuckets;
  std::size_t mask_ = 0;
  int shift_ = 32;
  std::uint32_t mark_ = 0;
};

}  // namespace Application::Lua::Script::Client::Group
