#include "Application/Scene/Actor/Map/TalmereLayoutBlock.h"

#include <algorithm>
#include <cstring>

#include "Application/Scene/Actor/Map/DisableObjectManager.h"
#include "Application/Scene/Actor/Map/MapFormats.h"
#include "Application/Scene/Actor/Map/RegionInfoListener.h"
#include "Application/Scene/Actor/Map/ResourceLoader.h"
#include "Application/Scene/Actor/Map/TalmereLayoutManager.h"

namespace Application::Scene::Actor::Map::Layout {

namespace {

using Resource::MapRoot;
constexpr std::uint32_t kRefCountMask = 0x3FFFFFFFu;

bool HoldsExtraReference(const IMapBaseObject* baseObject) {
  const std::int32_t kind = baseObject->GetKind();
  return kind == IMapBaseObject::kKindWind || kind == IMapBaseObject::kKindCubeMap;
}

}  // namespace

TalmereLayoutBlock::~TalmereLayoutBlock() {
  ReleaseContents();
}

void TalmereLayoutBlock::InitBlock(TalmereLayoutManager* layout, const DivideFolder* folder,
                                   bool noResourceList) {
  layout_ = layout;
  folder_ = folder;
  noResourceList_ = noResourceList;
}

void TalmereLayoutBlock::RequestLoad() {
  if (layout_ != nullptr) layout_->WakeBlocks();
  unloadRequest_ = false;
  if (state_ == kIdle) state_ = kStart;
  if (state_ == kUnload) reloadAfterUnload_ = true;
}

void TalmereLayoutBlock::MarkForUnload() {
  if (layout_ != nullptr) layout_->WakeBlocks();
  if (state_ != kIdle && state_ != kUnload) unloadRequest_ = true;
}

bool TalmereLayoutBlock::DeadlinePassed(std::uint32_t deadline) const {
  if (layout_->Actor().IsUnlimitedLoad()) return false;
  return static_cast<std::int32_t>(layout_->NowMilliseconds() - deadline) > 0;
}

bool TalmereLayoutBlock::StepBlock(std::uint32_t deadline) {
  if (!updateList_.empty()) {
    const std::uint32_t frame = layout_->Actor().GetFrameCounter();
    for (IMapInstance* instance : updateList_) instance->Update(frame);
  }
  return StepBlockAgain(deadline);
}

bool TalmereLayoutBlock::StepBlockAgain(std::uint32_t deadline) {
  if (unloadRequest_) {
    unloadRequest_ = false;
    state_ = kUnload;
  }
  switch (state_) {
    case kStart:
      return StartBlock();
    case kCollectBinds:
      return CollectBinds(false);
    case kLoadResources:
      return LoadResourcesStep(deadline);
    case kBind:
      return BindStep(deadline);
    case kInstantiate:
      return InstantiateStep(deadline);
    case kLoaded:
      UpdateBlockVisibility();
      return false;
    case kUnload:
      return UnloadBlock();
    default:
      return false;
  }
}

bool TalmereLayoutBlock::StartBlock() {
  baseObjects_.clear();
  instances_.clear();
  std::vector<IMapBaseObject*> found;
  layout_->Content().BlockContents(*folder_, found, instances_);
  for (IMapBaseObject* baseObject : found) {
    if (baseObject != nullptr &&
        std::find(baseObjects_.begin(), baseObjects_.end(), baseObject) == baseObjects_.end()) {
      baseObjects_.push_back(baseObject);
    }
  }
  updateList_.clear();
  Clear();
  for (IMapInstance* instance : instances_) {
    if (instance->NeedsUpdate()) updateList_.push_back(instance);
    AddInstance(instance);
  }
  kinds_.Build(instances_, layout_->Actor(),
               {layout_->GetLayoutId(), blockId_, layout_->GetFileKey(), layout_->GetEffectFadeLayouts()});
  layout_->RegisterKindContainers(GetName(), &kinds_);
  nextInstance_ = 0;
  state_ = baseObjects_.empty() ? kInstantiate : kCollectBinds;
  return true;
}

BaseObjectResourceBindInfo* TalmereLayoutBlock::BindInfoOf(IMapBaseObject* baseObject) {
  for (auto& info : binds_) {
    if (info->GetBaseObject() == baseObject) return info.get();
  }
  return nullptr;
}

bool TalmereLayoutBlock::CollectBinds(bool releasing) {
  if (releasing && (baseObjects_.empty() || !binds_.empty())) return true;
  IMapActorView& actor = layout_->Actor();
  Instance::DisableObjectManager* disabled = actor.GetDisableObjects();
  const bool checkDisabled = actor.GetLoadMode() == Interfaces::MapLoadMode::kCut && disabled != nullptr;
  bool retry = false;
  for (IMapBaseObject* baseObject : baseObjects_) {
    if (checkDisabled &&
        !disabled->IsBaseObjectAllowed(layout_->GetName(), baseObject->GetKind(), baseObject->GetName())) {
      continue;
    }
    if (baseObject->GetKind() == IMapBaseObject::kKindVfx) {
      std::vector<const Resource::ResouceInfo*> entries;
      layout_->GetResourceList().CollectBlockEntries(baseObject->GetName(), entries);
      for (const Resource::ResouceInfo* entry : entries) {
        retry |= AddResourceBind(baseObject, entry->name.data(), entry->typeCode, entry->fileKey, releasing);
      }
    } else {
      for (std::int32_t i = 0; i < baseObject->GetResourceCount(); ++i) {
        retry |= AddResourceBind(baseObject, baseObject->GetResourceId(i), baseObject->GetResourceType(i), 0,
                                 releasing);
      }
    }
  }
  if (!retry && !releasing) state_ = kLoadResources;
  return true;
}

Resource::MapRoot TalmereLayoutBlock::ParentNodeFor(const IMapBaseObject* baseObject,
                                                    std::uint32_t typeCode) const {
  if (typeCode == Resource::kTypeTexture) return MapRoot::kBgTexture;
  if (typeCode == Resource::kTypePhysics) return MapRoot::kBgPhysics;
  if (typeCode == Resource::kTypeMiga) return MapRoot::kBgMiga;
  switch (baseObject->GetKind()) {
    case 1:
      return MapRoot::kBgPlate;
    case 2:
      return MapRoot::kBgObj;
    case 6:
      return MapRoot::kBgSound;
    case IMapBaseObject::kKindVfx:
      return MapRoot::kBgEffect;
    default:
      return MapRoot::kBgCommon;
  }
}

bool TalmereLayoutBlock::AddResourceBind(IMapBaseObject* baseObject, const char* name, std::uint32_t typeCode,
                                         std::uint32_t fileKey, bool releasing) {
  if (name == nullptr) return false;
  Resource::ResourceLoader& loader = layout_->Loader();
  std::uint32_t key = 0;
  if (!noResourceList_) {
    key = fileKey != 0 ? fileKey : layout_->GetResourceList().FindKey(name, typeCode);
    if (key == 0) return false;  // not in the layout's list: skipped
  }
  if (const Resource::ResourceLoaderInterface* record = key != 0 ? loader.Find(key) : nullptr;
      record != nullptr && record->building) {
    return true;
  }
  // A retried collection finds the entries it already made.
  BaseObjectResourceBindInfo* info = BindInfoOf(baseObject);
  if (info != nullptr && info->FindEntry(name, typeCode) >= 0) return false;

  const MapRoot parent = ParentNodeFor(baseObject, typeCode);
  Resource::IMapResourceNode* node = loader.Graph().FindChild(parent, name, typeCode);
  if (node == nullptr && releasing) return false;
  if (info == nullptr) {
    binds_.push_back(std::make_unique<BaseObjectResourceBindInfo>(this, baseObject));
    info = binds_.back().get();
  }
  if (node != nullptr) {
    loader.ReuseNode(node);
    node->AddRef();
    ++boundCount_;
    info->AddEntry(key, {}, name, typeCode, node);
    if (typeCode == Resource::kTypeReferenceTable) RegisterReferenceTable(*info, *node);
    return false;
  }
  if (key != 0) loader.Request(key, &parent, false);
  const std::int32_t index = info->AddEntry(key, {}, name, typeCode, nullptr);
  info->EntryAt(static_cast<std::size_t>(index))->pending = key != 0;
  return false;
}

bool TalmereLayoutBlock::AddReferencedTexture(BaseObjectResourceBindInfo& info, const char* name) {
  std::uint32_t key = 0;
  if (!noResourceList_) {
    key = layout_->GetResourceList().FindKey(name, Resource::kTypeTexture);
    if (key == 0) return false;
  }
  if (info.FindEntry(name, Resource::kTypeTexture) >= 0) return false;
  Resource::ResourceLoader& loader = layout_->Loader();
  if (Resource::IMapResourceNode* node =
          loader.Graph().FindChild(MapRoot::kBgTexture, name, Resource::kTypeTexture)) {
    loader.ReuseNode(node);
    node->AddRef();
    ++boundCount_;
    info.AddEntry(key, {}, name, Resource::kTypeTexture, node);
    return true;
  }
  if (key != 0) {
    const MapRoot parent = MapRoot::kBgTexture;
    loader.Request(key, &parent, false);
  }
  const std::int32_t index = info.AddEntry(key, {}, name, Resource::kTypeTexture, nullptr);
  info.EntryAt(static_cast<std::size_t>(index))->pending = key != 0;
  return true;
}

TalmereLayoutBlock::Poll TalmereLayoutBlock::PollBindInfo(BaseObjectResourceBindInfo& info) {
  Resource::ResourceLoader& loader = layout_->Loader();
  for (std::size_t i = 0; i < info.EntryCount(); ++i) {
    BaseObjectResourceBindInfo::Entry& entry = *info.EntryAt(i);
    Resource::ResourceLoaderInterface* record = entry.fileKey != 0 ? loader.Find(entry.fileKey) : nullptr;
    if (record == nullptr) {
      if (entry.resource == nullptr) return Poll::kFailed;
      continue;
    }
    if (entry.resource != nullptr) continue;
    // Another bind info built the node already; BuildBinds takes it.
    if (record->nodeManager && record->nodeManager->GetNode() != nullptr) continue;
    std::int32_t status = 0;
    if (!loader.IsLoaded(entry.fileKey, &status, firstWorking_)) {
      return Resource::ResourceLoader::IsLoadPending(status) ? Poll::kWait : Poll::kFailed;
    }
    const Resource::MapBuffer* payload = record->FirstPayload();
    if (payload != nullptr && !payload->Empty()) continue;
    // The file arrived empty: ask again, a bounded number of times.
    if (entry.emptyRetries >= kMaxEmptyRetries) return Poll::kFailed;
    ++entry.emptyRetries;
    const MapRoot parent = ParentNodeFor(info.GetBaseObject(), entry.typeCode);
    entry.pending = false;
    loader.Release(entry.fileKey, false, true);
    loader.Request(entry.fileKey, &parent, false);
    entry.pending = true;
    return Poll::kWait;
  }
  return Poll::kReady;
}

void TalmereLayoutBlock::DropBindInfo(std::size_t index, const char* reason) {
  BaseObjectResourceBindInfo& info = *binds_[index];
  const IMapBaseObject* baseObject = info.GetBaseObject();
  layout_->ReportOnce("layout " + layout_->GetName() + " block " + GetName() + ": resources of " +
                      (baseObject != nullptr ? baseObject->GetName() : "?") + " " + reason);
  ReleaseBinds(info);
  binds_.erase(binds_.begin() + static_cast<std::ptrdiff_t>(index));
}

bool TalmereLayoutBlock::LoadResourcesStep(std::uint32_t deadline) {
  for (std::size_t i = 0; i < binds_.size(); ++i) {
    BaseObjectResourceBindInfo& info = *binds_[i];
    switch (PollBindInfo(info)) {
      case Poll::kWait:
        continue;
      case Poll::kFailed:
        DropBindInfo(i, "could not be read");
        return true;
      case Poll::kReady:
        break;
    }
    if (info.AllEntriesHaveNodes()) continue;
    if (!BuildBinds(info, false)) {
      DropBindInfo(i, "could not be built");
      return true;
    }
    if (DeadlinePassed(deadline)) return true;
  }
  const bool allBuilt =
      std::all_of(binds_.begin(), binds_.end(), [](const auto& b) { return b->AllEntriesHaveNodes(); });
  if (allBuilt) state_ = kBind;
  return true;
}

void TalmereLayoutBlock::RegisterReferenceTable(BaseObjectResourceBindInfo& info,
                                                Resource::IMapResourceNode& table) {
  if (layout_->Loader().Graph().AcceptReferenceTable(table)) return;
  std::vector<std::pair<std::string, std::uint32_t>> references;
  table.CollectReferences(references);
  for (const auto& [name, typeCode] : references) (void)info.OnReferenceRequest(name.c_str(), typeCode);
}

void TalmereLayoutBlock::CompleteEntry(BaseObjectResourceBindInfo& info,
                                       BaseObjectResourceBindInfo::Entry& entry, bool releasing) {
  Resource::ResourceLoader& loader = layout_->Loader();
  if (Resource::ResourceLoaderInterface* record = loader.Find(entry.fileKey);
      record != nullptr && record->busy) {
    record->FinishRequest();
  }
  ++boundCount_;
  entry.pending = false;
  loader.Release(entry.fileKey, false, false);
  if (!releasing && entry.resource != nullptr && entry.typeCode == Resource::kTypeReferenceTable)
    RegisterReferenceTable(info, *entry.resource);
}

bool TalmereLayoutBlock::BuildBinds(BaseObjectResourceBindInfo& info, bool releasing) {
  Resource::ResourceLoader& loader = layout_->Loader();
  IMapBaseObject* baseObject = info.GetBaseObject();
  for (std::size_t n = info.EntryCount(); n-- > 0;) {
    BaseObjectResourceBindInfo::Entry& entry = *info.EntryAt(n);
    if (entry.resource != nullptr || entry.fileKey == 0) continue;
    Resource::ResourceLoaderInterface* record = loader.Find(entry.fileKey);
    if (record == nullptr || !loader.IsLoaded(entry.fileKey, nullptr, false)) continue;
    if (record->building) continue;
    const MapRoot parent = ParentNodeFor(baseObject, entry.typeCode);
    Resource::IMapResourceNode* existing =
        loader.Graph().FindChild(parent, entry.name.data(), entry.typeCode);
    if (existing == nullptr && record->nodeManager && record->nodeManager->GetNode() != nullptr &&
        record->nodeManager->GetTypeCode() == entry.typeCode) {
      existing = record->nodeManager->GetNode();  // built for this file under another root
    }
    if (existing != nullptr) {
      loader.ReuseNode(existing);
      existing->AddRef();
      entry.resource = existing;
      CompleteEntry(info, entry, releasing);
      continue;
    }
    if (releasing) continue;
    record->building = true;
    const Resource::MapBuffer* payload = record->FirstPayload();
    Resource::IMapResourceNode* node = nullptr;
    if (payload != nullptr && !payload->Empty()) {
      node = loader.Graph().BuildFromMemory(parent, entry.name.data(), entry.typeCode, payload->data.get(),
                                            payload->size);
    }
    // Cleared on every path, so that other blocks needing the file go on.
    record->building = false;
    if (node == nullptr) return false;
    const bool extra = HoldsExtraReference(baseObject);
    if (extra) node->AddRef();
    record->RecordBuiltNode(node, entry.name.data(), entry.typeCode, extra);
    if (record->nodeManager) record->nodeManager->FreeMainBuffer();
    entry.resource = node;
    CompleteEntry(info, entry, releasing);
  }
  if (info.AllEntriesHaveNodes()) info.complete = true;
  return true;
}

bool TalmereLayoutBlock::BindStep(std::uint32_t deadline) {
  for (auto& info : binds_) {
    if (info->bound) continue;
    IMapBaseObject* baseObject = info->GetBaseObject();
    if (baseObject->GetKind() == IMapBaseObject::kKindVfx) info->RenameEffectEntries();
    if (!baseObject->AreResourcesReady())
      baseObject->ResolveResources(*info, HoldsExtraReference(baseObject));
    info->bound = true;
    if (DeadlinePassed(deadline)) return true;
  }
  state_ = kInstantiate;
  return true;
}

bool TalmereLayoutBlock::InstantiateStep(std::uint32_t deadline) {
  const MapVector position = layout_->GetPosition();
  while (nextInstance_ < instances_.size()) {
    const bool worked = instances_[nextInstance_++]->BuildInstance(position);
    if (worked && DeadlinePassed(deadline)) return true;
  }
  SetUpShareGroups();
  state_ = kLoaded;
  return true;
}

void TalmereLayoutBlock::SetUpShareGroups() {
  if (folder_ == nullptr) return;
  layout_->Content().SetUpShareGroups(*folder_);
  layout_->Content().PropagateOwner(*folder_);
}

void TalmereLayoutBlock::UpdateBlockVisibility() {
  const TalmereLayoutManager::VisibilityTurn& turn = layout_->GetVisibilityTurn();
  if (!turn.streaming) return;
  if (!turn.forced &&
      turn.turn != static_cast<std::uint32_t>(blockId_) % TalmereLayoutManager::kVisibilityTurns)
    return;
  RefreshInstanceVisibility();
}

void TalmereLayoutBlock::RefreshInstanceVisibility() {
  for (IMapInstance* instance : instances_) instance->UpdateVisibility();
}

void TalmereLayoutBlock::ReleaseBinds(BaseObjectResourceBindInfo& info) {
  Resource::ResourceLoader& loader = layout_->Loader();
  for (std::size_t i = 0; i < info.EntryCount(); ++i) {
    BaseObjectResourceBindInfo::Entry& entry = *info.EntryAt(i);
    entry.buildHandle = 0;
    if (entry.pending) {
      entry.pending = false;
      if (entry.fileKey != 0) loader.Release(entry.fileKey, false, true);
    }
    Resource::IMapResourceNode* node = entry.resource;
    if (node == nullptr) continue;
    const std::uint32_t count = node->GetRefCount() & kRefCountMask;
    if (count == 1) {
      loader.ReleaseNode(node);
    } else if (count > 1) {
      node->Release();
    }
    info.ResetEntry(i);
    if (boundCount_ > 0) --boundCount_;
  }
}

void TalmereLayoutBlock::ReleaseContents() {
  if (layout_ == nullptr) return;
  layout_->UnregisterKindContainers(GetName(), &kinds_);
  kinds_.Clear(layout_->Actor());
  for (IMapInstance* instance : instances_) instance->Detach();
  Clear();
  for (IMapBaseObject* baseObject : baseObjects_) {
    if (baseObject->GetRefCount() == 1) baseObject->ReleaseResources();
  }
  for (auto& info : binds_) ReleaseBinds(*info);
  binds_.clear();
  instances_.clear();
  updateList_.clear();
  baseObjects_.clear();
  nextInstance_ = 0;
}

void TalmereLayoutBlock::LeaveLayoutMaps() {
  if (layout_ != nullptr) layout_->UnregisterKindContainers(GetName(), &kinds_);
}

bool TalmereLayoutBlock::UnloadBlock() {
  ReleaseContents();
  state_ = reloadAfterUnload_ ? kStart : kIdle;
  reloadAfterUnload_ = false;
  return true;
}

IMapInstance* TalmereLayoutBlock::FindInstance(std::int32_t type, const char* name) const {
  if (state_ == kIdle) return nullptr;
  if (const Instance::InstanceVectorContainer* list = kinds_.ForKind(type))
    return list->FindInstanceByName(name);
  return InstanceMapContainer::FindInstance(type, name);
}

}  // namespace Application::Scene::Actor::Map::Layout
