#include "Application/Scene/Actor/Map/InstanceContainers.h"

#include <algorithm>
#include <cstring>

namespace Application::Scene::Actor::Map::Instance {

namespace {

std::int32_t TypeOf(const IMapInstance* instance) {
  const Layout::IMapBaseObject* base = instance->GetBaseObject();
  return base != nullptr ? base->GetKind() : 0;
}

bool SameName(const char* a, const char* b) {
  return a != nullptr && b != nullptr && std::strcmp(a, b) == 0;
}

void PutU32(std::uint8_t* at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) at[i] = static_cast<std::uint8_t>(v >> (8 * i));
}

}  // namespace

void InstanceMapContainer::AddInstance(IMapInstance* instance) {
  if (instance != nullptr) entries_.emplace(TypeOf(instance), instance);
}

void InstanceMapContainer::RemoveInstance(IMapInstance* instance) {
  for (auto it = entries_.begin(); it != entries_.end(); ++it) {
    if (it->second == instance) {
      entries_.erase(it);
      return;
    }
  }
}

IMapInstance* InstanceMapContainer::FindInstance(std::int32_t type, const char* name) const {
  const auto [first, last] = entries_.equal_range(type);
  for (auto it = first; it != last; ++it) {
    if (SameName(it->second->GetId(), name)) return it->second;
  }
  return nullptr;
}

IMapInstance* InstanceMapContainer::FindInstanceByName(const char* name) const {
  for (const auto& [type, instance] : entries_) {
    if (SameName(instance->GetId(), name)) return instance;
  }
  return nullptr;
}

void InstanceMapContainer::CollectByType(std::vector<IMapInstance*>& out, std::int32_t type) const {
  for (const auto& [t, instance] : entries_) {
    if (type == kAnyType || t == type) out.push_back(instance);
  }
}

void InstanceMapContainer::CollectByTypeAndBaseName(std::vector<IMapInstance*>& out, const char* name,
                                                    std::int32_t type) const {
  for (const auto& [t, instance] : entries_) {
    if (type != kAnyType && t != type) continue;
    const Layout::IMapBaseObject* base = instance->GetBaseObject();
    if (name == nullptr || (base != nullptr && SameName(base->GetName(), name))) out.push_back(instance);
  }
}

void InstanceVectorContainer::AddIfOfType(std::int32_t type, IMapInstance* instance) {
  if (instance != nullptr && TypeOf(instance) == type) entries_.push_back(instance);
}

void InstanceVectorContainer::RemoveInstance(IMapInstance* instance) {
  const auto it = std::find(entries_.begin(), entries_.end(), instance);
  if (it != entries_.end()) entries_.erase(it);
}

IMapInstance* InstanceVectorContainer::FindInstance(std::int32_t type, const char* name) const {
  for (IMapInstance* instance : entries_) {
    if (TypeOf(instance) == type && SameName(instance->GetId(), name)) return instance;
  }
  return nullptr;
}

IMapInstance* InstanceVectorContainer::FindInstanceByName(const char* name) const {
  for (IMapInstance* instance : entries_) {
    if (SameName(instance->GetId(), name)) return instance;
  }
  return nullptr;
}

void InstanceVectorContainer::CollectByType(std::vector<IMapInstance*>& out, std::int32_t type) const {
  for (IMapInstance* instance : entries_) {
    if (type == InstanceMapContainer::kAnyType || TypeOf(instance) == type) out.push_back(instance);
  }
}

void InstanceVectorContainer::CollectByTypeAndBaseName(std::vector<IMapInstance*>& out, const char* name,
                                                       std::int32_t type) const {
  for (IMapInstance* instance : entries_) {
    if (type != InstanceMapContainer::kAnyType && TypeOf(instance) != type) continue;
    const Layout::IMapBaseObject* base = instance->GetBaseObject();
    if (name == nullptr || (base != nullptr && SameName(base->GetName(), name))) out.push_back(instance);
  }
}

bool KindContainers::HasList(std::int32_t kind) {
  return std::find(std::begin(kKinds), std::end(kKinds), kind) != std::end(kKinds);
}

InstanceVectorContainer* KindContainers::ForKind(std::int32_t kind) {
  const auto it = std::find(std::begin(kKinds), std::end(kKinds), kind);
  return it == std::end(kKinds) ? nullptr : &lists_[static_cast<std::size_t>(it - std::begin(kKinds))];
}

const InstanceVectorContainer* KindContainers::ForKind(std::int32_t kind) const {
  const auto it = std::find(std::begin(kKinds), std::end(kKinds), kind);
  return it == std::end(kKinds) ? nullptr : &lists_[static_cast<std::size_t>(it - std::begin(kKinds))];
}

void KindContainers::Build(const std::vector<IMapInstance*>& instances, Layout::IMapActorView& actor,
                           const ContainerOwner& owner) {
  Clear(actor);
  owner_ = owner;
  for (std::int32_t kind : kKinds) {
    InstanceVectorContainer& list = *ForKind(kind);
    for (IMapInstance* instance : instances) list.AddIfOfType(kind, instance);
  }
  const auto& markers = ForKind(kKindPositionMarker)->Entries();
  for (std::size_t i = 0; i < markers.size(); ++i) {
    MarkerEventFields fields;
    fields.layoutId = static_cast<std::int16_t>(owner.layoutId);
    fields.blockId = static_cast<std::int16_t>(owner.blockId);
    fields.index = static_cast<std::uint32_t>(i);
    fields.loadKey = owner.loadKey;
    fields.id = markers[i]->GetId();
    const Layout::MapVector p = markers[i]->GetWorldPosition();
    fields.position[0] = p.x;
    fields.position[1] = p.y;
    fields.position[2] = p.z;
    fields.position[3] = 1.0f;
    const auto event = BuildMarkerEvent(fields);
    actor.SendMarkerEvent(kMarkerBuilt, event.data(), event.size());
  }
  const auto& boxes = ForKind(kKindTriggerBox)->Entries();
  if (!boxes.empty()) triggerHandle_ = actor.RegisterTriggerBoxes(owner.layoutId, owner.blockId, boxes);
  for (IMapInstance* sound : ForKind(kKindSound)->Entries()) {
    if (sound->GetBaseObject()->GetSoundType() == kEnvironmentSound) actor.AddEnvironmentSound(sound);
  }
  built_ = true;
  actor.OnInstancesBuilt(owner.layoutId, owner.blockId);
}

void KindContainers::Clear(Layout::IMapActorView& actor) {
  if (!built_) return;
  actor.OnInstancesCleared(owner_.layoutId, owner_.blockId);
  for (IMapInstance* sound : ForKind(kKindSound)->Entries()) actor.RemoveEnvironmentSound(sound);
  actor.UnregisterTriggerBoxes(triggerHandle_);
  triggerHandle_ = 0;
  const auto& markers = ForKind(kKindPositionMarker)->Entries();
  for (std::size_t i = 0; i < markers.size(); ++i) {
    MarkerEventFields fields;
    fields.layoutId = static_cast<std::int16_t>(owner_.layoutId);
    fields.blockId = static_cast<std::int16_t>(owner_.blockId);
    fields.index = static_cast<std::uint32_t>(i);
    fields.loadKey = owner_.loadKey;
    fields.id = markers[i]->GetId();
    const auto event = BuildMarkerEvent(fields);
    actor.SendMarkerEvent(kMarkerCleared, event.data(), event.size());
  }
  for (InstanceVectorContainer& list : lists_) list.Clear();
  built_ = false;
}

std::array<std::uint8_t, kMarkerEventSize> BuildMarkerEvent(const MarkerEventFields& fields) {
  std::array<std::uint8_t, kMarkerEventSize> event{};
  PutU32(event.data(), static_cast<std::uint16_t>(fields.layoutId) |
                           (static_cast<std::uint32_t>(static_cast<std::uint16_t>(fields.blockId)) << 16));
  PutU32(event.data() + 4, fields.index);
  PutU32(event.data() + 8, fields.loadKey);
  if (fields.id != nullptr) {
    const std::size_t length = strnlen(fields.id, kMarkerIdField - 1);
    std::memcpy(event.data() + 12, fields.id, length);
  }
  for (int i = 0; i < 4; ++i) {
    std::uint32_t bits;
    std::memcpy(&bits, &fields.position[i], sizeof(bits));
    PutU32(event.data() + 44 + 4 * i, bits);
  }
  return event;
}

}  // namespace Application::Scene::Actor::Map::Instance
