#include "src/Lay/Parvel/LayoutBlock.h"

#include <cstring>

#include "src/Lay/Parvel/LayoutInstanceObject.h"
#include "src/Lay/Parvel/LayoutManager.h"
#include "src/Lay/Parvel/LayoutTypes.h"

namespace YORB::Ulka::Engine::Lay::Parvel {

LayoutBlock::LayoutBlock(LayoutManager* manager, const char* name)
    : manager_(manager), name_(name != nullptr ? name : "") {}

LayoutBlock::~LayoutBlock() {
  // Objects leave in reverse creation order; the manager's listeners hear of each.
  while (!objects_.empty()) {
    if (manager_ != nullptr) manager_->OnReleaseInstanceObject(objects_.back().get());
    objects_.pop_back();
  }
}

bool LayoutBlock::HasName(const char* name) const {
  return name != nullptr && std::strncmp(name_.c_str(), name, kNameSize) == 0;
}

LayoutInstanceObject* LayoutBlock::CreateInstanceObject(LayoutBaseObject* base, const char* name) {
  if (base == nullptr) return nullptr;
  std::unique_ptr<LayoutInstanceObject> object(new (LayoutInstanceObject::kCategory)
                                                   LayoutInstanceObject(base, this, name));
  if (object == nullptr) return nullptr;
  objects_.push_back(std::move(object));
  LayoutInstanceObject* created = objects_.back().get();
  if (manager_ != nullptr) manager_->OnCreateInstanceObject(this, created);
  return created;
}

LayoutInstanceObject* LayoutBlock::GetInstanceObject(std::int32_t index) const {
  return index >= 0 && index < GetInstanceObjectCount() ? objects_[static_cast<std::size_t>(index)].get()
                                                        : nullptr;
}

LayoutInstanceObject* LayoutBlock::FindInstanceObjectByName(const char* name) const {
  const std::int32_t code = LayoutClassCode(name);
  for (const auto& object : objects_)
    if (SameLayoutName(object->GetNameCode(), object->GetName(), code, name)) return object.get();
  return nullptr;
}

LayoutInstanceObject* LayoutBlock::FindInstanceObjectOfKindByName(std::int32_t kind, const char* name) const {
  const std::int32_t code = LayoutClassCode(name);
  for (const auto& object : objects_)
    if (object->GetType() == kind && SameLayoutName(object->GetNameCode(), object->GetName(), code, name))
      return object.get();
  return nullptr;
}

}  // namespace YORB::Ulka::Engine::Lay::Parvel
