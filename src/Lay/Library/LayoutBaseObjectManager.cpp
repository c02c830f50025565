#include "src/Lay/Library/LayoutBaseObjectManager.h"
#include "src/Lay/Interfaces/ILayoutManager.h"
#include "src/Lay/Interfaces/ILayoutObjectFactory.h"
#include "src/Lay/Interfaces/ILayoutWorld.h"
#include "src/Lay/Interfaces/LayoutGlobals.h"

#include <cstring>
#include <new>

namespace YORB::Ulka::Engine::Lay::Parvel::Layout {

namespace {
bool SameId(const ILayoutBaseObject* object, const char* id) {
  return object != nullptr && id != nullptr && std::strcmp(object->GetObjectId(), id) == 0;
}
}  // namespace

LayoutClassifiedBaseObjectContainer::~LayoutClassifiedBaseObjectContainer() {
  for (auto& [type, list] : map_) delete list;
}

const BaseObjectList* LayoutClassifiedBaseObjectContainer::GetList(std::uint32_t type) const {
  auto it = map_.find(type);
  return it == map_.end() ? nullptr : it->second;
}

BaseObjectList* LayoutClassifiedBaseObjectContainer::GetList(std::uint32_t type) {
  auto it = map_.find(type);
  return it == map_.end() ? nullptr : it->second;
}

BaseObjectList* LayoutClassifiedBaseObjectContainer::GetOrCreateList(std::uint32_t type) {
  auto it = map_.find(type);
  if (it != map_.end() && it->second != nullptr) return it->second;
  BaseObjectList* list = new (Common::TDynamicArrayBase::kCategory) BaseObjectList();
  try {
    map_[type] = list;
  } catch (const std::bad_alloc&) {
    delete list;
    return nullptr;
  }
  return list;
}

bool LayoutClassifiedBaseObjectContainer::Add(ILayoutBaseObject* object) {
  if (object == nullptr) return false;
  BaseObjectList* list = GetOrCreateList(object->GetType());
  return list != nullptr && list->Append(object);
}

void LayoutClassifiedBaseObjectContainer::Remove(ILayoutBaseObject* object) {
  if (object == nullptr) return;
  if (BaseObjectList* list = GetList(object->GetType())) list->RemoveFirst(object);
}

std::uint32_t LayoutClassifiedBaseObjectContainer::GetCount() const {
  std::uint32_t count = 0;
  for (const auto& [type, list] : map_)
    if (list != nullptr) count += list->GetCount();
  return count;
}

std::uint32_t LayoutClassifiedBaseObjectContainer::GetCount(std::uint32_t type) const {
  const BaseObjectList* list = GetList(type);
  return list != nullptr ? list->GetCount() : 0;
}

void LayoutClassifiedBaseObjectContainer::CollectAll(BaseObjectList& out) const {
  for (const auto& [type, list] : map_)
    if (list != nullptr)
      for (std::uint32_t i = 0; i < list->GetCount(); ++i) out.Append((*list)[i]);
}

ILayoutBaseObject* LayoutClassifiedBaseObjectContainer::FindOfType(std::uint32_t type, const char* id) const {
  const BaseObjectList* list = GetList(type);
  if (list == nullptr || id == nullptr) return nullptr;
  const std::uint32_t code = IdCodeOf(id);
  for (std::uint32_t i = 0; i < list->GetCount(); ++i) {
    ILayoutBaseObject* object = (*list)[i];
    if (object->GetIdCode() == code && SameId(object, id)) return object;
  }
  return nullptr;
}

ILayoutBaseObject* LayoutClassifiedBaseObjectContainer::Find(std::uint32_t code, const char* id) const {
  for (const auto& [type, list] : map_) {
    if (list == nullptr) continue;
    for (std::uint32_t i = 0; i < list->GetCount(); ++i) {
      ILayoutBaseObject* object = (*list)[i];
      if (object->GetIdCode() == code && SameId(object, id)) return object;
    }
  }
  return nullptr;
}

LayoutBaseObjectManager::~LayoutBaseObjectManager() {
  DestroyAllBaseObjects();
}

ILayoutBaseObject* LayoutBaseObjectManager::CreateBaseObject(std::uint32_t type) {
  if (IsClearing()) return nullptr;
  ILayoutObjectFactory* factory = GetLayoutObjectFactory();
  ILayoutBaseObject* object = factory != nullptr ? factory->CreateBaseObject(type) : nullptr;
  if (object == nullptr) return nullptr;
  container_.Add(object);
  object->SetBaseObjectManager(this);
  return object;
}

void LayoutBaseObjectManager::DestroyBaseObject(ILayoutBaseObject* object) {
  if (IsClearing() || object == nullptr) return;
  records_.Erase(Common::TLayAddress_{object->GetResourceBin()});
  RemoveFromBucket(object);
  container_.Remove(object);
  object->SetBaseObjectManager(nullptr);
  object->Release();
}

void LayoutBaseObjectManager::DestroyAllBaseObjects() {
  if (IsClearing()) return;
  flags_ |= kClearing;
  ClearRegistrations();
  if (LayoutClassifiedBaseObjectContainer::Iterator* it = container_.CreateIterator()) {
    for (; !it->IsEnd(); it->Next()) {
      BaseObjectList* list = it->GetValue();
      if (list == nullptr) continue;
      BaseObjectList copy;
      copy.Swap(*list);
      list->ClearAndFree();
      for (std::uint32_t i = 0; i < copy.GetCount(); ++i) {
        copy[i]->SetBaseObjectManager(nullptr);
        copy[i]->Release();
      }
    }
    it->Free();
  }
  flags_ &= static_cast<std::uint8_t>(~kClearing);
}

void LayoutBaseObjectManager::CollectBaseObjects(BaseObjectList& out) {
  if (!IsClearing()) container_.CollectAll(out);
}

ILayoutBaseObject* LayoutBaseObjectManager::RegisterBaseObject(Record record, ILayoutBaseObject& object) {
  ILayoutBaseObject* previous = records_.FindValue(Common::TLayAddress_{record});
  records_.Insert(Common::TLayAddress_{record}, &object);
  object.AddRef();
  const std::uint32_t code = object.GetIdCode();
  try {
    buckets_[code & (kBucketCount - 1)].emplace(code, &object);
  } catch (const std::bad_alloc&) {
    // The object stays findable by record; only the id lookup misses it.
  }
  return previous;
}

void LayoutBaseObjectManager::UnregisterBaseObject(Record record, ILayoutBaseObject* object) {
  records_.Erase(Common::TLayAddress_{record});
  if (object != nullptr) RemoveFromBucket(object);
}

void LayoutBaseObjectManager::ClearRegistrations() {
  records_.Clear();
  for (Bucket& bucket : buckets_) bucket.clear();
}

void LayoutBaseObjectManager::RemoveFromBucket(ILayoutBaseObject* object) {
  const std::uint32_t code = object->GetIdCode();
  Bucket& bucket = buckets_[code & (kBucketCount - 1)];
  for (auto it = bucket.lower_bound(code); it != bucket.end() && it->first == code; ++it) {
    if (SameId(it->second, object->GetObjectId())) {
      bucket.erase(it);
      return;
    }
  }
}

ILayoutBaseObject* LayoutBaseObjectManager::FindInBucket(std::uint32_t code, const char* id) const {
  const Bucket& bucket = buckets_[code & (kBucketCount - 1)];
  for (auto it = bucket.lower_bound(code); it != bucket.end() && it->first == code; ++it)
    if (SameId(it->second, id)) return it->second;
  return nullptr;
}

const ILayoutBaseObject* LayoutBaseObjectManager::FindBaseObjectByRecord(Record record) const {
  return records_.FindValue(Common::TLayAddress_{record});
}

ILayoutBaseObject* LayoutBaseObjectManager::FindBaseObjectByRecord(Record record) {
  return records_.FindValue(Common::TLayAddress_{record});
}

const ILayoutBaseObject* LayoutBaseObjectManager::FindBaseObject(std::uint32_t code, const char* id) const {
  return FindInBucket(code, id);
}

ILayoutBaseObject* LayoutBaseObjectManager::FindBaseObject(std::uint32_t code, const char* id) {
  return FindInBucket(code, id);
}

const ILayoutBaseObject* LayoutBaseObjectManager::FindBaseObject(const char* id) const {
  return FindInBucket(IdCodeOf(id), id);
}

ILayoutBaseObject* LayoutBaseObjectManager::FindBaseObject(const char* id) {
  return FindInBucket(IdCodeOf(id), id);
}

const ILayoutBaseObject* LayoutBaseObjectManager::FindBaseObjectOfType(std::uint32_t type,
                                                                       const char* id) const {
  return container_.FindOfType(type, id);
}

ILayoutBaseObject* LayoutBaseObjectManager::FindBaseObjectOfType(std::uint32_t type, const char* id) {
  return container_.FindOfType(type, id);
}

}  // namespace YORB::Ulka::Engine::Lay::Parvel::Layout
