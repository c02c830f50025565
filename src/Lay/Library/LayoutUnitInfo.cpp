#include "src/Lay/Library/LayoutUnitInfo.h"

#include <cstring>
#include <vector>

#include "src/Lay/Interfaces/ILayoutBlock.h"
#include "src/Lay/Interfaces/ILayoutInstanceObject.h"
#include "src/Lay/Interfaces/ILayoutManager.h"
#include "src/Lay/Interfaces/ILayoutObjectFactory.h"
#include "src/Lay/Interfaces/ILayoutWorld.h"
#include "src/Lay/Interfaces/LayoutGlobals.h"
#include "src/Lay/Library/LayoutBlock.h"
#include "src/Lay/Library/LayoutInstanceObject.h"
#include "src/Lay/Library/LayoutTransform.h"

namespace YORB::Ulka::Engine::Lay::Parvel::Layout {

namespace {
const ImageView kNoUnitImage;
constexpr const char* kBaseObjectClass = "BaseObjects/BaseObject";

Math::Vector UnitPoint(float x, float y, float z) {
  return Math::Vector{x, y, z, 1.0f};
}

// The array a (pointer, count) pair of a unit record names; false when the
// count is negative or the array leaves the image. An empty array is sound.
bool ReadArray(const ImageView& image, Record record, std::uint32_t pointerField, std::uint32_t countField,
               std::uint32_t elementSize, std::uint32_t limit, std::uint32_t& offset, std::uint32_t& count) {
  std::int32_t signedCount = 0;
  if (!ReadField(image, record, pointerField, offset) || !ReadField(image, record, countField, signedCount))
    return false;
  if (signedCount < 0 || static_cast<std::uint32_t>(signedCount) > limit) return false;
  count = static_cast<std::uint32_t>(signedCount);
  if (count == 0) return true;
  return offset != 0 && image.Contains(offset, static_cast<std::uint64_t>(count) * elementSize);
}

struct PendingUnit {
  std::uint32_t offset;
  std::uint32_t depth;
};
}  // namespace

bool IsUnitTreeSound(const ImageView& image, Record unit) {
  std::uint32_t rootOffset = 0;
  if (!RecordOffset(image, unit, rootOffset) || !image.Contains(rootOffset, UnitRecord::kSize)) return false;
  // Depth-first walk with the path from the root kept, so a child pointing at
  // one of its ancestors is seen.
  std::vector<std::uint32_t> path;
  std::vector<PendingUnit> pending{{rootOffset, 0}};
  std::uint32_t units = 0;
  std::uint32_t members = 0;
  while (!pending.empty()) {
    const PendingUnit current = pending.back();
    pending.pop_back();
    path.resize(current.depth);
    if (current.depth >= kMaxUnitDepth || ++units > kMaxTreeUnits) return false;
    for (std::uint32_t ancestor : path)
      if (ancestor == current.offset) return false;
    path.push_back(current.offset);
    Record record = image.Bytes(current.offset, UnitRecord::kSize);
    std::uint32_t memberOffset = 0, memberCount = 0, childOffset = 0, childCount = 0;
    if (record == nullptr ||
        !ReadArray(image, record, UnitRecord::kMembers, UnitRecord::kMemberCount, UnitMemberRecord::kSize,
                   kMaxTreeMembers, memberOffset, memberCount) ||
        !ReadArray(image, record, UnitRecord::kChildren, UnitRecord::kChildCount, UnitRecord::kSize,
                   kMaxTreeUnits, childOffset, childCount))
      return false;
    members += memberCount;
    if (members > kMaxTreeMembers) return false;
    for (std::uint32_t i = childCount; i > 0; --i)
      pending.push_back({childOffset + (i - 1) * UnitRecord::kSize, current.depth + 1});
  }
  return true;
}

LayoutUnitInfo::LayoutUnitInfo() {
  Math::AffineMatrix::FromMatrix(parent_, IdentityMatrix());
}

LayoutUnitInfo::~LayoutUnitInfo() {
  ReleaseAllInstanceObjects();
  DestroyAllChildUnitInfos();
  DestroyMemberTable();
  children_.ClearAndFree();
  objects_.ClearAndFree();
  listeners_.ClearAndFree();
}

const ImageView& LayoutUnitInfo::Image() const {
  const ILayoutManager* manager = GetLayoutManager();
  return manager != nullptr ? manager->GetImage() : kNoUnitImage;
}

bool LayoutUnitInfo::Setup(Record unitTreeData, ILayoutInstanceObject* owner, ILayoutManager* manager,
                           ILayoutSetupListener* setupListener) {
  if (unitTreeData == nullptr) return false;
  const ImageView& image = manager != nullptr ? manager->GetImage() : kNoUnitImage;
  if (!IsUnitTreeSound(image, unitTreeData)) return false;
  owner_ = owner;
  Math::Matrix local = IdentityMatrix();
  if (owner != nullptr) owner->GetLocalMatrix(local);
  return Build(unitTreeData, owner, manager, setupListener, local);
}

bool LayoutUnitInfo::Build(Record unit, ILayoutInstanceObject* owner, ILayoutManager* manager,
                           ILayoutSetupListener* setupListener, const Math::Matrix& parent) {
  unit_ = unit;
  owner_ = owner;
  ILayoutUnitInfo* root = owner != nullptr ? owner->GetUnitRoot() : nullptr;
  SetParentTransform(parent);
  Math::Matrix local;
  Math::Matrix world;
  MultiplyMatrices(world, GetLocalMatrix(local), parent);
  const ImageView& image = manager != nullptr ? manager->GetImage() : kNoUnitImage;

  std::uint32_t offset = 0, count = 0;
  if (ReadArray(image, unit, UnitRecord::kMembers, UnitRecord::kMemberCount, UnitMemberRecord::kSize,
                kMaxTreeMembers, offset, count))
    for (std::uint32_t i = 0; i < count; ++i)
      BuildMember(image.Bytes(offset + i * UnitMemberRecord::kSize, UnitMemberRecord::kSize), manager,
                  setupListener, root, world);

  if (ReadArray(image, unit, UnitRecord::kChildren, UnitRecord::kChildCount, UnitRecord::kSize, kMaxTreeUnits,
                offset, count)) {
    ILayoutObjectFactory* factory = GetLayoutObjectFactory();
    for (std::uint32_t i = 0; i < count && factory != nullptr; ++i) {
      ILayoutUnitInfo* child = factory->CreateUnitInfo();
      if (child == nullptr) break;
      child->Build(image.Bytes(offset + i * UnitRecord::kSize, UnitRecord::kSize), owner, manager,
                   setupListener, world);
      AddChildUnitInfo(child);
    }
  }
  return true;
}

void LayoutUnitInfo::BuildMember(Record member, ILayoutManager* manager, ILayoutSetupListener* setupListener,
                                 ILayoutUnitInfo* root, const Math::Matrix& world) {
  const ImageView& image = manager != nullptr ? manager->GetImage() : kNoUnitImage;
  std::uint32_t memberId = 0;
  if (member == nullptr || !ReadField(image, member, UnitMemberRecord::kMemberId, memberId)) return;

  // The owner's override entry for this member (the first with its id).
  Record entry = nullptr;
  Record ownerRecord = owner_ != nullptr ? owner_->GetRecord() : nullptr;
  std::uint32_t entriesOffset = 0, entryCount = 0;
  if (ownerRecord != nullptr &&
      ReadArray(image, ownerRecord, InstanceRecord::kMemberEntries, InstanceRecord::kMemberEntryCount,
                TypeDataReference::kSize, kMaxTreeMembers, entriesOffset, entryCount)) {
    for (std::uint32_t i = 0; i < entryCount && entry == nullptr; ++i) {
      Record candidate = image.Bytes(entriesOffset + i * TypeDataReference::kSize, TypeDataReference::kSize);
      std::uint32_t id = 0;
      if (ReadField(image, candidate, TypeDataReference::kMemberId, id) && id == memberId) entry = candidate;
    }
  }

  Record definition = ResolveField(image, member, UnitMemberRecord::kDefinition, kRecordHeaderSize);
  if (definition == nullptr || !IsRecordOfClass(image, definition, kBaseObjectClass) || manager == nullptr)
    return;
  ILayoutBaseObject* base = manager->FindBaseObject(definition);
  if (base == nullptr) base = manager->CreateBaseObjectFromRecord(definition, setupListener);
  if (base == nullptr) return;
  ILayoutObjectFactory* factory = GetLayoutObjectFactory();
  ILayoutInstanceObject* object = factory != nullptr ? factory->CreateInstanceObject(definition) : nullptr;
  if (object == nullptr) return;

  object->SetLayoutManager(owner_ != nullptr ? owner_->GetLayoutManager() : manager);
  object->SetBlock(owner_ != nullptr ? owner_->GetBlock() : nullptr);
  object->SetUnitRoot(root);
  object->SetUnitMemberRecord(member);
  object->SetTypeDataReference(entry);
  object->SetBaseObject(base);
  // A member without an override entry keeps the construction defaults
  // (visible, built when its resources are bound).
  std::uint8_t flags = 0;
  if (entry != nullptr && ReadField(image, entry, TypeDataReference::kFlags, flags)) {
    object->SetVisible((flags & TypeDataReference::kVisible) != 0);
    object->SetInitTypeSpecOnResBound((flags & TypeDataReference::kInitTypeSpecOnResBound) != 0);
  }
  if (base->GetType() != BaseObjectType::kUnitTree) BindMember(object, world);
  AddInstanceObject(object);
  object->Release();
  if (root != nullptr) root->RegisterMember(memberId, object);
}

void LayoutUnitInfo::BindMember(ILayoutInstanceObject* member, const Math::Matrix& world) {
  if (ILayoutBaseObject* base = member != nullptr ? member->GetBaseObject() : nullptr)
    base->OnInstanceBound(member, &world);
}

std::int32_t LayoutUnitInfo::GetUnitId() const {
  std::int32_t id = -1;
  if (unit_ == nullptr || !ReadField(Image(), unit_, UnitRecord::kUnitId, id)) return -1;
  return id;
}

bool LayoutUnitInfo::ReadVector(std::uint32_t field, bool pointer, Math::Vector& out) const {
  if (unit_ == nullptr) return false;
  Record values = pointer ? ResolveField(Image(), unit_, field, 3 * sizeof(float))
                          : EmbeddedRecord(Image(), unit_, field, 3 * sizeof(float));
  if (values == nullptr) return false;
  float v[3];
  std::memcpy(v, values, sizeof v);
  out = UnitPoint(v[0], v[1], v[2]);
  return true;
}

Math::Vector& LayoutUnitInfo::GetDefaultTranslation(Math::Vector& out) const {
  if (!ReadVector(UnitRecord::kTranslation, false, out)) out = UnitPoint(0, 0, 0);
  return out;
}

Math::Vector& LayoutUnitInfo::GetDefaultRotation(Math::Vector& out) const {
  if (!ReadVector(UnitRecord::kRotation, true, out)) out = UnitPoint(0, 0, 0);
  return out;
}

Math::Vector& LayoutUnitInfo::GetDefaultScale(Math::Vector& out) const {
  if (!ReadVector(UnitRecord::kScale, true, out)) out = UnitPoint(0, 0, 0);
  return out;
}

Math::Vector& LayoutUnitInfo::GetLocal(std::int32_t kind, Math::Vector& out) const {
  const std::int16_t index = overrides_[kind];
  const ILayoutManager* manager = GetLayoutManager();
  const float* slot = index >= 0 && manager != nullptr ? manager->GetTransformEntry(kind, index) : nullptr;
  if (slot != nullptr) {
    out = UnitPoint(slot[0], slot[1], slot[2]);
    return out;
  }
  switch (kind) {
    case kTranslation:
      return GetDefaultTranslation(out);
    case kRotation:
      return GetDefaultRotation(out);
    default:
      return GetDefaultScale(out);
  }
}

void LayoutUnitInfo::SetLocal(std::int32_t kind, const Math::Vector& value) {
  ILayoutManager* manager = GetLayoutManager();
  if (manager == nullptr) return;
  if (overrides_[kind] < 0)
    overrides_[kind] = static_cast<std::int16_t>(manager->AllocateTransformEntry(kind));
  if (overrides_[kind] < 0) return;
  const float entry[3] = {value.x, value.y, value.z};
  manager->SetTransformEntry(kind, overrides_[kind], entry);
  SetTransformChanged(true);
}

std::int16_t LayoutUnitInfo::GetTransformOverrideIndex(std::int32_t kind) const {
  return kind >= kTranslation && kind <= kScale ? overrides_[kind] : -1;
}

Math::Matrix& LayoutUnitInfo::GetLocalMatrix(Math::Matrix& out) const {
  Math::Vector t, r, s;
  return ComposeLocalMatrix(out, GetLocalTranslation(t), GetLocalRotation(r), GetLocalScale(s));
}

void LayoutUnitInfo::SetTransformChanged(bool changed) {
  flags_ = changed ? (flags_ | kTransformChanged) : (flags_ & ~kTransformChanged);
  Math::Matrix parent;
  ApplyParentTransform(GetParentTransform(parent));
}

void LayoutUnitInfo::SetVisible(bool visible) {
  flags_ = visible ? (flags_ | kVisible) : (flags_ & ~kVisible);
}

void LayoutUnitInfo::DestroyChild(ILayoutUnitInfo* child) {
  child->NotifyDestroyed();
  if (ILayoutObjectFactory* factory = GetLayoutObjectFactory())
    factory->DestroyUnitInfo(child);
  else
    delete child;
}

void LayoutUnitInfo::DestroyChildUnitInfo(ILayoutUnitInfo* child) {
  const std::int32_t index = children_.IndexOf(child);
  if (index < 0) return;
  DestroyChild(child);
  children_.RemoveAt(static_cast<std::uint32_t>(index));
}

void LayoutUnitInfo::DestroyAllChildUnitInfos() {
  for (std::uint32_t i = 0; i < children_.GetCount(); ++i)
    if (children_[i] != nullptr) DestroyChild(children_[i]);
  children_.Clear();
}

void LayoutUnitInfo::AddInstanceObject(ILayoutInstanceObject* object) {
  if (object == nullptr || !objects_.Append(object)) return;
  object->AddRef();
}

void LayoutUnitInfo::RemoveInstanceObject(ILayoutInstanceObject* object) {
  if (object != nullptr && objects_.RemoveFirst(object)) object->Release();
}

void LayoutUnitInfo::ReleaseAllInstanceObjects() {
  Common::TDynamicPointerArray<ILayoutInstanceObject> moved;
  moved.Swap(objects_);
  for (std::uint32_t i = 0; i < moved.GetCount(); ++i) moved[i]->Release();
}

void LayoutUnitInfo::CreateMemberTable() {
  DestroyMemberTable();
  members_ = new (UnitTreeInstanceObjectTable::kCategory) UnitTreeInstanceObjectTable();
}

void LayoutUnitInfo::DestroyMemberTable() {
  delete members_;
  members_ = nullptr;
}

const ILayoutInstanceObject* LayoutUnitInfo::FindMember(std::uint32_t id) const {
  return members_ != nullptr ? static_cast<const UnitTreeInstanceObjectTable*>(members_)->Find(id) : nullptr;
}

ILayoutInstanceObject* LayoutUnitInfo::FindMember(std::uint32_t id) {
  return members_ != nullptr ? members_->Find(id) : nullptr;
}

std::uint32_t LayoutUnitInfo::GetMemberIdOf(const ILayoutInstanceObject* object) const {
  return members_ != nullptr ? members_->FindIdOf(object) : 0;
}

void LayoutUnitInfo::RegisterMember(std::uint32_t id, ILayoutInstanceObject* object) {
  if (members_ != nullptr) members_->Insert(id, object);
}

void LayoutUnitInfo::UnregisterMember(std::uint32_t id) {
  if (members_ != nullptr) members_->Erase(id);
}

const ILayoutUnitInfo* LayoutUnitInfo::FindUnitInfoByUnitId(std::int32_t id) const {
  if (GetUnitId() == id) return this;
  for (std::uint32_t i = 0; i < children_.GetCount(); ++i)
    if (const ILayoutUnitInfo* found =
            static_cast<const ILayoutUnitInfo*>(children_[i])->FindUnitInfoByUnitId(id))
      return found;
  return nullptr;
}

ILayoutUnitInfo* LayoutUnitInfo::FindUnitInfoByUnitId(std::int32_t id) {
  if (GetUnitId() == id) return this;
  for (std::uint32_t i = 0; i < children_.GetCount(); ++i)
    if (ILayoutUnitInfo* found = children_[i]->FindUnitInfoByUnitId(id)) return found;
  return nullptr;
}

const ILayoutManager* LayoutUnitInfo::GetLayoutManager() const {
  return owner_ != nullptr ? static_cast<const ILayoutInstanceObject*>(owner_)->GetLayoutManager() : nullptr;
}

ILayoutManager* LayoutUnitInfo::GetLayoutManager() {
  return owner_ != nullptr ? owner_->GetLayoutManager() : nullptr;
}

const ILayoutBlock* LayoutUnitInfo::GetBlock() const {
  return owner_ != nullptr ? static_cast<const ILayoutInstanceObject*>(owner_)->GetBlock() : nullptr;
}

ILayoutBlock* LayoutUnitInfo::GetBlock() {
  return owner_ != nullptr ? owner_->GetBlock() : nullptr;
}

ILayoutInstanceObject* LayoutUnitInfo::FindInstanceObjectByName(const char* name, bool recursive) {
  if (name == nullptr) return nullptr;
  if (ILayoutInstanceObject* found = FindByNameKey(objects_, name, IdCodeOf(name))) return found;
  if (!recursive) return nullptr;
  for (std::uint32_t i = 0; i < children_.GetCount(); ++i)
    if (ILayoutInstanceObject* found = children_[i]->FindInstanceObjectByName(name, true)) return found;
  return nullptr;
}

void LayoutUnitInfo::CollectBaseObjects(Common::TDynamicPointerArray<ILayoutBaseObject>& out,
                                        bool includeAll) {
  CollectBaseObjectsOf(objects_, out, includeAll, false);
  for (std::uint32_t i = 0; i < children_.GetCount(); ++i) children_[i]->CollectBaseObjects(out, includeAll);
}

void LayoutUnitInfo::AddListener(ILayoutUnitInfoListener* listener) {
  if (listener != nullptr) listeners_.Append(listener);
}

void LayoutUnitInfo::RemoveListener(ILayoutUnitInfoListener* listener) {
  if (listener != nullptr) listeners_.RemoveFirst(listener);
}

void LayoutUnitInfo::NotifyDestroyed() {
  for (std::uint32_t i = 0; i < listeners_.GetCount(); ++i)
    if (ILayoutUnitInfoListener* listener = listeners_[i]) listener->OnUnitInfoDestroyed(this);
}

bool LayoutUnitInfo::NeedsUpdate() const {
  for (std::uint32_t i = 0; i < objects_.GetCount(); ++i)
    if (objects_[i]->NeedsUpdate()) return true;
  for (std::uint32_t i = 0; i < children_.GetCount(); ++i)
    if (children_[i]->NeedsUpdate()) return true;
  return false;
}

void LayoutUnitInfo::Update(std::uint64_t time) {
  for (std::uint32_t i = 0; i < objects_.GetCount(); ++i) objects_[i]->Update(time);
  for (std::uint32_t i = 0; i < children_.GetCount(); ++i) children_[i]->Update(time);
}

void LayoutUnitInfo::ApplyVisibility(bool parentVisible) {
  const bool visible = parentVisible && IsVisible();
  for (std::uint32_t i = 0; i < objects_.GetCount(); ++i) objects_[i]->ApplyVisibility(visible);
  for (std::uint32_t i = 0; i < children_.GetCount(); ++i) children_[i]->ApplyVisibility(visible);
}

void LayoutUnitInfo::ApplyParentTransform(const Math::Matrix& parent) {
  SetParentTransform(parent);
  Math::Matrix local;
  Math::Matrix world;
  MultiplyMatrices(world, GetLocalMatrix(local), parent);
  for (std::uint32_t i = 0; i < objects_.GetCount(); ++i) objects_[i]->ApplyParentTransform(world);
  for (std::uint32_t i = 0; i < children_.GetCount(); ++i) children_[i]->ApplyParentTransform(world);
}

void LayoutUnitInfo::SetOwner(ILayoutManager* manager, ILayoutBlock* block) {
  for (std::uint32_t i = 0; i < objects_.GetCount(); ++i) objects_[i]->SetOwner(block, manager);
  for (std::uint32_t i = 0; i < children_.GetCount(); ++i) children_[i]->SetOwner(manager, block);
}

}  // namespace YORB::Ulka::Engine::Lay::Parvel::Layout
