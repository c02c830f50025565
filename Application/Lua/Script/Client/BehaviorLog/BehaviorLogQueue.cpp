#include "Application/Lua/Script/Client/BehaviorLog/BehaviorLogQueue.h"

#include <utility>

namespace Application::Lua::Script::Client::BehaviorLog {

namespace {

// A used entry made as new; its strings keep their buffers.
void Reset(BehaviorLogEntry& entry) {
  entry.source.nameId = Name::DisplayNameRecord::kTextName;
  entry.source.name.Clear();
  entry.source.attribute = 0;
  entry.source.resolved = true;
  entry.rowId = 0;
  entry.sheet = 0;
  entry.createdAt = 0;
  entry.category = 0;
  entry.takeSource = false;
  entry.message = false;
}

}  // namespace

void BehaviorLogQueue::AddBlock() {
  if (spare_ != nullptr) {
    for (BehaviorLogEntry& entry : spare_->entries) Reset(entry);
    blocks_.push_back(std::move(spare_));
  } else {
    // Default-initialised: each entry's own initialisers run, without
    // the block being zeroed first.
    blocks_.push_back(std::make_unique_for_overwrite<Block>());
  }
}

void BehaviorLogQueue::DropFrontBlock() {
  head_ = 0;
  spare_ = std::move(blocks_[first_]);
  ++first_;
  // Closing up once the empty places are as many as the used ones keeps
  // the moves to one a block.
  if (first_ >= blocks_.size() - first_) {
    blocks_.erase(blocks_.begin(), blocks_.begin() + static_cast<std::ptrdiff_t>(first_));
    first_ = 0;
  }
}

}  // namespace Application::Lua::Script::Client::BehaviorLog
