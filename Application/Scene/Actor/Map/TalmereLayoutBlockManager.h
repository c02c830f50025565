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
  // At most one deferred creation per call.
  void ProcessDeferred(bool noResourceList);
  // Destroys the non-resident blocks that were marked and have unloaded;
  // with force every non-resident block goes at once.
  void ReleaseMarkedBlocks(bool force);
  void SortByPriority();
  void Clear();

  TalmereLayoutBlock* FindByFolder(const DivideFolder* folder) const;
  TalmereLayoutBlock* FindByName(const std::string& name) const;
  TalmereLayoutBlock* FindByCoordinate(std::int16_t x, std::int16_t y, std::int16_t z) const;
  const std::vector<std::unique_ptr<TalmereLayoutBlock>>& List() const { return blocks_; }
  std::size_t DeferredCount() const { return deferred_.size(); }

 private:
  struct Deferred {
    const DivideFolder* folder;
    std::uint16_t priority;
  };
  TalmereLayoutManager* owner_;
  std::vector<std::unique_ptr<TalmereLayoutBlock>> blocks_;
  std::vector<Deferred> deferred_;
  std::int32_t nextId_ = 1;
};

}  // namespace Application::Scene::Actor::Map::Layout
