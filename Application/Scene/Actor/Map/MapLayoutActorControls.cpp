// The map actor's services for cut scenes and the weather manager: the focus
// names, block searches, instance controls over the layouts' containers and
// the map-wide draw-environment passes.

#include <string>
#include <vector>

#include "Application/Scene/Actor/Map/MapLayoutActor.h"
#include "Application/Scene/Actor/Map/MapObject.h"
#include "Application/Scene/Actor/Map/TalmereLayoutBlock.h"

namespace Application::Scene::Actor::Map {

namespace {

constexpr char kNullName[] = "null";
constexpr std::int32_t kNoCurrentLayout = -3;
constexpr std::int32_t kControlTimeLineKind = Instance::TimeLine::kType;
constexpr std::int32_t kControlAttributeKind = 11;
constexpr std::int32_t kControlUnitTreeKind = 18;
constexpr std::int32_t kControlBgPartsKind = 2;
constexpr std::int32_t kPlayToEnd = -1;

std::string NameOrNull(const Layout::TalmereLayoutManager* layout) {
  return layout != nullptr ? layout->GetName() : std::string(kNullName);
}

}  // namespace

template <class Visit>
void MapLayoutActor::ForEachLayout(const Visit& visit) const {
  for (const auto* list : {&mapLayouts_, &weatherLayouts_})
    for (const Layout::TalmereLayoutManager* layout : *list) visit(*layout);
}

// --- Focus -----------------------------------------------------------------

bool MapLayoutActor::FindFocusActor() const {
  Layout::MapVector ignored;
  return host_.GetFocusPosition(ignored);
}

std::int32_t MapLayoutActor::GetFocusLayoutId() const {
  if (loadMode_ == Interfaces::MapLoadMode::kCut)
    return currentLayout_ != nullptr ? currentLayout_->GetLayoutId() : kNoCurrentLayout;
  return host_.GetFocusLayoutId();
}

const Layout::TalmereLayoutManager* MapLayoutActor::FindFocusLayout() const {
  const std::int32_t id = GetFocusLayoutId();
  if (id < 0) return nullptr;
  if (regionManager_ != nullptr) return regionManager_->FindLayoutById(id);
  if (mainLayout_ != nullptr) return mainLayout_->GetLayoutId() == id ? mainLayout_ : nullptr;
  if (lowLayout_ != nullptr && lowLayout_->GetLayoutId() == id) return lowLayout_;
  return nullptr;
}

std::string MapLayoutActor::GetFocusName() const {
  if (!FindFocusActor()) return kNullName;
  std::string name = host_.GetFocusName();
  return name.empty() ? std::string(kNullName) : name;
}

std::string MapLayoutActor::GetCurrentLayoutName() const {
  return NameOrNull(currentLayout_);
}

std::string MapLayoutActor::GetCurrentLowLayoutName() const {
  return NameOrNull(currentLowLayout_);
}

// --- Block searches --------------------------------------------------------

bool MapLayoutActor::FindBlockInLayout(std::int32_t layoutId, const Layout::MapVector& position,
                                       Layout::BestBlockRecord& result) const {
  const Layout::TalmereLayoutManager* layout = FindLayoutById(layoutId);
  if (layout == nullptr) return false;
  layout->FindBlockAt(position, result, false);
  return result.box != nullptr;
}

bool MapLayoutActor::AreAttributeBodiesReadyAt(const Layout::MapVector& position) const {
  Layout::BestBlockRecord best;
  if (!FindBlockAtPosition(position, best)) return false;
  const auto* layout = static_cast<const Layout::TalmereLayoutManager*>(best.layout);
  const Layout::TalmereLayoutBlock* block =
      layout != nullptr ? layout->Blocks().FindByFolder(best.box->folder) : nullptr;
  if (block == nullptr || !block->GetKindContainers().IsBuilt()) return false;
  const Instance::InstanceVectorContainer* attributes =
      block->GetKindContainers().ForKind(kControlAttributeKind);
  if (attributes == nullptr) return false;
  for (const Layout::IMapInstance* instance : attributes->Entries()) {
    if (!instance->HasTypeObject()) return false;
  }
  return true;
}

// --- Instance controls -----------------------------------------------------

std::int32_t MapLayoutActor::RunTimeLineCommand(std::uint32_t code, Instance::IMapTimeLine& manipulator) {
  switch (code) {
    case kTimeLineRestart:
      manipulator.Stop();
      manipulator.Play(0, kPlayToEnd);
      return kControlDone;
    case kTimeLineStop:
      manipulator.Stop();
      return kControlDone;
    case kTimeLinePause:
      manipulator.Pause();
      return kControlDone;
    case kTimeLineResume:
      manipulator.Resume();
      return kControlDone;
    case kTimeLineToggleLoop:
      manipulator.SetLoop(!manipulator.IsLoop());
      return kControlDone;
    default:
      return kControlUnsupported;
  }
}

std::int32_t MapLayoutActor::RunTimeLineCommandOnList(std::uint32_t code,
                                                      const std::vector<Layout::IMapInstance*>& list) const {
  std::int32_t result = kControlNothingMatched;
  for (const Layout::IMapInstance* instance : list) {
    Instance::IMapTimeLine* manipulator = Instance::TimeLine::GetTimeLineManipulator(instance);
    if (manipulator == nullptr) return kControlNotATimeLine;
    result = RunTimeLineCommand(code, *manipulator);
  }
  return result;
}

std::int32_t MapLayoutActor::ControlTimeLinesOfUnit(std::vector<Layout::IMapInstance*>& out,
                                                    std::uint32_t code, const std::string& layoutName,
                                                    const std::string& unitOwner,
                                                    std::int32_t unitPosition) const {
  const Layout::TalmereLayoutManager* layout = FindLayoutByName(layoutName);
  if (layout == nullptr) return kControlNoLayout;
  layout->CollectByTypeAndUnitOwner(out, unitOwner.c_str(), kControlTimeLineKind, unitPosition);
  return RunTimeLineCommandOnList(code, out);
}

std::int32_t MapLayoutActor::ControlTimeLinesByName(std::vector<Layout::IMapInstance*>& out,
                                                    std::uint32_t code, const std::string& layoutName,
                                                    const std::string& baseName) const {
  const Layout::TalmereLayoutManager* layout = FindLayoutByName(layoutName);
  if (layout == nullptr) return kControlNoLayout;
  layout->CollectByTypeAndBaseName(out, baseName.c_str(), kControlTimeLineKind);
  return RunTimeLineCommandOnList(code, out);
}

std::int32_t MapLayoutActor::SetInstancesVisible(std::vector<Layout::IMapInstance*>& out, bool visible,
                                                 const std::string& layoutName, std::int32_t type,
                                                 const std::string& baseName) const {
  Layout::TalmereLayoutManager* layout = FindLayoutByName(layoutName);
  if (layout == nullptr) return kControlNoLayout;
  layout->CollectByTypeAndBaseName(out, baseName.c_str(), type);
  if (out.empty()) return kControlNothingMatched;
  for (Layout::IMapInstance* instance : out) instance->SetVisible(visible);
  layout->RequestUnitVisibility();
  return kControlDone;
}

std::int32_t MapLayoutActor::SetInstanceVisibility(std::vector<Layout::IMapInstance*>& out, bool visible,
                                                   const std::string& layoutName, std::int32_t type,
                                                   const std::string& name, bool byUnit,
                                                   std::int32_t unitPosition,
                                                   const std::string& partName) const {
  Layout::TalmereLayoutManager* layout = FindLayoutByName(layoutName);
  if (layout == nullptr) return kControlNoLayout;
  if (byUnit) {
    if (type != kControlUnitTreeKind) return kControlUnsupported;
    layout->CollectByTypeAndUnitOwner(out, name.c_str(), Instance::InstanceSearches::kAnyType, unitPosition);
  } else if (Layout::IMapInstance* instance = layout->FindInstance(type, name.c_str())) {
    out.push_back(instance);
  }
  if (out.empty()) return kControlNothingMatched;
  layout->RequestUnitVisibility();
  for (Layout::IMapInstance* instance : out) {
    if (partName.empty()) {
      instance->SetVisible(visible);
      continue;
    }
    const Layout::IMapBaseObject* base = instance->GetBaseObject();
    if (base != nullptr && base->GetKind() == kControlBgPartsKind)
      instance->SetPartVisible(partName.c_str(), visible);
  }
  return kControlDone;
}

// --- Map-wide draw-environment passes --------------------------------------

void MapLayoutActor::SetLightSetOnAllModels(Layout::MapLightSet* lightSet) const {
  ForEachLayout(
      [lightSet](const Layout::TalmereLayoutManager& layout) { layout.SetLightSetOnModels(lightSet); });
}

void MapLayoutActor::SetLightSetOnAllEffects(Layout::MapLightSet* lightSet) const {
  ForEachLayout(
      [lightSet](const Layout::TalmereLayoutManager& layout) { layout.SetLightSetOnEffects(lightSet); });
}

void MapLayoutActor::ApplyDrawEnvironmentOnAllModels(bool reset) const {
  ForEachLayout(
      [reset](const Layout::TalmereLayoutManager& layout) { layout.ApplyDrawEnvironmentOnModels(reset); });
}

void MapLayoutActor::ApplyDrawEnvironmentOnAllEffects(bool reset) const {
  ForEachLayout(
      [reset](const Layout::TalmereLayoutManager& layout) { layout.ApplyDrawEnvironmentOnEffects(reset); });
}

void MapLayoutActor::ResetDrawEnvironmentOnAllModels() const {
  ForEachLayout([](const Layout::TalmereLayoutManager& layout) {
    layout.ApplyDrawEnvironmentOnModels(true);
    layout.SetLightSetOnModels(nullptr);
  });
}

void MapLayoutActor::ResetDrawEnvironmentOnAllEffects() const {
  ForEachLayout([](const Layout::TalmereLayoutManager& layout) {
    layout.ApplyDrawEnvironmentOnEffects(true);
    layout.SetLightSetOnEffects(nullptr);
  });
}

}  // namespace Application::Scene::Actor::Map
