#include "src/Lay/Parvel/LayoutBaseObject.h"

#include <algorithm>
#include <cstring>

#include "src/Lay/Parvel/ILayoutManager.h"
#include "src/Lay/Parvel/ILayoutObjectFactory.h"
#include "src/Lay/Parvel/LayoutApi.h"

namespace YORB::Ulka::Engine::Lay::Parvel::Layout {

namespace {
constexpr std::uint32_t kNameAt = 8;
}

LayoutBaseObject::LayoutBaseObject(std::int32_t type) : type_(type) {}

LayoutBaseObject::~LayoutBaseObject() = default;

std::int32_t LayoutBaseObject::GetNameCode(std::int32_t* out) const {
  if (out != nullptr) *out = nameCode_;
  return nameCode_;
}

void LayoutBaseObject::SetName(const char* name) {
  name_ = name != nullptr ? name : "";
  nameCode_ = LayoutClassCode(name_.c_str());
}

bool LayoutBaseObject::Setup(const LayoutBaseObjectSetupParams& params) {
  if (params.manager == nullptr || record_ == nullptr) return false;
  const Yorb::Misc::InPlace& image = params.manager->GetImage();
  std::uint32_t at = 0;
  std::uint32_t nameOffset = 0;
  if (!image.OffsetOf(record_, at) || !image.Read(at + kNameAt, nameOffset)) return false;
  SetName(image.Text(nameOffset));
  return true;
}

void LayoutBaseObject::OnBlockLoaded(ILayoutBlock*, ILayoutManager*) {
  ++blocksLoaded_;
}

void LayoutBaseObject::OnLayoutSetup(ILayoutManager*) {
  ++layoutSetups_;
}

bool LayoutBaseObject::BindResources(ILayoutResourceBindInfo*, bool) {
  return true;
}

bool LayoutBaseObject::UnbindResources(std::vector<ResourceNode*>& out) {
  for (Slot& slot : slots_)
    if (slot.node.Get() != nullptr) out.push_back(slot.node.Get());
  return true;
}

ResourceNode* LayoutBaseObject::FindResource(std::uint32_t, const char* name) const {
  const ResourceKey key = MakeKey(name);
  return FindResource(key.data());
}

void LayoutBaseObject::Release() {
  if (--references_ > 0) return;
  if (ILayoutObjectFactory* factory = API::GetLayoutObjectFactory()) {
    factory->DestroyBaseObject(this);
    return;
  }
  delete this;
}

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

ResourceNode* LayoutBaseObject::GetResource(std::int32_t index) const {
  return index >= 0 && index < GetResourceSlotCount() ? slots_[static_cast<std::size_t>(index)].node.Get()
                                                      : nullptr;
}

ResourceNode* LayoutBaseObject::FindResource(const std::uint8_t* key) const {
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

}  // namespace YORB::Ulka::Engine::Lay::Parvel::Layout
