#include "src/Lay/Parvel/LayoutBaseObjectManager.h"

#include <algorithm>

#include "src/Lay/Parvel/ILayoutObjectFactory.h"
#include "src/Lay/Parvel/LayoutApi.h"

namespace YORB::Ulka::Engine::Lay::Parvel::Layout {

LayoutBaseObjectManager::~LayoutBaseObjectManager() {
  DestroyAllBaseObjects();
}

ILayoutBaseObject* LayoutBaseObjectManager::CreateBaseObject(std::int32_t kind) {
  ILayoutObjectFactory* factory = API::GetLayoutObjectFactory();
  ILayoutBaseObject* object = factory != nullptr ? factory->CreateBaseObject(kind) : nullptr;
  if (object == nullptr) return nullptr;
  // The list holds no reference: the registry does (Register), and the
  // caller holds the creation reference until it registers the object.
  kinds_[kind].push_back(object);
  return object;
}

void LayoutBaseObjectManager::DestroyAllBaseObjects() {
  // Registered objects go with the registry's references; an object never
  // registered still holds its creation reference, which goes here.
  std::vector<std::pair<LayoutRecord, ILayoutBaseObject*>> registry;
  registry.swap(registry_);
  std::map<std::int32_t, std::vector<ILayoutBaseObject*>> kinds;
  kinds.swap(kinds_);
  std::vector<ILayoutBaseObject*> unregistered;
  for (auto& [kind, list] : kinds)
    for (ILayoutBaseObject* object : list)
      if (std::none_of(registry.begin(), registry.end(),
                       [object](const auto& entry) { return entry.second == object; }))
        unregistered.push_back(object);
  for (auto& [record, object] : registry) object->Release();
  for (ILayoutBaseObject* object : unregistered) object->Release();
}

std::int32_t LayoutBaseObjectManager::GetBaseObjectCount() const {
  std::size_t count = 0;
  for (const auto& [kind, list] : kinds_) count += list.size();
  return static_cast<std::int32_t>(count);
}

void LayoutBaseObjectManager::CollectBaseObjects(std::vector<ILayoutBaseObject*>& out) const {
  for (const auto& [kind, list] : kinds_) out.insert(out.end(), list.begin(), list.end());
}

const std::vector<ILayoutBaseObject*>* LayoutBaseObjectManager::GetListOfKind(std::int32_t kind) const {
  auto found = kinds_.find(kind);
  return found != kinds_.end() ? &found->second : nullptr;
}

bool LayoutBaseObjectManager::Register(LayoutRecord record, ILayoutBaseObject* object) {
  if (record == nullptr || object == nullptr) return false;
  object->AddRef();
  registry_.emplace_back(record, object);
  return true;
}

ILayoutBaseObject* LayoutBaseObjectManager::FindByRecord(LayoutRecord record) const {
  for (const auto& [at, object] : registry_)
    if (at == record) return object;
  return nullptr;
}

ILayoutBaseObject* LayoutBaseObjectManager::FindByNameCode(std::int32_t code) const {
  for (const auto& [kind, list] : kinds_)
    for (ILayoutBaseObject* object : list)
      if (object->GetNameCode(nullptr) == code) return object;
  return nullptr;
}

ILayoutBaseObject* LayoutBaseObjectManager::FindByName(const char* name) const {
  const std::int32_t code = LayoutClassCode(name);
  for (const auto& [kind, list] : kinds_)
    for (ILayoutBaseObject* object : list)
      if (SameLayoutName(object->GetNameCode(nullptr), object->GetName(), code, name)) return object;
  return nullptr;
}

ILayoutBaseObject* LayoutBaseObjectManager::FindOfKindByName(std::int32_t kind, const char* name) const {
  auto found = kinds_.find(kind);
  if (found == kinds_.end()) return nullptr;
  const std::int32_t code = LayoutClassCode(name);
  for (ILayoutBaseObject* object : found->second)
    if (SameLayoutName(object->GetNameCode(nullptr), object->GetName(), code, name)) return object;
  return nullptr;
}

}  // namespace YORB::Ulka::Engine::Lay::Parvel::Layout
