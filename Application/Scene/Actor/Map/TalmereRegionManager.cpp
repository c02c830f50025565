#include "Application/Scene/Actor/Map/TalmereRegionManager.h"

#include <algorithm>

namespace Application::Scene::Actor::Map::Layout {

TalmereRegionManager::TalmereRegionManager(TalmereLayoutWorld& world, const Resource::RegionInfo* region,
                                           std::uint32_t regionId)
    : world_(world), regionId_(regionId), region_(region) {
  if (region_ == nullptr) return;
  std::vector<const Resource::LayoutInfo*> infos;
  region_->CollectLayouts(infos, Resource::kKindAll);
  for (const Resource::LayoutInfo* info : infos) {
    const auto kind = static_cast<std::int32_t>(info->kind);
    if (Resource::IsWeatherKind(kind)) continue;  // the weather manager loads those
    if (TalmereLayoutManager* layout = world_.CreateLayout(info->fileKey, kind)) layouts_.push_back(layout);
  }
}

TalmereRegionManager::~TalmereRegionManager() {
  for (TalmereLayoutManager* layout : layouts_) world_.DestroyLayoutManager(layout);
  layouts_.clear();
}

TalmereLayoutManager* TalmereRegionManager::FindLayoutByName(const std::string& name) const {
  for (TalmereLayoutManager* layout : layouts_) {
    if (layout->GetName() == name) return layout;
  }
  return nullptr;
}

TalmereLayoutManager* TalmereRegionManager::FindLayoutById(std::int32_t layoutId) const {
  for (TalmereLayoutManager* layout : layouts_) {
    if (layout->GetLayoutId() == layoutId) return layout;
  }
  return nullptr;
}

TalmereLayoutManager* TalmereRegionManager::FindLowLayout() const {
  for (TalmereLayoutManager* layout : layouts_) {
    if (layout->GetKind() == Resource::kKindLow) return layout;
  }
  return nullptr;
}

bool TalmereRegionManager::AllReady() const {
  // Refused and failed layouts (10 to 12) count as ready so that the map
  // never waits for them; Failures() gives the actor their load results.
  return std::all_of(layouts_.begin(), layouts_.end(), [](const TalmereLayoutManager* l) {
    return l->GetLoadState() >= TalmereLayoutManager::kWaitForActor;
  });
}

bool TalmereRegionManager::AnyBusy() const {
  return std::any_of(layouts_.begin(), layouts_.end(),
                     [](const TalmereLayoutManager* l) { return l->IsBusy(); });
}

std::vector<const LayoutLoadResult*> TalmereRegionManager::Failures() const {
  std::vector<const LayoutLoadResult*> failures;
  for (const TalmereLayoutManager* layout : layouts_) {
    if (layout->GetLoadResult().failed) failures.push_back(&layout->GetLoadResult());
  }
  return failures;
}

void TalmereRegionManager::SetAllBusy() {
  for (TalmereLayoutManager* layout : layouts_) layout->SetBusy(true);
}

void TalmereRegionManager::ResetStreamingAll() {
  for (TalmereLayoutManager* layout : layouts_) layout->ResetStreaming();
}

void TalmereRegionManager::RefreshBlocksAll() {
  for (TalmereLayoutManager* layout : layouts_) layout->RefreshBlocks();
}

void TalmereRegionManager::SetFarDistanceAll(float distance) {
  for (TalmereLayoutManager* layout : layouts_) layout->SetFarDistance(distance);
}

void TalmereRegionManager::FindBlockAt(const MapVector& position, BestBlockRecord& best, bool low) const {
  for (const TalmereLayoutManager* layout : layouts_) {
    if ((layout->GetKind() == Resource::kKindLow) == low) layout->FindBlockAt(position, best, false);
  }
}

void TalmereRegionManager::StepAll() {
  for (TalmereLayoutManager* layout : layouts_) layout->StepLoadState();
}

void TalmereRegionManager::UpdateBlocks(const TalmereLayoutManager* current) {
  std::stable_sort(layouts_.begin(), layouts_.end(), [current](const auto* a, const auto* b) {
    return TalmereLayoutManager::CompareLoadOrder(a, b, current);
  });
  bool stop = false;
  for (std::size_t i = 0; i < layouts_.size(); ++i) {
    layouts_[i]->UpdateBlocks(&stop, static_cast<std::int32_t>(i));
    if (stop) return;
  }
}

}  // namespace Application::Scene::Actor::Map::Layout
