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
  // By the layout's own (engine) layout id.
  TalmereLayoutManager* FindLayoutById(std::int32_t layoutId) const;
  TalmereLayoutManager* FindLowLayout() const;
  // Every layout has reached state 5 or higher (failed ones included); an
  // empty list is ready.
  bool AllReady() const;
  bool AnyBusy() const;
  // The layouts that failed, with their load results.
  std::vector<const LayoutLoadResult*> Failures() const;
  void SetAllBusy();
  void ResetStreamingAll();
  void RefreshBlocksAll();
  void SetFarDistanceAll(float distance);
  // The nearest block containing the position over the low-detail layouts
  // (low) or the other layouts, into one record.
  void FindBlockAt(const MapVector& position, BestBlockRecord& best, bool low) const;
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
