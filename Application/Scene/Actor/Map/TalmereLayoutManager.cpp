#include "Application/Scene/Actor/Map/TalmereLayoutManager.h"

#include <algorithm>
#include <cmath>

#include "Application/Scene/Actor/Map/DisableObjectManager.h"
#include "Application/Scene/Actor/Map/MapFormats.h"
#include "Application/Scene/Actor/Map/RegionInfo.h"
#include "Application/Scene/Actor/Map/RegionInfoListener.h"
#include "Application/Scene/Actor/Map/ResourceLoader.h"

namespace Application::Scene::Actor::Map::Layout {

namespace {

constexpr std::uint16_t kMaxPriority = 960;
// Base-object kinds with their own per-kind lists.
constexpr std::int32_t kLayoutBgPlateKind = 1;
constexpr std::int32_t kLayoutBgObjectKind = 2;
constexpr std::int32_t kLayoutBgEffectKind = 15;
constexpr std::int32_t kLayoutUnitTreeKind = 18;

}  // namespace

TalmereLayoutManager::TalmereLayoutManager(const LayoutServices& services, std::int32_t layoutId)
    : services_(services), layoutId_(layoutId), blocks_(this) {}

TalmereLayoutManager::~TalmereLayoutManager() {
  Finalize();
}

void TalmereLayoutManager::ReportOnce(const std::string& message) {
  if (std::find(reported_.begin(), reported_.end(), message) != reported_.end()) return;
  reported_.push_back(message);
  if (services_.log != nullptr) services_.log->Report(message);
}

void TalmereLayoutManager::StartLoad(std::uint32_t fileKey, std::int32_t kind) {
  fileKey_ = fileKey;
  kind_ = kind;
  loadState_ = kCheckDisableList;
}

void TalmereLayoutManager::StartFromResourceNode(std::uint32_t fileKey, std::int32_t kind,
                                                 Resource::IMapResourceNode* node, const std::uint8_t* image,
                                                 std::uint32_t imageSize, const std::string& name) {
  fileKey_ = fileKey;
  kind_ = kind;
  node_ = node;
  image_ = image;
  imageSize_ = imageSize;
  name_ = name;
  startedFromNode_ = true;
  loadState_ = kRegisterLayout;
}

void TalmereLayoutManager::StepLoadState() {
  switch (loadState_) {
    case kCheckDisableList:
      CheckDisableList();
      break;
    case kWaitForFile:
      WaitForFile();
      break;
    case kBuildResourceNode:
      BuildResourceNode();
      break;
    case kRegisterLayout:
      RegisterLayout();
      break;
    case kWaitForActor:
      WaitForActor();
      break;
    case kLoadAllBlocks:
      LoadAllBlocks();
      break;
    case kStartStreaming:
      StartStreaming();
      break;
    case kStreamBlocks:
      StreamBlocks();
      break;
    case kRefused:
      busy_ = false;
      break;
    default:
      break;
  }
  // Material clips follow the frame in every state, also while the layout
  // loads or after it failed.
  if (IMapLayoutContent* content = FindContent()) content->UpdateMaterialClips();
}

void TalmereLayoutManager::FailLoad(std::int32_t state, const std::string& reason) {
  loadState_ = state;
  busy_ = false;
  result_ = {true, name_, fileKey_, reason};
  ReportOnce("layout " + name_ + " (file " + Resource::FileKeyText(fileKey_) + "): " + reason);
  ReleaseLoadRequest();
}

void TalmereLayoutManager::ReleaseLoadRequest() {
  Resource::ResourceLoader& loader = Loader();
  if (Resource::ResourceLoaderInterface* record = loader.Find(fileKey_)) {
    if (record->busy) record->FinishRequest();
    loader.Release(fileKey_, false, true);
  }
}

void TalmereLayoutManager::CheckDisableList() {
  name_ = services_.nameOfKey != nullptr
              ? services_.nameOfKey(fileKey_, services_.nameUser)
              : (fileKey_ == 0 ? std::string("null") : Resource::FileKeyText(fileKey_));
  IMapActorView& actor = Actor();
  const Instance::DisableObjectManager* disabled = actor.GetDisableObjects();
  if (actor.GetLoadMode() == Interfaces::MapLoadMode::kCut && kind_ != 0 && kind_ != 1 &&
      disabled != nullptr && disabled->HasLayouts() && !disabled->IsLayoutListed(name_)) {
    loadState_ = kRefused;
    return;
  }
  const Resource::MapRoot parent = Resource::MapRoot::kBgCommon;
  Loader().Request(fileKey_, &parent, true);
  loadState_ = kWaitForFile;
}

void TalmereLayoutManager::WaitForFile() {
  Resource::ResourceLoader& loader = Loader();
  std::int32_t status = 0;
  if (!loader.IsLoaded(fileKey_, &status, false)) {
    if (!Resource::ResourceLoader::IsLoadPending(status)) {
      FailLoad(kFailed, "the file could not be read (state " + std::to_string(status) + ")");
    }
    return;
  }
  Resource::ResourceLoaderInterface* record = loader.Find(fileKey_);
  if (record == nullptr || !record->nodeManager || record->nodeManager->GetMainBuffer().Empty() ||
      record->nodeManager->GetImageBuffer().Empty()) {
    FailLoad(kFailed, "the file is not a layout file or lacks its resource list or image");
    return;
  }
  const Resource::MapBuffer& main = record->nodeManager->GetMainBuffer();
  const Resource::MapBuffer& image = record->nodeManager->GetImageBuffer();
  image_ = image.data.get();
  imageSize_ = image.size;
  const Resource::ParseResult parsed =
      Resource::ParseResourceData(resources_, kind_, main.data.get(), main.size);
  if (parsed == Resource::ParseResult::kTooSmall || parsed == Resource::ParseResult::kBadMagic ||
      parsed == Resource::ParseResult::kSizeBeyondBuffer) {
    FailLoad(kFailed, Resource::ParseResultText(parsed));
    return;
  }
  if (parsed != Resource::ParseResult::kOk) {
    ReportOnce("layout " + name_ + " (file " + Resource::FileKeyText(fileKey_) +
               "): " + Resource::ParseResultText(parsed));
  }
  record->nodeManager->FreeMainBuffer();
  loadState_ = kBuildResourceNode;
}

void TalmereLayoutManager::BuildResourceNode() {
  Resource::ResourceLoader& loader = Loader();
  Resource::IMapResourceNode* node = loader.Graph().BuildFromMemory(
      Resource::MapRoot::kBgCommon, name_.c_str(), Resource::kTypeLayout, image_, imageSize_);
  if (node == nullptr) {
    FailLoad(kFailed, "the layout image does not make a layout node");
    return;
  }
  node_ = node;
  loadState_ = kRegisterLayout;
  if (Resource::ResourceLoaderInterface* record = loader.Find(fileKey_)) {
    record->RecordBuiltNode(node, name_.c_str(), Resource::kTypeLayout, false);
  }
  // The request goes; its node manager keeps the node and the image while
  // the layout uses them.
  ReleaseLoadRequest();
}

void TalmereLayoutManager::RegisterLayout() {
  if (node_ == nullptr || node_->GetTypeCode() != Resource::kTypeLayout) {
    loadState_ = kNotLayoutNode;
    busy_ = false;
    result_ = {true, name_, fileKey_, "the built node is not a layout node"};
    ReportOnce("layout " + name_ + " (file " + Resource::FileKeyText(fileKey_) + "): " + result_.reason);
    return;
  }
  if (!Setup(image_, imageSize_)) {
    FailLoad(kFailed, "the layout image could not be set up");
    return;
  }
  Actor().AddLayout(this);
  if (kind_ == 0 || kind_ == 1) {
    loadState_ = ChooseBlockMode();
  } else {
    loadState_ = kWaitForActor;
  }
}

bool TalmereLayoutManager::Setup(const std::uint8_t* image, std::uint32_t size) {
  setup_ = LayoutSetup{};
  if (!Content().Setup(image, size, setup_)) return false;
  if (setup_.hasSettings) farDistance_ = setup_.farDistance;
  for (const DivideFolder& folder : setup_.folders) {
    if (folder.IsResident()) {
      residentFolders_.push_back(&folder);
    } else if (setup_.divided) {
      boxTree_.AddBlock(folder);
    }
  }
  if (setup_.divided) boxTree_.Build(kind_ == Resource::kKindLow ? kLowLayoutMargin : farDistance_);
  blockLinks_.clear();
  for (const LayoutSetup::BlockLink& link : setup_.blockLinks) RegisterBlockLink(link);
  if (!blockLinks_.empty() && boxTree_.BoxCount() >= 2) ResolveBlockLinks();
  return true;
}

void TalmereLayoutManager::WaitForActor() {
  if (Actor().IsMapReady()) loadState_ = ChooseBlockMode();
}

std::int32_t TalmereLayoutManager::ChooseBlockMode() const {
  if (!Actor().IsAutoBlockLoading() || kind_ == 0 || kind_ == 1) return kLoadAllBlocks;
  std::size_t count = 0;
  if (setup_.divided) {
    count = boxTree_.BoxCount();
  } else if (kind_ != Resource::kKindLow) {
    count = static_cast<std::size_t>(std::max(setup_.engineBlockCount, 0));
  }
  return count > 1 ? kStartStreaming : kLoadAllBlocks;
}

EffectFadeLayouts TalmereLayoutManager::GetEffectFadeLayouts() const {
  EffectFadeLayouts layouts;
  layouts.layoutKind = kind_;
  layouts.ownFarDistance = farDistance_;
  const TalmereLayoutManager* current =
      services_.actor != nullptr ? services_.actor->GetCurrentLayout() : nullptr;
  if (current != nullptr) layouts.currentFarDistance = current->GetFarDistance();
  return layouts;
}

void TalmereLayoutManager::RegisterContainers() {
  if (containersRegistered_) return;
  for (IMapInstance* instance : setup_.residentInstances) AddInstance(instance);
  residentKinds_.Build(setup_.residentInstances, Actor(), {layoutId_, 0, fileKey_, GetEffectFadeLayouts()});
  RegisterKindContainers(kResidentObjects, &residentKinds_);
  containersRegistered_ = true;
  CreateResidentFolderBlocks();
}

void TalmereLayoutManager::RegisterKindContainers(const std::string& name,
                                                  const Instance::KindContainers* containers) {
  kindMaps_[name] = containers;
}

void TalmereLayoutManager::UnregisterKindContainers(const std::string& name,
                                                    const Instance::KindContainers* containers) {
  const auto it = kindMaps_.find(name);
  if (it != kindMaps_.end() && it->second == containers) kindMaps_.erase(it);
}

void TalmereLayoutManager::CreateResidentFolderBlocks() {
  for (const DivideFolder* folder : residentFolders_) {
    if (blocks_.FindByFolder(folder) == nullptr) blocks_.CreateBlock(*folder, 0, startedFromNode_);
  }
}

void TalmereLayoutManager::LoadAllBlocks() {
  RegisterContainers();
  if (setup_.divided) {
    LoadAllDivideBlocks();
  } else {
    for (const DivideFolder& folder : setup_.folders) {
      if (!folder.IsResident() && blocks_.FindByFolder(&folder) == nullptr) {
        blocks_.CreateBlock(folder, 0, startedFromNode_);
      }
    }
  }
  loadState_ = kAllBlocksRequested;
}

void TalmereLayoutManager::StartStreaming() {
  if (!Actor().HasView()) return;
  RegisterContainers();
  if (!setup_.divided) {
    for (const DivideFolder& folder : setup_.folders) {
      if (!folder.IsResident() && blocks_.FindByFolder(&folder) == nullptr) {
        blocks_.CreateBlock(folder, TalmereLayoutBlock::kUnloadPriority, startedFromNode_);
      }
    }
  }
  loadState_ = kStreamBlocks;
}

void TalmereLayoutManager::Finalize() {
  if (finalized_) return;
  // Set before anything is cleared: the clearing tells the actor, which must
  // not finalise the layout again.
  finalized_ = true;
  ReleaseLoadRequest();
  ClearContainers();
  ClearLayoutContents();
  resources_.Clear();
  Actor().RemoveLayout(this);
  if (node_ != nullptr && !startedFromNode_) Loader().ReleaseNode(node_);
  node_ = nullptr;
  residentFolders_.clear();
  blockLinks_.clear();
}

void TalmereLayoutManager::ClearContainers() {
  // Clearing the resident lists unbinds this layout's map objects.
  Clear();
  residentKinds_.Clear(Actor());
  UnregisterKindContainers(kResidentObjects, &residentKinds_);
}

void TalmereLayoutManager::ClearLayoutContents() {
  blocks_.Clear();
  Content().Clear();
}

void TalmereLayoutManager::ApplyPendingUnitVisibility() {
  if (!visibilityPending_ || finalized_) return;
  visibilityPending_ = false;
  if (IMapLayoutContent* content = FindContent()) content->ApplyPendingVisibility();
}

void TalmereLayoutManager::RefreshBlocks() {
  for (const auto& block : blocks_.List()) {
    if (!block->IsResident()) block->RequestLoad();
  }
  busy_ = true;
}

void TalmereLayoutManager::ResetStreaming() {
  blocks_.ReleaseMarkedBlocks(true, false);
  seamless_.Clear();
  lastStreamingMode_ = 0;
  lastArea_ = nullptr;
  cameraCell_.reset();
  loadState_ = ChooseBlockMode();
  busy_ = true;
  skipNextBusyUpdate_ = true;
}

bool TalmereLayoutManager::UpdateBlocks(bool* budgetExceeded, std::int32_t updateIndex) {
  updateIndex_ = updateIndex;
  IMapActorView& actor = Actor();
  const std::uint32_t budget = actor.IsLongBudget() ? kLongBudget : kShortBudget;
  const std::uint32_t deadline = NowMilliseconds() + budget;
  const bool honourDeadline = !actor.IsUnlimitedLoad();
  blocks_.ProcessDeferred(startedFromNode_, IsDeferredBlockCreation());
  {
    const std::int32_t cameraMode = actor.GetCameraMode();
    visibilityTurn_.frame = actor.GetFrameCounter();
    visibilityTurn_.streaming = kind_ != 0 && kind_ != 1 && blocks_.List().size() > 1 && actor.HasView();
    visibilityTurn_.forced = actor.IsUnlimitedLoad() ||
                             actor.GetLoadMode() == Interfaces::MapLoadMode::kCut || cameraMode == 1 ||
                             cameraMode == 3;
    visibilityTurn_.turn = (visibilityTurn_.frame + static_cast<std::uint32_t>(layoutId_)) % kVisibilityTurns;
  }
  bool someWork = false;
  bool stopped = false;
  std::int32_t working = 0;
  if (blocksSettled_ && !visibilityTurn_.forced) {
    // What the pass below would do with every block settled: no step works,
    // the loaded blocks of this turn refresh their instances' visibility.
    if (visibilityTurn_.streaming) {
      for (TalmereLayoutBlock* block : settledTurns_[visibilityTurn_.turn])
        block->RefreshInstanceVisibility();
    }
    working = settledWorking_;
  } else {
    const std::uint32_t wakes = blockWakes_;
    bool settled = true;
    for (const auto& block : blocks_.List()) {
      block->SetFirstWorkingBlock(!someWork);
      if (block->StepBlock(deadline)) someWork = true;
      // While a forced load runs (a cut's map behind its held view, an
      // unlimited load), a block that moved to its next state goes on in the
      // same frame while the budget lasts, instead of one state a frame.
      for (std::int32_t again = 0; visibilityTurn_.forced && again < kChainedStepsPerFrame; ++again) {
        const std::int32_t before = block->GetState();
        if (before == TalmereLayoutBlock::kIdle || before == TalmereLayoutBlock::kLoaded ||
            static_cast<std::int32_t>(NowMilliseconds() - deadline) > 0)
          break;
        if (!block->StepBlockAgain(deadline)) break;
        if (block->GetState() == before) break;
      }
      if (block->GetState() != TalmereLayoutBlock::kIdle) ++working;
      settled = settled && block->IsSettled();
      if (honourDeadline && someWork && static_cast<std::int32_t>(NowMilliseconds() - deadline) > 0) {
        stopped = true;
        break;
      }
    }
    if (!stopped && settled && wakes == blockWakes_) SettleBlocks(working);
  }
  if (loadState_ == kStreamBlocks || loadState_ == kAllBlocksRequested) {
    if (skipNextBusyUpdate_) {
      skipNextBusyUpdate_ = false;
    } else {
      busy_ = someWork;
    }
  }
  workingBlocks_ = working;
  if (budgetExceeded != nullptr) *budgetExceeded = stopped;
  return someWork;
}

void TalmereLayoutManager::SettleBlocks(std::int32_t working) {
  for (auto& turn : settledTurns_) turn.clear();
  for (const auto& block : blocks_.List()) {
    if (!block->HasVisibilityWork()) continue;
    settledTurns_[static_cast<std::uint32_t>(block->GetBlockId()) % kVisibilityTurns].push_back(block.get());
  }
  settledWorking_ = working;
  blocksSettled_ = true;
}

std::int32_t TalmereLayoutManager::LoadOrderRank(std::int32_t kind) {
  switch (kind) {
    case 1:
      return 0;
    case 0:
      return 1;
    case Resource::kKindAir:
    case Resource::kKindLine:
      return 16;
    case Resource::kKindIndoor:
      return 18;
    case Resource::kKindDungeon:
      return 19;
    case Resource::kKindTown:
      return 20;
    case Resource::kKindField:
      return 21;
    case Resource::kKindLow:
      return 32;
    default:
      return 17;
  }
}

bool TalmereLayoutManager::CompareLoadOrder(const TalmereLayoutManager* a, const TalmereLayoutManager* b,
                                            const TalmereLayoutManager* current) {
  constexpr std::int32_t kNotCurrent = 256;
  const std::int32_t ka = LoadOrderRank(a->kind_) + (a == current ? 0 : kNotCurrent);
  const std::int32_t kb = LoadOrderRank(b->kind_) + (b == current ? 0 : kNotCurrent);
  return ka < kb;
}

void TalmereLayoutManager::FindBlockAt(const MapVector& position, BestBlockRecord& best,
                                       bool includeExcluded) const {
  if (setup_.divided) {
    const MapVector local{position.x - setup_.position.x, position.y - setup_.position.y,
                          position.z - setup_.position.z};
    boxTree_.FindNearestBlock(local, best, this, kind_, includeExcluded);
  } else {
    best.layout = this;
  }
}

bool TalmereLayoutManager::HasBlocksInProgress() const {
  if (blocks_.DeferredCount() != 0) return true;
  for (const auto& block : blocks_.List()) {
    const std::int32_t state = block->GetState();
    if (state >= TalmereLayoutBlock::kStart && state < TalmereLayoutBlock::kLoaded) return true;
  }
  return false;
}

std::size_t TalmereLayoutManager::GetTotalBlockCount() const {
  if (setup_.divided) return boxTree_.BoxCount() + residentFolders_.size();
  return static_cast<std::size_t>(std::max(setup_.engineBlockCount, 0));
}

IMapInstance* TalmereLayoutManager::FindInstance(std::int32_t type, const char* name) const {
  if (loadState_ <= kRegisterLayout) return nullptr;
  if (Instance::KindContainers::HasList(type)) {
    for (const auto& [key, containers] : kindMaps_) {
      if (IMapInstance* found = containers->ForKind(type)->FindInstanceByName(name)) return found;
    }
    return nullptr;
  }
  if (IMapInstance* found = InstanceMapContainer::FindInstance(type, name)) return found;
  for (const auto& block : blocks_.List()) {
    if (IMapInstance* found = block->FindInstance(type, name)) return found;
  }
  return nullptr;
}

template <class Visit>
void TalmereLayoutManager::ForEachKindList(std::int32_t kind, const Visit& visit) const {
  for (const auto& [key, containers] : kindMaps_) {
    if (const Instance::InstanceVectorContainer* list = containers->ForKind(kind)) visit(*list);
  }
}

void TalmereLayoutManager::CollectByTypeAndUnitOwner(std::vector<IMapInstance*>& out, const char* name,
                                                     std::int32_t type, std::int32_t unitPosition) const {
  if (loadState_ <= kRegisterLayout) return;
  if (Instance::KindContainers::HasList(type)) {
    ForEachKindList(type, [&](const Instance::InstanceVectorContainer& list) {
      list.CollectByTypeAndUnitOwner(out, name, type, unitPosition);
    });
    return;
  }
  InstanceMapContainer::CollectByTypeAndUnitOwner(out, name, type, unitPosition);
  if (!out.empty()) return;
  for (const auto& block : blocks_.List()) block->CollectByTypeAndUnitOwner(out, name, type, unitPosition);
}

void TalmereLayoutManager::CollectByTypeAndBaseName(std::vector<IMapInstance*>& out, const char* name,
                                                    std::int32_t type) const {
  if (loadState_ <= kRegisterLayout) return;
  if (Instance::KindContainers::HasList(type)) {
    ForEachKindList(type, [&](const Instance::InstanceVectorContainer& list) {
      list.CollectByTypeAndBaseName(out, name, type);
    });
    return;
  }
  InstanceMapContainer::CollectByTypeAndBaseName(out, name, type);
  if (!out.empty()) return;
  for (const auto& block : blocks_.List()) block->CollectByTypeAndBaseName(out, name, type);
}

void TalmereLayoutManager::CollectByUnitOwner(std::vector<IMapInstance*>& out, const char* name) const {
  if (loadState_ <= kRegisterLayout) return;
  ForEachKindList(kLayoutUnitTreeKind, [&](const Instance::InstanceVectorContainer& list) {
    list.CollectByTypeAndUnitOwner(out, name, Instance::InstanceSearches::kAnyType, 0);
  });
}

void TalmereLayoutManager::ApplyDrawEnvironmentOnModels(bool reset) const {
  for (const std::int32_t kind : {kLayoutBgPlateKind, kLayoutBgObjectKind})
    ForEachKindList(
        kind, [reset](const Instance::InstanceVectorContainer& list) { list.ApplyDrawEnvironment(reset); });
}

void TalmereLayoutManager::SetLightSetOnModels(MapLightSet* lightSet) const {
  for (const std::int32_t kind : {kLayoutBgPlateKind, kLayoutBgObjectKind})
    ForEachKindList(
        kind, [lightSet](const Instance::InstanceVectorContainer& list) { list.SetLightSet(lightSet); });
}

void TalmereLayoutManager::ApplyDrawEnvironmentOnEffects(bool reset) const {
  ForEachKindList(kLayoutBgEffectKind, [reset](const Instance::InstanceVectorContainer& list) {
    list.ApplyDrawEnvironment(reset);
  });
}

void TalmereLayoutManager::SetLightSetOnEffects(MapLightSet* lightSet) const {
  ForEachKindList(kLayoutBgEffectKind,
                  [lightSet](const Instance::InstanceVectorContainer& list) { list.SetLightSet(lightSet); });
}

const char* TalmereLayoutManager::FindBlockNameOfInstance(std::int32_t kind, const char* name) const {
  if (loadState_ <= kRegisterLayout) return nullptr;
  if (Instance::KindContainers::HasList(kind)) {
    for (const auto& [key, containers] : kindMaps_) {
      if (containers->ForKind(kind)->FindInstanceByName(name) != nullptr) return key.c_str();
    }
    return nullptr;
  }
  if (InstanceMapContainer::FindInstance(kind, name) != nullptr) return kResidentObjects;
  for (const auto& block : blocks_.List()) {
    if (block->FindInstance(kind, name) != nullptr) return block->GetName();
  }
  return nullptr;
}

bool TalmereLayoutManager::IsDeferredBlockCreation() const {
  return !Actor().IsLongBudget() && !Actor().IsUnlimitedLoad();
}

// Streaming ------------------------------------------------------------------

std::uint16_t TalmereLayoutManager::DistancePriority(const MapVector& position, const BlockAABB& box) const {
  const float d = DistanceToBox(position, box.min, box.max);
  if (!(d < static_cast<float>(kMaxPriority))) return kMaxPriority;
  return static_cast<std::uint16_t>(d);
}

void TalmereLayoutManager::RegisterBlockLink(const LayoutSetup::BlockLink& link) {
  // The first link of a name wins.
  blockLinks_.try_emplace(link.name, BlockLinkEntry{&link, {}});
}

void TalmereLayoutManager::ResolveBlockLinks() {
  for (auto& [name, link] : blockLinks_) {
    link.folders.clear();
    for (const std::string& folderName : link.record->folderNames) {
      for (std::size_t i = 0; i < boxTree_.BoxCount(); ++i) {
        if (boxTree_.GetBlockBox(i)->folder->name == folderName) {
          link.folders.push_back(boxTree_.GetBlockBox(i)->folder);
          break;
        }
      }
    }
  }
}

MapVector TalmereLayoutManager::CameraInLayout() const {
  const MapVector camera = Actor().GetCameraPosition();
  return {camera.x - setup_.position.x, camera.y - setup_.position.y, camera.z - setup_.position.z};
}

float TalmereLayoutManager::LoadRadius() const {
  return Actor().GetRadiusBias() + farDistance_;
}

bool TalmereLayoutManager::UpdateTrackedCell(const MapVector& position, float radius,
                                             std::optional<Cell>& cell) const {
  // The low three bits come from the update index, so that a change of the
  // layout's place in the region's order forces a new pass.
  const std::int32_t low = updateIndex_ & 7;
  auto quantise = [low](float v) { return (static_cast<std::int32_t>(v) & ~7) | low; };
  const Cell now{quantise(position.x), quantise(position.y), quantise(position.z),
                 static_cast<std::int32_t>(radius)};
  if (cell && *cell == now) return false;
  cell = now;
  return true;
}

bool TalmereLayoutManager::AnyTrackedPointMoved() {
  for (const TrackedPoint& point : Actor().GetTrackedPoints()) {
    if (point.layoutName != name_) continue;
    if (UpdateTrackedCell(point.position, point.radius, trackedCells_[point.id])) return true;
  }
  return false;
}

void TalmereLayoutManager::LoadAroundTrackedPoints() {
  for (const TrackedPoint& point : Actor().GetTrackedPoints()) {
    if (point.layoutName == name_) LoadBlocksAroundPoint(point.position, point.radius);
  }
}

void TalmereLayoutManager::MarkBlocksForUnload() {
  for (const auto& block : blocks_.List()) {
    if (block->IsResident()) continue;
    block->MarkForUnload();
    block->SetPriority(TalmereLayoutBlock::kUnloadPriority);
  }
}

void TalmereLayoutManager::RequestBlockForFolder(const DivideFolder& folder, std::uint16_t priority) {
  if (TalmereLayoutBlock* block = blocks_.FindByFolder(&folder)) {
    block->RequestLoad();
    block->SetPriority(priority);
    return;
  }
  if (IsDeferredBlockCreation()) {
    blocks_.QueueCreation(folder, priority);
  } else if (!blocks_.IsQueued(folder)) {
    blocks_.CreateBlock(folder, priority, startedFromNode_);
  }
}

void TalmereLayoutManager::LoadBlocksAroundPoint(const MapVector& position, float radius) {
  std::vector<const BlockAABB*> hits;
  hits.reserve(100);
  boxTree_.Gather({position.x - radius, position.y - radius, position.z - radius},
                  {position.x + radius, position.y + radius, position.z + radius}, false, hits);
  for (const BlockAABB* box : hits) RequestBlockForFolder(*box->folder, DistancePriority(position, *box));
}

void TalmereLayoutManager::CloseStreamingPass() {
  blocks_.ReleaseMarkedBlocks(false, IsDeferredBlockCreation());
  blocks_.SortByPriority();
}

void TalmereLayoutManager::LoadBlockLink(const AreaEntry& entry, const MapVector& position) {
  const float radius = LoadRadius();
  if (entry.linkName.empty()) {
    LoadBlocksAroundPoint(position, radius);
    return;
  }
  const auto link = blockLinks_.find(entry.linkName);
  if (link == blockLinks_.end()) return;
  for (const DivideFolder* folder : link->second.folders) {
    const BlockAABB box(*folder);
    if (IsMapLayoutKind(kind_) && box.Distance(position) > radius) continue;
    RequestBlockForFolder(*folder, DistancePriority(position, box));
  }
}

bool TalmereLayoutManager::IsInCurrentArea() const {
  const IMapActorView& actor = Actor();
  if (kind_ == Resource::kKindLow) return name_ == actor.GetLowLayoutName();
  if (name_ == actor.GetBaseLayoutName()) return true;
  if (const DivideFolder* area = actor.GetCurrentArea()) {
    for (const AreaEntry& entry : area->areas) {
      if (entry.layoutName == name_) return true;
    }
  }
  return false;
}

void TalmereLayoutManager::StreamAroundCamera(bool force) {
  const MapVector camera = CameraInLayout();
  const bool cameraMoved = UpdateTrackedCell(camera, LoadRadius(), cameraCell_);
  if (!force && !cameraMoved && !AnyTrackedPointMoved()) return;
  MarkBlocksForUnload();
  if (IsInCurrentArea()) LoadBlocksAroundPoint(camera, LoadRadius());
  LoadAroundTrackedPoints();
  CloseStreamingPass();
  lastArea_ = nullptr;
}

void TalmereLayoutManager::StreamByArea(bool force) {
  const IMapActorView& actor = Actor();
  const DivideFolder* area = actor.GetCurrentArea();
  const MapVector camera = CameraInLayout();
  if (!force) {
    const bool areaChanged = area != lastArea_;
    lastArea_ = area;
    const bool cameraMoved = UpdateTrackedCell(camera, LoadRadius(), cameraCell_);
    if (!areaChanged && !cameraMoved && !AnyTrackedPointMoved()) return;
  }
  MarkBlocksForUnload();
  if (area != nullptr) {
    if (actor.GetCurrentLayout() == this) {
      const BlockAABB box(*area);
      RequestBlockForFolder(*area, DistancePriority(camera, box));
    }
    const std::string base = actor.GetBaseLayoutName();
    for (const AreaEntry& entry : area->areas) {
      const std::string& layoutName = entry.layoutName.empty() ? base : entry.layoutName;
      if (layoutName == name_) LoadBlockLink(entry, camera);
    }
  }
  LoadAroundTrackedPoints();
  CloseStreamingPass();
}

void TalmereLayoutManager::StreamByAreaList(bool force) {
  const IMapActorView& actor = Actor();
  const DivideFolder* list = actor.GetSecondArea();
  if (list == nullptr || list->areas.empty()) {
    if (actor.GetLoadMode() == Interfaces::MapLoadMode::kCut) {
      StreamAroundCamera(force);
    } else {
      LoadAllDivideBlocks();
    }
    return;
  }
  if (!force) {
    const bool changed = list != lastArea_;
    lastArea_ = list;
    if (!changed && !AnyTrackedPointMoved()) return;
  }
  MarkBlocksForUnload();
  const MapVector camera = CameraInLayout();
  for (const AreaEntry& entry : list->areas) {
    if (entry.layoutName.empty() || entry.layoutName == name_) LoadBlockLink(entry, camera);
  }
  LoadAroundTrackedPoints();
  CloseStreamingPass();
}

void TalmereLayoutManager::LoadAllDivideBlocks() {
  const MapVector camera = Actor().GetCameraPosition();
  const MapVector local{camera.x - setup_.position.x, camera.y - setup_.position.y,
                        camera.z - setup_.position.z};
  bool allPresent = true;
  for (std::size_t i = 0; i < boxTree_.BoxCount() && allPresent; ++i) {
    allPresent = blocks_.FindByFolder(boxTree_.GetBlockBox(i)->folder) != nullptr;
  }
  if (allPresent) return;
  for (std::size_t i = 0; i < boxTree_.BoxCount(); ++i) {
    const BlockAABB* box = boxTree_.GetBlockBox(i);
    const std::uint16_t priority = DistancePriority(local, *box);
    if (TalmereLayoutBlock* block = blocks_.FindByFolder(box->folder)) {
      block->RequestLoad();
      block->SetPriority(priority);
    } else {
      blocks_.CreateBlock(*box->folder, priority, startedFromNode_);
    }
  }
  blocks_.SortByPriority();
}

std::array<std::int16_t, 3> TalmereLayoutManager::GridCellOf(const MapVector& position) const {
  const float size = setup_.blockSize > 0.0f ? setup_.blockSize : 1.0f;
  auto cell = [size](float v) { return static_cast<std::int16_t>(std::floor(v / size)); };
  return {cell(position.x), cell(position.y), cell(position.z)};
}

void TalmereLayoutManager::StreamSeamless() {
  const MapVector camera = Actor().GetCameraPosition();
  const MapVector local{camera.x - setup_.position.x, camera.y - setup_.position.y,
                        camera.z - setup_.position.z};
  const std::array<std::int16_t, 3> cell = GridCellOf(local);
  if (cell != seamless_.focus) {
    seamless_.focus = cell;
    seamless_.WidthsChanged();
  } else if (!seamless_.WidthsChanged()) {
    return;
  }
  MarkBlocksForUnload();
  std::int32_t width = 0;
  std::int32_t second = 0;
  seamless_.GetWidths(width, second);
  RefillSeamlessTable(camera, width);
  blocks_.SortByPriority();
}

void TalmereLayoutManager::RefillSeamlessTable(const MapVector& camera, std::int32_t width) {
  const MapVector local{camera.x - setup_.position.x, camera.y - setup_.position.y,
                        camera.z - setup_.position.z};
  FillSeamlessTable(GridCellOf(local), width);
}

void TalmereLayoutManager::FillSeamlessTable(const std::array<std::int16_t, 3>& centre, std::int32_t width) {
  // Blocks of an undivided layout are found by their grid coordinate.
  const std::vector<RingOffset> order = SeamlessRingOrder(width);
  for (std::size_t slot = 0; slot < SeamlessBlocks::kSlotCount; ++slot) {
    TalmereLayoutBlock* block = nullptr;
    std::int32_t ring = 0;
    if (slot < order.size()) {
      block = blocks_.FindByCoordinate(static_cast<std::int16_t>(centre[0] + order[slot].dx), centre[1],
                                       static_cast<std::int16_t>(centre[2] + order[slot].dz));
      ring = order[slot].ring;
    }
    seamless_.SetSlot(slot, block, ring);
  }
  for (std::size_t slot = 0; slot < static_cast<std::size_t>(SeamlessBlocks::kWindowBlockCount); ++slot) {
    if (TalmereLayoutBlock* block = seamless_.GetSlot(slot)) {
      block->RequestLoad();
      block->SetPriority(static_cast<std::uint16_t>(slot));
    }
  }
}

void TalmereLayoutManager::StreamBlocks() {
  const IMapActorView& actor = Actor();
  if (!actor.HasView()) return;
  if (!setup_.divided) {
    StreamSeamless();
    return;
  }
  const std::int32_t mode = actor.GetStreamingMode();
  if (mode == 0) return;
  const bool changed = mode != lastStreamingMode_;
  lastStreamingMode_ = mode;
  if (kind_ == Resource::kKindLow) {
    const DivideFolder* list = actor.GetSecondArea();
    const bool hasList = list != nullptr && !list->areas.empty();
    if (mode == 1 || mode == 2) {
      if (hasList) {
        StreamByAreaList(changed);
      } else {
        StreamByArea(changed);
      }
    } else if (mode == 5) {
      LoadAllDivideBlocks();
    } else {
      StreamByAreaList(changed);
    }
    return;
  }
  if (mode == 2) {
    if (name_ == actor.GetBaseLayoutName()) {
      StreamAroundCamera(changed);
    } else {
      StreamByArea(changed);
    }
  } else if (mode == 4 || mode == 6) {
    StreamAroundCamera(changed);
  } else {
    StreamByArea(changed);
  }
}

}  // namespace Application::Scene::Actor::Map::Layout
