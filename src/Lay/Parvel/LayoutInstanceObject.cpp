#include "src/Lay/Parvel/LayoutInstanceObject.h"

#include <cstring>

#include "src/Lay/Parvel/LayoutBaseObject.h"
#include "src/Lay/Parvel/LightInstanceObjectProperty.h"

namespace YORB::Ulka::Engine::Lay::Parvel {

LayoutInstanceObject::LayoutInstanceObject(LayoutBaseObject* base, LayoutBlock* block, const char* name)
    : base_(base),
      block_(block),
      name_(name != nullptr ? name : ""),
      nameCode_(LayoutClassCode(name_.c_str())) {
  if (base_ == nullptr) return;
  base_->AddInstance(this);
  if (base_->GetType() == ObjectKind::kLight)
    light_.reset(new (LightInstanceObjectProperty::kCategory) LightInstanceObjectProperty());
}

LayoutInstanceObject::~LayoutInstanceObject() {
  if (base_ != nullptr) base_->RemoveInstance(this);
}

std::int32_t LayoutInstanceObject::GetType() const {
  return base_ != nullptr ? base_->GetType() : -1;
}

void LayoutInstanceObject::SetResourceKey(const char* text) {
  resourceKey_ = LayoutBaseObject::MakeKey(text);
}

std::int32_t LayoutInstanceObject::GetItemCount() const {
  return base_ != nullptr ? base_->GetResourceSlotCount() : 0;
}

bool LayoutInstanceObject::IsItemReady(std::int32_t index) const {
  return base_ != nullptr && base_->GetResource(index) != nullptr;
}

bool LayoutInstanceObject::IsReady() const {
  for (std::int32_t i = 0; i < GetItemCount(); ++i)
    if (!IsItemReady(i)) return false;
  return true;
}

void LayoutInstanceObject::AddItem(const std::uint8_t* item, const void* owner) {
  if (item == nullptr) return;
  FedItem fed;
  std::memcpy(fed.item.data(), item, kItemSize);
  fed.owner = owner;
  fed_.push_back(fed);
}

}  // namespace YORB::Ulka::Engine::Lay::Parvel
