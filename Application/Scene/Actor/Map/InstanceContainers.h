#pragma once

// Layout instances indexed by base-object type and name, over a whole layout
// or one block; and the 60-byte marker event a position marker list sends.

#include <array>
#include <cstdint>
#include <iterator>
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

// A list of instances of one kind.
class InstanceVectorContainer {
 public:
  virtual ~InstanceVectorContainer() = default;
  void AddIfOfType(std::int32_t type, IMapInstance* instance);
  void RemoveInstance(IMapInstance* instance);
  void Clear() { entries_.clear(); }
  IMapInstance* FindInstance(std::int32_t type, const char* name) const;
  IMapInstance* FindInstanceByName(const char* name) const;
  void CollectByType(std::vector<IMapInstance*>& out, std::int32_t type) const;
  void CollectByTypeAndBaseName(std::vector<IMapInstance*>& out, const char* name, std::int32_t type) const;
  const std::vector<IMapInstance*>& Entries() const { return entries_; }

 private:
  std::vector<IMapInstance*> entries_;
};

// Where a set of per-kind lists belongs, for the events they send.
struct ContainerOwner {
  std::int32_t layoutId = 0;
  std::int32_t blockId = 0;  // 0 for a whole layout
  std::uint32_t loadKey = 0;
};

// The twelve per-kind lists of a layout (resident instances) or a block.
class KindContainers {
 public:
  // Kinds with their own list, in list order: BgPlate, BgObject, BgEffect,
  // PositionMarker, TimeLine, TriggerBox, ScreenEnv, SE, Attribute,
  // CollisionBox, Light, SharedGroup.
  static constexpr std::int32_t kKinds[] = {1, 2, 15, 5, 7, 8, 13, 6, 11, 9, 4, 18};
  static constexpr std::int32_t kKindPositionMarker = 5;
  static constexpr std::int32_t kKindTriggerBox = 8;
  static constexpr std::int32_t kKindSound = 6;
  static constexpr std::int32_t kEnvironmentSound = 10;
  static constexpr std::int32_t kMarkerBuilt = 18;
  static constexpr std::int32_t kMarkerCleared = 19;

  // Fills the lists from the instances and runs each kind's extra work
  // (marker events, trigger-box registration, environment sounds).
  void Build(const std::vector<IMapInstance*>& instances, Layout::IMapActorView& actor,
             const ContainerOwner& owner);
  void Clear(Layout::IMapActorView& actor);
  static bool HasList(std::int32_t kind);
  const InstanceVectorContainer* ForKind(std::int32_t kind) const;
  bool IsBuilt() const { return built_; }

 private:
  InstanceVectorContainer* ForKind(std::int32_t kind);
  std::array<InstanceVectorContainer, std::size(kKinds)> lists_;
  ContainerOwner owner_;
  std::uint32_t triggerHandle_ = 0;
  bool built_ = false;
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
