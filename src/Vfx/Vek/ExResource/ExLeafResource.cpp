#include "src/Vfx/Vek/ExResource/ExLeafResource.h"

#include <algorithm>
#include <set>

#include "src/Vfx/Vek/Core/Context.h"
#include "src/Vfx/Vek/Core/DataLeaf.h"
#include "src/Vfx/Vek/Core/EffectData.h"
#include "src/Vfx/Vek/Core/RootTemplate.h"
#include "src/Vfx/Vek/Effect/Effect.h"
#include "src/Vfx/Vek/ExResource/ExEffectResource.h"
#include "src/Vfx/Vek/ExResource/ExResourceManager.h"

namespace YORB::Ulka::Engine::Vfx::Vek::ExResource {

namespace {
using LeafRoot::kVersionWithGroups;
using LeafRoot::kVersionWithoutGroups;
constexpr std::size_t kClassPathLimit = 256;

const ResultEntry kLeafTable[] = {
    {2, "missing LeafItem binary. (LeafItem binary が存在しない)    "},
    {2, "missing resource. (参照りそーすが存在しないので Data::Leaf が生成できない)    "},
    {2, "reference veffbin version error. (対応する veffbin が不整合)    "},
    {2, "CreateEffect error by Data::Leaf. (Data::Leaf による CreateEffect() エラー)    "},
    {1, "vleaf(vleafins) version error. (もしくは vleaf 自身のデータがおかしい)    "},
    {4, "fail bind LeafItem. (Data::Effect との関連付けを失敗した LeafItem が存在します)    "},
    {3, "missing Data::Leaf. (Data::Leaf が存在しない)    "},
    {1, "not supplied with memory. not create Data::Leaf. (メモリ不足により Data::Leaf が生成できない)    "},
    {1,
     "not supplied with memory. not create stl alloc pool. "
     "(深刻なメモリ不足により stl alloc pool が生成できないので何もできない)    "},
    {1, "vleaf(vleafins) active control version error.    "},
    {1,
     "not supplied with memory. not create reference resource wlist. "
     "(深刻なメモリ不足により reference resource list が生成できないので何もできない)    "},
    {1,
     "not supplied with memory. not create binary id map. "
     "(深刻なメモリ不足により binary id map が生成できないので何もできない)    "},
};
const ResultEntry kLeafinsTable[] = {
    {2, "missing LeafInstanceItem binary. (LeafInstanceItem binary  が存在しない)    "},
    {2, "missing resource. (参照りそーすが存在しないので Data::Leafins が生成できない)    "},
    {3, "missing Data::Leafins. (Data::Leafins が存在しない)    "},
    {2, "CreateEffect error by Data::Leafins. (Data::Leafins による CreateEffect() エラー)    "},
    {1, "index over. (指定された index が最大値をオーバー)    "},
    {2, "unconformable vleaf binary. (対応する vleaf が不整合)    "},
    {1, "vleafins version errror. (vleafins 自身のデータが不正合)    "},
    {4, "fail bind Data::Leaf. (Data::Leaf との関連付けを失敗した LeafInstanceItem が存在します)    "},
    {4,
     "create Data::LeafinsGroup error. (Data::LeafinsGroup の生成を失敗した LeafInstanceGroupItem "
     "が存在します)    "},
    {2, "missing LeafInstanceGroupItem binary. (LeafInstanceGroupItem binary が存在しない)    "},
    {2,
     "missing reference resource. then not create Data::LeafinsGroup. "
     "(参照りそーすが存在しないので Data::LeafinsGroup が生成できない)    "},
    {3, "missing Data::LeafinsGroup. (Data::LeafinsGroup が存在しない)    "},
    {2, "CreateEffect error by Data::LeafinsGroup. (Data::LeafinsGroup による CreateEffect() エラー)    "},
    {1,
     "not supplied with memory. not create Data::Leafins. (メモリ不足により Data::Leafins が生成できない)   "
     " "},
    {1,
     "not supplied with memory. not create Data::LeafinsGroup. (メモリ不足により Data::LeafinsGroup "
     "が生成できない)    "},
    {1,
     "not supplied with memory. not create stl alloc pool. "
     "(深刻なメモリ不足により stl alloc pool が生成できないので何もできない)    "},
    {1,
     "not supplied with memory. not create reference resource wlist. "
     "(深刻なメモリ不足により reference resource list が生成できないので何もできない)    "},
    {1,
     "not supplied with memory. not create binary id map. "
     "(深刻なメモリ不足により binary id map が生成できないので何もできない)    "},
};

ResourceId IdAt(const ResourceImage& image, std::uint32_t at) {
  ResourceId id{};
  image.Image().Read(at, id.words);
  return id;
}
}  // namespace

// ---- leaf table -------------------------------------------------------------

ExLeafResource::ExLeafResource(ExResourceManager& manager, IResourceProvider* provider, std::uint32_t tag)
    : ExBaseResource(manager, provider, tag) {}

ExLeafResource::~ExLeafResource() {
  UnlinkFromReferrers();
  Unload();
}

std::unique_ptr<ExLeafResource> ExLeafResource::Create(ExResourceManager& manager,
                                                       IResourceProvider* provider, const void* bytes,
                                                       std::size_t size) {
  std::unique_ptr<ExLeafResource> r(new ExLeafResource(manager, provider, kTagLeaf));
  r->AttachCopyAndRead(bytes, size, kVersion);
  return r;
}

std::unique_ptr<ExLeafResource> ExLeafResource::CreateFromHandle(ExResourceManager& manager,
                                                                 IResourceProvider* provider,
                                                                 IVfxObject::ILinkHandle* handle) {
  std::unique_ptr<ExLeafResource> r(new ExLeafResource(manager, provider, kTagLeaf));
  r->AttachAndRead(handle, kVersion);
  return r;
}

const ResultEntry* ExLeafResource::ResultTable(std::size_t& count) const {
  count = std::size(kLeafTable);
  return kLeafTable;
}

bool ExLeafResource::ReadLeafRoot(std::uint32_t itemSize, std::uint16_t) {
  items_.clear();
  itemMap_.clear();
  SetId(image_.RootId(LeafRoot::kIdAt));
  version_ = image_.Root<std::uint16_t>(LeafRoot::kVersionAt);
  if (version_ != kVersionWithoutGroups && version_ != kVersionWithGroups) return false;
  const std::uint32_t slot = image_.Root<std::uint32_t>(LeafRoot::kItemsAt);
  const std::int32_t count = image_.Root<std::int32_t>(LeafRoot::kItemCountAt);
  if (count < 0 || (count > 0 && (slot == 0 || slot % 4 != 0 ||
                                  !image_.Image().Contains(slot, std::uint64_t(count) * itemSize))))
    return false;
  for (std::int32_t i = 0; i < count; ++i) {
    const std::uint32_t at = slot + static_cast<std::uint32_t>(i) * itemSize;
    Item item{image_.Slot(at, LeafItem::kIdAt), at};
    if (!itemMap_.emplace(item.id, at).second) return false;  // ids are unique
    items_.push_back(item);
  }
  if (items_.size() > UINT16_MAX) return false;  // the resume index is 16-bit
  if (items_.empty()) flags_ |= kNoItems;
  flags_ |= kAccepted;
  return true;
}

bool ExLeafResource::ReadRoot() {
  if (!ReadLeafRoot(LeafItem::kSize, kVersion)) return false;
  for (const Item& item : items_) AddReference(kTagEffect, IdAt(image_, item.offset + LeafItem::kEffectIdAt));
  return true;
}

namespace {

// An item's id list: every entry inside the image, no id longer than 16
// bytes; an entry of length 0 is a slot without id.
bool ReadObjectIds(const ResourceImage& image, std::uint32_t item, std::uint32_t slotAt,
                   std::uint32_t countAt, std::vector<std::vector<std::uint8_t>>& out) {
  const std::uint32_t slot = image.Slot(item, slotAt);
  const std::int32_t count = static_cast<std::int32_t>(image.Slot(item, countAt));
  if (count == 0) return true;
  if (count < 0 || slot == 0 || !image.Image().Contains(slot, std::uint64_t(count) * ObjectIdEntry::kSize))
    return false;
  out.reserve(static_cast<std::size_t>(count));
  for (std::int32_t i = 0; i < count; ++i) {
    const std::uint32_t at = slot + static_cast<std::uint32_t>(i) * ObjectIdEntry::kSize;
    std::uint32_t length = 0;
    image.Image().Read(at + ObjectIdEntry::kLengthAt, length);
    if (length > ObjectIdEntry::kMaxLength) return false;
    const auto* bytes =
        static_cast<const std::uint8_t*>(image.Image().Bytes(at + ObjectIdEntry::kBytesAt, length));
    out.emplace_back(bytes, bytes + length);
  }
  return true;
}

}  // namespace

bool ReadLeafDescription(const ResourceImage& image, std::uint32_t item, Data::LeafDescription& out) {
  const std::uint32_t slot = image.Slot(item, LeafItem::kControlsAt);
  const std::int32_t count = static_cast<std::int32_t>(image.Slot(item, LeafItem::kControlCountAt));
  if (count < 0 ||
      (count != 0 && (slot == 0 || !image.Image().Contains(slot, std::uint64_t(count) * LeafControl::kSize))))
    return false;
  for (std::int32_t i = 0; i < count; ++i) {
    const std::uint32_t at = slot + static_cast<std::uint32_t>(i) * LeafControl::kSize;
    const char* path = image.Image().Text(image.Slot(at, LeafControl::kClassPathAt), kClassPathLimit);
    std::int16_t id = 0;
    std::int32_t value = 0;
    image.Image().Read(at + LeafControl::kIdAt, id);
    image.Image().Read(at + LeafControl::kValueAt, value);
    if (path == nullptr) return false;
    out.controls.push_back({path, id, value});
  }
  return ReadObjectIds(image, item, LeafItem::kActorIdsAt, LeafItem::kActorIdCountAt, out.actorIds) &&
         ReadObjectIds(image, item, LeafItem::kTargetIdsAt, LeafItem::kTargetIdCountAt, out.targetIds);
}

bool ExLeafResource::ReadDescription(std::uint32_t item, Data::LeafDescription& out) const {
  return ReadLeafDescription(image_, item, out);
}

bool ExLeafResource::CompleteDescription(Data::LeafDescription& description) const {
  if (!description.controls.empty() || (description.actorIds.empty() && description.targetIds.empty()))
    return true;
  // Ids without a control list: the leaf keeps the default root controls a
  // leaf without list has, with their default parameters.
  const RootTemplate* root = GetManager().GetContext().GetRootTemplate();
  if (root == nullptr || root->parameters == nullptr) return false;
  for (std::int32_t i = 0; i < root->parameters->count; ++i) {
    const Control::DefaultLeafControl::LeafParameterEntry& e = root->parameters->entries[i];
    if (e.descriptor == nullptr || e.descriptor->classPath == nullptr) return false;
    description.controls.push_back({e.descriptor->classPath, e.id, reinterpret_cast<std::intptr_t>(e.data)});
  }
  return true;
}

std::shared_ptr<Data::Leaf> ExLeafResource::GetLeafShared(std::uint32_t itemId) const {
  const auto it = leafMap_.find(itemId);
  return it != leafMap_.end() ? it->second.leaf : nullptr;
}

Data::Leaf* ExLeafResource::FindOrCreateLeaf(std::uint32_t itemId, bool create, std::uint16_t* code) {
  std::uint16_t c = 0;
  Data::Leaf* result = nullptr;
  if ((flags_ & kNoItems) != 0 || (flags_ & kAccepted) == 0) {
    c = kMissingLeaf;
  } else if (const auto it = leafMap_.find(itemId); it != leafMap_.end()) {
    result = it->second.leaf.get();
    if (result == nullptr) c = kEffectVersion;
  } else if (!create) {
    c = kMissingLeaf;
  } else if (const auto item = itemMap_.find(itemId); item == itemMap_.end()) {
    c = kMissingItem;
  } else {
    auto* effect = static_cast<ExEffectResource*>(
        FindReference(kTagEffect, IdAt(image_, item->second + LeafItem::kEffectIdAt)));
    if (effect == nullptr || !effect->IsBuilt()) {
      // Not there yet (or not built): tried again when it is.
      c = kMissingResource;
    } else if (effect->GetLeaf() == nullptr) {
      leafMap_[itemId] = {};
      c = kEffectVersion;
    } else {
      // The leaf refers to the description's id bytes: the description
      // lives as long as the leaf.
      auto description = std::make_shared<Data::LeafDescription>();
      std::string error;
      std::unique_ptr<Data::Leaf> leaf;
      if (ReadDescription(item->second, *description) && CompleteDescription(*description))
        leaf = Data::Leaf::Create(GetManager().GetContext(), *effect->GetEffectData(),
                                  description->controls.empty() ? nullptr : description.get(), &error);
      if (leaf == nullptr) {
        c = kBindFailed;
      } else {
        LeafSlot slot;
        slot.data = effect->GetEffectData();
        slot.leaf = std::shared_ptr<Data::Leaf>(leaf.release(),
                                                [data = slot.data, description](Data::Leaf* l) { delete l; });
        memoryBytes_ += slot.leaf->GetMemorySize();
        result = slot.leaf.get();
        leafMap_[itemId] = std::move(slot);
      }
    }
  }
  if (code != nullptr) *code = c;
  return result;
}

std::uint16_t ExLeafResource::BuildItem(std::uint32_t itemId) {
  std::uint16_t code = 0;
  FindOrCreateLeaf(itemId, true, &code);
  return code;
}

bool ExLeafResource::CheckComplete() const {
  return std::all_of(items_.begin(), items_.end(), [&](const Item& item) {
    const auto it = leafMap_.find(item.id);
    return it != leafMap_.end() && it->second.leaf != nullptr;
  });
}

std::size_t ExLeafResource::GetBuiltCount() const {
  return static_cast<std::size_t>(std::count_if(leafMap_.begin(), leafMap_.end(),
                                                [](const auto& e) { return e.second.leaf != nullptr; }));
}

bool ExLeafResource::ProcessStep(ExResourceManager* manager) {
  SweepRetired();
  if ((flags_ & kAccepted) == 0) return true;
  ClearResult();
  if (IsBuilt()) return true;
  ResolveReferences();
  const std::size_t first = manager != nullptr ? resumeIndex_ : 0;
  for (std::size_t i = first; i < items_.size(); ++i) {
    const std::uint16_t code = BuildItem(items_[i].id);
    if (code != 0) {
      SetResult(code);
      ReportResult();
    }
    if (manager != nullptr && !manager->HasTimeLeft() && i + 1 < items_.size()) {
      resumeIndex_ = static_cast<std::uint16_t>(i + 1);
      return false;
    }
  }
  resumeIndex_ = 0;
  SetBuilt(CheckComplete());
  return true;
}

void ExLeafResource::DropLeavesFor(ExBaseResource& effect) {
  const auto* e = static_cast<const ExEffectResource*>(&effect);
  bool dropped = false;
  for (auto it = leafMap_.begin(); it != leafMap_.end();) {
    const bool onEffect = effect.GetKind() == Kind::Effect && it->second.data != nullptr &&
                          it->second.data == e->GetEffectData();
    const bool named = it->second.leaf == nullptr;  // null entries are tried again
    if (onEffect || named) {
      Retire(it->second.data, it->second.leaf);
      it = leafMap_.erase(it);
      dropped = true;
    } else {
      ++it;
    }
  }
  if (dropped) {
    flags_ &= ~kBuilt;
    resumeIndex_ = 0;
    NotifyReferrersChanged();
  }
}

void ExLeafResource::OnReferenceChanged(ExBaseResource& resource) {
  DropLeavesFor(resource);
}

std::uint32_t ExLeafResource::MapIdAt(std::size_t position) const {
  auto it = leafMap_.begin();
  std::advance(it, static_cast<std::ptrdiff_t>(position));
  return it->first;
}

Effect* ExLeafResource::CreateEffect(std::uint32_t itemId, IVfxObject::IEffectResolver* resolver) {
  std::uint16_t code = 0;
  Data::Leaf* leaf = FindOrCreateLeaf(itemId, false, &code);
  SetResult(code);
  if (leaf != nullptr) {
    Effect* effect = Effect::CreateResolved(*leaf, nullptr, Effect::Kind::Full, resolver, nullptr);
    if (effect != nullptr) {
      ClearResult();
      return effect;
    }
    SetResult(kCreateEffect);
  }
  ReportResult();
  return nullptr;
}

bool ExLeafResource::QueryLeafValues(std::uint32_t itemId, float (&box)[2][4], float& a, float& b) {
  std::uint16_t code = 0;
  Data::Leaf* leaf = FindOrCreateLeaf(itemId, false, &code);
  SetResult(code);
  if (leaf != nullptr && leaf->GetPlacement(box, a, b)) {
    ClearResult();
    return true;
  }
  if (leaf != nullptr) SetResult(kCreateEffect);
  ReportResult();
  return false;
}

Effect* ExLeafResource::CreateEffectByIndex(std::int32_t position, IVfxObject::IEffectResolver* resolver) {
  if ((flags_ & kNoItems) != 0 || (flags_ & kAccepted) == 0 || position < 0) return nullptr;
  if (static_cast<std::size_t>(position) >= MapSize()) {
    SetResult(kVersion);  // "index over" in both tables
    ReportResult();
    return nullptr;
  }
  return CreateEffect(MapIdAt(static_cast<std::size_t>(position)), resolver);
}

void ExLeafResource::CreateLeavesFor(const ResourceId& id) {
  ClearResult();
  if (IsBuilt() || (flags_ & kAccepted) == 0) return;
  ResolveReferences();
  for (const Item& item : items_) {
    if (IdAt(image_, item.offset + LeafItem::kEffectIdAt) != id) continue;
    const std::uint16_t code = BuildItem(item.id);
    if (code != 0) {
      SetResult(code);
      ReportResult();
    }
  }
  SetBuilt(CheckComplete());
}

bool ExLeafResource::SetItemUsable(std::uint32_t itemId, bool on) {
  if (ItemKindOf(itemId) != kItemKindLeaf) return false;
  Data::Leaf* leaf = FindOrCreateLeaf(itemId, false, nullptr);
  if (leaf == nullptr) return false;
  leaf->SetUsable(on);
  return true;
}

std::int32_t ExLeafResource::ActorIdOf(const Data::BaseLeaf* leaf, std::int32_t index,
                                       const std::uint8_t** out) {
  if (out != nullptr) *out = nullptr;
  if (leaf == nullptr || leaf->GetActorIds() == nullptr) return 0;
  const auto* entry = leaf->GetActorIds()->GetEntry(index);
  if (entry == nullptr) return 0;
  if (out != nullptr) *out = leaf->GetActorIds()->GetId(index);
  return entry->length;
}

std::int32_t ExLeafResource::GetItemActorIdCount(std::uint32_t itemId) {
  const Data::Leaf* leaf = FindOrCreateLeaf(itemId, false, nullptr);
  return leaf != nullptr ? leaf->GetActorIdCount() : 0;
}

std::int32_t ExLeafResource::GetItemActorId(std::uint32_t itemId, std::int32_t index,
                                            const std::uint8_t** out) {
  return ActorIdOf(FindOrCreateLeaf(itemId, false, nullptr), index, out);
}

std::size_t ExLeafResource::ListLeafData(const Data::BaseLeaf** out, std::size_t capacity) const {
  std::size_t written = 0, seen = 0;
  for (auto it = leafMap_.begin(); it != leafMap_.end() && seen < capacity; ++it, ++seen)
    if (it->second.leaf != nullptr && out != nullptr) out[written++] = it->second.leaf.get();
  return written;
}

std::uint32_t ExLeafResource::FindItemInTree(std::uint32_t itemId) const {
  const auto& image = image_.Image();
  // A well-formed tree's items are distinct records, so no walk of one
  // needs more visits than the image holds items.
  std::size_t budget = image.Size() / LeafItem::kSize;
  struct Array {
    std::uint32_t at;
    std::int32_t left;
  };
  std::vector<Array> stack;
  std::set<std::uint32_t> seen;  // each array is walked once
  auto push = [&](std::uint32_t slot, std::int32_t count) {
    if (count > 0 && slot != 0 && slot % 4 == 0 &&
        image.Contains(slot, std::uint64_t(count) * LeafItem::kSize) && seen.insert(slot).second)
      stack.push_back({slot, count});
  };
  push(image_.Root<std::uint32_t>(LeafRoot::kItemsAt), image_.Root<std::int32_t>(LeafRoot::kItemCountAt));
  while (!stack.empty() && budget > 0) {
    Array& top = stack.back();
    if (top.left == 0) {
      stack.pop_back();
      continue;
    }
    const std::uint32_t item = top.at;
    top.at += LeafItem::kSize;
    --top.left;
    --budget;
    if (image_.Slot(item, LeafItem::kIdAt) == itemId) return item;
    std::int32_t children = 0;
    image.Read(item + LeafItem::kChildCountAt, children);
    push(image_.Slot(item, LeafItem::kChildrenAt), children);
  }
  return 0;
}

void ExLeafResource::Rebuild() {
  Unload();
  ProcessNow();
}

void ExLeafResource::Unload() {
  for (auto& [id, slot] : leafMap_) Retire(slot.data, slot.leaf);
  if (!leafMap_.empty()) NotifyReferrersChanged();
  leafMap_.clear();
  memoryBytes_ = 0;
  resumeIndex_ = 0;
  ExBaseResource::Unload();
}

// ---- leaf-instance table ----------------------------------------------------

ExLeafinsResource::ExLeafinsResource(ExResourceManager& manager, IResourceProvider* provider)
    : ExLeafResource(manager, provider, kTagLeafins) {}

ExLeafinsResource::~ExLeafinsResource() {
  UnlinkFromReferrers();
  Unload();
}

std::unique_ptr<ExLeafinsResource> ExLeafinsResource::Create(ExResourceManager& manager,
                                                             IResourceProvider* provider, const void* bytes,
                                                             std::size_t size) {
  std::unique_ptr<ExLeafinsResource> r(new ExLeafinsResource(manager, provider));
  r->AttachCopyAndRead(bytes, size, kVersion);
  return r;
}

std::unique_ptr<ExLeafinsResource> ExLeafinsResource::CreateFromHandle(ExResourceManager& manager,
                                                                       IResourceProvider* provider,
                                                                       IVfxObject::ILinkHandle* handle) {
  std::unique_ptr<ExLeafinsResource> r(new ExLeafinsResource(manager, provider));
  r->AttachAndRead(handle, kVersion);
  return r;
}

const ResultEntry* ExLeafinsResource::ResultTable(std::size_t& count) const {
  count = std::size(kLeafinsTable);
  return kLeafinsTable;
}

bool ExLeafinsResource::ReadRoot() {
  groups_.clear();
  if (!ReadLeafRoot(LeafinsItem::kSize, kVersion)) return false;
  // Refused data is not accepted: nothing is built from it.
  auto refuse = [this] {
    flags_ &= ~kAccepted;
    groups_.clear();
    return false;
  };
  for (const Item& item : items_) {
    if (ItemKindOf(item.id) != kItemKindLeafins) return refuse();
    AddReference(kTagLeaf, IdAt(image_, item.offset + LeafinsItem::kLeafTableIdAt));
  }
  // Version 7 tables have no groups: whatever lies at the group fields is
  // not read.
  if (version_ >= kVersionWithGroups && !ReadGroups()) return refuse();
  if (!groups_.empty()) flags_ &= ~kNoItems;
  return true;
}

bool ExLeafinsResource::ReadGroups() {
  const std::uint32_t slot = image_.Root<std::uint32_t>(LeafRoot::kGroupsAt);
  const std::int32_t count = image_.Root<std::int32_t>(LeafRoot::kGroupCountAt);
  if (count == 0) return true;
  if (count < 0 || slot == 0 || slot % 4 != 0 ||
      !image_.Image().Contains(slot, std::uint64_t(count) * ExResource::GroupItem::kSize))
    return false;
  for (std::int32_t i = 0; i < count; ++i) {
    const std::uint32_t at = slot + static_cast<std::uint32_t>(i) * ExResource::GroupItem::kSize;
    GroupItem group;
    group.id = image_.Slot(at, ExResource::GroupItem::kIdAt);
    // Group ids are of their own kind and share the item map's id space.
    if (ItemKindOf(group.id) != kItemKindGroup || !itemMap_.emplace(group.id, at).second) return false;
    const std::uint32_t members = image_.Slot(at, ExResource::GroupItem::kMembersAt);
    const std::int32_t memberCount =
        static_cast<std::int32_t>(image_.Slot(at, ExResource::GroupItem::kMemberCountAt));
    if (memberCount < 0 ||
        (memberCount > 0 && (members == 0 || members % 4 != 0 ||
                             !image_.Image().Contains(members, std::uint64_t(memberCount) * 4))))
      return false;
    for (std::int32_t m = 0; m < memberCount; ++m)
      group.members.push_back(image_.Slot(members, static_cast<std::uint32_t>(m) * 4));
    groups_.push_back(std::move(group));
  }
  return groups_.size() <= UINT16_MAX;  // the resume index is 16-bit
}

Data::Leafins* ExLeafinsResource::FindOrCreateLeafins(std::uint32_t itemId, bool create,
                                                      std::uint16_t* code) {
  std::uint16_t c = 0;
  Data::Leafins* result = nullptr;
  if ((flags_ & kNoItems) != 0) {
    c = kMissingLeafins;
  } else if ((flags_ & kAccepted) == 0) {
    c = kVersion;
  } else if (const auto it = insMap_.find(itemId); it != insMap_.end()) {
    result = it->second.ins.get();
    if (result == nullptr) c = kUnconformable;
  } else if (!create) {
    c = kMissingLeafins;
  } else if (const auto item = itemMap_.find(itemId);
             item == itemMap_.end() || ItemKindOf(itemId) != kItemKindLeafins) {
    c = kMissingItem;
  } else {
    const std::uint32_t at = item->second;
    auto* table = FindReference(kTagLeaf, IdAt(image_, at + LeafinsItem::kLeafTableIdAt));
    auto* leafTable =
        table != nullptr && table->GetKind() == Kind::Leaf ? static_cast<ExLeafResource*>(table) : nullptr;
    std::shared_ptr<Data::Leaf> parent =
        leafTable != nullptr ? leafTable->GetLeafShared(image_.Slot(at, LeafinsItem::kLeafItemIdAt))
                             : nullptr;
    if (parent == nullptr) {
      c = kMissingResource;
    } else {
      auto description = std::make_shared<Data::LeafDescription>();
      std::string error;
      std::unique_ptr<Data::Leafins> ins;
      if (ReadDescription(at, *description)) ins = Data::Leafins::Create(*parent, *description, &error);
      if (ins == nullptr) {
        c = kNoLeafinsMemory;
      } else {
        InsSlot slot;
        slot.data = std::shared_ptr<Data::Effect>(parent, parent->GetDefinition());
        slot.table = table;
        slot.ins = std::shared_ptr<Data::Leafins>(ins.release(),
                                                  [parent, description](Data::Leafins* l) { delete l; });
        memoryBytes_ += slot.ins->GetMemorySize();
        result = slot.ins.get();
        insMap_[itemId] = std::move(slot);
      }
    }
  }
  if (code != nullptr) *code = c;
  return result;
}

std::uint16_t ExLeafinsResource::BuildItem(std::uint32_t itemId) {
  std::uint16_t code = 0;
  FindOrCreateLeafins(itemId, true, &code);
  return code;
}

bool ExLeafinsResource::CheckComplete() const {
  const bool items = std::all_of(items_.begin(), items_.end(), [&](const Item& item) {
    const auto it = insMap_.find(item.id);
    return it != insMap_.end() && it->second.ins != nullptr;
  });
  return items && (!HasGroups() || std::all_of(groups_.begin(), groups_.end(), [&](const GroupItem& g) {
           return groupMap_.count(g.id) != 0;
         }));
}

bool ExLeafinsResource::ProcessStep(ExResourceManager* manager) {
  SweepRetired();
  if ((flags_ & kAccepted) == 0) return true;
  ClearResult();
  if (IsBuilt()) return true;
  ResolveReferences();
  const std::size_t groupCount = HasGroups() ? groups_.size() : 0;
  // With a manager an interrupted build goes on where it stopped: in the
  // item pass, or (once that is over) in the group pass.
  const bool inGroups = manager != nullptr && groupPass_;
  if (!inGroups) {
    for (std::size_t i = manager != nullptr ? resumeIndex_ : 0; i < items_.size(); ++i) {
      const std::uint16_t code = BuildItem(items_[i].id);
      if (code != 0) {
        SetResult(code);
        ReportResult();
      }
      if (manager != nullptr && !manager->HasTimeLeft() && i + 1 < items_.size() + groupCount) {
        // Out of time after the last item: the groups are next.
        groupPass_ = i + 1 == items_.size();
        resumeIndex_ = groupPass_ ? 0 : static_cast<std::uint16_t>(i + 1);
        return false;
      }
    }
    if (manager != nullptr) groupPass_ = true;
    resumeIndex_ = 0;
  }
  for (std::size_t g = inGroups ? resumeIndex_ : 0; g < groupCount; ++g) {
    std::uint16_t code = 0;
    FindOrCreateGroup(groups_[g].id, true, &code);
    if (code != 0) {
      SetResult(code);
      ReportResult();
    }
    if (manager != nullptr && !manager->HasTimeLeft() && g + 1 < groupCount) {
      resumeIndex_ = static_cast<std::uint16_t>(g + 1);
      return false;
    }
  }
  resumeIndex_ = 0;
  groupPass_ = false;
  SetBuilt(CheckComplete());
  return true;
}

const ExLeafinsResource::GroupItem* ExLeafinsResource::FindGroupItem(std::uint32_t groupId) const {
  const auto it =
      std::find_if(groups_.begin(), groups_.end(), [&](const GroupItem& g) { return g.id == groupId; });
  return it != groups_.end() ? &*it : nullptr;
}

Data::LeafinsGroup* ExLeafinsResource::FindOrCreateGroup(std::uint32_t groupId, bool create,
                                                         std::uint16_t* code) {
  std::uint16_t c = 0;
  Data::LeafinsGroup* result = nullptr;
  if ((flags_ & kAccepted) == 0) {
    c = kVersion;
  } else if (!HasGroups()) {
    c = kMissingGroup;
  } else if (const auto it = groupMap_.find(groupId); it != groupMap_.end()) {
    result = it->second.get();
  } else if (!create) {
    c = kMissingGroup;
  } else if (const GroupItem* item = FindGroupItem(groupId); item == nullptr) {
    c = kMissingGroupItem;
  } else if ((result = CreateGroup(*item)) == nullptr) {
    c = kGroupReference;
  }
  if (code != nullptr) *code = c;
  return result;
}

Data::LeafinsGroup* ExLeafinsResource::CreateGroup(const GroupItem& item) {
  if (ItemKindOf(item.id) != kItemKindGroup || item.members.empty()) return nullptr;
  std::vector<Data::Leafins*> members;
  for (std::uint32_t id : item.members) {
    // Members are instances already made: a group never makes them.
    const auto it = ItemKindOf(id) == kItemKindLeafins ? insMap_.find(id) : insMap_.end();
    if (it == insMap_.end() || it->second.ins == nullptr) return nullptr;
    members.push_back(it->second.ins.get());
  }
  auto group = std::make_unique<Data::LeafinsGroup>(members.size());
  for (Data::Leafins* m : members) group->Add(m);
  memoryBytes_ += group->GetByteCount() + 4;
  Data::LeafinsGroup* made = group.get();
  groupMap_[item.id] = std::move(group);
  return made;
}

void ExLeafinsResource::DropGroupsOf(const Data::Leafins* ins) {
  for (auto it = groupMap_.begin(); it != groupMap_.end();) {
    if (ins == nullptr || it->second->Contains(ins)) {
      memoryBytes_ -= it->second->GetByteCount() + 4;
      it = groupMap_.erase(it);
      flags_ &= ~kBuilt;
    } else {
      ++it;
    }
  }
}

const Data::LeafinsGroup* ExLeafinsResource::GroupForEffect(std::uint32_t groupId) {
  std::uint16_t code = 0;
  const Data::LeafinsGroup* group =
      ItemKindOf(groupId) == kItemKindGroup ? FindOrCreateGroup(groupId, false, &code) : nullptr;
  SetResult(ItemKindOf(groupId) == kItemKindGroup ? code : static_cast<std::uint16_t>(kMissingLeafins));
  return group;
}

void ExLeafinsResource::GroupEffectMade(const Data::LeafinsGroup* group, bool made) {
  if (made) {
    ClearResult();
    return;
  }
  if (group != nullptr) SetResult(kGroupEffect);
  ReportResult();
}

std::uint32_t ExLeafinsResource::MapIdAt(std::size_t position) const {
  auto it = insMap_.begin();
  std::advance(it, static_cast<std::ptrdiff_t>(position));
  return it->first;
}

void ExLeafinsResource::OnReferenceChanged(ExBaseResource& resource) {
  bool dropped = false;
  for (auto it = insMap_.begin(); it != insMap_.end();) {
    if (it->second.table == &resource) {
      // Groups go before any of their members.
      DropGroupsOf(it->second.ins.get());
      Retire(it->second.data, it->second.ins);
      it = insMap_.erase(it);
      dropped = true;
    } else {
      ++it;
    }
  }
  if (dropped) {
    flags_ &= ~kBuilt;
    resumeIndex_ = 0;
    groupPass_ = false;
  }
}

Effect* ExLeafinsResource::CreateEffect(std::uint32_t itemId, IVfxObject::IEffectResolver* resolver) {
  std::uint16_t code = 0;
  const std::uint32_t kind = ItemKindOf(itemId);
  if (kind == kItemKindLeafins) {
    Data::Leafins* ins = FindOrCreateLeafins(itemId, false, &code);
    SetResult(code);
    if (ins != nullptr) {
      Effect* effect = Effect::CreateResolved(*ins, nullptr, Effect::Kind::Full, resolver, nullptr);
      if (effect != nullptr) {
        ClearResult();
        return effect;
      }
      SetResult(kCreateEffect);
    }
  } else if (kind == kItemKindGroup) {
    // A group is many effects: only CreateGroupEffect makes it.
    FindOrCreateGroup(itemId, false, &code);
    SetResult(code != 0 ? code : static_cast<std::uint16_t>(kGroupEffect));
  } else {
    SetResult(kMissingLeafins);
  }
  ReportResult();
  return nullptr;
}

bool ExLeafinsResource::QueryLeafValues(std::uint32_t itemId, float (&box)[2][4], float& a, float& b) {
  std::uint16_t code = 0;
  if (ItemKindOf(itemId) == kItemKindGroup) {
    const Data::LeafinsGroup* group = FindOrCreateGroup(itemId, false, &code);
    SetResult(code);
    if (group != nullptr && group->AnyPlacement(box, a, b)) {
      ClearResult();
      return true;
    }
    if (group != nullptr) SetResult(kGroupEffect);
    ReportResult();
    return false;
  }
  Data::Leafins* ins =
      ItemKindOf(itemId) == kItemKindLeafins ? FindOrCreateLeafins(itemId, false, &code) : nullptr;
  SetResult(ItemKindOf(itemId) == kItemKindLeafins ? code : static_cast<std::uint16_t>(kMissingGroup));
  if (ins != nullptr && ins->GetPlacement(box, a, b)) {
    ClearResult();
    return true;
  }
  if (ins != nullptr) SetResult(kCreateEffect);
  ReportResult();
  return false;
}

bool ExLeafinsResource::CollectLeafTableIds(std::uint32_t itemId, std::vector<ResourceId>& ids) const {
  if (ItemKindOf(itemId) != kItemKindLeafins) return false;
  const auto item = itemMap_.find(itemId);
  if (item == itemMap_.end()) return false;
  const ResourceId id = IdAt(image_, item->second + LeafinsItem::kLeafTableIdAt);
  if (std::find(ids.begin(), ids.end(), id) == ids.end()) ids.push_back(id);
  return true;
}

bool ExLeafinsResource::SetItemUsable(std::uint32_t itemId, bool on) {
  if (ItemKindOf(itemId) == kItemKindLeafins) {
    Data::Leafins* ins = FindOrCreateLeafins(itemId, false, nullptr);
    if (ins == nullptr) return false;
    ins->SetUsable(on);
    return true;
  }
  if (ItemKindOf(itemId) == kItemKindGroup) {
    Data::LeafinsGroup* group = FindOrCreateGroup(itemId, false, nullptr);
    if (group == nullptr) return false;
    on ? group->SetUsable() : group->ClearUsable();
    return true;
  }
  return false;
}

std::int32_t ExLeafinsResource::GetItemActorIdCount(std::uint32_t itemId) {
  if (ItemKindOf(itemId) == kItemKindGroup) {
    const Data::LeafinsGroup* group = FindOrCreateGroup(itemId, false, nullptr);
    std::int32_t sum = 0;
    for (std::size_t i = 0; group != nullptr && i < group->GetCount(); ++i)
      sum += group->GetMember(i)->GetActorIdCount();
    return sum;
  }
  const Data::Leafins* ins = FindOrCreateLeafins(itemId, false, nullptr);
  return ins != nullptr ? ins->GetActorIdCount() : 0;
}

std::int32_t ExLeafinsResource::GetItemActorId(std::uint32_t itemId, std::int32_t index,
                                               const std::uint8_t** out) {
  if (out != nullptr) *out = nullptr;
  if (ItemKindOf(itemId) != kItemKindGroup)
    return ActorIdOf(FindOrCreateLeafins(itemId, false, nullptr), index, out);
  // The index runs across the members in order.
  const Data::LeafinsGroup* group = FindOrCreateGroup(itemId, false, nullptr);
  for (std::size_t i = 0; group != nullptr && i < group->GetCount() && index >= 0; ++i) {
    const Data::Leafins* member = group->GetMember(i);
    if (index < member->GetActorIdCount()) return ActorIdOf(member, index, out);
    index -= member->GetActorIdCount();
  }
  return 0;
}

void ExLeafinsResource::CreateLeavesFor(const ResourceId& id) {
  if ((flags_ & kAccepted) == 0) {
    SetResult(kVersion);
    return;
  }
  ClearResult();
  if (IsBuilt()) return;
  ResolveReferences();
  std::vector<Data::Leafins*> made;
  for (const Item& item : items_) {
    if (IdAt(image_, item.offset + LeafinsItem::kLeafTableIdAt) != id) continue;
    std::uint16_t code = 0;
    if (Data::Leafins* ins = FindOrCreateLeafins(item.id, true, &code)) made.push_back(ins);
    if (code != 0) {
      SetResult(code);
      ReportResult();
    }
  }
  // The groups that hold an instance over that table.
  for (const GroupItem& group : HasGroups() ? groups_ : std::vector<GroupItem>{}) {
    const bool touches = std::any_of(group.members.begin(), group.members.end(), [&](std::uint32_t m) {
      const auto it = insMap_.find(m);
      return it != insMap_.end() && it->second.ins != nullptr &&
             std::find(made.begin(), made.end(), it->second.ins.get()) != made.end();
    });
    std::uint16_t code = 0;
    if (touches && FindOrCreateGroup(group.id, true, &code) == nullptr) {
      SetResult(code);
      ReportResult();
    }
  }
  SetBuilt(CheckComplete());
}

std::size_t ExLeafinsResource::GetBuiltCount() const {
  return static_cast<std::size_t>(
      std::count_if(insMap_.begin(), insMap_.end(), [](const auto& e) { return e.second.ins != nullptr; }));
}

std::size_t ExLeafinsResource::ListLeafData(const Data::BaseLeaf** out, std::size_t capacity) const {
  std::size_t written = 0, seen = 0;
  for (auto it = insMap_.begin(); it != insMap_.end() && seen < capacity; ++it, ++seen)
    if (it->second.ins != nullptr && out != nullptr) out[written++] = it->second.ins.get();
  return written;
}

void ExLeafinsResource::Unload() {
  DropGroupsOf(nullptr);
  groupPass_ = false;
  for (auto& [id, slot] : insMap_) Retire(slot.data, slot.ins);
  insMap_.clear();
  ExLeafResource::Unload();
}

}  // namespace YORB::Ulka::Engine::Vfx::Vek::ExResource
