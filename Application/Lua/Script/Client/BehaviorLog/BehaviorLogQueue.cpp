#include "Application/Lua/Script/Client/BehaviorLog/BehaviorLogQueue.h"

#include <utility>

namespace Application::Lua::Script::Client::BehaviorLog {

namespace {

// A used entry made as new; its strings keep their buffers.
void Reset(BehaviorLogEntry& entry) {
  entry.text.Clear();
  entry.sourceName.Clear();
  entry.sheetName.Clear();
  entry.rowId = 0;
  entry.createdAt = 0;
  entry.category = 0;
  entry.takeSource = false;
  entry.message = false;
  entry.ready = false;
  entry.suppressed = false;
  entry.timeoutReported = false;
}

}  // namespace

BehaviorLogEntry& BehaviorLogQueue::PushBack() {
  const std::size_t at = head_ + size_;
  if (at / kBlockEntries == blocks_.size()) {
    if (spare_ != nullptr) {
      for (BehaviorLogEntry& entry : *spare_) Reset(entry);
      blocks_.push_back(std::move(spare_));
    } else {
      // Default-initialised: each entry's own initialisers run, without
      // the block being zeroed first.
      blocks_.push_back(std::make_unique_for_overwrite<Block>());
    }
  }
  ++size_;
  return (*blocks_[at / kBlockEntries])[at % kBlockEntries];
}

void BehaviorLogQueue::PopFront() {
  if (size_ == 0) return;
  --size_;
  if (++head_ == kBlockEntries) {
    head_ = 0;
    spare_ = std::move(blocks_.front());
    blocks_.pop_front();
  }
}

}  // namespace Application::Lua::Script::Client::BehaviorLog
