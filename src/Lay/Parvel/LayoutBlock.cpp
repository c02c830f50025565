#include "src/Lay/Parvel/LayoutBlock.h"

#include <algorithm>
#include <cstring>

namespace YORB::Ulka::Engine::Lay::Parvel::Layout {

LayoutBlock::LayoutBlock() = default;

void LayoutBlock::SetCoordinate(const LayoutBlockCoordinate& coordinate) {
  coordinate_ = coordinate;
  // One grid cell, one id: x in the low half, z in the high half.
  id_ = static_cast<std::uint16_t>(coordinate.x) |
        (std::uint32_t{static_cast<std::uint16_t>(coordinate.z)} << 16);
}

LayoutBlock::~LayoutBlock() {
  while (!instances_.empty()) {
    ILayoutInstanceObject* instance = instances_.back();
    instances_.pop_back();
    instance->Release();
  }
}

void LayoutBlock::BindInstances(ILayoutManager* manager) {
  manager_ = manager;
  for (ILayoutInstanceObject* instance : instances_) instance->BindToBlock(this, manager);
}

bool LayoutBlock::AddInstance(ILayoutInstanceObject* instance) {
  if (instance == nullptr) return false;
  instance->AddRef();
  instances_.push_back(instance);
  return true;
}

std::int32_t LayoutBlock::CountInstancesOfKind(std::int32_t kind) const {
  return static_cast<std::int32_t>(std::count_if(instances_.begin(), instances_.end(),
                                                 [kind](const auto* i) { return i->GetType() == kind; }));
}

ILayoutInstanceObject* LayoutBlock::GetInstance(std::int32_t index) const {
  return index >= 0 && index < GetInstanceCount() ? instances_[static_cast<std::size_t>(index)] : nullptr;
}

ILayoutInstanceObject* LayoutBlock::FindInstance(const IInstanceObjectSearch& search) const {
  for (ILayoutInstanceObject* instance : instances_)
    if (search.Matches(instance)) return instance;
  return nullptr;
}

ILayoutInstanceObject* LayoutBlock::FindInstanceByName(const char* name, std::int32_t code) const {
  for (ILayoutInstanceObject* instance : instances_)
    if (SameLayoutName(instance->GetNameCode(), instance->GetName(), code, name)) return instance;
  return nullptr;
}

ILayoutInstanceObject* LayoutBlock::FindInstanceOfKindByName(std::int32_t kind, const char* name) const {
  const std::int32_t code = LayoutClassCode(name);
  for (ILayoutInstanceObject* instance : instances_)
    if (instance->GetType() == kind &&
        SameLayoutName(instance->GetNameCode(), instance->GetName(), code, name))
      return instance;
  return nullptr;
}

void LayoutBlock::CollectInstancesOfKind(std::int32_t kind, std::vector<ILayoutInstanceObject*>& out) const {
  for (ILayoutInstanceObject* instance : instances_)
    if (instance->GetType() == kind) out.push_back(instance);
}

void LayoutBlock::CollectInstances(std::vector<ILayoutInstanceObject*>& out) const {
  out.insert(out.end(), instances_.begin(), instances_.end());
}

void LayoutBlock::CollectBaseObjects(std::vector<ILayoutBaseObject*>& out, bool) const {
  for (ILayoutInstanceObject* instance : instances_) {
    ILayoutBaseObject* base = instance->GetBaseObject();
    if (base != nullptr && std::find(out.begin(), out.end(), base) == out.end()) out.push_back(base);
  }
}

void LayoutBlock::CollectUpdatable(std::vector<ILayoutInstanceObject*>& list) const {
  for (ILayoutInstanceObject* instance : instances_)
    if (instance->NeedsUpdate()) list.push_back(instance);
}

void LayoutBlock::AddBlockListener(ILayoutBlockListener* listener) {
  if (listener != nullptr && std::find(listeners_.begin(), listeners_.end(), listener) == listeners_.end())
    listeners_.push_back(listener);
}

void LayoutBlock::RemoveBlockListener(ILayoutBlockListener* listener) {
  auto it = std::find(listeners_.begin(), listeners_.end(), listener);
  if (it != listeners_.end()) listeners_.erase(it);
}

void LayoutBlock::PostUpdate() {
  if (!pending_) return;
  for (ILayoutInstanceObject* instance : instances_) instance->Refresh(true);
  pending_ = false;
}

}  // namespace YORB::Ulka::Engine::Lay::Parvel::Layout
