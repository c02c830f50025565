#include "src/Lay/Parvel/LayoutBaseObject.h"

#include <algorithm>
#include <cstring>

namespace YORB::Ulka::Engine::Lay::Parvel {

LayoutBaseObject::LayoutBaseObject(std::int32_t type, const char* name)
    : type_(type), name_(name != nullptr ? name : ""), nameCode_(LayoutClassCode(name_.c_str())) {}

LayoutBaseObject::~LayoutBaseObject() = default;

LayoutInstanceObject* LayoutBaseObject::GetInstance(std::int32_t index) const {
  return index >= 0 && index < GetInstanceCount() ? instances_[static_cast<std::size_t>(index)] : nullptr;
}

void LayoutBaseObject::AddInstance(LayoutInstanceObject* instance) {
  if (instance != nullptr) instances_.push_back(instance);
}

void LayoutBaseObject::RemoveInstance(LayoutInstanceObject* instance) {
  auto it = std::find(instances_.begin(), instances_.end(), instance);
  if (it != instances_.end()) instances_.erase(it);
}

std::int32_t LayoutBaseObject::AddResourceSlot(const ResourceKey& key) {
  slots_.push_back(Slot{key, {}});
  return GetResourceSlotCount() - 1;
}

bool LayoutBaseObject::SetResource(std::int32_t index, ResourceNode* node) {
  if (index < 0 || index >= GetResourceSlotCount()) return false;
  slots_[static_cast<std::size_t>(index)].node = node;
  return true;
}

LayoutBaseObject::ResourceNode* LayoutBaseObject::GetResource(std::int32_t index) const {
  return index >= 0 && index < GetResourceSlotCount() ? slots_[static_cast<std::size_t>(index)].node.Get()
                                                      : nullptr;
}

LayoutBaseObject::ResourceNode* LayoutBaseObject::FindResource(const std::uint8_t* key) const {
  if (key == nullptr) return nullptr;
  for (const Slot& slot : slots_)
    if (std::memcmp(slot.key.data(), key, kResourceKeySize) == 0) return slot.node.Get();
  return nullptr;
}

bool LayoutBaseObject::AreResourcesReady() const {
  return std::all_of(slots_.begin(), slots_.end(),
                     [](const Slot& slot) { return slot.node.Get() != nullptr; });
}

LayoutBaseObject::ResourceKey LayoutBaseObject::MakeKey(const char* text) {
  ResourceKey key{};
  if (text != nullptr) std::memcpy(key.data(), text, strnlen(text, kResourceKeySize));
  return key;
}

}  // namespace YORB::Ulka::Engine::Lay::Parvel
