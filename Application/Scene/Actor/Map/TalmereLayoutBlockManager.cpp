#include "Application/Scene/Actor/Map/TalmereLayoutBlockManager.h"

#include <algorithm>

#include "Application/Scene/Actor/Map/TalmereLayoutManager.h"

namespace Application::Scene::Actor::Map::Layout {

TalmereLayoutBlockManager::~TalmereLayoutBlockManager() {
  Clear();
}

TalmereLayoutBlock* TalmereLayoutBlockManager::CreateBlock(const DivideFolder& folder, std::uint16_t priority,
                                                           bool noResourceList) {
  auto block = std::make_unique<TalmereLayoutBlock>();
  block->InitBlock(owner_, &folder, noResourceList);
  block->SetBlockId(nextId_++);
  block->SetPriority(priority);
  block->RequestLoad();
  blocks_.push_back(std::move(block));
  Wake();
  return blocks_.back().get();
}

void TalmereLayoutBlockManager::QueueCreation(const DivideFolder& folder, std::uint16_t priority) {
  for (Deferred& d : deferred_) {
    if (d.folder == &folder) {
      d.priority = priority;
      return;
    }
  }
  deferred_.push_back({&folder, priority});
}

bool TalmereLayoutBlockManager::IsQueued(const DivideFolder& folder) const {
  return std::any_of(deferred_.begin(), deferred_.end(),
                     [&](const Deferred& d) { return d.folder == &folder; });
}

void TalmereLayoutBlockManager::ProcessDeferred(bool noResourceList, bool oneAtATime) {
  ProcessDeferredCreations(noResourceList, oneAtATime);
  ProcessDeferredDestructions(oneAtATime);
}

void TalmereLayoutBlockManager::ProcessDeferredCreations(bool noResourceList, bool oneAtATime) {
  if (clearing_) return;
  while (!deferred_.empty()) {
    // The nearest waiting folder first.
    const auto it =
        std::min_element(deferred_.begin(), deferred_.end(),
                         [](const Deferred& a, const Deferred& b) { return a.priority < b.priority; });
    const Deferred next = *it;
    deferred_.erase(it);
    if (FindByFolder(next.folder) == nullptr) {
      CreateBlock(*next.folder, next.priority, noResourceList);
      SortByPriority();
    }
    if (oneAtATime) break;
  }
}

void TalmereLayoutBlockManager::ProcessDeferredDestructions(bool oneAtATime) {
  if (clearing_) return;
  while (!doomed_.empty()) {
    doomed_.erase(doomed_.begin());
    if (oneAtATime) break;
  }
}

void TalmereLayoutBlockManager::ReleaseMarkedBlocks(bool force, bool deferDestruction) {
  if (clearing_) return;
  for (auto it = blocks_.begin(); it != blocks_.end();) {
    TalmereLayoutBlock& block = **it;
    if (block.IsResident() || (!force && !block.IsUnloadRequested())) {
      ++it;
      continue;
    }
    std::unique_ptr<TalmereLayoutBlock> taken = std::move(*it);
    it = blocks_.erase(it);
    Wake();
    taken->LeaveLayoutMaps();
    if (!force && deferDestruction) doomed_.push_back(std::move(taken));
  }
}

void TalmereLayoutBlockManager::SortByPriority() {
  Wake();
  std::stable_sort(blocks_.begin(), blocks_.end(),
                   [](const auto& a, const auto& b) { return a->GetPriority() < b->GetPriority(); });
}

void TalmereLayoutBlockManager::Clear() {
  if (clearing_) return;
  clearing_ = true;
  doomed_.clear();
  deferred_.clear();
  blocks_.clear();
  clearing_ = false;
  Wake();
}

void TalmereLayoutBlockManager::Wake() {
  if (owner_ != nullptr) owner_->WakeBlocks();
}

TalmereLayoutBlock* TalmereLayoutBlockManager::FindByFolder(const DivideFolder* folder) const {
  for (const auto& block : blocks_) {
    if (block->GetFolder() == folder) return block.get();
  }
  return nullptr;
}

TalmereLayoutBlock* TalmereLayoutBlockManager::FindByName(const std::string& name) const {
  for (const auto& block : blocks_) {
    if (name == block->GetName()) return block.get();
  }
  return nullptr;
}

TalmereLayoutBlock* TalmereLayoutBlockManager::FindByCoordinate(std::int16_t x, std::int16_t y,
                                                                std::int16_t z) const {
  for (const auto& block : blocks_) {
    const DivideFolder* f = block->GetFolder();
    if (f != nullptr && f->x == x && f->y == y && f->z == z) return block.get();
  }
  return nullptr;
}

}  // namespace Application::Scene::Actor::Map::Layout
