#include "src/Lay/Library/LayoutBlock.h"

#include <algorithm>
#include <atomic>
#include <cstring>

#include "src/Lay/Interfaces/ILayoutInstanceObject.h"
#include "src/Lay/Interfaces/ILayoutInstanceObjectProperty.h"
#include "src/Lay/Interfaces/ILayoutManager.h"
#include "src/Lay/Interfaces/ILayoutUnitInfo.h"

namespace YORB::Ulka::Engine::Lay::Parvel::Layout {

namespace {
std::atomic<std::uint32_t> gNextBlockId{1};

bool NameKeyMatches(ILayoutInstanceObject* object, const char* name, std::uint32_t code) {
  std::uint32_t objectCode = 0;
  object->GetIdCode(&objectCode);
  return objectCode == code && std::strcmp(object->GetId(), name) == 0;
}
}  // namespace

void CollectBaseObjectsOf(const Common::TDynamicPointerArray<ILayoutInstanceObject>& objects,
                          Common::TDynamicPointerArray<ILayoutBaseObject>& out, bool includeAll,
                          bool descend) {
  for (std::uint32_t i = 0; i < objects.GetCount(); ++i) {
    ILayoutInstanceObject* object = objects[i];
    if (object == nullptr) continue;
    if (descend)
      if (ILayoutUnitInfo* root = object->GetUnitRoot()) root->CollectBaseObjects(out, includeAll);
    ILayoutBaseObject* base = object->GetBaseObject();
    if (base == nullptr || (!includeAll && base->GetResourceCount() == 0)) continue;
    if (!out.Contains(base)) out.Append(base);
  }
}

ILayoutInstanceObject* FindByNameKey(const Common::TDynamicPointerArray<ILayoutInstanceObject>& objects,
                                     const char* name, std::uint32_t code) {
  if (name == nullptr) return nullptr;
  for (std::uint32_t i = 0; i < objects.GetCount(); ++i)
    if (NameKeyMatches(objects[i], name, code)) return objects[i];
  return nullptr;
}

LayoutBlock::LayoutBlock() : id_(gNextBlockId.fetch_add(1, std::memory_order_relaxed)) {}

LayoutBlock::~LayoutBlock() {
  RemoveAllInstanceObjects();
  objects_.ClearAndFree();
  listeners_.ClearAndFree();
  properties_.Clear();
}

void LayoutBlock::PropagateOwner(ILayoutManager* manager) {
  for (std::uint32_t i = 0; i < objects_.GetCount(); ++i) objects_[i]->SetOwner(this, manager);
}

bool LayoutBlock::AddInstanceObject(ILayoutInstanceObject* object) {
  if (IsClearing() || object == nullptr || objects_.Contains(object)) return false;
  if (!objects_.Append(object)) return false;
  object->AddRef();
  return true;
}

std::uint32_t LayoutBlock::CountInstanceObjectsOfType(std::uint32_t type) const {
  std::uint32_t count = 0;
  for (std::uint32_t i = 0; i < objects_.GetCount(); ++i) {
    const ILayoutBaseObject* base = static_cast<const ILayoutInstanceObject*>(objects_[i])->GetBaseObject();
    if (base != nullptr && base->GetType() == type) ++count;
  }
  return count;
}

bool LayoutBlock::RemoveInstanceObject(ILayoutInstanceObject* object) {
  if (IsClearing()) return false;
  if (!objects_.RemoveFirst(object)) return true;
  for (std::uint32_t i = 0; i < listeners_.GetCount(); ++i)
    if (ILayoutBlockListener* listener = listeners_[i]) listener->OnInstanceObjectRemoved(this, object);
  object->Release();
  return true;
}

void LayoutBlock::RemoveAllInstanceObjects() {
  if (IsClearing()) return;
  flags_ |= kClearing;
  Common::TDynamicPointerArray<ILayoutInstanceObject> moved;
  moved.Swap(objects_);
  for (std::uint32_t i = 0; i < moved.GetCount(); ++i) {
    ILayoutInstanceObject* object = moved[i];
    for (std::uint32_t j = 0; j < listeners_.GetCount(); ++j)
      if (ILayoutBlockListener* listener = listeners_[j]) listener->OnInstanceObjectRemoved(this, object);
    object->Release();
    moved[i] = nullptr;
  }
  flags_ &= static_cast<std::uint8_t>(~kClearing);
}

const ILayoutInstanceObject* LayoutBlock::FindInstanceObject(const IInstanceObjectSearch* search) const {
  if (search == nullptr) return nullptr;
  for (std::uint32_t i = 0; i < objects_.GetCount(); ++i)
    if (search->Match(objects_[i])) return objects_[i];
  return nullptr;
}

ILayoutInstanceObject* LayoutBlock::FindInstanceObject(const IInstanceObjectSearch* search) {
  if (search == nullptr) return nullptr;
  for (std::uint32_t i = 0; i < objects_.GetCount(); ++i)
    if (search->Match(objects_[i])) return objects_[i];
  return nullptr;
}

ILayoutInstanceObject* LayoutBlock::FindInstanceObject(std::uint32_t type, const char* name,
                                                       std::uint32_t code) {
  if (name == nullptr) return nullptr;
  for (std::uint32_t i = 0; i < objects_.GetCount(); ++i) {
    ILayoutInstanceObject* object = objects_[i];
    const ILayoutBaseObject* base = object->GetBaseObject();
    if (base != nullptr && base->GetType() == type && NameKeyMatches(object, name, code)) return object;
  }
  return nullptr;
}

ILayoutInstanceObject* LayoutBlock::FindInstanceObject(const char* name, std::uint32_t code) {
  return FindByNameKey(objects_, name, code);
}

ILayoutInstanceObject* LayoutBlock::FindInstanceObjectByTypeAndName(std::uint32_t type, const char* name) {
  return FindInstanceObject(type, name, IdCodeOf(name));
}

ILayoutInstanceObject* LayoutBlock::FindInstanceObjectByName(const char* name) {
  return FindInstanceObject(name, IdCodeOf(name));
}

void LayoutBlock::CollectInstanceObjectsOfType(std::uint32_t type,
                                               Common::TDynamicPointerArray<ILayoutInstanceObject>& out) {
  for (std::uint32_t i = 0; i < objects_.GetCount(); ++i) {
    const ILayoutBaseObject* base = objects_[i]->GetBaseObject();
    if (base != nullptr && base->GetType() == type) out.Append(objects_[i]);
  }
}

std::uint32_t LayoutBlock::CollectInstanceObjects(Common::TDynamicPointerArray<ILayoutInstanceObject>& out) {
  std::uint32_t appended = 0;
  for (std::uint32_t i = 0; i < objects_.GetCount(); ++i)
    if (out.Append(objects_[i])) ++appended;
  return appended;
}

void LayoutBlock::CollectBaseObjects(Common::TDynamicPointerArray<ILayoutBaseObject>& out, bool includeAll) {
  CollectBaseObjectsOf(objects_, out, includeAll, true);
}

const ILayoutInstanceObject* LayoutBlock::FindInstanceObjectByRecord(Record record) const {
  for (std::uint32_t i = 0; i < objects_.GetCount(); ++i)
    if (objects_[i]->GetRecord() == record) return objects_[i];
  return nullptr;
}

ILayoutInstanceObject* LayoutBlock::FindInstanceObjectByRecord(Record record) {
  for (std::uint32_t i = 0; i < objects_.GetCount(); ++i)
    if (objects_[i]->GetRecord() == record) return objects_[i];
  return nullptr;
}

std::uint32_t LayoutBlock::ExpandBoundingBox(LayoutBoundingBox& box) {
  std::uint32_t contributed = 0;
  for (std::uint32_t i = 0; i < objects_.GetCount(); ++i) {
    ILayoutInstanceObjectProperty* property = objects_[i]->GetInstanceProperty();
    if (property == nullptr || property->GetTypeObjectCount() == 0) continue;
    for (std::uint32_t j = 0; j < property->GetTypeObjectCount(); ++j) {
      const ILayoutDrawable* drawable = property->GetTypeObject(j);
      Math::Vector minimum, maximum;
      if (drawable == nullptr || !drawable->GetBoundingBox(minimum, maximum)) continue;
      box.minimum = Math::Vector{std::min(box.minimum.x, minimum.x), std::min(box.minimum.y, minimum.y),
                                 std::min(box.minimum.z, minimum.z), std::min(box.minimum.w, minimum.w)};
      box.maximum = Math::Vector{std::max(box.maximum.x, maximum.x), std::max(box.maximum.y, maximum.y),
                                 std::max(box.maximum.z, maximum.z), std::max(box.maximum.w, maximum.w)};
    }
    ++contributed;
  }
  return contributed;
}

void LayoutBlock::CollectInstanceObjectsNeedingUpdate(
    Common::TDynamicPointerArray<ILayoutInstanceObject>& out) {
  for (std::uint32_t i = 0; i < objects_.GetCount(); ++i)
    if (objects_[i]->NeedsUpdate()) out.Append(objects_[i]);
}

void LayoutBlock::Update(std::uint64_t time, const bool* force) {
  if (force == nullptr || !*force) return;
  for (std::uint32_t i = 0; i < objects_.GetCount(); ++i) objects_[i]->Update(time);
}

void LayoutBlock::ApplyPendingVisibility() {
  if (!IsVisibilityRefreshPending()) return;
  for (std::uint32_t i = 0; i < objects_.GetCount(); ++i) objects_[i]->ApplyVisibility(true);
  flags_ &= static_cast<std::uint8_t>(~kRefreshPending);
}

void LayoutBlock::BindResources(ILayoutResourceBindInfo* binder) {
  if (binder == nullptr) return;
  Common::TDynamicPointerArray<ILayoutBaseObject> bases;
  CollectBaseObjects(bases, false);
  ResourceNode* node = manager_ != nullptr ? manager_->GetResourceNode() : nullptr;
  for (std::uint32_t i = 0; i < bases.GetCount(); ++i) {
    ILayoutBaseObject* base = bases[i];
    const std::uint32_t count = base->GetResourceCount();
    if (count == 0) continue;
    for (std::uint32_t j = 0; j < count; ++j)
      binder->RequestResource(base->GetResourceId(j), base->GetResourceType(j), node);
    if (manager_ != nullptr) manager_->BindBaseObjectResources(base, binder, true);
    binder->ResetRequests();
  }
}

void LayoutBlock::DumpDebugInfo(Common::DebugLines& lines) {
  Common::AppendLine(lines, "Block Addr: %s", Common::PointerText(this).c_str());
  Common::AppendLine(lines, "Block ID: %u", GetBlockId());
  Common::AppendLine(lines, "Position: ( %d, %d, %d )", coordinate_.x, coordinate_.y, coordinate_.z);
  Common::AppendLine(lines, "InstanceObject Count: %u", GetInstanceObjectCount());
  Common::AppendLine(lines, "BlockListener Count: %u", listeners_.GetCount());
}

}  // namespace YORB::Ulka::Engine::Lay::Parvel::Layout
