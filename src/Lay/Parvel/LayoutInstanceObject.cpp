#include "src/Lay/Parvel/LayoutInstanceObject.h"

#include <cstring>

#include "src/Lay/Parvel/ILayoutManager.h"
#include "src/Lay/Parvel/ILayoutObjectFactory.h"
#include "src/Lay/Parvel/LayoutApi.h"
#include "src/Lay/Parvel/LayoutBaseObject.h"
#include "src/Lay/Parvel/LightInstanceObjectProperty.h"

namespace YORB::Ulka::Engine::Lay::Parvel::Layout {

namespace {
constexpr std::uint32_t kNameAt = 8;
}

LayoutInstanceObject::LayoutInstanceObject() = default;

LayoutInstanceObject::~LayoutInstanceObject() {
  if (base_ == nullptr) return;
  if (LayoutBaseObject* base = Base()) base->RemoveInstance(this);
  base_->Release();
}

LayoutBaseObject* LayoutInstanceObject::Base() const {
  return dynamic_cast<LayoutBaseObject*>(base_);
}

bool LayoutInstanceObject::Setup(const LayoutInstanceObjectSetupParams& params) {
  if (params.baseObject == nullptr) return false;
  record_ = params.record;
  // The instance keeps its base object alive: a layout's teardown destroys
  // its base objects before its folders let their instances go.
  if (base_ != nullptr) base_->Release();
  base_ = params.baseObject;
  base_->AddRef();
  manager_ = params.manager;
  block_ = params.block;
  translation_ = params.translation;
  rotation_ = params.rotation;
  scale_ = params.scale;
  if (manager_ != nullptr && record_ != nullptr) {
    const Yorb::Misc::InPlace& image = manager_->GetImage();
    std::uint32_t at = 0;
    std::uint32_t nameOffset = 0;
    if (image.OffsetOf(record_, at) && image.Read(at + kNameAt, nameOffset)) {
      const char* name = image.Text(nameOffset);
      name_ = name != nullptr ? name : "";
      nameCode_ = LayoutClassCode(name_.c_str());
    }
  }
  if (LayoutBaseObject* base = Base()) base->AddInstance(this);
  if (base_->GetType() == ObjectKind::kLight)
    light_.reset(new (LightInstanceObjectProperty::kCategory) LightInstanceObjectProperty());
  return true;
}

void LayoutInstanceObject::BindToBlock(ILayoutBlock* block, ILayoutManager* manager) {
  block_ = block;
  manager_ = manager;
}

std::int32_t LayoutInstanceObject::GetType() const {
  return base_ != nullptr ? base_->GetType() : -1;
}

void LayoutInstanceObject::Update(const std::int32_t*) {
  ++updates_;
}

void LayoutInstanceObject::Refresh(bool) {
  ++refreshes_;
}

void LayoutInstanceObject::Release() {
  if (--references_ > 0) return;
  if (manager_ != nullptr) manager_->OnReleaseInstanceObject(this);
  if (ILayoutObjectFactory* factory = API::GetLayoutObjectFactory()) {
    factory->DestroyInstanceObject(this);
    return;
  }
  delete this;
}

void LayoutInstanceObject::SetResourceKey(const char* text) {
  resourceKey_ = LayoutBaseObject::MakeKey(text);
}

std::int32_t LayoutInstanceObject::GetItemCount() const {
  const LayoutBaseObject* base = Base();
  return base != nullptr ? base->GetResourceSlotCount() : 0;
}

bool LayoutInstanceObject::IsItemReady(std::int32_t index) const {
  const LayoutBaseObject* base = Base();
  return base != nullptr && base->GetResource(index) != nullptr;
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

}  // namespace YORB::Ulka::Engine::Lay::Parvel::Layout
