#include "Application/Scene/Actor/Map/DisableObjectManager.h"

#include <algorithm>
#include <iterator>

namespace Application::Scene::Actor::Map::Instance {

bool DisableObjectManager::Contains(const List& list, const DisableObject& entry) {
  return std::any_of(list.begin(), list.end(), [&](const auto& e) { return *e == entry; });
}

bool DisableObjectManager::Append(List& list, DisableObject entry) {
  if (Contains(list, entry)) return false;
  list.push_back(std::make_unique<DisableObject>(std::move(entry)));
  return true;
}

bool DisableObjectManager::Remove(List& list, const DisableObject& entry) {
  const auto it = std::find_if(list.begin(), list.end(), [&](const auto& e) { return *e == entry; });
  if (it == list.end()) return false;
  list.erase(it);
  return true;
}

bool DisableObjectManager::IsModelAllowed(const std::string& layout, std::int32_t type,
                                          const std::string& id) const {
  return !Contains(models_, DisableObject(layout, type, id));
}

bool DisableObjectManager::IsBaseObjectAllowed(const std::string& layout, std::int32_t type,
                                               const std::string& id) const {
  return !Contains(objects_, DisableObject(layout, type, id));
}

bool DisableObjectManager::IsKindAllowed(std::int32_t type) const {
  return !Contains(kinds_, DisableObject({}, type, {}));
}

bool DisableObjectManager::IsLayoutListed(const std::string& layout) const {
  return Contains(layouts_, DisableObject(layout, 0, {}));
}

bool DisableObjectManager::DisableModel(const std::string& layout, std::int32_t type, const std::string& id) {
  return Append(models_, DisableObject(layout, type, id));
}

bool DisableObjectManager::DisableBaseObject(const std::string& layout, std::int32_t type,
                                             const std::string& id) {
  return Append(objects_, DisableObject(layout, type, id));
}

bool DisableObjectManager::DisableKind(std::int32_t type) {
  return Append(kinds_, DisableObject({}, type, {}));
}

bool DisableObjectManager::AddLayout(const std::string& layout) {
  return Append(layouts_, DisableObject(layout, 0, {}));
}

bool DisableObjectManager::EnableModel(const std::string& layout, std::int32_t type, const std::string& id) {
  return Remove(models_, DisableObject(layout, type, id));
}

bool DisableObjectManager::EnableBaseObject(const std::string& layout, std::int32_t type,
                                            const std::string& id) {
  return Remove(objects_, DisableObject(layout, type, id));
}

bool DisableObjectManager::EnableKind(std::int32_t type) {
  return Remove(kinds_, DisableObject({}, type, {}));
}

bool DisableObjectManager::RemoveLayout(const std::string& layout) {
  return Remove(layouts_, DisableObject(layout, 0, {}));
}

void DisableObjectManager::SetKindMask(std::uint32_t mask) {
  for (std::size_t bit = 0; bit < std::size(kKindMaskTypes); ++bit) {
    if ((mask >> bit) & 1u) {
      EnableKind(kKindMaskTypes[bit]);
    } else {
      DisableKind(kKindMaskTypes[bit]);
    }
  }
}

void DisableObjectManager::ClearAll() {
  models_.clear();
  objects_.clear();
  kinds_.clear();
  layouts_.clear();
}

}  // namespace Application::Scene::Actor::Map::Instance
