#pragma once

// The layouts of one region, created together and driven together: their
// load states, and their blocks under one per-frame budget.

#include <cstdint>
#include <string>
#include <vector>

#include "Application/Scene/Actor/Map/RegionInfo.h"
#include "Application/Scene/Actor/Map/TalmereLayoutWorld.h"

namespace Application::Scene::Actor::Map::Layout {

class TalmereRegionManager {
 public:
  TalmereRegionManager(TalmereLayoutWorld& world, const Resource::RegionInfo* region, std::uint32_t regionId);
  virtual ~TalmereRegionManager();
  TalmereRegionManager(const TalmereRegionManager&) = delete;
  TalmereRegionManager& operator=(const TalmereRegionManager&) = delete;

  TalmereLayoutManager* FindLayoutByName(const std::string& name) const;
  TalmereLayoutManager* FindLowLayout() const;
  // Every layout has reached state 5 or higher (failed ones included); an
  // empty list is ready.
  bool AllReady() const;
  bool AnyBusy() const;
  // The layouts that failed, with their load results.
  std::vector<const LayoutLoadResult*> Failures() const;
  void SetAllBusy();
  void StepAll();
  void UpdateBlocks(const TalmereLayoutManager* current);
  const std::vector<TalmereLayoutManager*>& Layouts() const { return layouts_; }
  std::uint32_t GetRegionId() const { return regionId_; }

 private:
  TalmereLayoutWorld& world_;
  std::uint32_t regionId_;
  const Resource::RegionInfo* region_;
  std::vector<TalmereLayoutManager*> layouts_;
};

}  // namespace Application::Scene::Actor::Map::Layout
