#pragma once

// Layout instances indexed by base-object type and name, over a whole layout
// or one block; and the 60-byte marker event a position marker list sends.

#include <array>
#include <cstdint>
#include <iterator>
#include <map>
#include <utility>
#include <vector>

#include "Application/Scene/Actor/Map/LayoutPorts.h"

namespace Application::Scene::Actor::Map::Instance {

using Layout::IMapInstance;
class IMapTimeLine;

// One indexed instance with the unit-tree owner it had when it was added.
struct InstanceEntry {
  std::int32_t type = 0;
  IMapInstance* instance = nullptr;
  IMapInstance* unitOwner = nullptr;
  std::int32_t unitPosition = 0;
};

class InstanceVectorContainer;

// Counters by base-object kind byte.
using KindCounters = std::array<std::uint32_t, 256>;

// The searches both containers offer over their entries (a layout and a
// block narrow them by their load state).
class InstanceSearches {
 public:
  static constexpr std::int32_t kAnyType = 16;

  virtual ~InstanceSearches() = default;
  virtual IMapInstance* FindInstance(std::int32_t type, const char* name) const;
  virtual IMapInstance* FindInstanceByName(const char* name) const;
  // The unit owner of the first entry whose owner's ID is the name.
  virtual IMapInstance* FindUnitOwnerByName(const char* name) const;
  virtual void CollectByUnitOwner(std::vector<IMapInstance*>& out, const char* name) const;
  // Type kAnyType: any type; position 0: any unit position.
  virtual void CollectByTypeAndUnitOwner(std::vector<IMapInstance*>& out, const char* name, std::int32_t type,
                                         std::int32_t unitPosition) const;
  virtual void CollectByType(std::vector<IMapInstance*>& out, std::int32_t type) const;
  // Without a name every instance of the type.
  virtual void CollectByTypeAndBaseName(std::vector<IMapInstance*>& out, const char* name,
                                        std::int32_t type) const;
  std::size_t Size() const { return Count(); }

 protected:
  virtual std::size_t Count() const = 0;
  virtual const InstanceEntry& EntryAt(std::size_t index) const = 0;
  // The entry and, recursively, the members of the unit it roots.
  template <class Append>
  static void AddWithUnitMembers(IMapInstance* instance, const Append& append);
  // The per-kind lists fill themselves in one walk of the same order.
  friend class KindContainers;
};

// The instances of a whole layout or one block ordered by base-object type,
// entries of one type in insertion order. Entries are appended and put in
// that order (a stable sort) when next read, so filling a block costs no
// allocation per entry; the scene thread alone reads and fills it.
class InstanceMapContainer : public InstanceSearches {
 public:
  void AddInstance(IMapInstance* instance);
  // The block's or the layout's instance array.
  void AddBlockInstances(const std::vector<IMapInstance*>& instances);
  void AddLayoutInstances(const std::vector<IMapInstance*>& instances);
  void RemoveInstance(IMapInstance* instance);
  void Clear() {
    entries_.clear();
    sorted_ = true;
  }
  // Copies the entries of the type into the list.
  void CopyTo(std::int32_t type, InstanceVectorContainer& target) const;
  std::size_t CountWithTypeObject(std::int32_t type) const;
  // Unit trees (type 18) also bring every member of each matching tree.
  void CollectByTypeAndBaseName(std::vector<IMapInstance*>& out, const char* name,
                                std::int32_t type) const override;

 private:
  std::size_t Count() const override { return entries_.size(); }
  const InstanceEntry& EntryAt(std::size_t index) const override;
  const std::vector<InstanceEntry>& Sorted() const;
  std::pair<std::vector<InstanceEntry>::const_iterator, std::vector<InstanceEntry>::const_iterator> RangeOf(
      std::int32_t type) const;
  mutable std::vector<InstanceEntry> entries_;
  mutable bool sorted_ = true;
};

// A list of instances of one kind.
class InstanceVectorContainer : public InstanceSearches {
 public:
  // Adds the instance when it is of the type, then the members of the unit
  // it roots that are of the type.
  void AddIfOfType(std::int32_t type, IMapInstance* instance);
  void AddLayoutInstancesOfType(std::int32_t type, const std::vector<IMapInstance*>& instances);
  void AddBlockInstancesOfType(std::int32_t type, const std::vector<IMapInstance*>& instances);
  void Append(const InstanceEntry& entry) { entries_.push_back(entry); }
  void RemoveInstance(IMapInstance* instance);
  void Clear() { entries_.clear(); }
  void CopyTo(InstanceVectorContainer& target) const;
  std::size_t CountWithTypeObject() const;
  // Per kind byte: every entry in `all`, those with a type object in `withTypeObject`.
  void CountByKind(KindCounters& all, KindCounters& withTypeObject) const;
  std::vector<IMapInstance*> Entries() const;
  // The draw-environment passes of the background model and effect lists:
  // every entry rebinds its environment, or takes the light set.
  void ApplyDrawEnvironment(bool reset) const;
  void SetLightSet(Layout::MapLightSet* lightSet) const;

 private:
  std::size_t Count() const override { return entries_.size(); }
  const InstanceEntry& EntryAt(std::size_t index) const override { return entries_[index]; }
  std::vector<InstanceEntry> entries_;
};

// The time-line list of a block or of a layout's resident instances (type
// 7), on which the element's time-line command acts.
class TimeLine : public InstanceVectorContainer {
 public:
  static constexpr std::int32_t kType = 7;

  // The manipulator of the instance when the list holds it, else null.
  IMapTimeLine* FindManipulator(const IMapInstance* instance) const;
  // The manipulator of the entry at the position (1 the first); null
  // outside the list or without one.
  IMapTimeLine* ManipulatorAt(std::size_t position) const;
  // A time line's scheduler: the instance is of type 7, its property is a
  // time line and its scheduler is made; else null.
  static IMapTimeLine* GetTimeLineManipulator(const IMapInstance* instance);
  // The property when it is a time line's, else null.
  static Layout::IMapInstanceProperty* AsTimeLineProperty(Layout::IMapInstanceProperty* property);
};

// The background model lists: BgPlate (BGChip, type 1) and BgObject
// (BGParts, type 2).
class BgModel : public InstanceVectorContainer {
 public:
  static constexpr std::int32_t kTypePlate = 1;
  static constexpr std::int32_t kTypeObject = 2;

  explicit BgModel(std::int32_t type) : type_(type) {}
  virtual ~BgModel() = default;
  BgModel(const BgModel&) = delete;
  BgModel& operator=(const BgModel&) = delete;

  std::int32_t GetType() const { return type_; }
  // Fills the list with the instances of its type (and their unit members
  // of that type).
  virtual void Build(const std::vector<IMapInstance*>& instances);
  virtual void Clear() { InstanceVectorContainer::Clear(); }
  // Rebinds the draw environment of every BGChip and BGParts entry.
  virtual void ApplyDrawEnvironment(bool reset) const;

 private:
  std::int32_t type_;
};

// The effect list (type 15): its entries' fade distances are fitted to the
// layout when it is built, except on weather and sky layouts.
class BgEffect : public InstanceVectorContainer {
 public:
  static constexpr std::int32_t kType = 15;
  static constexpr std::int32_t kWeatherLayoutKind = 0;
  static constexpr std::int32_t kSkyLayoutKind = 1;

  void AdaptFadeDistances(const Layout::EffectFadeLayouts& layouts) const;
};

// Where a set of per-kind lists belongs, for the events they send, and the
// layouts its effects fit their fade distances to.
struct ContainerOwner {
  std::int32_t layoutId = 0;
  std::int32_t blockId = 0;  // 0 for a whole layout
  std::uint32_t loadKey = 0;
  Layout::EffectFadeLayouts fade;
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
  const TimeLine& GetTimeLines() const { return timeLines_; }
  bool IsBuilt() const { return built_; }

 private:
  InstanceVectorContainer* ForKind(std::int32_t kind);
  // The time lines', background models' and effects' own lists stand in
  // the places of kinds 7, 1, 2 and 15.
  std::array<InstanceVectorContainer, std::size(kKinds)> lists_;
  TimeLine timeLines_;
  BgModel plates_{BgModel::kTypePlate};
  BgModel objects_{BgModel::kTypeObject};
  BgEffect effects_;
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
