#include "Application/Main/Element/MapLayoutElement.h"

#include <algorithm>
#include <cstring>

#include "Application/Main/Element/CameraElement.h"
#include "Application/Main/Element/FindMapInfo.h"
#include "Application/Main/Element/MapObjectListenerBase.h"
#include "Application/Main/Element/TalmereElementContainer.h"

namespace Application::Main::Element {

namespace {

MapLayoutElement* g_mapLayoutInstance = nullptr;

// Adds a copy unless the list holds the same record (same keys, or exactly
// the same place); the list stays sorted by its first field, records with
// equal first fields in their order of arrival.
template <class Record>
void AddMapRecord(std::vector<Record>& list, const Record& record) {
  for (const Record& listed : list)
    if (listed.SameKeys(record) || listed.SamePosition(record)) return;
  list.push_back(record);
  std::stable_sort(list.begin(), list.end(),
                   [](const Record& a, const Record& b) { return a.SortKey() < b.SortKey(); });
}

template <class Record>
void RemoveMapRecord(std::vector<Record>& list, const Record& record) {
  const auto found = std::find_if(list.begin(), list.end(),
                                  [&record](const Record& listed) { return listed.SameKeys(record); });
  if (found != list.end()) list.erase(found);
}

template <class Value>
bool ReadMapValue(const void* payload, std::uint32_t size, Value& value) {
  if (payload == nullptr || size < sizeof value) return false;
  std::memcpy(&value, payload, sizeof value);
  return true;
}

}  // namespace

MapLayoutElement::MapLayoutElement(std::uint32_t id, Scene::SceneModuleInterface* sender,
                                   TalmereElementContainer* container, ScriptClient* scripts)
    : TalmereElement(id, sender, container, scripts) {
  g_mapLayoutInstance = this;
  SendCreateActor(kActorKind);
}

MapLayoutElement::~MapLayoutElement() {
  markers_.clear();
  cameras_.clear();
  entries_.clear();
  // A listener that outlives the element keeps no pointer to it.
  for (FindMapInfoListener* listener : infoListeners_) listener->Detach();
  infoListeners_.clear();
  objectListeners_.clear();
  UnloadAll();
  if (g_mapLayoutInstance == this) g_mapLayoutInstance = nullptr;
}

MapLayoutElement* MapLayoutElement::GetInstance() {
  return g_mapLayoutInstance;
}

// --- Loading requests --------------------------------------------------------

void MapLayoutElement::ClearAnnounced() {
  announcedMapId_ = 0;
  announcedSubId_ = 0;
  mapAnnounced_ = false;
  subMapAnnounced_ = false;
}

void MapLayoutElement::SendTimeRecord(std::uint32_t kind, std::uint32_t low, std::uint32_t high,
                                      std::uint32_t third) {
  std::uint8_t payload[kTimeRecordSize] = {};
  std::memcpy(payload, &low, sizeof low);
  std::memcpy(payload + 4, &high, sizeof high);
  std::memcpy(payload + 8, &third, sizeof third);
  SendEvent(kind, payload, sizeof payload);
}

void MapLayoutElement::LoadMap(std::uint32_t mapId, std::uint32_t subId, std::uint32_t mode) {
  if (mapId != 0) {
    const float noFraction = 0.0f;
    std::uint32_t fraction = 0;
    std::memcpy(&fraction, &noFraction, sizeof fraction);
    SendTimeRecord(kTime97, static_cast<std::uint32_t>(kLoadTimeSeconds),
                   static_cast<std::uint32_t>(kLoadTimeSeconds >> 32), fraction);
    const std::uint32_t kind = mode == 0 ? kLoadMode0 : mode == 1 ? kLoadMode1 : kLoadOther;
    const std::uint32_t value = (mapId & 0xFFFFu) | (subId << 16);
    SendEvent(kind, &value, sizeof value);
    mapSubId_ = subId;
    mapId_ = mapId;
  }
  SetLoading(true);
  ClearAnnounced();
  extra1_ = 0;
  extra2_ = 0;
}

void MapLayoutElement::LoadAnnouncedMap() {
  LoadMap(announcedMapId_, announcedSubId_ != 0 ? announcedSubId_ : mapSubId_, 1);
}

void MapLayoutElement::LoadSubMap(std::uint32_t subMapId, std::int32_t time) {
  if (subMapId != 0) {
    const auto seconds = static_cast<std::uint64_t>(static_cast<std::int64_t>(time));
    SendTimeRecord(kTime97, static_cast<std::uint32_t>(seconds), static_cast<std::uint32_t>(seconds >> 32),
                   0);
    SendEvent(kLoadSubMap, &subMapId, sizeof subMapId);
    mapSubId_ = subMapId;
  }
  extra1_ = 0;
  extra2_ = 0;
  announcedSubId_ = 0;
  subMapAnnounced_ = false;
}

void MapLayoutElement::UnloadMap() {
  SendEvent(kUnloadMap, &mapId_, sizeof mapId_);
  mapId_ = 0;
  extra1_ = 0;
  extra2_ = 0;
  ClearAnnounced();
}

void MapLayoutElement::UnloadAll() {
  SendEvent(kUnloadAll, nullptr, 0);
}

void MapLayoutElement::SetExtraLayout1(std::uint32_t id) {
  SendEvent(kExtraLayout1, &id, sizeof id);
  extra1_ = id;
  mapSubId_ = 0;
  announcedSubId_ = 0;
  subMapAnnounced_ = false;
}

void MapLayoutElement::SetExtraLayout2(std::uint32_t id) {
  SendEvent(kExtraLayout2, &id, sizeof id);
  extra2_ = id;
  mapSubId_ = 0;
  announcedSubId_ = 0;
}

void MapLayoutElement::ClearExtraLayouts() {
  SendEvent(kClearExtraLayouts, nullptr, 0);
  mapSubId_ = 0;
  extra1_ = 0;
  extra2_ = 0;
  announcedSubId_ = 0;
  subMapAnnounced_ = false;
}

void MapLayoutElement::ClearExtraLayout1() {
  SendEvent(kClearExtraLayout1, nullptr, 0);
  extra1_ = 0;
  announcedSubId_ = 0;
  subMapAnnounced_ = false;
}

void MapLayoutElement::ClearExtraLayout2() {
  SendEvent(kClearExtraLayout2, nullptr, 0);
  extra2_ = 0;
}

void MapLayoutElement::SetOverlayLayout(std::uint32_t id) {
  SendEvent(kOverlayLayout, &id, sizeof id);
  overlay_ = id;
}

void MapLayoutElement::ClearOverlayLayout() {
  SendEvent(kClearOverlayLayout, &overlay_, sizeof overlay_);
  overlay_ = 0;
}

void MapLayoutElement::SetLoading(bool loading) {
  const std::uint8_t byte = loading ? 1 : 0;
  SendEvent(kLoading, &byte, sizeof byte);
  loading_ = loading;
}

// --- Environment requests -----------------------------------------------------

void MapLayoutElement::SetEnvironmentValue81(const std::uint32_t* value) {
  if (value != nullptr) SendEvent(kValue81, value, sizeof *value);
}
void MapLayoutElement::SetTimeRecord83(std::uint32_t low, std::uint32_t high, std::uint32_t third) {
  SendTimeRecord(kTime83, low, high, third);
}
void MapLayoutElement::SetTimeRecord85(std::uint32_t low, std::uint32_t high, std::uint32_t third) {
  SendTimeRecord(kTime85, low, high, third);
}
void MapLayoutElement::SetEnvironmentValue87(std::uint32_t value) {
  SendEvent(kValue87, &value, sizeof value);
}
void MapLayoutElement::SetEnvironmentValue89(std::uint32_t value) {
  SendEvent(kValue89, &value, sizeof value);
}
void MapLayoutElement::SetEnvironmentFlag91(std::uint8_t value) {
  SendEvent(kFlag91, &value, sizeof value);
}
void MapLayoutElement::SetEnvironmentFlag93(std::uint8_t value) {
  SendEvent(kFlag93, &value, sizeof value);
}
void MapLayoutElement::SetTimeRecord97(std::uint32_t low, std::uint32_t high, std::uint32_t third) {
  SendTimeRecord(kTime97, low, high, third);
}
void MapLayoutElement::SetEnvironmentValue99(std::uint32_t value) {
  SendEvent(kValue99, &value, sizeof value);
}
void MapLayoutElement::SetEnvironmentVector103(const std::array<std::uint8_t, 16>& value) {
  SendEvent(kVector103, value.data(), static_cast<std::uint32_t>(value.size()));
}
void MapLayoutElement::SetEnvironmentVector105(const std::array<std::uint8_t, 16>& value) {
  SendEvent(kVector105, value.data(), static_cast<std::uint32_t>(value.size()));
}
void MapLayoutElement::SetEnvironmentValue107(float value) {
  SendEvent(kValue107, &value, sizeof value);
}

// --- Reports -------------------------------------------------------------------

void MapLayoutElement::OnReceiveEvent(std::uint32_t kind, const void* payload, std::uint32_t size) {
  switch (kind) {
    case kMarkersCleared:
      markers_.clear();
      break;
    case kMarkerAdded:
      AddMapRecord(markers_, ReadRecord<PositionMarkerRecord>(payload, size));
      break;
    case kMarkerRemoved:
      RemoveMapRecord(markers_, ReadRecord<PositionMarkerRecord>(payload, size));
      break;
    case kMarkerFocus: {
      const auto marker = ReadRecord<PositionMarkerRecord>(payload, size);
      MoveViewTo(marker);
      AddMapRecord(markers_, marker);
      break;
    }
    case kCamerasCleared:
      cameras_.clear();
      break;
    case kCameraAdded:
      AddMapRecord(cameras_, ReadRecord<LayoutCameraRecord>(payload, size));
      break;
    case kCameraRemoved:
      RemoveMapRecord(cameras_, ReadRecord<LayoutCameraRecord>(payload, size));
      break;
    case kEntriesCleared:
      entries_.clear();
      break;
    case kEntryAdded:
      AddMapRecord(entries_, ReadRecord<LayoutEntryRecord>(payload, size));
      break;
    case kEntryRemoved:
      RemoveMapRecord(entries_, ReadRecord<LayoutEntryRecord>(payload, size));
      break;
    case kFindMapInfo:
      DeliverMapInfo(payload, size);
      break;
    case kRegionDataReady:
      regions_.swap(incomingRegions_);
      incomingRegions_.clear();
      regionReady_ = true;
      break;
    case kLoading: {
      std::uint8_t byte = 0;
      if (ReadMapValue(payload, size, byte)) loading_ = byte != 0;
      break;
    }
    case kRegionEntry:
      TakeRegionEntry(payload, size);
      break;
    default:
      if (kind >= kFirstMapObject && kind <= kLastMapObject)
        DeliverMapObject(kind, payload, size);
      else
        StoreEnvironment(kind, payload, size);
      break;
  }
}

void MapLayoutElement::StoreEnvironment(std::uint32_t kind, const void* payload, std::uint32_t size) {
  const auto storeTime = [&](std::size_t index) {
    EnvironmentTime time;
    if (ReadMapValue(payload, size, time.seconds) && size >= 12) {
      std::memcpy(&time.value, static_cast<const std::uint8_t*>(payload) + 8, sizeof time.value);
      times_[index] = time;
    }
  };
  switch (kind) {
    case kTime83 + 1:
      storeTime(0);
      break;
    case kTime85 + 1:
      storeTime(1);
      break;
    case kTimeApplied96:
      storeTime(2);
      break;
    case kTime97 + 1:
      storeTime(3);
      break;
    case kValue87 + 1:
      ReadMapValue(payload, size, values_[0]);
      break;
    case kValue89 + 1:
      ReadMapValue(payload, size, values_[1]);
      break;
    case kValue99 + 1:
      ReadMapValue(payload, size, values_[2]);
      break;
    case kFlag91 + 1:
      ReadMapValue(payload, size, flags_[0]);
      break;
    case kFlag93 + 1:
      ReadMapValue(payload, size, flags_[1]);
      break;
    case kVector103 + 1:
      ReadMapValue(payload, size, vectors_[0]);
      break;
    case kVector105 + 1:
      ReadMapValue(payload, size, vectors_[1]);
      break;
    case kValue107 + 1:
      ReadMapValue(payload, size, word_);
      break;
    case kName101:
    case kName102:
      if (payload != nullptr) {
        const auto* text = static_cast<const char*>(payload);
        names_[kind - kName101].assign(text,
                                       ::strnlen(text, std::min<std::size_t>(size, kEnvironmentNameSize)));
      }
      break;
    default:
      break;
  }
}

void MapLayoutElement::MoveViewTo(const PositionMarkerRecord& marker) {
  TalmereElementContainer* container = GetContainer();
  if (container == nullptr) return;
  struct {
    float position[3];
    std::uint32_t last;
  } view{{marker.position[0], marker.position[1], marker.position[2]}, marker.last};
  static_assert(sizeof view == 16);
  if (TalmereElement* active = container->GetActiveElement()) {
    active->SendEvent(kViewEvent, &view, sizeof view);
  } else if (auto* camera = dynamic_cast<CameraElement*>(container->GetCameraElement())) {
    YORB::Ulka::Engine::Math::Vector position{};
    std::memcpy(&position, &view, sizeof view);
    camera->SetPosition(position);
  }
}

void MapLayoutElement::DeliverMapObject(std::uint32_t kind, const void* payload, std::uint32_t size) {
  std::uint16_t first = 0;
  if (!ReadMapValue(payload, size, first)) return;
  const std::int32_t target = static_cast<std::int16_t>(first) >> 1;
  // A listener may leave the registry while it handles the event.
  const std::vector<MapObjectListenerBase*> listeners = objectListeners_;
  for (MapObjectListenerBase* listener : listeners) {
    if (std::find(objectListeners_.begin(), objectListeners_.end(), listener) == objectListeners_.end())
      continue;
    if (static_cast<std::int32_t>(listener->GetListenerId()) != target) continue;
    listener->OnMapObjectEvent(kind, payload, size);
    if (kind == kMapObjectEcho) SendEvent(kind, payload, size);
  }
}

void MapLayoutElement::DeliverMapInfo(const void* payload, std::uint32_t size) {
  const auto record = ReadRecord<FindMapInfoRecord>(payload, size);
  for (FindMapInfoListener* listener : infoListeners_) {
    if (listener->Owns(record.queryId)) {
      listener->Deliver(record);
      return;
    }
  }
}

void MapLayoutElement::TakeRegionEntry(const void* payload, std::uint32_t size) {
  if (payload == nullptr || size < sizeof(RegionEntryRecord)) return;
  const auto record = ReadRecord<RegionEntryRecord>(payload, size);
  RegionInfoCopy& region = incomingRegions_[record.mapId];
  if (record.kind == RegionEntryRecord::kRegionOnly) return;
  region.push_back(RegionEntry{record.id, record.kind, record.link, record.name});
}

// --- Server announcements --------------------------------------------------------

void MapLayoutElement::OnNetworkPacket(const std::uint8_t* packet, std::uint32_t size) {
  if (packet == nullptr || size < kNetworkHeaderSize) return;
  std::uint16_t opcode = 0;
  std::memcpy(&opcode, packet + 2, sizeof opcode);
  const std::uint8_t* body = packet + kNetworkHeaderSize;
  const std::uint32_t bodySize = size - static_cast<std::uint32_t>(kNetworkHeaderSize);
  switch (opcode) {
    case kOpcodeMap: {
      std::uint32_t mapId = 0;
      if (!ReadMapValue(body, bodySize, mapId)) return;
      if (mapId != 0) {
        announcedMapId_ = mapId;
        loading_ = true;
      }
      mapAnnounced_ = true;
      break;
    }
    case kOpcodeSubMap: {
      std::uint16_t subId = 0;
      if (bodySize < sizeof subId + 1 || !ReadMapValue(body, bodySize, subId)) return;
      if (subId != 0) {
        announcedSubId_ = subId;
        announcedSubValue_ = body[sizeof subId];
      }
      subMapAnnounced_ = true;
      break;
    }
    case kOpcodeIgnored1:
    case kOpcodeIgnored2:
      break;
    default:
      TalmereElement::OnNetworkPacket(packet, size);
      break;
  }
}

// --- Region lookups ----------------------------------------------------------------

const RegionInfoCopy* MapLayoutElement::FindRegionInfo(std::uint32_t mapId) const {
  const std::uint32_t id = mapId != 0 ? mapId : GetMapId();
  if (id == 0) return nullptr;
  const auto found = regions_.find(id);
  return found != regions_.end() ? &found->second : nullptr;
}

const RegionEntry* MapLayoutElement::FindRegionEntry(std::int32_t id) const {
  const RegionInfoCopy* current = FindRegionInfo(0);
  if (current == nullptr) return nullptr;
  for (const RegionEntry& entry : *current)
    if (entry.id == id) return &entry;
  for (const auto& [map, region] : regions_)
    for (const RegionEntry& entry : region)
      if (entry.id == id) return &entry;
  return nullptr;
}

bool MapLayoutElement::GetRegionEntryName(std::int32_t id, std::string& name) const {
  if (const RegionEntry* entry = FindRegionEntry(id)) {
    name = entry->name;
    return true;
  }
  name = "null";
  return false;
}

std::int32_t MapLayoutElement::GetRegionEntryKind(std::int32_t id) const {
  if (const RegionInfoCopy* current = FindRegionInfo(0))
    for (const RegionEntry& entry : *current)
      if (entry.id == id) return entry.kind;
  return kMissingKind;
}

std::uint32_t MapLayoutElement::FindRegionLink(std::int32_t id) const {
  if (const RegionInfoCopy* current = FindRegionInfo(0))
    for (const RegionEntry& entry : *current)
      if (entry.kind == 0 && (id == 0 || entry.id == id)) return entry.link;
  return 0;
}

// --- Listeners -----------------------------------------------------------------------

MapLayoutElement::ListenerId MapLayoutElement::AllocateListenerId(const std::string& name, std::int32_t key) {
  for (const MapObjectListenerBase* listener : objectListeners_)
    if (listener->GetListenerKey() == key && listener->GetListenerName() == name)
      return {false, listener->GetListenerId()};
  ++listenerCounter_;
  return {true, static_cast<std::uint32_t>(listenerCounter_)};
}

bool MapLayoutElement::IsListenerIdUsed(std::uint32_t id) const {
  return std::any_of(objectListeners_.begin(), objectListeners_.end(),
                     [id](const MapObjectListenerBase* listener) { return listener->GetListenerId() == id; });
}

bool MapLayoutElement::AddMapObjectListener(MapObjectListenerBase* listener) {
  if (listener == nullptr ||
      std::find(objectListeners_.begin(), objectListeners_.end(), listener) != objectListeners_.end())
    return false;
  objectListeners_.push_back(listener);
  return true;
}

bool MapLayoutElement::RemoveMapObjectListener(MapObjectListenerBase* listener) {
  const auto found = std::find(objectListeners_.begin(), objectListeners_.end(), listener);
  if (found == objectListeners_.end()) return false;
  objectListeners_.erase(found);
  return true;
}

void MapLayoutElement::AddMapInfoListener(FindMapInfoListener* listener) {
  if (listener != nullptr) infoListeners_.push_back(listener);
}

bool MapLayoutElement::RemoveMapInfoListener(FindMapInfoListener* listener) {
  const auto found = std::find(infoListeners_.begin(), infoListeners_.end(), listener);
  if (found == infoListeners_.end()) return false;
  infoListeners_.erase(found);
  return true;
}

}  // namespace Application::Main::Element
