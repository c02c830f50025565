#pragma once

// The behaviour log's entries, oldest first, in blocks of entries that are
// made once per block instead of one heap node per line. Entries never
// move: a reference to one stays good while lines are added behind it (a
// script filter logs while the front line is written).

#include <array>
#include <cstddef>
#include <memory>
#include <vector>

#include "Application/Lua/Script/Client/BehaviorLog/BehaviorLogEntry.h"

namespace Application::Lua::Script::Client::BehaviorLog {

class BehaviorLogQueue {
 public:
  static constexpr std::size_t kBlockEntries = 32;

  // A new entry at the back, every field of it and of its state at its
  // default.
  BehaviorLogEntry& PushBack() {
    const std::size_t at = head_ + size_;
    if (at % kBlockEntries == 0 && at / kBlockEntries == blocks_.size() - first_) AddBlock();
    ++size_;
    Block& block = *blocks_[first_ + at / kBlockEntries];
    block.states[at % kBlockEntries] = BehaviorLogLineState{};
    return block.entries[at % kBlockEntries];
  }
  void PopFront() {
    if (size_ == 0) return;
    --size_;
    if (++head_ == kBlockEntries) DropFrontBlock();
  }
  BehaviorLogEntry& Front() { return blocks_[first_]->entries[head_]; }
  BehaviorLogLineState& FrontState() { return blocks_[first_]->states[head_]; }
  BehaviorLogEntry& operator[](std::size_t index) {
    const std::size_t at = head_ + index;
    return blocks_[first_ + at / kBlockEntries]->entries[at % kBlockEntries];
  }
  BehaviorLogLineState& StateAt(std::size_t index) {
    const std::size_t at = head_ + index;
    return blocks_[first_ + at / kBlockEntries]->states[at % kBlockEntries];
  }
  std::size_t Size() const { return size_; }
  bool Empty() const { return size_ == 0; }

 private:
  struct Block {
    std::array<BehaviorLogEntry, kBlockEntries> entries;
    std::array<BehaviorLogLineState, kBlockEntries> states;
  };

  void AddBlock();
  void DropFrontBlock();

  // The blocks in use from `first_` on; the places before it are empty
  // and closed up now and then.
  std::vector<std::unique_ptr<Block>> blocks_;
  std::size_t first_ = 0;
  // The last block emptied, kept for the next one needed: a log that
  // drains as fast as it fills makes no block after its first two.
  std::unique_ptr<Block> spare_;
  // The front entry's place in the first block.
  std::size_t head_ = 0;
  std::size_t size_ = 0;
};

}  // namespace Application::Lua::Script::Client::BehaviorLog
