#pragma once

// The blocks of one application layout in load order (ascending priority),
// with creations deferred to one per frame while the map loads in the
// background.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Application/Scene/Actor/Map/TalmereLayoutBlock.h"

namespace Application::Scene::Actor::Map::Layout {

class TalmereLayoutBlockManager {
 public:
  explicit TalmereLayoutBlockManager(TalmereLayoutManager* owner) : owner_(owner) {}
  ~TalmereLayoutBlockManager();
  TalmereLayoutBlockManager(const TalmereLayoutBlockManager&) = delete;
  TalmereLayoutBlockManager& operator=(const TalmereLayoutBlockManager&) = delete;

  TalmereLayoutBlock* CreateBlock(const DivideFolder& folder, std::uint16_t priority, bool noResourceList);
  void QueueCreation(const DivideFolder& folder, std::uint16_t priority);
  bool IsQueued(const DivideFolder& folder) const;
  // Deferred creations, then deferred destructions; one of each per call
  // when `oneAtATime` (the map loads in the background).
  void ProcessDeferred(bool noResourceList, bool oneAtATime);
  // The nearest waiting folders become blocks (one when `oneAtATime`).
  void ProcessDeferredCreations(bool noResourceList, bool oneAtATime);
  // Released blocks are destroyed (one when `oneAtATime`).
  void ProcessDeferredDestructions(bool oneAtATime);
  // Takes the non-resident blocks with an unload request out of the list
  // (with force every non-resident block); they are destroyed now, or one per
  // frame through the deferred destructions when `deferDestruction`.
  void ReleaseMarkedBlocks(bool force, bool deferDestruction);
  void SortByPriority();
  void Clear();

  TalmereLayoutBlock* FindByFolder(const DivideFolder* folder) const;
  TalmereLayoutBlock* FindByName(const std::string& name) const;
  TalmereLayoutBlock* FindByCoordinate(std::int16_t x, std::int16_t y, std::int16_t z) const;
  const std::vector<std::unique_ptr<TalmereLayoutBlock>>& List() const { return blocks_; }
  std::size_t DeferredCount() const { return deferred_.size(); }
  std::size_t DeferredDestructionCount() const { return doomed_.size(); }

 private:
  struct Deferred {
    const DivideFolder* folder;
    std::uint16_t priority;
  };
  // Tells the owner that the list changed (its settled blocks step again).
  void Wake();
  TalmereLayoutManager* owner_;
  std::vector<std::unique_ptr<TalmereLayoutBlock>> blocks_;
  std::vector<Deferred> deferred_;
  std::vector<std::unique_ptr<TalmereLayoutBlock>> doomed_;
  bool clearing_ = false;
  std::int32_t nextId_ = 1;
};

}  // namespace Application::Scene::Actor::Map::Layout
