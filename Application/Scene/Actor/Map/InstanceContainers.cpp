#include "Application/Scene/Actor/Map/InstanceContainers.h"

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
