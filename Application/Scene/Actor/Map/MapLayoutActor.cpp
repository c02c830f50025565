#include "Application/Scene/Actor/Map/MapLayoutActor.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "Application/Scene/Actor/Map/MapObjectManager.h"
#include "Application/Scene/Actor/Map/TalmereLayoutBlock.h"

namespace Application::Scene::Actor::Map {

using Interfaces::MapLoadMode;

namespace {

constexpr std::int32_t kFirstCommand = 4;
constexpr std::int32_t kLastCommand = 107;
constexpr std::uint32_t kLow16 = 0xFFFFu;
constexpr std::size_t kNameField = 32;

std::uint32_t ReadU32(const std::uint8_t* at) {
  return static_cast<std::uint32_t>(at[0]) | (static_cast<std::uint32_t>(at[1]) << 8) |
         (static_cast<std::uint32_t>(at[2]) << 16) | (static_cast<std::uint32_t>(at[3]) << 24);
}
std::uint16_t ReadU16(const std::uint8_t* at) {
  return static_cast<std::uint16_t>(at[0] | (at[1] << 8));
}
float ReadF32(const std::uint8_t* at) {
  float value = 0.0f;
  std::memcpy(&value, at, sizeof(value));
  return value;
}
// The 12-byte time {u64 seconds, f32 fraction}, field by field.
WeatherTime ReadTime(const std::uint8_t* at) {
  const std::uint64_t seconds = ReadU32(at) | (static_cast<std::uint64_t>(ReadU32(at + 4)) << 32);
  return WeatherTime(seconds, ReadF32(at + 8));
}

bool IsLowLayout(const Layout::TalmereLayoutManager* layout) {
  return layout != nullptr && layout->GetKind() == Resource::kKindLow;
}

}  // namespace

WeatherTime::WeatherTime(std::int32_t days, std::int32_t hours, std::int32_t minutes, std::int32_t secs,
                         float frameFraction)
    : fraction(frameFraction) {
  const std::int64_t total = ((static_cast<std::int64_t>(days) * 24 + hours) * 60 + minutes) * 60 + secs;
  seconds = total > 0 ? static_cast<std::uint64_t>(total) : 0;
}

MapLayoutActor::MapLayoutActor(Layout::TalmereLayoutWorld& world, IMapActorHost& host,
                               const MapActorManagers& managers, Resource::IMapLoadLog* log)
    : world_(world), host_(host), managers_(managers), log_(log) {
  current_ = this;
  world_.SetActorView(this);
  UpdateFocus();
  if (Resource::ResourceLoader* loader = world_.GetResourceLoader())
    regionListener_ = std::make_unique<Resource::RegionInfoListener>(*loader, log_);
  else
    FailLoad("the layout world has no map resource loader");
  if (managers_.weather != nullptr) {
    managers_.weather->SetMode(kInitialWeatherMode);
    managers_.weather->SetClock(WeatherTime(kInitialClockSeconds, 0.0f));
  }
  if (managers_.mapObjectScene != nullptr)
    mapObjects_ = std::make_unique<Instance::MapObjectManager>(*this, host_, *managers_.mapObjectScene);
}

MapLayoutActor::~MapLayoutActor() {
  queuePhase_ = true;
  queue_.clear();
  UnloadAll();
  soundLayouts_.clear();
  mapObjects_.reset();
  mapLayouts_.clear();
  weatherLayouts_.clear();
  trackedPoints_.clear();
  regionListener_.reset();
  queuePhase_ = false;
  // Every layout made for this actor calls it until it goes (finalising one
  // clears its lists through the actor): none may stay in the world,
  // whatever slot, region or weather it was loaded for.
  world_.DestroyLayoutsOf(this);
  world_.SetActorView(nullptr);
  if (current_ == this) current_ = nullptr;
}

// --- Frame ---------------------------------------------------------------

void MapLayoutActor::OnDraw3DEnd() {
  if (loading_) {
    if (!IsLoading()) {
      SetLoadingFlag(false);
      unlimitedLoad_ = false;
    }
  } else if (unlimitedLoad_ && !IsLoading()) {
    unlimitedLoad_ = false;
  }
}

void MapLayoutActor::Update(YORB::Ulka::Engine::Common::FrameTicks elapsed) {
  // A step back in time steps nothing.
  frameTicks_ = elapsed.IsPositive() ? elapsed : YORB::Ulka::Engine::Common::FrameTicks();
  if (!tableAnnounced_) {
    if (regionListener_ == nullptr) return;
    regionListener_->Poll();
    if (regionListener_->Table().empty()) {
      if (regionListener_->GetState() == Resource::RegionInfoListener::State::kFailed)
        FailLoad(regionListener_->FailureMessage());
      return;
    }
    if (SendRegionCopy() && host_.SendEvent(kRegionTableRead, nullptr, 0)) tableAnnounced_ = true;
  }
  if (mapObjects_ != nullptr) mapObjects_->UpdateAll();
  for (const auto& sound : soundLayouts_) sound->Poll();
  world_.NotifyListenersPreUpdate(frameTicks_);
  world_.NotifyListenersPostUpdate(frameTicks_);
  if (managers_.weather != nullptr) managers_.weather->Update(frameTicks_);
  if (managers_.effectGraph != nullptr) managers_.effectGraph->Update(frameTicks_);
  if (managers_.environmentSound != nullptr) managers_.environmentSound->Update(frameTicks_);
}

bool MapLayoutActor::SendRegionCopy() {
  if (!regionCopyBuilt_) {
    regionCopyBuilt_ = true;
    const auto add = [this](std::uint32_t region, std::int32_t id, std::int32_t kind, std::uint32_t link,
                            const std::string& name) {
      std::array<std::uint8_t, kRegionEntrySize> record{};
      std::memcpy(record.data(), &region, 4);
      std::memcpy(record.data() + 4, &id, 4);
      std::memcpy(record.data() + 8, &kind, 4);
      std::memcpy(record.data() + 12, &link, 4);
      std::memcpy(record.data() + 16, name.data(), std::min(name.size(), kRegionEntryNameSize - 1));
      regionCopy_.push_back(record);
    };
    for (const auto& [region, info] : regionListener_->Table()) {
      if (info == nullptr) continue;
      if (info->layouts.empty()) add(region, 0, kRegionWithoutLayouts, 0, {});
      for (const auto& entry : info->layouts) {
        const Resource::LayoutInfo* layout = entry.second.get();
        if (layout == nullptr) continue;
        add(region, static_cast<std::int32_t>(layout->layoutId), static_cast<std::int32_t>(layout->kind),
            layout->fileKey, layout->name);
      }
    }
  }
  for (; regionCopySent_ < regionCopy_.size(); ++regionCopySent_)
    if (!host_.SendEvent(kRegionEntry, regionCopy_[regionCopySent_].data(), kRegionEntrySize)) return false;
  regionCopy_.clear();
  regionCopy_.shrink_to_fit();
  return true;
}

void MapLayoutActor::OnUpdateEnd() {
  UpdateFadeAllowance();
  UpdateFocus();
  if (regionManager_ != nullptr) regionManager_->StepAll();
  if (mainLayout_ != nullptr) mainLayout_->StepLoadState();
  if (lowLayout_ != nullptr) lowLayout_->StepLoadState();
  if (regionManager_ != nullptr) regionManager_->UpdateBlocks(currentLayout_);
  if (mainLayout_ != nullptr) mainLayout_->UpdateBlocks(nullptr, 0);
  if (lowLayout_ != nullptr) lowLayout_->UpdateBlocks(nullptr, 0);
  if (managers_.weather != nullptr) managers_.weather->LateUpdate();
  for (const auto* list : {&mapLayouts_, &weatherLayouts_})
    for (Layout::TalmereLayoutManager* layout : *list) layout->ApplyPendingUnitVisibility();
  ++frameCounter_;
  distanceChanged_ = false;
  GetLoadResult();
}

// --- Commands --------------------------------------------------------------

void MapLayoutActor::OnReceiveEvent(std::int32_t code, const void* payload, std::uint32_t size) {
  if (code < kFirstCommand || code > kLastCommand) return;
  const auto* bytes = static_cast<const std::uint8_t*>(payload);
  // Every command with a payload is refused when the payload is shorter
  // than what the command reads.
  auto has = [&](std::size_t need) { return bytes != nullptr && size >= need; };
  auto word = [&]() { return ReadU32(bytes); };
  switch (code) {
    case kUnloadAll:
    case kClearWeather:
    case kRemoveWeather:
    case kRemoveSky:
      QueueCommand(code, 0);
      break;
    case kChangeRegion:
    case kChangeRegionDirect:
    case kReloadRegionDirect:
    case kUnloadRegion:
    case kSelectWeather:
    case kReplaceWeather:
    case kReplaceSky:
    case kReloadLayout:
    case kUnloadLayout:
      if (has(4)) QueueCommand(code, word());
      break;
    case kTimeLineCommand:
      if (has(kTimeLinePayloadSize)) RunTimeLineCommand(bytes);
      break;
    case kPositionQuery:
      if (has(kQueryPayloadSize)) AnswerPositionQuery(bytes);
      break;
    case kCreateMapObject:
    case kDeleteMapObject:
    case kMapObjectTrigger:
    case kMapObjectCommand:
      if (mapObjects_ != nullptr) mapObjects_->HandleCommand(code, payload, size);
      break;
    case kLoading:
      if (has(1)) loading_ = bytes[0] != 0;
      break;
    default:
      break;
  }
  IMapWeather* weather = managers_.weather;
  if (weather == nullptr) return;
  switch (code) {
    case 81:
      if (has(4)) weather->SetUseFixedTime(word());
      break;
    case 83:
      if (has(kTimePayloadSize)) weather->SetClock(ReadTime(bytes));
      break;
    case 85:
      if (has(kTimePayloadSize)) weather->SetFixedTime(ReadTime(bytes));
      break;
    case 87:
      if (has(4)) weather->SetClockSpeed(word());
      break;
    case 89:
      if (has(4)) weather->SetMode(word());
      break;
    case 91:
      if (has(1)) weather->SetClockRunning(bytes[0] != 0);
      break;
    case 93:
      if (has(1)) weather->SetLocalLightsEnabled(bytes[0] != 0);
      break;
    case 97:
      if (has(kTimePayloadSize)) weather->SetTransitionDuration(ReadTime(bytes));
      break;
    case 99:
      if (has(4)) weather->SetCelestialStep(word());
      break;
    case 103:
    case 105:
      if (has(12)) {
        const float v[3] = {ReadF32(bytes), ReadF32(bytes + 4), ReadF32(bytes + 8)};
        if (code == 103)
          weather->SetCelestialVectorA(v);
        else
          weather->SetCelestialVectorB(v);
      }
      break;
    case 107:
      if (has(4)) weather->SetCelestialFactor(ReadF32(bytes));
      break;
    default:
      break;
  }
}

bool MapLayoutActor::TableReady() const {
  return regionListener_ != nullptr && !regionListener_->Table().empty();
}

void MapLayoutActor::RunFirstQueuePass() {
  if (!TableReady()) return;
  queuePhase_ = true;
  for (std::size_t i = 0; i < queue_.size(); ++i) DispatchFirstPass(queue_[i]);
  if (sceneRefresh_) {
    host_.RefreshResourceScene();
    sceneRefresh_ = false;
  }
  queuePhase_ = false;
}

void MapLayoutActor::RunSecondQueuePass() {
  if (!TableReady()) return;
  queuePhase_ = true;
  FlushLoader();
  for (std::size_t i = 0; i < queue_.size(); ++i) DispatchSecondPass(queue_[i]);
  queue_.clear();
  if (pendingRegion_ != 0) {
    CreateRegion(pendingRegion_, pendingWeather_);
    pendingRegion_ = 0;
    pendingWeather_ = 0;
  } else if (pendingWeather_ != 0) {
    SelectWeather(pendingWeather_, 0);
    pendingWeather_ = 0;
  }
  queuePhase_ = false;
}

void MapLayoutActor::DispatchFirstPass(const QueuedCommand& command) {
  const std::uint32_t low = command.value & kLow16;
  const std::uint32_t high = command.value >> 16;
  switch (command.code) {
    case kUnloadAll:
      UnloadAll();
      break;
    case kChangeRegion:
      ChangeRegion(low, high, MapLoadMode::kRegion);
      break;
    case kChangeRegionDirect:
      ChangeRegion(low, high, MapLoadMode::kDirect);
      break;
    case kReloadRegionDirect:
      UnloadAll();
      ChangeRegion(low, high, MapLoadMode::kDirect);
      break;
    case kUnloadRegion:
      UnloadRegion(command.value, false);
      break;
    case kReplaceWeather:
    case kRemoveWeather:
      RemoveWeather();
      break;
    case kReplaceSky:
    case kRemoveSky:
      RemoveSky();
      break;
    case kClearWeather:
      ClearWeather();
      break;
    case kReloadLayout:
    case kUnloadLayout:
      UnloadLayout(command.value);
      break;
    default:
      break;
  }
}

void MapLayoutActor::DispatchSecondPass(const QueuedCommand& command) {
  switch (command.code) {
    case kSelectWeather:
      SelectWeather(command.value, 0);
      break;
    case kReplaceWeather:
      RequestWeather(command.value);
      break;
    case kReplaceSky:
      RequestSky(command.value);
      break;
    case kReloadLayout:
      LoadLayout(command.value);
      break;
    default:
      break;
  }
}

void MapLayoutActor::FlushLoader() {
  const int level = fullFlush_ ? 2 : (partialFlush_ ? 1 : 0);
  if (Resource::ResourceLoader* loader = world_.GetResourceLoader()) loader->Flush(level);
  fullFlush_ = false;
  partialFlush_ = false;
}

// --- Loading -------------------------------------------------------------

bool MapLayoutActor::IsLoading() const {
  if (pendingRegion_ != 0) return true;
  if (regionManager_ != nullptr && regionManager_->AnyBusy()) return true;
  // A layout can rest for a frame between two of its blocks (a block waiting
  // for its files does no work): loading lasts until every block it asked
  // for is loaded.
  if (regionManager_ != nullptr)
    for (const Layout::TalmereLayoutManager* layout : regionManager_->Layouts())
      if (layout->HasBlocksInProgress()) return true;
  return (mainLayout_ != nullptr && mainLayout_->IsBusy()) || (lowLayout_ != nullptr && lowLayout_->IsBusy());
}

bool MapLayoutActor::IsMapReady() const {
  if (regionManager_ == nullptr) {
    const Layout::TalmereLayoutManager* layout = mainLayout_ != nullptr ? mainLayout_ : lowLayout_;
    return layout != nullptr && layout->GetLoadState() >= Layout::TalmereLayoutManager::kWaitForActor;
  }
  return pendingRegion_ == 0 && regionManager_->AllReady();
}

void MapLayoutActor::SetLoadingFlag(bool flag) {
  loading_ = flag;
  const std::uint8_t byte = flag ? 1 : 0;
  host_.SendEvent(kLoading, &byte, 1);
}

void MapLayoutActor::FailLoad(const std::string& reason) {
  if (!failure_.empty()) return;
  failure_ = reason;
  failureLogged_ = false;
}

void MapLayoutActor::ReportWeatherFailures() {
  for (const Layout::TalmereLayoutManager* layout : weatherLayouts_) {
    const Layout::LayoutLoadResult& result = layout->GetLoadResult();
    if (!result.failed) continue;
    const std::string message = "weather layout " + result.name + " (file " +
                                Resource::FileKeyText(result.fileKey) + ") left out: " + result.reason;
    if (std::find(reportedWeather_.begin(), reportedWeather_.end(), message) != reportedWeather_.end())
      continue;
    reportedWeather_.push_back(message);
    if (log_ != nullptr) log_->Report(message);
  }
}

MapLoadResult MapLayoutActor::GetLoadResult() {
  if (regionListener_ != nullptr &&
      regionListener_->GetState() == Resource::RegionInfoListener::State::kFailed)
    FailLoad(regionListener_->FailureMessage());
  auto check = [this](const Layout::TalmereLayoutManager* layout) {
    if (layout == nullptr || !layout->GetLoadResult().failed) return;
    const Layout::LayoutLoadResult& result = layout->GetLoadResult();
    FailLoad("map layout " + result.name + " (file " + Resource::FileKeyText(result.fileKey) +
             ") failed: " + result.reason);
  };
  if (regionManager_ != nullptr)
    for (const Layout::TalmereLayoutManager* layout : regionManager_->Layouts()) check(layout);
  check(mainLayout_);
  check(lowLayout_);
  ReportWeatherFailures();
  if (!failure_.empty()) {
    if (!failureLogged_ && log_ != nullptr) log_->Report("map load failed: " + failure_);
    failureLogged_ = true;
    return {MapLoadResult::State::kFailed, failure_};
  }
  if (loading_ || IsLoading() || !IsMapReady()) return {MapLoadResult::State::kPending, {}};
  return {MapLoadResult::State::kReady, {}};
}

void MapLayoutActor::ChangeRegion(std::uint32_t region, std::uint32_t weather, MapLoadMode loadMode) {
  if (region == 0) return;
  if (regionListener_ == nullptr || regionListener_->FindRegion(region) == nullptr) {
    // Ignored as a command; the load it asked for cannot happen.
    FailLoad("region " + std::to_string(region) + " is not in the region table");
    return;
  }
  failure_.clear();
  failureLogged_ = false;
  SetLoadingFlag(true);
  ResetFocus();
  switch (SetLoadMode(loadMode, region)) {
    case LoadChange::kNone:
      break;
    case LoadChange::kHoldBlocks:
      if (regionManager_ != nullptr) regionManager_->SetAllBusy();
      pendingWeather_ = weather;
      break;
    case LoadChange::kRefreshBlocks:
      if (regionManager_ != nullptr) regionManager_->RefreshBlocksAll();
      pendingWeather_ = weather;
      break;
    case LoadChange::kRestartStreaming:
      if (regionManager_ != nullptr) regionManager_->ResetStreamingAll();
      pendingWeather_ = weather;
      break;
    case LoadChange::kOtherRegion:
    case LoadChange::kReloadRegion:
      UnloadRegion(currentRegion_, false);
      pendingRegion_ = region;
      pendingWeather_ = weather;
      break;
  }
}

MapLayoutActor::LoadChange MapLayoutActor::SetLoadMode(MapLoadMode mode, std::uint32_t region) {
  const bool leaving = loadMode_ == MapLoadMode::kCut && mode != MapLoadMode::kCut;
  // Only entering cut mode saves the mode to return to: saving again while
  // in cut mode would save cut mode itself, and the map would never leave it.
  if (mode == MapLoadMode::kCut && loadMode_ != MapLoadMode::kCut) savedLoadMode_ = loadMode_;
  if ((mode == MapLoadMode::kCut) != (loadMode_ == MapLoadMode::kCut)) focusPair_ = {};
  loadMode_ = mode;
  if (!leaving && mode != MapLoadMode::kCut)
    return region != currentRegion_ ? LoadChange::kOtherRegion : LoadChange::kNone;
  LoadChange result = LoadChange::kHoldBlocks;
  if (region != currentRegion_ || disabled_.KindCount() != 0 || disabled_.LayoutCount() != 0)
    result = LoadChange::kReloadRegion;
  else if (disabled_.ModelCount() != 0 || disabled_.ObjectCount() != 0)
    result = LoadChange::kRestartStreaming;
  else if (leaving)
    result = LoadChange::kRefreshBlocks;
  if (leaving) RestoreAfterCut();
  return result;
}

void MapLayoutActor::CreateRegion(std::uint32_t region, std::uint32_t weather) {
  SelectWeather(weather, region);
  currentRegion_ = region;
  const Resource::RegionInfo* info =
      regionListener_ != nullptr ? regionListener_->FindRegion(region) : nullptr;
  regionManager_ = std::make_unique<Layout::TalmereRegionManager>(world_, info, region);
  StartSoundLayouts(info);
}

void MapLayoutActor::StartSoundLayouts(const Resource::RegionInfo* info) {
  soundLayouts_.clear();
  Resource::ResourceLoader* loader = world_.GetResourceLoader();
  if (info == nullptr || loader == nullptr) return;
  for (const auto& [kind, layout] : info->layouts) {
    const auto k = static_cast<std::int32_t>(kind);
    // The main layouts (field, town, dungeon, indoor) carry the emitters.
    if (k < Resource::kKindField || k >= Resource::kKindOther) continue;
    soundLayouts_.push_back(std::make_unique<Resource::MapSoundLayout>(*loader, layout->fileKey, log_));
  }
}

void MapLayoutActor::UnloadRegion(std::uint32_t region, bool restore) {
  if (regionManager_ == nullptr) return;
  if (restore) RestoreAfterCut();
  if (!queuePhase_) {
    QueueCommand(kUnloadRegion, region);
    return;
  }
  ResetFocus();
  soundLayouts_.clear();
  regionManager_.reset();
  currentRegion_ = 0;
  ClearWeather();
  fullFlush_ = true;
  sceneRefresh_ = true;
}

void MapLayoutActor::RestoreAfterCut() {
  disabled_.ClearAll();
  SetDrawDistance(defaultFarDistance_, false);
  ClearTrackedPoints();
  SetLowMode(false);
  linkEnabled_ = true;
  for (Layout::TalmereLayoutManager* layout : mapLayouts_)
    layout->SetFarDistance(layout->GetSettingsFarDistance());
  if ((savedLoadMode_ == MapLoadMode::kCut) != (loadMode_ == MapLoadMode::kCut)) focusPair_ = {};
  loadMode_ = savedLoadMode_;
}

void MapLayoutActor::RefreshFocusPair() const {
  focusPair_ = {};
  if (loadMode_ != MapLoadMode::kCut) {
    host_.FindFocusPair(focusPair_);
    return;
  }
  // In cut mode until the cut ends (which forgets the pair).
  focusPair_.changes = &kFocusPairSteady;
}

std::int32_t MapLayoutActor::KindOfLayoutId(std::uint32_t id) const {
  const std::string* name = regionListener_ != nullptr
                                ? regionListener_->LayoutNameOfFileKeyAnyRegion(id, currentRegion_)
                                : nullptr;
  return Resource::LayoutKindOfName(name != nullptr ? name->c_str() : "");
}

void MapLayoutActor::LoadLayout(std::uint32_t id) {
  if (regionManager_ == nullptr && loadMode_ != MapLoadMode::kCut) loadMode_ = MapLoadMode::kDirect;
  ResetFocus();
  failure_.clear();
  failureLogged_ = false;
  SetLoadingFlag(true);
  const std::int32_t kind = KindOfLayoutId(id);
  const bool low = kind == Resource::kKindLow;
  Layout::TalmereLayoutManager*& slot = low ? lowLayout_ : mainLayout_;
  // A layout still in the slot (two loads queued in one frame) goes first:
  // left there it would be lost to the map and outlive it in the world.
  if (slot != nullptr) {
    world_.DestroyLayoutManager(slot);
    slot = nullptr;
    partialFlush_ = true;
  }
  (low ? lowLayoutId_ : mainLayoutId_) = id;
  slot = world_.CreateLayout(id, kind);
  SetLoadingFlag(true);
}

void MapLayoutActor::UnloadLayout(std::uint32_t id) {
  if (!queuePhase_) {
    QueueCommand(kUnloadLayout, id);
    return;
  }
  // The slot the id was loaded into; only an id neither slot holds goes by
  // its kind, which the tables may give otherwise since the load (another
  // region names the file otherwise).
  bool low = false;
  if (mainLayout_ != nullptr && mainLayoutId_ == id)
    low = false;
  else if (lowLayout_ != nullptr && lowLayoutId_ == id)
    low = true;
  else
    low = KindOfLayoutId(id) == Resource::kKindLow;
  UnloadSlot(low);
}

void MapLayoutActor::UnloadSlot(bool low) {
  Layout::TalmereLayoutManager*& slot = low ? lowLayout_ : mainLayout_;
  if (slot == nullptr) return;
  world_.DestroyLayoutManager(slot);
  slot = nullptr;
  (low ? lowLayoutId_ : mainLayoutId_) = 0;
  ResetFocus();
  partialFlush_ = true;
}

void MapLayoutActor::UnloadAll() {
  if (!queuePhase_) {
    QueueCommand(kUnloadAll, 0);
    return;
  }
  UnloadRegion(currentRegion_, false);
  ClearWeather();
  UnloadSlot(false);
  UnloadSlot(true);
  fullFlush_ = true;
  sceneRefresh_ = true;
}

// --- Weather ---------------------------------------------------------------

void MapLayoutActor::SelectWeather(std::uint32_t weather, std::uint32_t region) {
  if (region == 0) region = currentRegion_;
  if (weather == weatherSelection_) return;
  weatherSelection_ = weather;
  weatherLayoutId_ = 0;
  skyLayoutId_ = 0;
  if (weather == 0 && regionListener_ != nullptr) {
    if (const Resource::RegionInfo* info = regionListener_->FindRegion(region))
      weatherLayoutId_ = info->WeatherFileKey(0);
  }
  if (managers_.weather == nullptr) return;
  if (regionManager_ != nullptr)
    managers_.weather->SetRegion(region, weather);
  else
    managers_.weather->ChangeRegion(region, weather);
}

void MapLayoutActor::RequestWeather(std::uint32_t id) {
  if (regionManager_ == nullptr && loadMode_ != MapLoadMode::kCut) loadMode_ = MapLoadMode::kDirect;
  weatherLayoutId_ = id;
  weatherSelection_ = 0;
  if (managers_.weather != nullptr) managers_.weather->RequestLayout(id, Resource::kKindWeather);
}

void MapLayoutActor::RequestSky(std::uint32_t id) {
  if (regionManager_ == nullptr && loadMode_ != MapLoadMode::kCut) loadMode_ = MapLoadMode::kDirect;
  skyLayoutId_ = id;
  weatherSelection_ = 0;
  if (managers_.weather != nullptr) managers_.weather->RequestLayout(id, Resource::kKindSky);
}

bool MapLayoutActor::ClearWeather() {
  if (weatherSelection_ == 0 && weatherLayoutId_ == 0 && skyLayoutId_ == 0) return false;
  if (managers_.weather != nullptr) managers_.weather->ClearAll();
  weatherSelection_ = 0;
  weatherLayoutId_ = 0;
  skyLayoutId_ = 0;
  partialFlush_ = true;
  sceneRefresh_ = true;
  return true;
}

void MapLayoutActor::RemoveWeather() {
  if (weatherSelection_ == 0 && weatherLayoutId_ == 0) return;
  if (!queuePhase_) {
    QueueCommand(kRemoveWeather, 0);
    return;
  }
  if (managers_.weather != nullptr) managers_.weather->RemoveAllWeather(true);
  weatherLayoutId_ = 0;
  partialFlush_ = true;
  sceneRefresh_ = true;
}

void MapLayoutActor::RemoveSky() {
  if (weatherSelection_ == 0 && skyLayoutId_ == 0) return;
  if (!queuePhase_) {
    QueueCommand(kRemoveSky, 0);
    return;
  }
  if (managers_.weather != nullptr) managers_.weather->RemoveSky();
  skyLayoutId_ = 0;
  partialFlush_ = true;
}

// --- Layout lists ----------------------------------------------------------

void MapLayoutActor::AddLayout(Layout::TalmereLayoutManager* layout) {
  if (layout == nullptr) return;
  (Resource::IsWeatherKind(layout->GetKind()) ? weatherLayouts_ : mapLayouts_).push_back(layout);
}

bool MapLayoutActor::RemoveLayoutFound(Layout::TalmereLayoutManager* layout) {
  if (layout == nullptr) return false;
  auto& list = Resource::IsWeatherKind(layout->GetKind()) ? weatherLayouts_ : mapLayouts_;
  auto it = std::find(list.begin(), list.end(), layout);
  if (it == list.end()) return false;
  list.erase(it);
  return true;
}

void MapLayoutActor::RemoveLayout(Layout::TalmereLayoutManager* layout) {
  if (layout == currentLayout_ || layout == currentLowLayout_) ResetFocus();
  RemoveLayoutFound(layout);
}

std::size_t MapLayoutActor::GetLayoutManagerCount(bool withWeather) const {
  return mapLayouts_.size() + (withWeather ? weatherLayouts_.size() : 0);
}

Layout::TalmereLayoutManager* MapLayoutActor::GetLayoutManager(std::size_t index, bool withWeather) const {
  if (index < mapLayouts_.size()) return mapLayouts_[index];
  index -= mapLayouts_.size();
  return withWeather && index < weatherLayouts_.size() ? weatherLayouts_[index] : nullptr;
}

Layout::TalmereLayoutManager* MapLayoutActor::FindLayoutByName(const std::string& name) const {
  for (const auto* list : {&mapLayouts_, &weatherLayouts_})
    for (Layout::TalmereLayoutManager* layout : *list)
      if (layout->GetName() == name) return layout;
  return nullptr;
}

Layout::TalmereLayoutManager* MapLayoutActor::FindLayoutById(std::int32_t id) const {
  for (const auto* list : {&mapLayouts_, &weatherLayouts_})
    for (Layout::TalmereLayoutManager* layout : *list)
      if (layout->GetLayoutId() == id) return layout;
  return nullptr;
}

// --- Focus -----------------------------------------------------------------

void MapLayoutActor::ResetFocus() {
  hasFocus_ = false;
  currentLayout_ = nullptr;
  currentLowLayout_ = nullptr;
  currentArea_ = nullptr;
  secondArea_ = nullptr;
  streamingMode_ = kModeNone;
}

void MapLayoutActor::UpdateFocus() {
  Layout::MapVector ignored;
  hasFocus_ = host_.GetFocusPosition(ignored);
  ClassifyFocus();
  if (currentLayout_ != nullptr) return;
  const std::int32_t id = loadMode_ == MapLoadMode::kCut ? -3 : host_.GetFocusLayoutId();
  if (id < 0) return;
  if (regionManager_ != nullptr) {
    for (const Layout::TalmereLayoutManager* layout : regionManager_->Layouts())
      if (layout->GetLayoutId() == id) currentLayout_ = layout;
  } else if (mainLayout_ != nullptr) {
    if (mainLayout_->GetLayoutId() == id) currentLayout_ = mainLayout_;
  } else if (lowLayout_ != nullptr && lowLayout_->GetLayoutId() == id) {
    currentLayout_ = lowLayout_;
  }
}

void MapLayoutActor::ClassifyFocus() {
  if (regionManager_ == nullptr && mainLayout_ == nullptr && lowLayout_ == nullptr) return;
  if (!hasFocus_ || !IsMapReady() || lowMode_) return;
  currentLayout_ = nullptr;
  currentLowLayout_ = nullptr;
  currentArea_ = nullptr;
  secondArea_ = nullptr;
  streamingMode_ = kModeNone;
  if (loadMode_ == MapLoadMode::kCut && !linkEnabled_) {
    streamingMode_ = kLinkOff;
    return;
  }
  Layout::MapVector position;
  host_.GetFocusPosition(position);
  auto take = [](const Layout::BestBlockRecord& best, const Layout::TalmereLayoutManager*& layoutOut,
                 const Layout::DivideFolder*& areaOut) {
    layoutOut = static_cast<const Layout::TalmereLayoutManager*>(best.layout);
    areaOut = best.box != nullptr ? best.box->folder : nullptr;
  };
  if (regionManager_ != nullptr) {
    Layout::BestBlockRecord best;
    regionManager_->FindBlockAt(position, best, false);
    take(best, currentLayout_, currentArea_);
    Layout::BestBlockRecord bestLow;
    regionManager_->FindBlockAt(position, bestLow, true);
    take(bestLow, currentLowLayout_, secondArea_);
  } else {
    Layout::BestBlockRecord best;
    if (lowLayout_ != nullptr) {
      lowLayout_->FindBlockAt(position, best, false);
      take(best, currentLowLayout_, secondArea_);
    }
    Layout::BestBlockRecord bestMain;
    if (mainLayout_ != nullptr) {
      mainLayout_->FindBlockAt(position, bestMain, false);
      take(bestMain, currentLayout_, currentArea_);
    }
  }
  bool self = false;
  bool lowEntry = false;
  bool link = false;
  if (currentArea_ != nullptr) {
    const std::string currentName = currentLayout_ != nullptr ? currentLayout_->GetName() : std::string();
    for (const Layout::AreaEntry& entry : currentArea_->areas) {
      const std::string& name = entry.layoutName.empty() ? currentName : entry.layoutName;
      if (name == currentName) self = true;
      if (Resource::LayoutKindOfName(name.c_str()) == Resource::kKindLow) lowEntry = true;
      if (!entry.linkName.empty()) link = true;
    }
  }
  if (!linkEnabled_)
    streamingMode_ = kFindBlk;
  else if (link && !self)
    streamingMode_ = kLinkAndFind;
  else if (lowEntry)
    streamingMode_ = kLinkBlkAll;
  else if (link)
    streamingMode_ = kLinkBlk;
  else
    streamingMode_ = kFindBlk;
}

const char* MapLayoutActor::GetLinkModeName(std::int32_t mode) {
  static constexpr const char* kNames[] = {"None",    "LinkBlkAll", "Link&Find", "LinkBlk",
                                           "FindBlk", "LowAll",     "LinkOff"};
  return mode >= 0 && mode <= kLinkOff ? kNames[mode] : kNames[0];
}

bool MapLayoutActor::HasView() const {
  Layout::MapVector ignored;
  return host_.GetCameraPosition(ignored);
}

Layout::MapVector MapLayoutActor::GetCameraPosition() const {
  Layout::MapVector position;
  if (!host_.GetCameraPosition(position)) return {};
  return position;
}

std::string MapLayoutActor::GetBaseLayoutName() const {
  return currentLayout_ != nullptr ? currentLayout_->GetName() : std::string();
}

std::string MapLayoutActor::GetLowLayoutName() const {
  return currentLowLayout_ != nullptr ? currentLowLayout_->GetName() : std::string();
}

// --- Distances -------------------------------------------------------------

bool MapLayoutActor::ClampDistance(float& distance, bool low) {
  const float limit = low ? kMaxLowDistance : kMaxDistance;
  if (distance >= kMinDistance && distance <= limit) return true;
  distance = distance < kMinDistance ? kMinDistance : limit;
  return false;
}

void MapLayoutActor::SetLowNearDistance(float distance) {
  if (distance == 0.0f) {
    if (savedLowNear_ != 0.0f) {
      host_.SetLowNearDistance(savedLowNear_);
      savedLowNear_ = 0.0f;
    }
    return;
  }
  if (savedLowNear_ == 0.0f) savedLowNear_ = host_.GetLowNearDistance();
  host_.SetLowNearDistance(std::max(std::min(distance - kLowNearMargin, savedLowNear_), 1.0f));
}

void MapLayoutActor::SetDrawDistance(float distance, bool alsoDefault) {
  ClampDistance(distance, false);
  SetLowNearDistance(distance);
  farDistance_ = distance;
  if (alsoDefault) defaultFarDistance_ = distance;
  if (regionManager_ != nullptr) regionManager_->SetFarDistanceAll(distance);
  if (mainLayout_ != nullptr) mainLayout_->SetFarDistance(distance);
  if (lowLayout_ != nullptr) lowLayout_->SetFarDistance(distance);
}

bool MapLayoutActor::SetLayoutDrawDistance(const std::string& layoutName, float distance) {
  Layout::TalmereLayoutManager* layout =
      regionManager_ != nullptr ? regionManager_->FindLayoutByName(layoutName) : nullptr;
  if (layout == nullptr || !layout->IsDivided()) return false;
  ClampDistance(distance, IsLowLayout(layout));
  SetLowNearDistance(distance);
  distanceChanged_ = true;
  unlimitedLoad_ = true;
  layout->SetFarDistance(distance);
  return true;
}

bool MapLayoutActor::SetLowMode(bool on) {
  if (on == lowMode_) return false;
  lowMode_ = on;
  if (on) {
    Layout::TalmereLayoutManager* low = regionManager_ != nullptr ? regionManager_->FindLowLayout() : nullptr;
    if (low == nullptr) return false;
    currentLowLayout_ = low;
    currentLayout_ = nullptr;
    currentArea_ = nullptr;
    secondArea_ = nullptr;
    streamingMode_ = kLowAll;
    SetLowNearDistance(1.0f);
  } else {
    SetLowNearDistance(0.0f);
  }
  distanceChanged_ = true;
  unlimitedLoad_ = true;
  return true;
}

float MapLayoutActor::GetStreamingFarDistance(const Layout::TalmereLayoutManager* layout) {
  if (layout == nullptr || !layout->IsDivided()) return kDefaultFarDistance;
  return layout->GetFarDistance();
}

void MapLayoutActor::UpdateFadeAllowance() {
  Layout::MapVector camera;
  if (!host_.GetCameraPosition(camera)) {
    radiusBias_ = kRadiusBias;
    return;
  }
  const float far = GetStreamingFarDistance(currentLayout_);
  const float angle = host_.GetCameraViewAngle();
  fadeAllowance_ = std::clamp(far - far * std::cos(angle / 2.0f), 0.0f, kMaxFadeAllowance);
}

// --- Tracked points ------------------------------------------------------

std::int32_t MapLayoutActor::AddTrackedPoint(const std::string& layoutName, const Layout::MapVector& position,
                                             float radius) {
  Layout::TalmereLayoutManager* layout =
      regionManager_ != nullptr ? regionManager_->FindLayoutByName(layoutName) : nullptr;
  if (layout == nullptr) return kTrackNoLayout;
  if (!layout->IsDivided()) return kTrackNotDivided;
  if (trackedPoints_.size() >= kMaxTrackedPoints) return kTrackTooMany;
  ClampDistance(radius, IsLowLayout(layout));
  Layout::TrackedPoint point;
  point.id = ++nextTrackedPointId_;
  point.layoutName = layoutName;
  point.position = position;
  point.radius = radius;
  trackedPoints_.push_back(point);
  return static_cast<std::int32_t>(point.id);
}

bool MapLayoutActor::RemoveTrackedPoint(std::uint32_t id) {
  auto it = std::find_if(trackedPoints_.begin(), trackedPoints_.end(),
                         [id](const Layout::TrackedPoint& p) { return p.id == id; });
  if (it == trackedPoints_.end()) return false;
  trackedPoints_.erase(it);
  return true;
}

// --- Queries ---------------------------------------------------------------

bool MapLayoutActor::FindBlockAtPosition(const Layout::MapVector& position,
                                         Layout::BestBlockRecord& result) const {
  if (regionManager_ != nullptr) {
    // The map layouts first, as the focus search does; the low-detail
    // layouts only where no map layout has a block.
    regionManager_->FindBlockAt(position, result, false);
    if (result.box == nullptr) regionManager_->FindBlockAt(position, result, true);
  } else if (mainLayout_ != nullptr) {
    mainLayout_->FindBlockAt(position, result, false);
  }
  return result.box != nullptr;
}

void MapLayoutActor::AnswerPositionQuery(const std::uint8_t* payload) {
  std::uint8_t answer[kQueryAnswerSize] = {};
  std::memcpy(answer, payload, 16);
  std::memcpy(answer + 48, payload + 48, 4);
  std::uint8_t result = kQueryFound;
  if (regionManager_ == nullptr && mainLayout_ == nullptr && pendingRegion_ == 0) {
    result = kQueryNoRegion;
  } else if (!IsMapReady()) {
    result = kQueryNotReady;
  } else {
    const Layout::MapVector position{ReadF32(payload), ReadF32(payload + 4), ReadF32(payload + 8)};
    Layout::BestBlockRecord best;
    if (!FindBlockAtPosition(position, best)) {
      result = kQueryNoBlock;
    } else {
      const auto* layout = static_cast<const Layout::TalmereLayoutManager*>(best.layout);
      const Layout::MapVector& origin = layout->GetPosition();
      const float values[4] = {origin.x, origin.y, origin.z, 1.0f};
      std::memcpy(answer, values, sizeof(values));
      std::memcpy(answer + 16, layout->GetName().data(), std::min(layout->GetName().size(), kNameField - 1));
      std::uint32_t regionLayoutId = 0;
      if (regionListener_ != nullptr)
        if (const Resource::RegionInfo* info = regionListener_->FindRegion(currentRegion_))
          regionLayoutId = info->LayoutIdOfFileKey(layout->GetFileKey());
      answer[52] = static_cast<std::uint8_t>(regionLayoutId);
      answer[53] = static_cast<std::uint8_t>(regionLayoutId >> 8);
      answer[54] = best.box->folder->attribute;
      answer[55] = best.box->folder->secondAttribute;
    }
  }
  answer[56] = result;
  host_.SendEvent(kPositionQuery, answer, static_cast<std::uint32_t>(sizeof(answer)));
}

void MapLayoutActor::RunTimeLineCommand(const std::uint8_t* payload) {
  const std::uint16_t layoutField = ReadU16(payload);
  const std::uint16_t blockField = ReadU16(payload + 2);
  const std::uint32_t handle = ReadU32(payload + 4);
  const std::uint32_t code = ReadU32(payload + 12);
  // The 16-bit fields name live layouts and blocks by the low bits of their
  // ids; a field that fits more than one live id names nothing.
  Layout::TalmereLayoutManager* layout = nullptr;
  for (const auto* list : {&mapLayouts_, &weatherLayouts_}) {
    for (Layout::TalmereLayoutManager* candidate : *list) {
      if ((static_cast<std::uint32_t>(candidate->GetLayoutId()) & kLow16) != layoutField) continue;
      if (layout != nullptr) return;
      layout = candidate;
    }
  }
  if (layout == nullptr) return;
  const Layout::TalmereLayoutBlock* block = nullptr;
  if (blockField != 0) {
    for (const auto& candidate : layout->Blocks().List()) {
      if ((static_cast<std::uint32_t>(candidate->GetBlockId()) & kLow16) != blockField) continue;
      if (block != nullptr) return;
      block = candidate.get();
    }
    if (block == nullptr) return;
  }
  if (host_.RunTimeLineCommand(*layout, block, handle, code)) return;
  // Otherwise the handle is the time line's position (1 the first) in the
  // block's time-line list, or in the layout's resident one for block 0.
  const Instance::KindContainers* kinds =
      block != nullptr ? &block->GetKindContainers()
                       : layout->FindKindContainers(Layout::TalmereLayoutManager::kResidentObjects);
  if (kinds == nullptr) return;
  if (Instance::IMapTimeLine* timeLine = kinds->GetTimeLines().ManipulatorAt(handle))
    (void)RunTimeLineCommand(code, *timeLine);
}

Layout::TalmereLayoutManager* MapLayoutActor::FindRegionLayout(const std::string& name) const {
  return regionManager_ != nullptr ? regionManager_->FindLayoutByName(name) : nullptr;
}

Layout::TalmereLayoutManager* MapLayoutActor::FindRegionLowLayout() const {
  return regionManager_ != nullptr ? regionManager_->FindLowLayout() : nullptr;
}

std::uint32_t MapLayoutActor::RegionLayoutIdOf(const Layout::TalmereLayoutManager* layout) const {
  if (layout == nullptr || regionListener_ == nullptr) return 0;
  const Resource::RegionInfo* info = regionListener_->FindRegion(currentRegion_);
  return info != nullptr ? info->LayoutIdOfFileKey(layout->GetFileKey()) : 0;
}

std::uint32_t MapLayoutActor::RegionLayoutIdOfLoaded(std::int32_t layoutId) const {
  return RegionLayoutIdOf(FindLayoutById(layoutId));
}

namespace {
bool OriginOf(const Layout::TalmereLayoutManager* layout, Layout::MapVector& out) {
  out = {};
  if (layout == nullptr || layout->GetLoadState() < Layout::TalmereLayoutManager::kWaitForActor) return false;
  out = layout->GetPosition();
  return true;
}
float Distance(const Layout::MapVector& a, const Layout::MapVector& b) {
  const float dx = a.x - b.x;
  const float dy = a.y - b.y;
  const float dz = a.z - b.z;
  return std::sqrt(dx * dx + dy * dy + dz * dz);
}
}  // namespace

bool MapLayoutActor::GetLayoutOriginByName(const std::string& name, Layout::MapVector& out) const {
  const Layout::TalmereLayoutManager* layout = FindRegionLayout(name);
  if (layout == nullptr) {
    if (mainLayout_ != nullptr && mainLayout_->GetName() == name)
      layout = mainLayout_;
    else if (lowLayout_ != nullptr && lowLayout_->GetName() == name)
      layout = lowLayout_;
  }
  return OriginOf(layout, out);
}

bool MapLayoutActor::GetLayoutOrigin(Layout::MapVector& out, bool low) const {
  return OriginOf(low ? lowLayout_ : mainLayout_, out);
}

bool MapLayoutActor::GetLayoutOriginById(std::int32_t id, Layout::MapVector& out) const {
  return OriginOf(FindLayoutById(id), out);
}

float MapLayoutActor::GetLayoutFarDistance(const std::string& name) const {
  const Layout::TalmereLayoutManager* layout = FindRegionLayout(name);
  return layout != nullptr ? layout->GetFarDistance() : farDistance_;
}

float MapLayoutActor::GetCullFar(const Layout::TalmereLayoutManager* layout) const {
  if (layout == nullptr) return 0.0f;
  float distances[4];
  host_.GetCullDistances(distances);
  return IsLowLayout(layout) ? distances[3] : distances[1];
}

float MapLayoutActor::GetCullNear(const Layout::TalmereLayoutManager* layout) const {
  if (layout == nullptr) return 0.0f;
  float distances[4];
  host_.GetCullDistances(distances);
  return IsLowLayout(layout) ? distances[2] : distances[0];
}

float MapLayoutActor::ClampToCullFar(float value, const Layout::TalmereLayoutManager* layout) const {
  return layout != nullptr ? std::min(value, GetCullFar(layout)) : value;
}

float MapLayoutActor::ClampToCullNear(float value, const Layout::TalmereLayoutManager* layout) const {
  return layout != nullptr ? std::max(value, GetCullNear(layout)) : value;
}

float MapLayoutActor::GetFocusCameraDifference(const Layout::MapVector& point) const {
  Layout::MapVector camera;
  Layout::MapVector focus;
  if (!host_.GetCameraPosition(camera) || !host_.GetFocusPosition(focus)) return 0.0f;
  return std::fabs(Distance(point, camera) - Distance(point, focus));
}

Layout::MapVector MapLayoutActor::ClosestPointInBox(const Layout::MapVector& point,
                                                    const Layout::MapVector& min,
                                                    const Layout::MapVector& max) {
  return {std::clamp(point.x, min.x, max.x), std::clamp(point.y, min.y, max.y),
          std::clamp(point.z, min.z, max.z)};
}

float MapLayoutActor::DistanceToBox(const Layout::MapVector& point, const Layout::MapVector& min,
                                    const Layout::MapVector& max) {
  return Distance(point, ClosestPointInBox(point, min, max));
}

float MapLayoutActor::DistanceToBoxPlusDiagonal(const Layout::MapVector& point, const Layout::MapVector& min,
                                                const Layout::MapVector& max) {
  return DistanceToBox(point, min, max) + Distance(max, min);
}

void MapLayoutActor::SetModelEntry(bool remove, const std::string& layout, std::int32_t type,
                                   const std::string& id) {
  if (remove)
    disabled_.EnableModel(layout, type, id);
  else
    disabled_.DisableModel(layout, type, id);
}

void MapLayoutActor::SetObjectEntry(bool remove, const std::string& layout, std::int32_t type,
                                    const std::string& id) {
  if (remove)
    disabled_.EnableBaseObject(layout, type, id);
  else
    disabled_.DisableBaseObject(layout, type, id);
}

bool MapLayoutActor::IsKindAllowed(std::int32_t type) const {
  return loadMode_ != MapLoadMode::kCut || disabled_.IsKindAllowed(type);
}

void MapLayoutActor::SetLayoutEntry(bool add, const std::string& layout) {
  if (add)
    disabled_.AddLayout(layout);
  else
    disabled_.RemoveLayout(layout);
}

// --- Trigger boxes ---------------------------------------------------------

std::uint32_t MapLayoutActor::RegisterTriggerBoxes(std::int32_t layoutId, std::int32_t blockId,
                                                   const std::vector<Layout::IMapInstance*>& boxes) {
  return triggerBoxes_.Register(layoutId, blockId, boxes);
}

void MapLayoutActor::UnregisterTriggerBoxes(std::uint32_t handle) {
  triggerBoxes_.Unregister(handle);
}

void MapLayoutActor::AddEnvironmentSound(Layout::IMapInstance* instance) {
  if (managers_.environmentSound != nullptr) managers_.environmentSound->Add(instance);
}

void MapLayoutActor::RemoveEnvironmentSound(Layout::IMapInstance* instance) {
  if (managers_.environmentSound != nullptr) managers_.environmentSound->Remove(instance);
}

void MapLayoutActor::SendMarkerEvent(std::int32_t kind, const std::uint8_t* payload, std::size_t size) {
  host_.SendEvent(kind, payload, static_cast<std::uint32_t>(size));
}

void MapLayoutActor::OnInstancesBuilt(std::int32_t layoutId, std::int32_t blockId) {
  if (mapObjects_ == nullptr) return;
  Layout::TalmereLayoutManager* layout = FindLayoutById(layoutId);
  if (layout == nullptr) return;
  const Layout::TalmereLayoutBlock* block = nullptr;
  if (blockId != 0) {
    for (const auto& candidate : layout->Blocks().List())
      if (candidate->GetBlockId() == blockId) block = candidate.get();
    if (block == nullptr) return;
  }
  mapObjects_->BindLayout(*layout, block);
}

void MapLayoutActor::OnInstancesCleared(std::int32_t layoutId, std::int32_t blockId) {
  // By ids alone: the layout may already have left the lists.
  if (mapObjects_ != nullptr) mapObjects_->UnbindIds(layoutId, blockId);
}

}  // namespace Application::Scene::Actor::Map
