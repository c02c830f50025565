#include "src/Lay/Parvel/LayoutDrawEnvContainer.h"

#include <cstring>

#include "src/Lay/Parvel/LayoutDrawEnvObject.h"

namespace YORB::Ulka::Engine::Lay::Parvel {

LayoutDrawEnvContainer::LayoutDrawEnvContainer() = default;

LayoutDrawEnvContainer::~LayoutDrawEnvContainer() {
  Clear();
}

LayoutDrawEnvObject* LayoutDrawEnvContainer::CreateDrawEnvObject(const char* name, const char* fogSource) {
  std::unique_ptr<LayoutDrawEnvObject> object(new (LayoutDrawEnvObject::kCategory)
                                                  LayoutDrawEnvObject(name, fogSource));
  if (object == nullptr) return nullptr;
  objects_.push_back(std::move(object));
  return objects_.back().get();
}

bool LayoutDrawEnvContainer::DestroyDrawEnvObject(LayoutDrawEnvObject* object) {
  for (auto it = objects_.begin(); it != objects_.end(); ++it) {
    if (it->get() != object) continue;
    std::unique_ptr<LayoutDrawEnvObject> gone = std::move(*it);
    objects_.erase(it);
    return true;
  }
  return false;
}

void LayoutDrawEnvContainer::Clear() {
  // Emptied first, so that no object sees itself listed while it goes.
  std::vector<std::unique_ptr<LayoutDrawEnvObject>> gone;
  gone.swap(objects_);
}

LayoutDrawEnvObject* LayoutDrawEnvContainer::FindByName(const char* name) const {
  if (name == nullptr) return nullptr;
  for (const auto& object : objects_)
    if (std::strcmp(object->GetName(), name) == 0) return object.get();
  return nullptr;
}

LayoutDrawEnvObject* LayoutDrawEnvContainer::GetValue(Position position) const {
  return IsValid(position) ? objects_[position].get() : nullptr;
}

}  // namespace YORB::Ulka::Engine::Lay::Parvel
