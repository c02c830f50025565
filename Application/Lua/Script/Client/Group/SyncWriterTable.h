#pragma once

#include <cstdint>
#include <memory>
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
    if (buckets_.empty()) return nullptr;
    for (std::size_t bucket = Home(key);; bucket = (bucket + 1) & mask_) {
      const std::uint32_t at = buckets_[bucket];
      if (at == 0) return nullptr;
      Slot& slot = slots_[at - 1];
      if (slot.key == key) return &slot;
    }
  }
  bool Empty() const { return slots_.empty(); }
  std::size_t Size() const { return slots_.size(); }
  void Clear();

  // Starts a pass: every writer is unmarked for it.
  std::uint32_t NextMark();
  // True the first time the slot is marked in the pass.
  static bool Mark(Slot& slot, std::uint32_t mark) {
    if (slot.mark == mark) return false;
    slot.mark = mark;
    return true;
  }

 private:
  // Fibonacci hashing: keys that differ in low bits spread over the buckets.
  static constexpr std::uint32_t kHashFactor = 2654435769u;

  std::size_t Home(std::uint32_t key) const {
    return static_cast<std::size_t>((key * kHashFactor) >> shift_);
  }
  void Index(std::uint32_t position);
  void Rebuild(std::size_t buckets);

  std::vector<Slot> slots_;
  // Slot position + 1 per bucket; 0 is an empty bucket. A power of two, at
  // least twice the writers.
  std::vector<std::uint32_t> buckets_;
  std::size_t mask_ = 0;
  int shift_ = 32;
  std::uint32_t mark_ = 0;
};

}  // namespace Application::Lua::Script::Client::Group
