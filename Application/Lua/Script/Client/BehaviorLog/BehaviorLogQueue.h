#pragma once

// The behaviour log's entries, oldest first, in blocks of entries that are
// made once per block instead of one heap node per line. Entries never
// move: a reference to one stays good while lines are added behind it (a
// script filter logs while the front line is written).

#include <array>
#include <cstddef>
#include <deque>
#include <memory>

#include "Application/Lua/Script/Client/BehaviorLog/BehaviorLogEntry.h"

namespace Application::Lua::Script::Client::BehaviorLog {

class BehaviorLogQueue {
 public:
  static constexpr std::size_t kBlockEntries = 32;

  // A new entry at the back, every field at its default.
  BehaviorLogEntry& PushBack();
  void PopFront();
  BehaviorLogEntry& Front() { return (*this)[0]; }
  BehaviorLogEntry& operator[](std::size_t index) {
    const std::size_t at = head_ + index;
    return (*blocks_[at / kBlockEntries])[at % kBlockEntries];
  }
  std::size_t Size() const { return size_; }
  bool Empty() const { return size_ == 0; }

 private:
  using Block = std::array<BehaviorLogEntry, kBlockEntries>;

  std::deque<std::unique_ptr<Block>> blocks_;
  // The last block emptied, kept for the next one needed: a log that
  // drains as fast as it fills makes no block after its first two.
  std::unique_ptr<Block> spare_;
  // The front entry's place in the first block.
  std::size_t head_ = 0;
  std::size_t size_ = 0;
};

}  // namespace Application::Lua::Script::Client::BehaviorLog
