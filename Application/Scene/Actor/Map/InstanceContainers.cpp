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

constexpr std::int32_t kUnitTreeType = 18;

InstanceEntry MakeEntry(IMapInstance* instance) {
  return {TypeOf(instance), instance, instance->GetUnitOwner(), instance->GetUnitPosition()};
}

const char* OwnerName(const InstanceEntry& entry) {
  return entry.unitOwner != nullptr ? entry.unitOwner->GetId() : nullptr;
}

}  // namespace

template <class Append>
void InstanceSearches::AddWithUnitMembers(IMapInstance* instance, const Append& append) {
  if (instance == nullptr) return;
  append(instance);
  std::vector<IMapInstance*> members;
  instance->CollectUnitMembers(members);
  for (IMapInstance* member : members) {
    if (member != nullptr && member != instance) append(member);
  }
}

IMapInstance* InstanceSearches::FindInstance(std::int32_t type, const char* name) const {
  for (std::size_t i = 0; i < Count(); ++i) {
    const InstanceEntry& entry = EntryAt(i);
    if (entry.type == type && SameName(entry.instance->GetId(), name)) return entry.instance;
  }
  return nullptr;
}

IMapInstance* InstanceSearches::FindInstanceByName(const char* name) const {
  for (std::size_t i = 0; i < Count(); ++i) {
    if (SameName(EntryAt(i).instance->GetId(), name)) return EntryAt(i).instance;
  }
  return nullptr;
}

IMapInstance* InstanceSearches::FindUnitOwnerByName(const char* name) const {
  for (std::size_t i = 0; i < Count(); ++i) {
    if (SameName(OwnerName(EntryAt(i)), name)) return EntryAt(i).unitOwner;
  }
  return nullptr;
}

void InstanceSearches::CollectByUnitOwner(std::vector<IMapInstance*>& out, const char* name) const {
  for (std::size_t i = 0; i < Count(); ++i) {
    if (SameName(OwnerName(EntryAt(i)), name)) out.push_back(EntryAt(i).instance);
  }
}

void InstanceSearches::CollectByTypeAndUnitOwner(std::vector<IMapInstance*>& out, const char* name,
                                                 std::int32_t type, std::int32_t unitPosition) const {
  for (std::size_t i = 0; i < Count(); ++i) {
    const InstanceEntry& entry = EntryAt(i);
    if (type != kAnyType && entry.type != type) continue;
    if (!SameName(OwnerName(entry), name)) continue;
    if (unitPosition != 0 && entry.unitPosition != unitPosition) continue;
    out.push_back(entry.instance);
  }
}

void InstanceSearches::CollectByType(std::vector<IMapInstance*>& out, std::int32_t type) const {
  for (std::size_t i = 0; i < Count(); ++i) {
    if (type == kAnyType || EntryAt(i).type == type) out.push_back(EntryAt(i).instance);
  }
}

void InstanceSearches::CollectByTypeAndBaseName(std::vector<IMapInstance*>& out, const char* name,
                                                std::int32_t type) const {
  for (std::size_t i = 0; i < Count(); ++i) {
    const InstanceEntry& entry = EntryAt(i);
    if (type != kAnyType && entry.type != type) continue;
    const Layout::IMapBaseObject* base = entry.instance->GetBaseObject();
    if (name == nullptr || (base != nullptr && SameName(base->GetName(), name)))
      out.push_back(entry.instance);
  }
}

void InstanceMapContainer::AddInstance(IMapInstance* instance) {
  AddWithUnitMembers(instance, [this](IMapInstance* added) {
    const InstanceEntry entry = MakeEntry(added);
    if (!entries_.empty() && entry.type < entries_.back().type) sorted_ = false;
    entries_.push_back(entry);
  });
}

void InstanceMapContainer::AddBlockInstances(const std::vector<IMapInstance*>& instances) {
  for (IMapInstance* instance : instances) AddInstance(instance);
}

void InstanceMapContainer::AddLayoutInstances(const std::vector<IMapInstance*>& instances) {
  for (IMapInstance* instance : instances) AddInstance(instance);
}

const std::vector<InstanceEntry>& InstanceMapContainer::Sorted() const {
  if (!sorted_) {
    std::stable_sort(entries_.begin(), entries_.end(),
                     [](const InstanceEntry& a, const InstanceEntry& b) { return a.type < b.type; });
    sorted_ = true;
  }
  return entries_;
}

std::pair<std::vector<InstanceEntry>::const_iterator, std::vector<InstanceEntry>::const_iterator>
InstanceMapContainer::RangeOf(std::int32_t type) const {
  const std::vector<InstanceEntry>& entries = Sorted();
  const auto first =
      std::lower_bound(entries.begin(), entries.end(), type,
                       [](const InstanceEntry& entry, std::int32_t t) { return entry.type < t; });
  const auto last = std::upper_bound(
      first, entries.end(), type, [](std::int32_t t, const InstanceEntry& entry) { return t < entry.type; });
  return {first, last};
}

void InstanceMapContainer::RemoveInstance(IMapInstance* instance) {
  Sorted();
  const auto it = std::find_if(entries_.begin(), entries_.end(),
                               [instance](const InstanceEntry& entry) { return entry.instance == instance; });
  if (it != entries_.end()) entries_.erase(it);
}

const InstanceEntry& InstanceMapContainer::EntryAt(std::size_t index) const {
  return Sorted()[index];
}

void InstanceMapContainer::CopyTo(std::int32_t type, InstanceVectorContainer& target) const {
  const auto [first, last] = RangeOf(type);
  for (auto it = first; it != last; ++it) target.Append(*it);
}

std::size_t InstanceMapContainer::CountWithTypeObject(std::int32_t type) const {
  const auto [first, last] = RangeOf(type);
  return static_cast<std::size_t>(
      std::count_if(first, last, [](const InstanceEntry& entry) { return entry.instance->HasTypeObject(); }));
}

void InstanceMapContainer::CollectByTypeAndBaseName(std::vector<IMapInstance*>& out, const char* name,
                                                    std::int32_t type) const {
  const std::size_t before = out.size();
  InstanceSearches::CollectByTypeAndBaseName(out, name, type);
  if (type != kUnitTreeType) return;
  const std::vector<IMapInstance*> trees(out.begin() + static_cast<std::ptrdiff_t>(before), out.end());
  for (IMapInstance* tree : trees) CollectByUnitOwner(out, tree->GetId());
}

void InstanceVectorContainer::AddIfOfType(std::int32_t type, IMapInstance* instance) {
  AddWithUnitMembers(instance, [this, type](IMapInstance* added) {
    if (TypeOf(added) == type) entries_.push_back(MakeEntry(added));
  });
}

void InstanceVectorContainer::AddLayoutInstancesOfType(std::int32_t type,
                                                       const std::vector<IMapInstance*>& instances) {
  for (IMapInstance* instance : instances) AddIfOfType(type, instance);
}

void InstanceVectorContainer::AddBlockInstancesOfType(std::int32_t type,
                                                      const std::vector<IMapInstance*>& instances) {
  for (IMapInstance* instance : instances) AddIfOfType(type, instance);
}

void InstanceVectorContainer::RemoveInstance(IMapInstance* instance) {
  const auto it = std::find_if(entries_.begin(), entries_.end(),
                               [instance](const InstanceEntry& entry) { return entry.instance == instance; });
  if (it != entries_.end()) entries_.erase(it);
}

void InstanceVectorContainer::CopyTo(InstanceVectorContainer& target) const {
  target.entries_.insert(target.entries_.end(), entries_.begin(), entries_.end());
}

std::size_t InstanceVectorContainer::CountWithTypeObject() const {
  return static_cast<std::size_t>(
      std::count_if(entries_.begin(), entries_.end(),
                    [](const InstanceEntry& entry) { return entry.instance->HasTypeObject(); }));
}

void InstanceVectorContainer::CountByKind(KindCounters& all, KindCounters& withTypeObject) const {
  for (const InstanceEntry& entry : entries_) {
    const auto kind = static_cast<std::uint8_t>(entry.type);
    ++all[kind];
    if (entry.instance->HasTypeObject()) ++withTypeObject[kind];
  }
}

std::vector<IMapInstance*> InstanceVectorContainer::Entries() const {
  std::vector<IMapInstance*> out;
  out.reserve(entries_.size());
  for (const InstanceEntry& entry : entries_) out.push_back(entry.instance);
  return out;
}

void InstanceVectorContainer::ApplyDrawEnvironment(bool reset) const {
  for (const InstanceEntry& entry : entries_) entry.instance->ApplyDrawEnvironment(reset);
}

void InstanceVectorContainer::SetLightSet(Layout::MapLightSet* lightSet) const {
  for (const InstanceEntry& entry : entries_) entry.instance->SetLightSet(lightSet);
}

IMapTimeLine* TimeLine::FindManipulator(const IMapInstance* instance) const {
  for (const IMapInstance* entry : Entries()) {
    if (entry == instance) return GetTimeLineManipulator(entry);
  }
  return nullptr;
}

IMapTimeLine* TimeLine::ManipulatorAt(std::size_t position) const {
  const std::vector<IMapInstance*> entries = Entries();
  if (position == 0 || position > entries.size()) return nullptr;
  return GetTimeLineManipulator(entries[position - 1]);
}

IMapTimeLine* TimeLine::GetTimeLineManipulator(const IMapInstance* instance) {
  if (instance == nullptr || TypeOf(instance) != kType) return nullptr;
  Layout::IMapInstanceProperty* property = AsTimeLineProperty(instance->GetProperty());
  return property != nullptr && property->HasTypeObject() ? property->GetSchedulerManipulator() : nullptr;
}

Layout::IMapInstanceProperty* TimeLine::AsTimeLineProperty(Layout::IMapInstanceProperty* property) {
  return property != nullptr && property->GetType() == Layout::IMapInstanceProperty::kTypeTimeLine ? property
                                                                                                   : nullptr;
}

void BgModel::Build(const std::vector<IMapInstance*>& instances) {
  Clear();
  for (IMapInstance* instance : instances) AddIfOfType(type_, instance);
}

void BgModel::ApplyDrawEnvironment(bool reset) const {
  for (IMapInstance* instance : Entries()) {
    const std::int32_t type = TypeOf(instance);
    if (type == kTypePlate || type == kTypeObject) instance->ApplyDrawEnvironment(reset);
  }
}

void BgEffect::AdaptFadeDistances(const Layout::EffectFadeLayouts& layouts) const {
  if (layouts.layoutKind == kWeatherLayoutKind || layouts.layoutKind == kSkyLayoutKind) return;
  for (IMapInstance* instance : Entries()) {
    if (TypeOf(instance) == kType) instance->AdaptEffectFade(layouts);
  }
}

bool KindContainers::HasList(std::int32_t kind) {
  return std::find(std::begin(kKinds), std::end(kKinds), kind) != std::end(kKinds);
}

InstanceVectorContainer* KindContainers::ForKind(std::int32_t kind) {
  if (kind == TimeLine::kType) return &timeLines_;
  if (kind == BgModel::kTypePlate) return &plates_;
  if (kind == BgModel::kTypeObject) return &objects_;
  if (kind == BgEffect::kType) return &effects_;
  const auto it = std::find(std::begin(kKinds), std::end(kKinds), kind);
  return it == std::end(kKinds) ? nullptr : &lists_[static_cast<std::size_t>(it - std::begin(kKinds))];
}

const InstanceVectorContainer* KindContainers::ForKind(std::int32_t kind) const {
  if (kind == TimeLine::kType) return &timeLines_;
  if (kind == BgModel::kTypePlate) return &plates_;
  if (kind == BgModel::kTypeObject) return &objects_;
  if (kind == BgEffect::kType) return &effects_;
  const auto it = std::find(std::begin(kKinds), std::end(kKinds), kind);
  return it == std::end(kKinds) ? nullptr : &lists_[static_cast<std::size_t>(it - std::begin(kKinds))];
}

void KindContainers::Build(const std::vector<IMapInstance*>& instances, Layout::IMapActorView& actor,
                           const ContainerOwner& owner) {
  Clear(actor);
  owner_ = owner;
  // One walk over the instances and their unit members, each entry to the
  // list of its kind: every list keeps the instances' order, as a walk per
  // kind would give, without asking each instance for its kind and members
  // once per list.
  for (IMapInstance* instance : instances) {
    InstanceSearches::AddWithUnitMembers(instance, [this](IMapInstance* added) {
      const InstanceEntry entry = MakeEntry(added);
      if (InstanceVectorContainer* list = ForKind(entry.type)) list->Append(entry);
    });
  }
  effects_.AdaptFadeDistances(owner.fade);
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
  timeLines_.Clear();
  plates_.Clear();
  objects_.Clear();
  effects_.Clear();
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
