#pragma once

// Layout instances indexed by base-object type and name, over a whole layout
// or one block; and the 60-byte marker event a position marker list sends.

#include <array>
#include <cstdint>
#include <map>
#include <vector>

#include "Application/Scene/Actor/Map/LayoutPorts.h"

namespace Application::Scene::Actor::Map::Instance {

using Layout::IMapInstance;

class InstanceMapContainer {
 public:
  static constexpr std::int32_t kAnyType = 16;

  virtual ~InstanceMapContainer() = default;
  void AddInstance(IMapInstance* instance);
  void RemoveInstance(IMapInstance* instance);
  void Clear() { entries_.clear(); }

  virtual IMapInstance* FindInstance(std::int32_t type, const char* name) const;
  IMapInstance* FindInstanceByName(const char* name) const;
  void CollectByType(std::vector<IMapInstance*>& out, std::int32_t type) const;
  void CollectByTypeAndBaseName(std::vector<IMapInstance*>& out, const char* name, std::int32_t type) const;
  std::size_t Size() const { return entries_.size(); }

 private:
  std::multimap<std::int32_t, IMapInstance*> entries_;
};

// The marker event: kind 18 when a marker list is built, 19 when cleared.
inline constexpr std::size_t kMarkerEventSize = 60;
inline constexpr std::size_t kMarkerIdField = 32;
struct MarkerEventFields {
  std::int16_t layoutId = 0;
  std::int16_t blockId = 0;
  std::uint32_t index = 0;
  std::uint32_t loadKey = 0;
  const char* id = "";
  float position[4] = {0, 0, 0, 0};
};
// IDs of 32 characters or more are cut at 31 so that the field always ends
// with a zero byte.
std::array<std::uint8_t, kMarkerEventSize> BuildMarkerEvent(const MarkerEventFields& fields);

}  // namespace Application::Scene::Actor::Map::Instance
